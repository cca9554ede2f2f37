/*
 * Keeps a list of texts with their values and moves the selected index along when entries are
 * added or removed before it.
 */
#include "app/measure/ComboList.h"

#include "app/util/TextCase.h"

int ComboList::Add(const std::string& text, std::intptr_t data)
{
    std::size_t at = entries_.size();
    if (sorted_) {
        const std::string key = Lowered(text);
        at = 0;
        // With <=, a text equal but for case goes after the ones already there.
        while (at < entries_.size() && Lowered(entries_[at].text) <= key)
            ++at;
    }
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), Entry{text, data});
    // The cast keeps the comparison signed: with nothing selected, -1 stays below any position and
    // is not shifted.
    if (selected_ >= static_cast<int>(at))
        ++selected_;
    return static_cast<int>(at);
}

void ComboList::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    entries_.erase(entries_.begin() + index);
    if (selected_ == index)
        selected_ = -1;
    else if (selected_ > index)
        --selected_;
}

void ComboList::Clear()
{
    entries_.clear();
    selected_ = -1;
}

void ComboList::Select(int index)
{
    selected_ = index >= 0 && index < Count() ? index : -1;
}

int ComboList::Find(std::intptr_t data) const
{
    for (int i = 0; i < Count(); ++i)
        if (entries_[static_cast<std::size_t>(i)].data == data)
            return i;
    return -1;
}
