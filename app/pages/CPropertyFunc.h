#pragma once

#include "app/measure/CPropertyMeasure.h"
#include "app/pages/CMySheet.h"
#include "app/pages/CPropertyColor.h"
#include "app/pages/CPropertyExposure.h"
#include "app/pages/PropertyPages.h"
#include "app/pages/SheetTabs.h"

#include <QPointer>
#include <QTabWidget>

#include <functional>
#include <string>

class VykCmdProcIF;

// The control panel's property sheet, "Image Control": it owns the nine pages, has a tab for
// each page the optional-tab flags ask for, lets the main frame refuse a tab change and fits
// its size to the Exposure page. The pages exist from the start; a page's window is made the
// first time its tab is shown. Keys on a page reach the main frame's shortcuts first, since
// the sheet's window lies inside the frame.
class CPropertyFunc : public CMySheet {
public:
    static constexpr int kTabControlId = 120;
    static constexpr int kMaxTabs = SheetTabs::kMaxTabs;

    // With a command processor the tabs come from its stored optional-tab flags.
    explicit CPropertyFunc(VykCmdProcIF* cmdProc = nullptr);
    ~CPropertyFunc() override;

    // Builds the tab table from the flags and makes the Exposure tab the active one.
    void AddPages(unsigned optionalTabs);
    int TabCount() const { return tabs_.Count(); }
    int PageOfTab(int tab) const { return tabs_.PageOfTab(tab); }
    int TabOfPage(int page) const { return tabs_.TabOfPage(page); }
    int ActiveTab() const { return activeTab_; }
    // The page of a page id (0..9 without 3), null otherwise.
    VykPropertyPage* Page(int page);
    static std::string TabTitle(int page);

    // Makes the sheet's window in `parent`: tab control 120 with a tab for each page, the active
    // page's window, the page font, and the fit to the Exposure page.
    QWidget* Create(QWidget* parent);
    QWidget* Window() const { return window_.data(); }
    QTabWidget* TabControl() const { return tabControl_.data(); }

    // Makes the page's tab the active one; its window is made then. False when the sheet has no
    // tab for it.
    bool SetActivePage(int page);
    // The user chose a tab: the frame opens its page, and a refused change selects the tab of
    // the page the frame kept.
    void OnTabChange(int tab);

    intptr_t OnAppMessage(unsigned, intptr_t, intptr_t) override { return 0; }

    // The frame's page opener (VykFrame::ShowPage), set by the frame.
    std::function<int(int)> showPage;
    // The sheet's width in pixels once its window is made; the frame lays out the control
    // panel's column by it.
    int width = 0;

    // Constructed in this order, destroyed in the reverse one.
    CPropertyExposure exposurePage;
    CPropertyExtras toolsPage;
    CPropertyCapture capturePage;
    CPropertyColor colorPage;
    CPropertyFluorescence fluorescencePage;
    CPropertyMeasure measurePage;
    CPropertyTimeLapse timeLapsePage;
    CPropertyDeptaris focusStackPage;
    CPropertyTextStamp textStampPage;

private:
    QWidget* TabSlot(int tab) const;
    void OnInitDialog();

    SheetTabs tabs_;
    int activeTab_ = -1;
    QPointer<QWidget> window_;
    QPointer<QTabWidget> tabControl_;
};
