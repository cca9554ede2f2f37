/*
 * Scores or marks pixels that stand out from their surroundings, and turns such marks into defect
 * points or corrections. The two contrast filters share one sweep and one rating routine; they
 * differ in how many failing neighbours they tolerate and in what they store. The block filter
 * adds to the marks already in its output, so several calls can accumulate there, and the
 * extraction lists the positions above a threshold. Missing or empty matrices are refused before a
 * pixel is read or written.
 */
#include "imaging/defects/BlinkerFilter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/BlemishKorrektur.h"
#include "imaging/defects/CBlemishPixel.h"

namespace {

bool Filled(const CI2Matrix* m) { return m != nullptr && m->data != nullptr && m->rows > 0 && m->cols > 0; }

bool SameSize(const CI2Matrix* a, const CI2Matrix* b) { return a->rows == b->rows && a->cols == b->cols; }

// The offset must be at least 1, which keeps the divisor above 0 for black pixels and damps the
// contrast of dark pairs. With x = 300, y = 100 and offset 28 the result is 200 * 1024 / 128 =
// 1600.
long long Contrast(int x, int y, int offset)
{
    return static_cast<long long>(std::abs(x - y)) * 1024 / (offset + std::min(x, y));
}

// The seven same-colour neighbours besides the left one, as (row, column) steps.
constexpr int kOthers[7][2] = {{-2, -2}, {-2, 0}, {-2, 2}, {0, 2}, {2, -2}, {2, 0}, {2, 2}};

// Runs rate(pixel, row stride) over the pixels the contrast filters judge and stores its answer.
template <class Rate>
void ContrastSweep(const CI2Matrix& in, CI2Matrix& out, Rate rate)
{
    // Clearing first gives the unjudged border its zeros. It also means out must not share its
    // buffer with in, which is read afterwards.
    std::memset(out.data, 0, static_cast<std::size_t>(out.rows) * out.cols * sizeof(std::uint16_t));
    const std::ptrdiff_t w = in.cols;
    // Columns are judged in whole pairs, so an odd width can leave one more column at 0: 10 and 11
    // columns both judge columns 4 to 7.
    for (int r = 2; r <= in.rows - 3; ++r)
        // A pair's right same-colour neighbours (c + 2, c + 3) stay in the row.
        for (int c = 4; c + 3 <= in.cols - 1; c += 2)
            for (int k = c; k <= c + 1; ++k)
                out.data[r * w + k] = static_cast<std::uint16_t>(rate(in.data + r * w + k, w));
}

// The smallest of the eight contrasts of the pixel at p, or -1 once failures reach limit: the
// left neighbour fails below Swl (strict: not above it), each other one also when it disagrees
// with the direction the left one sets (dark: below the pixel; bright: not below it).
long long Rating(const std::uint16_t* p, std::ptrdiff_t w, int swl, int offset, int limit, bool strict)
{
    const int v = *p;
    const int left = p[-2];
    const bool dark = v < left;
    const auto weak = [&](long long k) { return strict ? k <= swl : k < swl; };
    long long smallest = Contrast(v, left, offset);
    // A left neighbour equal to the pixel has contrast 0 and so always counts as a failure,
    // because Swl is at least 1.
    int failures = weak(smallest) ? 1 : 0;
    if (failures >= limit)
        return -1;
    for (const auto& o : kOthers) {
        const int n = p[o[0] * w + o[1]];
        const long long k = Contrast(v, n, offset);
        smallest = std::min(smallest, k);
        // A neighbour adds at most one failure, even when it is both too weak and on the wrong
        // side. With limit 1 the first failure rejects the pixel; with a limit of 0 or less no
        // pixel passes.
        if ((weak(k) || (dark ? n < v : n >= v)) && ++failures >= limit)
            return -1;
    }
    return smallest;
}

}  // namespace

int BlinkerFilter3BM(int Swl, int Offset, CI2Matrix* in, CI2Matrix* out)
{
    if (Offset < 1 || Swl < 1 || !Filled(in) || !Filled(out) || !SameSize(in, out))
        return -1;
    ContrastSweep(*in, *out, [&](const std::uint16_t* p, std::ptrdiff_t w) {
        const long long smallest = Rating(p, w, Swl, Offset, 1, true);
        return smallest < 0 ? 0 : smallest & 0xFFFF;
    });
    return 1;
}

