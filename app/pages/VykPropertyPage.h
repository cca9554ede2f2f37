#pragma once

#include "app/pages/PageTemplates.h"
#include "app/shell/CtrlPanelRules.h"
#include "app/shell/VykMsgHub.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <string>

class CMySheet;
class VykCmdProcIF;

// The base of every control-panel page. The page object lives as long as its sheet; its window
// is made the first time its tab is shown (Create), and the page receives application
// messages from then on: WM_NEW_DATA reloads its controls. The page holds no settings of its
// own: it shows the command processor's values and hands each change back at once.
class VykPropertyPage : public VykMsgReceiver<QObject> {
public:
    // A page id that PageTemplateOf knows.
    explicit VykPropertyPage(int pageId);

    const PageTemplate& Template() const { return template_; }
    int PageId() const { return pageId_; }
    // The sheet hands each page its command processor and itself before any window is made.
    void Attach(CMySheet* sheet, VykCmdProcIF* cmdProc);

    // Makes the page's window in `parent` from its template and initialises it. Without a
    // parent (a sheet without a window) the page only counts as having a window and
    // initialises its own state. Nothing happens while its window exists.
    void Create(QWidget* parent = nullptr);
    QWidget* Window() const { return window_.data(); }
    // The control `id` of the page's window; null without window or control.
    QWidget* DlgItem(int id) const;
    template <class Control> Control* Item(int id) const { return dynamic_cast<Control*>(DlgItem(id)); }

    // Enables or disables every direct child of the page's window.
    virtual void EnableAll(bool enable);

    // The tab became active; the Exposure, Settings and Color pages reload there.
    virtual void OnSetActive() {}

    // The two texts every page holds; only the Measure page shows them.
    const std::string& MergeText() const { return mergeText_; }
    const std::string& SaveText() const { return saveText_; }

    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

protected:
    // Builds the template's controls into the new window.
    virtual void BuildControls(QWidget*) {}
    // Every page's initialisation starts with the base's: the sheet's page font with its
    // template width, then the shared texts once a language module exists.
    virtual bool OnInitDialog();
    virtual intptr_t OnNewData() { return 0; }

    // A control of the template, placed in dialog units of the template's font.
    template <class Control> Control* AddItem(int id, const QRect& units)
    {
        auto* control = new Control(window_.data());
        Place(control, id, units);
        return control;
    }
    void Place(QWidget* control, int id, const QRect& units) const;
    // A click on button `id` runs the action (with the button's checked state), then Refresh.
    void OnClicked(int id, std::function<void(bool)> action);
    // Shows the page's values in its controls.
    virtual void Refresh() {}

    VykCmdProcIF* cmdProc_ = nullptr;
    CMySheet* sheet_ = nullptr;

private:
    PageTemplate template_;
    int pageId_;
    QPointer<QWidget> window_;
    DialogUnits units_;
    bool loaded_ = false;
    std::string mergeText_;
    std::string saveText_;
};
