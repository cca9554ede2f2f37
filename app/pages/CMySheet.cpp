#include "app/pages/CMySheet.h"

#include "app/pages/DialogFont.h"
#include "app/pages/VykPropertyPage.h"

#include <QWidget>

#include <stdexcept>

void CMySheet::BuildPropPageArray(const PageTemplate* firstPage)
{
    if (!firstPage)
        throw std::invalid_argument("property sheet without pages");
    QFont font(QString::fromUtf8(firstPage->face));
    font.setPointSize(firstPage->pointSize);
    pageFont_ = font;
    templateWidth_ = DialogUnitsOf(font).X(firstPage->width);
}

void CMySheet::OnInitDialog(QWidget* sheet, QWidget* activePage)
{
    if (!pageFont_)
        return;
    ApplyDialogFont(sheet, *pageFont_, templateWidth_);
    if (activePage) {
        ApplyDialogFont(activePage, *pageFont_, templateWidth_);
        // The page's slot in the tab control is the control's display area.
        activePage->move(0, 0);
    }
}
