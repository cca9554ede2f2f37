#pragma once

#include <functional>
#include <string>
#include <vector>

// The entries of a CSmallComboBox without its window: the item list (main text and suffix),
// the entries the window shows (main texts) with the index map from list position to item
// number, the selection and the enabled state. The window mirrors it; selecting through
// SelectItem tells the owner (the selection-change notification).
class SmallComboItems {
public:
    struct Item {
        std::string main;
        std::string suffix;
    };

    SmallComboItems(int id, bool twoPart, int suffixX, int paneOffset)
        : id_(id), twoPart_(twoPart), suffixX_(suffixX), paneOffset_(paneOffset)
    {}

    // Empties the list and the window.
    void Clear();
    // Two-part items split at the first tab into main text and suffix.
    void AddItem(const std::string& text);
    // Stores the item as current, selects its position and tells the owner.
    void SelectItem(int number);
    // The item number at the selected position; that of position 0 when none is selected.
    int GetCurItem() const;
    // The main text of item `number` (-1: the current item); empty outside the list.
    std::string GetItemText(int number) const;
    std::string GetSuffix(int number) const;
    // The window's entries anew from the item list, in item order.
    void Rebuild();

    // The window's side: the user selected a position (-1 none).
    void SetSelectedPosition(int position);
    int SelectedPosition() const { return selected_; }
    const std::vector<std::string>& Entries() const { return entries_; }
    const std::vector<Item>& Items() const { return items_; }
    int ItemAt(int position) const;

    int Id() const { return id_; }
    bool IsTwoPart() const { return twoPart_; }
    int SuffixX() const { return suffixX_; }
    int PaneOffset() const { return paneOffset_; }
    int CurrentItem() const { return current_; }
    void SetCurrentItem(int number) { current_ = number; }

    bool enabled = true;
    int focusCounter = 0;
    // The selection-change notification to the owner.
    std::function<void(int id)> onSelChange;
    // The window follows the entries, selection or enabled state.
    std::function<void()> onChanged;

private:
    void Changed() const;

    int id_;
    bool twoPart_;
    int suffixX_;
    int paneOffset_;
    std::vector<Item> items_;
    std::vector<std::string> entries_;
    std::vector<int> indexMap_;
    int selected_ = -1;
    int current_ = 0;
};
