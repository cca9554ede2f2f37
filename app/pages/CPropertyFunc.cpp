#include "app/pages/CPropertyFunc.h"

namespace {

struct OptionalTab {
    unsigned bit;
    int page;
};

constexpr OptionalTab kOptionalTabs[] = {{0x08, 2}, {0x01, 5}, {0x02, 6}, {0x04, 7}, {0x10, 8}, {0x20, 9}};

} // namespace

void CPropertyFunc::AddPages(unsigned optionalTabs)
{
    pageOfTab_.fill(-1);
    tabCount_ = 0;
    for (int page : {0, 1, 4})
        pageOfTab_[tabCount_++] = page;
    for (const OptionalTab& tab : kOptionalTabs)
        if (optionalTabs & tab.bit)
            pageOfTab_[tabCount_++] = tab.page;
    SetActivePage(1);
}

int CPropertyFunc::PageOfTab(int tab) const
{
    return tab >= 0 && tab < kMaxTabs ? pageOfTab_[tab] : -1;
}

int CPropertyFunc::TabOfPage(int page) const
{
    for (int tab = 0; tab < tabCount_; ++tab)
        if (pageOfTab_[tab] == page)
            return tab;
    return -1;
}

StandInReceiver* CPropertyFunc::Page(int page)
{
    switch (page) {
    case 0:
        return &capturePage;
    case 1:
        return &exposurePage;
    case 2:
        return &colorPage;
    case 4:
        return &toolsPage;
    case 5:
        return &fluorescencePage;
    case 6:
        return &measurePage;
    case 7:
        return &timeLapsePage;
    case 8:
        return &focusStackPage;
    case 9:
        return &textStampPage;
    default:
        return nullptr;
    }
}

std::string CPropertyFunc::TabTitle(int page)
{
    static const char* const kTitles[] = {"Settings", "Exposure", "Color",    "",         "Tools",
                                          "Fluorescence", "Measure", "Timelapse", "Deptaris", "Text Stamp"};
    return page >= 0 && page <= 9 ? kTitles[page] : "";
}

bool CPropertyFunc::SetActivePage(int page)
{
    const int tab = TabOfPage(page);
    if (tab < 0)
        return false;
    Page(page)->CreateWindow();
    if (tab != activeTab_) {
        activeTab_ = tab;
        if (activeTabChanged)
            activeTabChanged(tab);
    }
    return true;
}

void CPropertyFunc::OnTabChange(int tab)
{
    const int wanted = PageOfTab(tab);
    const int current = showPage ? showPage(wanted) : wanted;
    SetActivePage(current);
    // The tab control shows the chosen tab already; it goes back when the frame kept another.
    if (activeTab_ != tab && activeTabChanged)
        activeTabChanged(activeTab_);
}
