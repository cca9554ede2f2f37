#include "app/pages/SheetTabs.h"

namespace {

struct OptionalTab {
    unsigned bit;
    int page;
};

constexpr OptionalTab kOptionalTabs[] = {{0x08, 2}, {0x01, 5}, {0x02, 6}, {0x04, 7}, {0x10, 8}, {0x20, 9}};

} // namespace

void SheetTabs::Build(unsigned optionalTabs)
{
    pageOfTab_.fill(-1);
    count_ = 0;
    for (int page : {0, 1, 4})
        pageOfTab_[count_++] = page;
    for (const OptionalTab& tab : kOptionalTabs)
        if (optionalTabs & tab.bit)
            pageOfTab_[count_++] = tab.page;
}

int SheetTabs::PageOfTab(int tab) const
{
    return tab >= 0 && tab < kMaxTabs ? pageOfTab_[tab] : -1;
}

int SheetTabs::TabOfPage(int page) const
{
    if (page < 0)
        return -1;
    for (int tab = 0; tab < kMaxTabs; ++tab)
        if (pageOfTab_[tab] == page)
            return tab;
    return -1;
}

int SheetTabs::TabAfterChange(int tab, const std::function<int(int)>& showPage) const
{
    const int wanted = PageOfTab(tab);
    const int shown = showPage ? showPage(wanted) : wanted;
    if (shown == wanted)
        return tab;
    const int back = TabOfPage(shown);
    return back >= 0 ? back : tab;
}
