#pragma once

#include "app/measure/CPropertyMeasure.h"
#include "app/pages/PropertyPages.h"
#include "app/shell/StandInReceiver.h"

#include <array>
#include <functional>
#include <string>

// The control panel's property sheet ("Image Control") with one object of each page, the
// table of tab positions to page indexes and the active tab. Stand-in until the real
// property-page code is built: the pages are empty; the window that shows the tabs follows
// the active tab through `activeTabChanged`.
class CPropertyFunc : public StandInReceiver {
public:
    static constexpr int kTabControlId = 120;
    static constexpr int kMaxTabs = 10;

    CPropertyFunc() : StandInReceiver("CPropertyFunc", true) {}

    // Adds the tabs: capture settings, exposure and tools always, then by the optional-tab
    // bits colour (0x08), fluorescence (0x01), measurement (0x02), time lapse (0x04), focus
    // stacking (0x10) and text stamps (0x20). The exposure tab is active first.
    void AddPages(unsigned optionalTabs);
    int TabCount() const { return tabCount_; }
    // Page index of a tab position, -1 for an unused one.
    int PageOfTab(int tab) const;
    // Tab position of a page index, -1 when the sheet has no tab for it.
    int TabOfPage(int page) const;
    int ActiveTab() const { return activeTab_; }
    // The page object of a page index (0..9 without 3), null otherwise.
    StandInReceiver* Page(int page);
    static std::string TabTitle(int page);

    // Makes the page's tab the active one; its window is created then. False when the sheet
    // has no tab for it.
    bool SetActivePage(int page);
    // The tab control chose a tab: the frame opens its page and the tab of the page that is
    // current afterwards becomes active.
    void OnTabChange(int tab);

    // The frame's page opener (VykFrame::ShowPage), set by the frame.
    std::function<int(int)> showPage;
    // Called with the tab that became active.
    std::function<void(int)> activeTabChanged;
    // Width in pixels and font family the sheet stored for itself when its window was made.
    int width = 0;
    std::string fontFamily;

    CPropertyCapture capturePage;
    CPropertyExposure exposurePage;
    CPropertyExtras toolsPage;
    CPropertyColor colorPage;
    CPropertyFluorescence fluorescencePage;
    CPropertyMeasure measurePage;
    CPropertyTimeLapse timeLapsePage;
    CPropertyDeptaris focusStackPage;
    CPropertyTextStamp textStampPage;

private:
    std::array<int, kMaxTabs> pageOfTab_{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int tabCount_ = 0;
    int activeTab_ = -1;
};
