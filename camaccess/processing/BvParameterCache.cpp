/*
 * Maps parameter ids to the first id of their block and keeps integer and double values per id
 * until they are fetched. Set appends an entry together with its blocks at the ends of the two
 * pools, and Get finds the entry and copies the blocks out. An entry holds only its offsets, so a
 * block's length follows from where the next entry starts. This holds because entries are appended
 * in pool order and are removed only all at once.
 */
#include "camaccess/processing/BvParameterCache.h"

#include <algorithm>

namespace vyk::lumbrix {

// The table is sorted by last id and the first match wins, so its order matters: 2133 passes 250,
// 500 and 1998, stops at 4000 and gives 2000.
std::int32_t NormalizeBvParameterId(std::int32_t id)
{
    if (id <= 0 || id == 1002 || id == 1003 || id == 1999) {
        return id;
    }
    struct Block {
        std::int32_t last;
        std::int32_t first;
    };
    constexpr Block kBlocks[] = {{250, 1}, {500, 251}, {1998, 501}, {4000, 2000}, {5000, 4001}, {6000, 5001}};
    for (const Block& block : kBlocks) {
        if (id <= block.last) {
            return block.first;
        }
    }
    return 6001;
}

// With integer offsets 0 and 3 and a pool of 5 values, entry 0 has 3 integers and entry 1, being
// the last, runs to the pool's end and has 2.
std::int32_t BvParameterCache::IntegerSize(std::size_t entry) const
{
    const std::size_t end = entry + 1 < m_entries.size() ? m_entries[entry + 1].integerOffset : m_integers.size();
    return static_cast<std::int32_t>(end - m_entries[entry].integerOffset);
}

std::int32_t BvParameterCache::DoubleSize(std::size_t entry) const
{
    const std::size_t end = entry + 1 < m_entries.size() ? m_entries[entry + 1].doubleOffset : m_doubles.size();
    return static_cast<std::int32_t>(end - m_entries[entry].doubleOffset);
}

// For an unknown id the counts are left untouched, so callers must go by the index.
std::int32_t BvParameterCache::Find(std::int32_t id, std::int32_t* integerCount, std::int32_t* doubleCount) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].id == id) {
            if (integerCount) {
                *integerCount = IntegerSize(i);
            }
            if (doubleCount) {
                *doubleCount = DoubleSize(i);
            }
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::int32_t BvParameterCache::Set(std::int32_t id, const std::int32_t* integers, std::int32_t integerCount,
                                   const double* doubles, std::int32_t doubleCount)
{
    integerCount = std::max(integerCount, 0);
    doubleCount = std::max(doubleCount, 0);
    std::int32_t storedIntegers = 0;
    std::int32_t storedDoubles = 0;
    std::int32_t index = Find(id, &storedIntegers, &storedDoubles);
    if (index < 0) {
        // Both pools are checked before either grows, so a refused id leaves the cache unchanged.
        if (static_cast<std::int64_t>(m_integers.size()) + integerCount > kMaxValues ||
            static_cast<std::int64_t>(m_doubles.size()) + doubleCount > kMaxValues) {
            return 1;
        }
        // The offsets are the pool sizes before growth, so the entry must be added ahead of the
        // two resizes.
        m_entries.push_back(Entry{id, static_cast<std::uint16_t>(m_integers.size()),
                                  static_cast<std::uint16_t>(m_doubles.size())});
        m_integers.resize(m_integers.size() + static_cast<std::size_t>(integerCount), 0);
        m_doubles.resize(m_doubles.size() + static_cast<std::size_t>(doubleCount), 0.0);
        index = static_cast<std::int32_t>(m_entries.size()) - 1;
        storedIntegers = integerCount;
        storedDoubles = doubleCount;
    }
    const Entry& entry = m_entries[static_cast<std::size_t>(index)];
    // An id stored with 4 integers takes the first 4 of 6; given 2, it keeps its old third and
    // fourth. A new id with a null list keeps its zeros.
    if (integers) {
        std::copy_n(integers, std::min(integerCount, storedIntegers), m_integers.begin() + entry.integerOffset);
    }
    if (doubles) {
        std::copy_n(doubles, std::min(doubleCount, storedDoubles), m_doubles.begin() + entry.doubleOffset);
    }
    return 0;
}

// The counts are outputs and are not read as capacities, so the caller's lists must hold the full
// stored blocks; GetSizes tells how long they are.
std::int32_t BvParameterCache::Get(std::int32_t id, std::int32_t* integers, std::int32_t* integerCount,
                                   double* doubles, std::int32_t* doubleCount) const
{
    std::int32_t ints = 0;
    std::int32_t reals = 0;
    const std::int32_t index = Find(id, &ints, &reals);
    if (index < 0) {
        return -1;
    }
    const Entry& entry = m_entries[static_cast<std::size_t>(index)];
    if (integers) {
        std::copy_n(m_integers.begin() + entry.integerOffset, ints, integers);
    }
    if (doubles) {
        std::copy_n(m_doubles.begin() + entry.doubleOffset, reals, doubles);
    }
    if (integerCount) {
        *integerCount = ints;
    }
    if (doubleCount) {
        *doubleCount = reals;
    }
    return 0;
}

std::int32_t BvParameterCache::GetSizes(std::int32_t id, std::int32_t* integerCount, std::int32_t* doubleCount) const
{
    return Find(id, integerCount, doubleCount) < 0 ? -1 : 0;
}

// Forgetting the ids also lifts their fixed sizes: the next Set of an id may choose new counts.
void BvParameterCache::Clear()
{
    m_entries.clear();
    m_integers.clear();
    m_doubles.clear();
}

void BvParameterCache::Free()
{
    Clear();
    m_entries.shrink_to_fit();
    m_integers.shrink_to_fit();
    m_doubles.shrink_to_fit();
}

}  // namespace vyk::lumbrix
