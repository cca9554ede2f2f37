#pragma once

#include "app/shell/VykMsgHub.h"

#include <QFont>
#include <QObject>

#include <optional>

class QTabWidget;
class QWidget;
struct PageTemplate;

// A property sheet whose window and pages take the font of its first page's template.
class CMySheet : public VykMsgReceiver<QObject> {
public:
    CMySheet() = default;

    // The page font, null until the page array is built.
    const QFont* PageFont() const { return pageFont_ ? &*pageFont_ : nullptr; }
    // The first page's template width in pixels.
    int TemplateWidth() const { return templateWidth_; }

protected:
    // After the pages are added: the font of the first page's template and its width. No first
    // page is an invalid argument (std::invalid_argument).
    void BuildPropPageArray(const PageTemplate* firstPage);
    // After the sheet's window is made: gives it and the active page the page font, then puts
    // the page on the tab control's display area.
    void OnInitDialog(QWidget* sheet, QWidget* activePage);

private:
    std::optional<QFont> pageFont_;
    int templateWidth_ = 0;
};
