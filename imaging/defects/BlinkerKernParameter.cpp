/*
 * Finds and replaces outlying pixels of a single frame by comparing them with same-colour
 * neighbours through lookup tables built from a factor. The search checks its arguments, packs
 * them into a job and hands it to the row kernels. The correction works in place, one pass per
 * table: a pixel is matched against five neighbourhood cases, the case's surroundings test looks
 * at the other colours, and the mean goes to the pixel and its partner. The bit depth must be set
 * first, since the tables and the dark and bright limits depend on it.
 */
#include "imaging/defects/BlinkerKernParameter.h"

#include "imaging/defects/BlinkerSucheZeilen.h"
#include "imaging/defects/BlinkerTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <new>
#include <span>
#include <vector>

namespace {

struct Offset {
    int r;
    int c;
};

// Rows x columns as a list of offsets.
template <std::size_t R, std::size_t C>
constexpr std::array<Offset, R * C> Grid(const int (&rows)[R], const int (&cols)[C])
{
    std::array<Offset, R * C> out{};
    for (std::size_t i = 0; i < R; ++i)
        for (std::size_t j = 0; j < C; ++j)
            out[i * C + j] = {rows[i], cols[j]};
    return out;
}

// Whether one group lies within the factor of the table, or is all dark or all bright. The table
// may come from outside with M + 1 entries, so a sample above M is looked up as M.
bool Unstructured(const std::uint16_t* s, int columns, int rows, int r, int c, std::span<const Offset> group,
                  const std::uint16_t* table, int maximum, int low, int high)
{
    // These start values survive when the whole group lies outside the frame. The group then
    // counts as unstructured, because 65535 is above the 95 % level of any bit depth.
    int mn = 65535, mx = 0;
    for (const Offset o : group) {
        const int rr = r + o.r, cc = c + o.c;
        if (rr < 0 || rr >= rows || cc < 0 || cc >= columns)
            continue;
        const int v = s[static_cast<std::ptrdiff_t>(rr) * columns + cc];
        mn = std::min(mn, v);
        mx = std::max(mx, v);
    }
    // With a largest sample of 1000 and a table entry of 800 for it, a smallest sample of 900
    // passes and one of 800 does not. The other two conditions accept groups lying wholly below
    // the 5 % or above the 95 % level, whatever their spread.
    return table[std::min(mx, maximum)] < mn || mx < low || mn > high;
}

}  // namespace

int Median8(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d, std::uint16_t e, std::uint16_t f,
            std::uint16_t g, std::uint16_t h)
{
    return gravimund::blinker::MedianOfEight(a, b, c, d, e, f, g, h);
}

void BlinkerKernParameter::InitBitTiefe(std::uint16_t bits)
{
    // Depths of 16 and more share 65535, the largest value the 16-bit fields can hold. For 12 bits
    // the maximum is 4095, half is 2047 and the levels are 204 and 3890.
    const int m = bits >= 16 ? 65535 : (1 << bits) - 1;
    maximum = static_cast<std::uint16_t>(m);
    half = static_cast<std::uint16_t>(m >> 1);
    level5 = static_cast<std::uint16_t>(m * 0.05);
    level95 = static_cast<std::uint16_t>(m * 0.95);
}

int BlinkerKernParameter::BlinkerSucheKern(std::uint16_t columns, std::uint16_t rows, const std::uint16_t* in,
                                           std::uint16_t* out, int E, float x, int F, float y) const
{
    // The negated comparisons also refuse NaN factors. E and F are compared with counts over eight
    // neighbours, so values above 8 have no meaning.
    if (!(x > 0.0f) || !(y > 0.0f) || E > 8 || F > 8 || in == nullptr || out == nullptr)
        return 3;
    gravimund::blinker::SucheAuftrag job;
    job.columns = columns;
    job.rows = rows;
    job.in = in;
    job.out = out;
    job.E = E;
    job.F = F;
    job.x = x;
    job.y = y;
    job.maximum = maximum;
    // The row kernels leave a border of three pixels unwritten, so a frame with fewer than seven
    // rows or columns leaves out unchanged, still with return value 0.
    gravimund::blinker::SucheKern(gravimund::simd::BestForm(), job);
    return 0;
}

