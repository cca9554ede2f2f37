/*
 * Builds the tool menus from menu resources and gives their items icons from the tool bar's image
 * list. Load looks each command up in the pairs of FormsMenu or MarkupMenu; the number found is an
 * index into that list.
 */
#include "app/measure/MenuEx.h"

#include "app/measure/ToolMenuStyle.h"

#include "app/shell/RcImages.h"
#include "app/util/CAlphaToolBar.h"

#include <QImage>
#include <QPixmap>

bool MenuEx::Load(QMenu& menu, int menuId, const ItemImages& images, const CAlphaToolBar& bar)
{
    RcMenu table;
    if (!LoadRcMenu(menuId, table))
        return false;
    // Cleared only once the resource is loaded, so a failed load leaves the old items in place.
    menu.clear();
    const std::vector<AlphaImage>& icons = bar.Images().Normal();
    QSize iconSize(16, 16);
    if (!icons.empty())
        iconSize = QSize(icons.front().width, icons.front().height);
    // The menu owns its look.
    if (!dynamic_cast<ToolMenuStyle*>(menu.style())) {
        // QWidget::setStyle takes no ownership, so the menu is made the style's parent. A reload
        // finds this style again and keeps it.
        auto* style = new ToolMenuStyle(iconSize);
        style->setParent(&menu);
        menu.setStyle(style);
    }
    for (const RcMenuItem& item : table.items) {
        if (item.flags & RcMenuItem::kSeparator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(item.text));
        // Carries the command id, so a chosen action can be traced back to it.
        action->setData(item.command);
        const int image = ImageOf(images, item.command);
        // An unlisted command gives -1 and stays without an icon, as does an index past the list.
        if (image >= 0 && static_cast<std::size_t>(image) < icons.size()) {
            const AlphaImage& icon = icons[static_cast<std::size_t>(image)];
            action->setIcon(QPixmap::fromImage(
                QImage(icon.bgra.data(), icon.width, icon.height, icon.width * 4, QImage::Format_ARGB32).copy()));
        }
    }
    return true;
}

int MenuEx::ImageOf(const ItemImages& images, int command)
{
    for (const auto& [id, image] : images)
        if (id == command)
            return image;
    return -1;
}

const MenuEx::ItemImages& FormsMenu::Images()
{
    // Command 219 takes icon 21, and so on up to 27; 226 skips 28 and takes 29.
    static const MenuEx::ItemImages images = {{219, 21}, {220, 22}, {221, 23}, {222, 24}, {223, 25},
                                      {224, 26}, {225, 27}, {226, 29}};
    return images;
}

const MenuEx::ItemImages& MarkupMenu::Images()
{
    static const MenuEx::ItemImages images = {{35044, 40}, {35045, 41}};
    return images;
}
