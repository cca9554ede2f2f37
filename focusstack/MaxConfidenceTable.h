#pragma once
// Per pixel of the first image's frame, the two largest focus criteria seen over the stack and
// the images that gave them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kandolib {

struct MaxConfidenceCell {
    float first;
    float second;
    int32_t firstIndex;
    int32_t secondIndex;

    // Criterion y of image i; every comparison strict, so an equal criterion takes only the
    // second place and one equal to the second changes nothing.
    void Update(float y, int32_t i)
    {
        if (y > first) {
            second = first;
            secondIndex = firstIndex;
            first = y;
            firstIndex = i;
        } else if (y > second) {
            second = y;
            secondIndex = i;
        }
    }
};
static_assert(sizeof(MaxConfidenceCell) == 16);
static_assert(offsetof(MaxConfidenceCell, second) == 4);
static_assert(offsetof(MaxConfidenceCell, firstIndex) == 8);
static_assert(offsetof(MaxConfidenceCell, secondIndex) == 12);

class CMaxConfidenceTable {
public:
    CMaxConfidenceTable() = default;
    virtual ~CMaxConfidenceTable() { Clear(); }

    // width × height zeroed cells: no image yet, both indexes naming image 0.
    void Init(uint32_t width, uint32_t height);
    void Clear();
    // Null outside the table.
    MaxConfidenceCell* At(uint32_t x, uint32_t y)
    {
        return y >= height_ || x >= width_ ? nullptr : &cells_[size_t{y} * width_ + x];
    }
    uint32_t GetWidth() const { return width_; }
    uint32_t GetHeight() const { return height_; }
    const std::vector<MaxConfidenceCell>& Cells() const { return cells_; }

private:
    std::vector<MaxConfidenceCell> cells_;
    uint32_t height_ = 0;
    uint32_t width_ = 0;
};

} // namespace Kandolib