namespace {

// The same-colour neighbours of a pixel by compass name.
constexpr Offset NW{-2, -2}, N{-2, 0}, NE{-2, 2}, W{0, -2}, E{0, 2}, SW{2, -2}, S{2, 0}, SE{2, 2};

using Test = int (BlinkerKernParameter::*)(const std::uint16_t*, int, int, int, int, const std::uint16_t*) const;

// One case of the correction: the partner of a pair (none for a single pixel), the neighbours
// that must stand off against the pixel besides NW, N, W and SW, the neighbours whose mean is
// written, and the surroundings test.
struct Case {
    // When false, partner is ignored and only the pixel itself is written.
    bool pair;
    Offset partner;
    std::initializer_list<Offset> standOff;
    std::initializer_list<Offset> mean;
    Test test;
};

// The partners S, SE, E and NE lie opposite N, NW, W and SW, which must stand off in every case,
// so a pair is reached from one end only. A pair's partner appears neither in its stand-off list
// nor in its mean, which keeps the defect out of the replacement value. The offsets reach four
// rows up and down, two columns left and four right; the interior bounds in Run depend on that
// reach.
const Case kCases[] = {
    {false, {0, 0}, {NE, E, SE, S}, {NW, N, NE, W, E, SW, S, SE}, &BlinkerKernParameter::UmgebungsTestEinzel},
    {true, S, {NE, E, SE, {4, -2}, {4, 0}, {4, 2}}, {NW, N, NE, W, E, SW, SE, {4, -2}, {4, 0}, {4, 2}},
     &BlinkerKernParameter::UmgebungsTestSenkrecht},
    {true, SE, {NE, E, S, {4, 0}, {4, 2}, {4, 4}, {2, 4}, {0, 4}},
     {NW, N, NE, W, E, SW, S, {0, 4}, {2, 4}, {4, 0}, {4, 2}, {4, 4}}, &BlinkerKernParameter::UmgebungsTestDiagonal},
    {true, E, {NE, S, SE, {2, 4}, {0, 4}, {-2, 4}}, {NW, N, NE, W, SW, S, SE, {-2, 4}, {0, 4}, {2, 4}},
     &BlinkerKernParameter::UmgebungsTestWaagerecht},
    {true, NE, {{-4, 0}, {-4, 2}, {-4, 4}, {-2, 4}, {0, 4}, E, SE, S},
     {NW, N, W, SW, S, SE, E, {0, 4}, {-2, 4}, {-4, 0}, {-4, 2}, {-4, 4}},
     &BlinkerKernParameter::UmgebungsTestGegendiagonal},
};

// One pass of the correction with its table: bright (a neighbour stands off when it lies below
// the table's entry of the pixel) or dark (when it lies above it).
struct Pass {
    const BlinkerKernParameter& levels;
    std::uint16_t* s;
    int columns;
    int rows;
    const std::uint16_t* table;
    bool bright;

    int Entry(int v) const { return table[v]; }
    // Strict comparison: a neighbour equal to the entry does not stand off and blocks the
    // correction.
    bool StandsOff(int n, int t) const { return bright ? n < t : n > t; }
    // A fitting partner is one that does not itself stand off. For a bright pixel of 1000 with
    // entry 800, partners from 800 to 999 fit; in the dark pass a partner equal to the pixel fits
    // too.
    bool PartnerFits(int p, int v, int t) const { return bright ? t <= p && p < v : p <= t && p <= v; }

    // Inside the frame; always true for the interior, where no neighbour can lie outside.
    template <bool Checked>
    bool Inside(int r, int c) const
    {
        return !Checked || (r >= 0 && r < rows && c >= 0 && c < columns);
    }
    int At(int r, int c) const { return s[static_cast<std::ptrdiff_t>(r) * columns + c]; }

    template <bool Checked>
    bool AllStandOff(int r, int c, std::initializer_list<Offset> group, int t) const
    {
        // Neighbours outside the frame are skipped, so at the border fewer of them have to agree.
        for (const Offset o : group)
            if (Inside<Checked>(r + o.r, c + o.c) && !StandsOff(At(r + o.r, c + o.c), t))
                return false;
        return true;
    }

