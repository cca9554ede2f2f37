#pragma once

#include <cstddef>
#include <deque>
#include <optional>

namespace vyk::simulation {

// The newest entries of a simulator's log, at most `capacity` of them: a camera that runs for
// hours keeps its memory flat. Index 0 is the oldest entry kept. Not locked: its owner locks.
template <class Entry>
class BoundedLog {
public:
    static constexpr std::size_t kDefaultCapacity = 65536;

    void add(const Entry& entry)
    {
        if (entries_.size() == capacity_) {
            entries_.pop_front();
        }
        entries_.push_back(entry);
    }
    // At least one entry is kept; a smaller capacity drops the oldest entries at once.
    void setCapacity(std::size_t capacity)
    {
        capacity_ = capacity == 0 ? 1 : capacity;
        while (entries_.size() > capacity_) {
            entries_.pop_front();
        }
    }
    std::optional<Entry> at(std::size_t index) const
    {
        if (index >= entries_.size()) {
            return std::nullopt;
        }
        return entries_[index];
    }
    std::size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::deque<Entry> entries_;
    std::size_t capacity_ = kDefaultCapacity;
};

}  // namespace vyk::simulation
