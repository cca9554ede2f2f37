#pragma once

#include <cstdint>
#include <vector>

namespace vyk::lumbrix {

// The first id of the parameter block an id belongs to, as the raw-processing facade numbers
// them: ids ≤ 0, 1002, 1003 and 1999 stay; 1 … 250 → 1, 251 … 500 → 251, 501 … 1998 → 501,
// 2000 … 4000 → 2000, 4001 … 5000 → 4001, 5001 … 6000 → 5001, above 6000 → 6001.
std::int32_t NormalizeBvParameterId(std::int32_t id);

// Image-processing parameters kept by id until they are applied: per id a block of integers
// and a block of doubles, each stored back to back in its own pool. A block's size is fixed
// when its id is first stored; offsets are 16-bit, so each pool holds at most 32767 values.
class BvParameterCache {
public:
    static constexpr std::int32_t kMaxValues = 32767;

    // A new id appends blocks of the given counts (0 or 1 when a pool would overflow); a known
    // id copies at most its stored counts. A null list copies nothing.
    std::int32_t Set(std::int32_t id, const std::int32_t* integers, std::int32_t integerCount, const double* doubles,
                     std::int32_t doubleCount);
    // Copies the stored values of an id (each list when given) and reports the counts: 0, or
    // -1 for an unknown id.
    std::int32_t Get(std::int32_t id, std::int32_t* integers, std::int32_t* integerCount, double* doubles,
                     std::int32_t* doubleCount) const;
    std::int32_t GetSizes(std::int32_t id, std::int32_t* integerCount, std::int32_t* doubleCount) const;
    // Entry index of an id with its counts, -1 when unknown.
    std::int32_t Find(std::int32_t id, std::int32_t* integerCount, std::int32_t* doubleCount) const;
    void Clear();
    void Free();

private:
    struct Entry {
        std::int32_t id;
        std::uint16_t integerOffset;
        std::uint16_t doubleOffset;
    };
    std::int32_t IntegerSize(std::size_t entry) const;
    std::int32_t DoubleSize(std::size_t entry) const;

    std::vector<Entry> m_entries;
    std::vector<std::int32_t> m_integers;
    std::vector<double> m_doubles;
};

}  // namespace vyk::lumbrix
