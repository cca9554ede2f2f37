/*
 * Fills a lookup table that turns a signed measurement into a level, with two linear ramps joining
 * three flat stretches. Each object owns its table: constructors allocate it, copies duplicate its
 * entries and the destructor frees it. Init must run before entries are read, since allocation
 * alone leaves them unset.
 */
#include "imaging/filters/CFuzzySet2.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

int* NewTable(int n) { return n > 0 ? new int[2 * static_cast<size_t>(n)] : nullptr; }

}  // namespace

CFuzzySet2::CFuzzySet2(int n) : size(n > 0 ? n : 0), table(NewTable(n)) {}

CFuzzySet2::CFuzzySet2(int n, int a, int b) : CFuzzySet2(n) { Init(a, b, 0, 128, 256); }

CFuzzySet2::CFuzzySet2(const CFuzzySet2& other)
    : size(other.size), inner(other.inner), outer(other.outer), lo(other.lo), mid(other.mid), hi(other.hi),
      table(NewTable(other.size))
{
    if (table != nullptr)
        std::memcpy(table, other.table, 2 * static_cast<size_t>(size) * sizeof(int));
}

CFuzzySet2& CFuzzySet2::operator=(const CFuzzySet2& other)
{
    if (this == &other)
        return *this;
    if (size != other.size) {
        // The pointer is null while new runs, so that a throwing allocation does not leave the
        // destructor a freed table to delete again.
        delete[] table;
        table = nullptr;
        table = NewTable(other.size);
        size = other.size;
    }
    if (table != nullptr)
        std::memcpy(table, other.table, 2 * static_cast<size_t>(size) * sizeof(int));
    inner = other.inner;
    outer = other.outer;
    lo = other.lo;
    mid = other.mid;
    hi = other.hi;
    return *this;
}

CFuzzySet2::~CFuzzySet2() { delete[] table; }

int CFuzzySet2::Init(int a, int b, int lowLevel, int midLevel, int highLevel)
{
    inner = a;
    outer = b;
    lo = lowLevel;
    mid = midLevel;
    hi = highLevel;
    if (table == nullptr)
        return 1;
    // The five ranges in index terms, each cut to the table; k counts from a ramp's own start,
    // so that a cut ramp keeps the values it has in full.
    const int64_t n = size;
    const int64_t end = 2 * n;
    const auto fill = [&](int64_t first, int64_t last, auto value) {
        for (int64_t i = std::max<int64_t>(first, 0); i < std::min(last, end); ++i)
            table[i] = static_cast<int>(value(i - first));
    };
    const int64_t span = static_cast<int64_t>(b) - a;
    fill(0, n - b, [&](int64_t) { return lo; });
    // With n = 100, a = 10, b = 20 and levels 0, 128, 256, index 85 stands for measurement −15: k
    // = 5 gives 5 · 128 / 10 = 64. If a equals b the ramp is empty, so a span of 0 is never
    // divided by.
    fill(n - b, n - a, [&](int64_t k) { return lo + k * (static_cast<int64_t>(mid) - lo) / span; });
    fill(n - a, n + a, [&](int64_t) { return mid; });
    fill(n + a, n + b, [&](int64_t k) { return mid + k * (static_cast<int64_t>(hi) - mid) / span; });
    fill(n + b, end, [&](int64_t) { return hi; });
    return 1;
}