int BlinkerFilter4BM(int Swl, int Offset, int NachbarR2, CI2Matrix* in, CI2Matrix* out)
{
    if (Offset < 1 || Swl < 1 || !Filled(in) || !Filled(out) || !SameSize(in, out))
        return -1;
    ContrastSweep(*in, *out, [&](const std::uint16_t* p, std::ptrdiff_t w) {
        const long long smallest = Rating(p, w, Swl, Offset, NachbarR2, false);
        // The added 1 keeps an accepted pixel with smallest contrast 0 apart from a rejected one;
        // tolerated failures make that possible.
        return smallest < 0 ? 0 : (1 + smallest) & 0xFFFF;
    });
    return 1;
}

int BlinkerFilter4Shot(int mark, int Faktor, int Shift, CI2Matrix* in, CI2Matrix* out)
{
    if (!Filled(in) || !Filled(out) || !SameSize(in, out))
        return -1;
    const int w = in->cols;
    // Only the low five bits of the shift count, so 32 acts like 0.
    const int shift = Shift & 31;
    for (int y = 0; y + 1 < in->rows; ++y) {
        const std::uint16_t* top = in->data + static_cast<std::ptrdiff_t>(y) * w;
        const std::uint16_t* bottom = top + w;
        std::uint16_t* marks = out->data + static_cast<std::ptrdiff_t>(y) * w;
        const auto S = [&](int k) { return static_cast<long long>(top[k]) + bottom[k]; };
        const auto D = [&](int k) { return S(k) - S(k - 1); };
        const auto AtLeastOne = [](long long d) { return d == 0 ? 1 : d; };
        // The left difference of column 1 needs a second column; narrower images skip the read,
        // and below four columns the loop does not run.
        long long left = w > 1 ? D(1) : 0;
        for (int c = 1; c <= w - 3; ++c) {
            const long long middle = AtLeastOne(D(c + 1));
            const long long right = D(c + 2);
            // Column sums 100, 300, 300, 100 with Faktor 2 and shift 4 give left 200, middle 0
            // raised to 1 and right -200. The level is 2 + (400 >> 4) = 27, so the block is
            // marked.
            const long long level = static_cast<long long>(Faktor) * std::llabs(middle) + ((S(c + 1) + S(c + 2)) >> shift);
            const bool opposite = (left < 0 && right > 0) || (left > 0 && right < 0);
            if (opposite && std::llabs(left) > level && std::llabs(right) > level)
                marks[c] = static_cast<std::uint16_t>(marks[c] + mark);
            left = middle;
        }
    }
    return 0;
}

int ExtractBlinkerPixel(int threshold, CI2Matrix* image, CBlemishPixel2* map, int columnOffset, int rowOffset)
{
    if (!Filled(image) || map == nullptr)
        return 0;
    map->points.count = 0;
    for (int r = 0; r < image->rows; ++r)
        for (int c = 0; c < image->cols; ++c)
            if (image->data[static_cast<std::ptrdiff_t>(r) * image->cols + c] > threshold)
                map->points.AddPunktDefekt(r + rowOffset, c + columnOffset);
    map->pointCount = map->points.count;
    return 0;
}

int SchwarzabzugMitBlinkerkorrektur(int threshold, CI2Matrix* image, CI2Matrix* dark, CI2Matrix* result)
{
    if (!Filled(image) || !Filled(dark) || !Filled(result) || !SameSize(image, dark) || !SameSize(image, result))
        return -1;
    const std::size_t n = static_cast<std::size_t>(image->rows) * image->cols;
    // A pixel darker than its dark value becomes 0 instead of wrapping to a large 16-bit number:
    // 90 - 100 gives 0. The whole frame is subtracted before the first correction, so no corrected
    // pixel is overwritten.
    for (std::size_t i = 0; i < n; ++i)
        result->data[i] = static_cast<std::uint16_t>(std::max(0, image->data[i] - dark->data[i]));
    BlemishKorrektur007 correction;
    correction.KorrekturBildInit(result);
    for (int r = 0; r < image->rows; ++r)
        for (int c = 0; c < image->cols; ++c)
            if (image->data[static_cast<std::ptrdiff_t>(r) * image->cols + c] >= threshold)
                correction.PunktdefektKorrektur(r, c);
    return 0;
}
