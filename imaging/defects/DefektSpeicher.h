#pragma once
// The storage every defect vector shares: a capacity, a count of valid records at the front and
// the records themselves. An add that finds the vector full grows it by 500 records (the memory
// behind it grows geometrically, so that searches collecting millions of candidates do not copy
// quadratically). Indexing outside the valid records yields slot 0; a vector without any slot
// yields a spare default record instead of reading outside its storage. Memory that cannot be
// had raises the integer 2.
#include <algorithm>
#include <cstddef>
#include <new>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "gravimund_export.h"

namespace gravimund {

template <class Record>
class GRAVIMUND_API DefektSpeicher {
public:
    static constexpr int kGrowth = 500;

    explicit DefektSpeicher(int n) { Resize(n < 0 ? 0 : n); }

    // Re-sizes the storage to n records (capacity 0 and storage unchanged for n < 0); the count
    // stays, cut to the capacity. Returns the capacity.
    int Create(int n)
    {
        if (n < 0)
            capacity = 0;
        else
            Resize(n);
        count = std::min(count, capacity);
        return capacity;
    }

    Record& operator[](int i)
    {
        if (i >= 0 && i < count)
            return records_[static_cast<std::size_t>(i)];
        if (capacity >= 1)
            return records_[0];
        spare_ = Record{};
        return spare_;
    }

    // Whether n counts valid records (0 <= n <= count): a count set by hand beyond the list
    // would reach records that are not there.
    bool Holds(int n) const { return n >= 0 && n <= count; }

    // The valid records.
    std::span<Record> Valid() { return {records_.data(), static_cast<std::size_t>(count)}; }
    std::span<const Record> Valid() const { return {records_.data(), static_cast<std::size_t>(count)}; }

    // Appends behind the valid records, growing first when full. Returns the new count.
    int Append(Record record)
    {
        if (count == capacity)
            Resize(capacity + kGrowth);
        records_[static_cast<std::size_t>(count)] = std::move(record);
        return ++count;
    }

    // Removes record i; the last valid record fills the gap. Returns the count.
    int DeleteUnordered(int i)
    {
        if (i < 0 || i >= count)
            return count;
        --count;
        if (i != count)
            records_[static_cast<std::size_t>(i)] = std::move(records_[static_cast<std::size_t>(count)]);
        records_[static_cast<std::size_t>(count)] = Record{};
        return count;
    }

    // Removes record i keeping the order of the others. Returns the new count, or -1.
    int DeleteOrdered(int i)
    {
        if (i < 0 || i >= count)
            return -1;
        auto valid = Valid();
        std::move(valid.begin() + i + 1, valid.end(), valid.begin() + i);
        --count;
        records_[static_cast<std::size_t>(count)] = Record{};
        return count;
    }

    // Drops every record and makes the storage n default records.
    void Empty(int n)
    {
        count = 0;
        records_.clear();
        Resize(n < 0 ? 0 : n);
    }

    int capacity = 0;
    int count = 0;

private:
    void Resize(int n)
    {
        try {
            records_.resize(static_cast<std::size_t>(n));
        } catch (const std::bad_alloc&) {
            throw 2;
        } catch (const std::length_error&) {
            throw 2;
        }
        capacity = n;
    }

    std::vector<Record> records_;
    Record spare_{};
};

}  // namespace gravimund
