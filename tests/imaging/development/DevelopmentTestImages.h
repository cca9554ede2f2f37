/*
 * Supplies test images that allocate and fill themselves on construction and release their planes
 * on destruction, plus short helpers around the development object's numbered parameter blocks. A
 * test typically writes its step lists with Set, starts a run, and then compares Log with the
 * expected records. Log and HasEntry only read what the last run left behind.
 */
#pragma once
// Images that free themselves and readers of the development object's blocks, shared by the
// development run and function tests.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/development/BildEntwicklungInterface1.h"

namespace development_test {

using Record = std::vector<int>;

struct Bayer : CI2Matrix {
    Bayer(int r, int c, uint16_t value = 0)
    {
        Create(r, c);
        Fill(value);
    }
    ~Bayer() override { Clear(); }
    void Fill(uint16_t value) { std::fill_n(data, static_cast<size_t>(rows) * cols, value); }
    std::vector<uint16_t> Samples() const { return {data, data + static_cast<size_t>(rows) * cols}; }
};

struct Rgb : C3I2Matrizen {
    Rgb(int r, int c, uint16_t value = 0)
    {
        Create(r, c);
        for (uint16_t* p : {plane1, plane2, plane3})
            std::fill_n(p, static_cast<size_t>(r) * c, value);
    }
    ~Rgb() override { Clear(); }
    uint16_t At0() const { return plane1[0]; }
    std::vector<uint16_t> Plane(int i) const
    {
        // An index other than 0 or 1 selects the third plane.
        const uint16_t* p = i == 0 ? plane1 : i == 1 ? plane2 : plane3;
        return {p, p + static_cast<size_t>(rows) * cols};
    }
};

inline void Set(BildEntwicklungInterface1& object, int id, std::vector<int> block)
{
    // Only a pointer is passed on, without a length, so the block must hold as many ints as the
    // object reads for that number.
    object.SetParameter(id, block.data(), nullptr);
}

// The execution log without the elapsed times.
inline std::vector<Record> Log(BildEntwicklungInterface1& object)
{
    int n = 0;
    int d = 0;
    object.GetParameterLen(9000, n, d);
    std::vector<int> ints(static_cast<size_t>(n));
    object.GetParameter(9000, ints.data(), nullptr);
    std::vector<Record> records;
    // The first int is the record count, followed by six ints per record: record 0 fills ints 1 to
    // 6, record 1 fills 7 to 12.
    for (int i = 0; i < ints[0]; ++i) {
        Record r(ints.begin() + 1 + 6 * i, ints.begin() + 7 + 6 * i);
        r[5] = 0;
        records.push_back(r);
    }
    return records;
}

// The object's timing table holds an entry of that name and step code.
inline bool HasEntry(BildEntwicklungInterface1& object, const std::string& name, int code)
{
    const CTimeTable* t = object.GetZeitTabelle();
    for (int i = 0; i < t->count; ++i)
        if (name == t->names[i] && t->stepNumbers[i] == code)
            return true;
    return false;
}

}  // namespace development_test