    template <bool Checked>
    void Pixel(int r, int c) const
    {
        const int v = At(r, c);
        const int t = Entry(v);
        // These four neighbours are common to all cases, so most of the work is saved here for
        // pixels that do not stand out.
        if (!AllStandOff<Checked>(r, c, {NW, N, W, SW}, t))
            return;
        for (const Case& k : kCases) {
            const int pr = r + k.partner.r, pc = c + k.partner.c;
            // The frame check must come first, since it guards the read of the partner.
            if (k.pair && !(Inside<Checked>(pr, pc) && PartnerFits(At(pr, pc), v, t)))
                continue;
            if (!AllStandOff<Checked>(r, c, k.standOff, t))
                continue;
            std::uint32_t sum = 0, count = 0;
            for (const Offset o : k.mean)
                if (Inside<Checked>(r + o.r, c + o.c)) {
                    sum += static_cast<std::uint32_t>(At(r + o.r, c + o.c));
                    ++count;
                }
            // A failed surroundings test ends the search: a partner must not stand off where the
            // other cases demand that it does, so at most one case can match a pixel. The count is
            // 0 only in frames too small to hold any same-colour neighbour, and the check prevents
            // a division by zero.
            if (count == 0 || (levels.*k.test)(s, columns, rows, r, c, table) == 0)
                return;
            const auto mean = static_cast<std::uint16_t>(sum / count);
            // Writing in place means that pixels visited later compare themselves with corrected
            // values.
            s[static_cast<std::ptrdiff_t>(r) * columns + c] = mean;
            if (k.pair)
                s[static_cast<std::ptrdiff_t>(pr) * columns + pc] = mean;
            return;
        }
    }

    void Run() const
    {
        for (int r = 0; r < rows; ++r) {
            // The unchecked form is valid only where the whole reach of the cases lies inside.
            // With 20 columns an interior row checks columns 0-1 and 16-19 and runs 2-15
            // unchecked. Other rows set first to the width, so the first loop takes the whole row.
            const bool interiorRow = r >= 4 && r <= rows - 5;
            const int first = interiorRow ? 2 : columns;
            const int last = interiorRow ? columns - 5 : columns - 1;
            int c = 0;
            for (; c < std::min(first, columns); ++c)
                Pixel<true>(r, c);
            for (; c <= last; ++c)
                Pixel<false>(r, c);
            // In an interior row of a narrow frame the middle loop is empty and this one takes
            // over from column 2, so no column is missed or visited twice.
            for (; c < columns; ++c)
                Pixel<true>(r, c);
        }
    }
};

}  // namespace

int BlinkerKernParameter::BlinkerKorrekturKern(std::uint16_t columns, std::uint16_t rows, std::uint16_t* samples,
                                               int mode, float x) const
{
    // The buffer is tested before the mode, so a missing buffer gives 3 even for a mode that does
    // nothing.
    if (samples == nullptr)
        return 3;
    if (mode < 0 || mode > 2)
        return 0;
    if (mode == 0 || mode == 2) {
        const std::vector<std::uint16_t> table = gravimund::blinker::BrightTable(maximum, x);
        Pass{*this, samples, columns, rows, table.data(), true}.Run();
    }
    // In mode 2 this pass reads the frame as the bright pass left it.
    if (mode == 1 || mode == 2) {
        const std::vector<std::uint16_t> table = gravimund::blinker::DarkTable(maximum, x);
        Pass{*this, samples, columns, rows, table.data(), false}.Run();
    }
    return 0;
}

