#pragma once
// The tap bookkeeping of the checkerboard filters: per pixel class a template of tap offsets,
// a current copy in which the taps that would leave the image are reflected through the output
// pixel (dx and dy independently), and the linear offsets columns · dy + dx of the current
// copy. A row is filtered with per-pixel offsets near its ends and the row's offsets between.
#include <algorithm>
#include <array>
#include <cstdint>

#include "imaging/base/CI2Matrix.h"

namespace gravimund::schachbrett {

// The sizes every filter checks before it walks the image: both images with samples and of one
// size, at least as wide and high as the taps reach, else 1 (columns or no image) or 2 (rows).
inline int CheckSizes(const CI2Matrix* input, const CI2Matrix* output, int minColumns, int minRows)
{
    if (input == nullptr || output == nullptr || input->data == nullptr || output->data == nullptr) {
        return 1;
    }
    if (output->cols != input->cols || input->cols < minColumns) {
        return 1;
    }
    if (output->rows != input->rows || input->rows < minRows) {
        return 2;
    }
    return 0;
}

// One pixel class's tap arrays (members of the filter object).
struct TapClass {
    const int* templateDx;
    const int* templateDy;
    int* dx;
    int* dy;
    int* linear;
    int count;
};

// current = template, negated where position + offset >= size.
inline void ReflectAbove(int position, int size, int count, const int* templ, int* current)
{
    for (int i = 0; i < count; ++i) {
        current[i] = position + templ[i] >= size ? -templ[i] : templ[i];
    }
}

// current = template, negated where position + offset < 0.
inline void ReflectBelow(int position, int count, const int* templ, int* current)
{
    for (int i = 0; i < count; ++i) {
        current[i] = position + templ[i] < 0 ? -templ[i] : templ[i];
    }
}

inline void LinearOffsets(int count, int columns, const int* dx, const int* dy, int* linear)
{
    for (int i = 0; i < count; ++i) {
        linear[i] = columns * dy[i] + dx[i];
    }
}

// The current offsets of every class for position `position` on an axis of `size` pixels with
// taps reaching `reach` pixels: reflected within `reach` of either end, the template elsewhere.
// The image is at least 2 · reach pixels long, so no tap needs both reflections.
inline void Reflect(int position, int size, int reach, int count, const int* templ, int* current)
{
    if (position < reach) {
        ReflectBelow(position, count, templ, current);
    } else if (position >= size - reach) {
        ReflectAbove(position, size, count, templ, current);
    } else {
        std::copy_n(templ, count, current);
    }
}

// Filters row y into out[x] = value(classOf(x), in + x). value reads the classes' linear offsets.
template <std::size_t K, typename ClassOf, typename Value>
void FilterRow(const std::array<TapClass, K>& classes, int y, int rows, int columns, int reach, const uint16_t* in,
               uint16_t* out, ClassOf classOf, Value value)
{
    for (const TapClass& c : classes) {
        Reflect(y, rows, reach, c.count, c.templateDy, c.dy);
    }
    const auto setColumn = [&](int x) {
        for (const TapClass& c : classes) {
            Reflect(x, columns, reach, c.count, c.templateDx, c.dx);
            LinearOffsets(c.count, columns, c.dx, c.dy, c.linear);
        }
    };
    const auto one = [&](int x) { out[x] = static_cast<uint16_t>(value(classOf(x), in + x)); };
    for (int x = 0; x < reach; ++x) {
        setColumn(x);
        one(x);
    }
    setColumn(reach);
    for (int x = reach; x < columns - reach; ++x) {
        one(x);
    }
    for (int x = columns - reach; x < columns; ++x) {
        setColumn(x);
        one(x);
    }
}

// (sum >> shift) + addend, results below 1 as 0; the shift rounds toward minus infinity.
inline int ShiftedPositive(int sum, int shift, int addend)
{
    const int result = (sum >> shift) + addend;
    return result < 1 ? 0 : result;
}

// A tap of a coefficient table.
struct Tap {
    int dx;
    int dy;
    int weight;
};

}  // namespace gravimund::schachbrett
