#pragma once
// A work image of a defect search that owns its samples: released when it goes or is made anew,
// never shared by a copy (a copy starts empty), and raising the integer 2 when its samples cannot
// be had.
#include <cstdint>
#include <cstring>

#include "imaging/base/CI2Matrix.h"

namespace gravimund::defects {

class ArbeitsMatrix : public CI2Matrix {
public:
    ArbeitsMatrix() = default;
    ArbeitsMatrix(const ArbeitsMatrix&) : CI2Matrix() {}
    ArbeitsMatrix& operator=(const ArbeitsMatrix&) { return *this; }
    ~ArbeitsMatrix() override { Clear(); }

    // rows x columns samples, set to 0 when zeroed; an empty size holds none.
    void Allocate(int newRows, int newColumns, bool zeroed)
    {
        Clear();
        if (newRows <= 0 || newColumns <= 0) {
            Init(newRows > 0 ? newRows : 0, newColumns > 0 ? newColumns : 0, nullptr);
            return;
        }
        if (Create(newRows, newColumns) != 0)
            throw 2;
        if (zeroed)
            std::memset(data, 0, Bytes());
    }
    std::size_t Bytes() const { return static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) * sizeof(std::uint16_t); }
};

}  // namespace gravimund::defects
