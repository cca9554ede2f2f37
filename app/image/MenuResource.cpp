#include "app/image/MenuResource.h"

#include "app/resources/RcMenu.h"
#include "app/shell/RcImages.h"

#include <QAction>
#include <QMenu>

bool LoadMenuResource(QMenu& menu, int id)
{
    RcMenu table;
    if (!LoadRcMenu(id, table))
        return false;
    for (const RcMenuItem& item : table.items) {
        if (item.flags & RcMenuItem::kSeparator)
            menu.addSeparator();
        else
            menu.addAction(QString::fromStdString(item.text))->setData(item.command);
    }
    return true;
}
