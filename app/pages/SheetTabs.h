#pragma once

#include <array>
#include <functional>

// The control-panel sheet's tabs without a window: the page id on each tab position, built
// from the optional-tab flags, and where the selection goes when the main frame answers a tab
// change with another page.
class SheetTabs {
public:
    static constexpr int kMaxTabs = 9;

    // Settings, Exposure and Tools always; then by the flags Color (0x08), Fluorescence (0x01),
    // Measure (0x02), Timelapse (0x04), focus stacking (0x10) and Text Stamp (0x20). Other bits
    // add nothing.
    void Build(unsigned optionalTabs);

    int Count() const { return count_; }
    // The page id on a tab position; -1 for a position without a tab.
    int PageOfTab(int tab) const;
    // The first tab position that holds the page id; -1 when none does.
    int TabOfPage(int page) const;
    const std::array<int, kMaxTabs>& PageIds() const { return pageOfTab_; }

    // The tab to select after the user chose `tab`: the frame opens the page of that tab and
    // answers the page that is current then. A refused change goes back to the first tab of the
    // answered page; an answer that no tab holds leaves the chosen tab selected.
    int TabAfterChange(int tab, const std::function<int(int)>& showPage) const;

private:
    std::array<int, kMaxTabs> pageOfTab_{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    int count_ = 0;
};
