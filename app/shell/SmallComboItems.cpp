/*
 * Keeps a combo box's items, the shown entries and the map from position to item number in step,
 * and reports changes through callbacks. Two values describe the selection: current_ is the item
 * the program asked for, selected_ the valid position or -1. Rebuild derives selected_ from
 * current_ again.
 */
#include "app/shell/SmallComboItems.h"

void SmallComboItems::Changed() const
{
    if (onChanged)
        onChanged();
}

void SmallComboItems::Clear()
{
    // current_ is kept, so the list can be refilled and SelectItem or Rebuild called afterwards.
    items_.clear();
    entries_.clear();
    indexMap_.clear();
    selected_ = -1;
    Changed();
}

void SmallComboItems::AddItem(const std::string& text)
{
    Item item;
    // Without two parts a tab stays in the text. With them "A\tB\tC" gives main "A" and suffix
    // "B\tC".
    const size_t tab = twoPart_ ? text.find('\t') : std::string::npos;
    if (tab == std::string::npos) {
        item.main = text;
    } else {
        item.main = text.substr(0, tab);
        item.suffix = text.substr(tab + 1);
    }
    items_.push_back(item);
    indexMap_.push_back(static_cast<int>(items_.size()) - 1);
    entries_.push_back(item.main);
    Changed();
}

void SmallComboItems::SelectItem(int number)
{
    // Stored even when out of range; only selected_ falls back to -1.
    current_ = number;
    selected_ = number >= 0 && number < static_cast<int>(entries_.size()) ? number : -1;
    Changed();
    // Called last, so the owner already sees the new selection.
    if (onSelChange)
        onSelChange(id_);
}

int SmallComboItems::ItemAt(int position) const
{
    return position >= 0 && position < static_cast<int>(indexMap_.size()) ? indexMap_[static_cast<size_t>(position)]
                                                                            : 0;
}

int SmallComboItems::GetCurItem() const
{
    // An empty list gives 0 here too, so the text getters check the range again.
    return ItemAt(selected_ < 0 ? 0 : selected_);
}

std::string SmallComboItems::GetItemText(int number) const
{
    const int n = number < 0 ? GetCurItem() : number;
    return n >= 0 && n < static_cast<int>(items_.size()) ? items_[static_cast<size_t>(n)].main : std::string();
}

std::string SmallComboItems::GetSuffix(int number) const
{
    const int n = number < 0 ? GetCurItem() : number;
    return n >= 0 && n < static_cast<int>(items_.size()) ? items_[static_cast<size_t>(n)].suffix : std::string();
}

void SmallComboItems::Rebuild()
{
    entries_.clear();
    indexMap_.clear();
    for (size_t i = 0; i < items_.size(); ++i) {
        entries_.push_back(items_[i].main);
        indexMap_.push_back(static_cast<int>(i));
    }
    selected_ = current_ >= 0 && current_ < static_cast<int>(entries_.size()) ? current_ : -1;
    Changed();
}

void SmallComboItems::SetSelectedPosition(int position)
{
    // The window itself made this change, so neither callback runs and current_ keeps its value.
    selected_ = position >= 0 && position < static_cast<int>(entries_.size()) ? position : -1;
}