namespace {

// The suffixes give the position relative to the pixel: V is odd rows and even columns, D odd rows
// and odd columns, H even rows and odd columns, which are the three other places of the 2 x 2
// colour pattern. Each pair's group is the union of the single-pixel group around both of its
// pixels.
constexpr auto kEinzelV = Grid({-1, 1}, {-2, 0, 2});
constexpr auto kEinzelD = Grid({-1, 1}, {-1, 1});
constexpr auto kEinzelH = Grid({-2, 0, 2}, {-1, 1});
constexpr auto kSenkrechtV = Grid({-1, 1, 3}, {-2, 0, 2});
constexpr auto kSenkrechtD = Grid({-1, 1, 3}, {-1, 1});
constexpr auto kSenkrechtH = Grid({-2, 0, 2, 4}, {-1, 1});
// The union for a diagonal pair is no full rows by columns grid, so it is listed by hand. For
// example, (1, 4) belongs to the partner at (2, 2) and (-1, -2) to the pixel; (-1, 4) belongs to
// neither.
constexpr Offset kDiagonalV[] = {{-1, -2}, {-1, 0}, {-1, 2}, {1, -2}, {1, 0}, {1, 2}, {1, 4}, {3, 0}, {3, 2}, {3, 4}};
constexpr Offset kDiagonalD[] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}, {1, 3}, {3, 1}, {3, 3}};
constexpr Offset kDiagonalH[] = {{-2, -1}, {-2, 1}, {0, -1}, {0, 1}, {0, 3}, {2, -1}, {2, 1}, {2, 3}, {4, 1}, {4, 3}};
constexpr auto kWaagerechtV = Grid({-1, 1}, {-2, 0, 2, 4});
constexpr auto kWaagerechtD = Grid({-1, 1}, {-1, 1, 3});
constexpr auto kWaagerechtH = Grid({-2, 0, 2}, {-1, 1, 3});
constexpr Offset kGegenV[] = {{-3, 0}, {-3, 2}, {-3, 4}, {-1, -2}, {-1, 0}, {-1, 2}, {-1, 4}, {1, -2}, {1, 0}, {1, 2}};
constexpr Offset kGegenD[] = {{-3, 1}, {-3, 3}, {-1, -1}, {-1, 1}, {-1, 3}, {1, -1}, {1, 1}};
constexpr Offset kGegenH[] = {{-4, 1}, {-4, 3}, {-2, -1}, {-2, 1}, {-2, 3}, {0, -1}, {0, 1}, {0, 3}, {2, -1}, {2, 1}};

// The number of unstructured groups among the three.
int UnstructuredGroups(const BlinkerKernParameter& k, const std::uint16_t* s, int columns, int rows, int r, int c,
                       const std::uint16_t* table, std::span<const Offset> v, std::span<const Offset> d,
                       std::span<const Offset> h)
{
    int n = 0;
    // Each group is judged on its own, so a brightness difference between the colours does not
    // count as structure.
    for (const auto group : {v, d, h})
        n += Unstructured(s, columns, rows, r, c, group, table, k.maximum, k.level5, k.level95);
    return n;
}

}  // namespace

int BlinkerKernParameter::UmgebungsTestEinzel(const std::uint16_t* s, int columns, int rows, int r, int c,
                                              const std::uint16_t* table) const
{
    // A single pixel tolerates structure in one of the three groups, while the pair tests below
    // require all three to be unstructured.
    return UnstructuredGroups(*this, s, columns, rows, r, c, table, kEinzelV, kEinzelD, kEinzelH) >= 2 ? 1 : 0;
}

int BlinkerKernParameter::UmgebungsTestSenkrecht(const std::uint16_t* s, int columns, int rows, int r, int c,
                                                 const std::uint16_t* table) const
{
    return UnstructuredGroups(*this, s, columns, rows, r, c, table, kSenkrechtV, kSenkrechtD, kSenkrechtH) == 3 ? 1 : 0;
}

int BlinkerKernParameter::UmgebungsTestDiagonal(const std::uint16_t* s, int columns, int rows, int r, int c,
                                                const std::uint16_t* table) const
{
    return UnstructuredGroups(*this, s, columns, rows, r, c, table, kDiagonalV, kDiagonalD, kDiagonalH) == 3 ? 1 : 0;
}

int BlinkerKernParameter::UmgebungsTestWaagerecht(const std::uint16_t* s, int columns, int rows, int r, int c,
                                                  const std::uint16_t* table) const
{
    return UnstructuredGroups(*this, s, columns, rows, r, c, table, kWaagerechtV, kWaagerechtD, kWaagerechtH) == 3 ? 1
                                                                                                                   : 0;
}

int BlinkerKernParameter::UmgebungsTestGegendiagonal(const std::uint16_t* s, int columns, int rows, int r, int c,
                                                     const std::uint16_t* table) const
{
    return UnstructuredGroups(*this, s, columns, rows, r, c, table, kGegenV, kGegenD, kGegenH) == 3 ? 1 : 0;
}
