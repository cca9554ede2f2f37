#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The entries of a drop-down list without its window: texts with one item value each, kept in
// insertion order or sorted (a new text goes before the first entry that is greater without
// regard to case, as a sorted list box inserts it), and the selected entry.
class ComboList {
public:
    struct Entry {
        std::string text;
        std::intptr_t data = 0;
    };

    explicit ComboList(bool sorted) : sorted_(sorted) {}

    // The index of the new entry.
    int Add(const std::string& text, std::intptr_t data = 0);
    // Out-of-range indices are ignored; the selection follows the entries.
    void Delete(int index);
    void Clear();
    int Count() const { return static_cast<int>(entries_.size()); }
    const Entry& At(int index) const { return entries_.at(static_cast<std::size_t>(index)); }
    const std::vector<Entry>& Entries() const { return entries_; }
    // -1 (or any index out of range) selects nothing.
    void Select(int index);
    int Selected() const { return selected_; }
    // The first entry with that value, or -1.
    int Find(std::intptr_t data) const;

private:
    bool sorted_;
    std::vector<Entry> entries_;
    int selected_ = -1;
};
