#include "imaging/demosaic/BMBinning.h"

#include <algorithm>
#include <type_traits>

#include <immintrin.h>

#include "imaging/defects/DefektVektoren.h"
#include "imaging/demosaic/DemosaicArithmetic.h"
#include "imaging/demosaic/KernelForm.h"

namespace {

bool Usable(const CI2Matrix* plane)
{
    return plane != nullptr && plane->data != nullptr && plane->rows > 0 && plane->cols > 0;
}

bool SameSize(const CI2Matrix& a, const CI2Matrix& b)
{
    return a.rows == b.rows && a.cols == b.cols;
}

// Whether every cell of width samples starting at the columns lies inside cols.
bool ColumnsFit(const std::vector<int64_t>& columns, int width, int cols)
{
    for (const int64_t column : columns)
        if (column < 0 || column + width > cols)
            return false;
    return true;
}

uint16_t* Row(const CI2Matrix& plane, int row)
{
    return plane.data + static_cast<std::ptrdiff_t>(row) * plane.cols;
}

// The red term of each factor: (c·c0 + b·b0 + a·a0 + d·d0) / divisor; blue is the same with c and
// b, and a and d, exchanged. Green is ((k + 1)(a + d) - k(b + c)) / 2F with k = F / 2.
struct RedTerm {
    int factor, c, b, a, d, divisor;
};
constexpr RedTerm kRedTerms[] = {
    {3, 8, 2, -1, -4, 15},           {5, 27, 12, -8, -18, 65},       {7, 64, 36, -27, -48, 175},
    {9, 1125, 720, -576, -900, 3321}, {11, 216, 150, -125, -180, 671}, {15, 512, 392, -343, -448, 1695},
};

struct Terms {
    int red, green, blue;
};

// The terms of one table row, its constants known to the compiler (the divisions become
// multiplications).
template <int Row>
Terms TermsOf(int c, int d, int a, int b)
{
    constexpr RedTerm t = kRedTerms[Row];
    constexpr int k = t.factor / 2;
    return {(t.c * c + t.b * b + t.a * a + t.d * d) / t.divisor, ((k + 1) * (a + d) - k * (b + c)) / (2 * t.factor),
            (t.c * b + t.b * c + t.a * d + t.d * a) / t.divisor};
}

// The three-colour un-mixing of one factor: the terms times F, held to 0 … highest. TableRow is
// the factor's row of the table, known to the compiler; -1 for a factor outside it, whose terms
// are F.
template <int TableRow>
struct Unmixer {
    static constexpr int kTableRow = TableRow;
    int factor;
    int highest;

    // One cell: c at red, d beside it, a below it, b diagonal.
    Terms operator()(int c, int d, int a, int b) const
    {
        Terms terms{factor, factor, factor};
        if constexpr (TableRow >= 0)
            terms = TermsOf<TableRow>(c, d, a, b);
        return {Scaled(terms.red), Scaled(terms.green), Scaled(terms.blue)};
    }
    int Scaled(int term) const
    {
        return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(term) * factor, 0, highest));
    }
    // The cell whose top-left sample is (row, column), its roles from the cell's own phase.
    Terms Cell(const CI2Matrix& in, int row, int64_t column, int phase) const
    {
        const uint16_t* top = Row(in, row) + column;
        const uint16_t* bottom = Row(in, row + 1) + column;
        const int redRow = ((phase >> 1) ^ row) & 1;
        const int redCol = static_cast<int>(((phase & 1) ^ column) & 1);
        const uint16_t* redLine = redRow == 0 ? top : bottom;
        const uint16_t* otherLine = redRow == 0 ? bottom : top;
        return (*this)(redLine[redCol], redLine[1 - redCol], otherLine[redCol], otherLine[1 - redCol]);
    }
};

// Division of 0 <= n < 2^31 by a constant d as a product: m = ceil(2^s / d) with s = 31 +
// ceil(log2 d) gives floor(n·m / 2^s) = floor(n / d) for every such n, and m < 2^32.
struct Reciprocal {
    uint32_t m;
    int s;
};

constexpr Reciprocal ReciprocalOf(uint32_t d)
{
    int l = 0;
    while ((uint64_t{1} << l) < d)
        ++l;
    const int s = 31 + l;
    return {static_cast<uint32_t>(((uint64_t{1} << s) + d - 1) / d), s};
}

[[gnu::target("avx2")]] inline __m256i Quotients(__m256i n, Reciprocal r)
{
    const __m256i m = _mm256_set1_epi32(static_cast<int>(r.m));
    const __m128i s = _mm_cvtsi32_si128(r.s);
    const __m256i even = _mm256_srl_epi64(_mm256_mul_epu32(n, m), s);
    const __m256i odd = _mm256_srl_epi64(_mm256_mul_epu32(_mm256_srli_epi64(n, 32), m), s);
    return _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
}

// A term of eight cells scaled as Unmixer::Scaled does: a negative numerator gives a term of at
// most 0, which the limit makes 0, so only non-negative numerators are divided.
[[gnu::target("avx2")]] inline __m256i ScaledTerms(__m256i numerator, Reciprocal divisor, __m256i factor,
                                                   __m256i highest)
{
    const __m256i terms = Quotients(_mm256_max_epi32(numerator, _mm256_setzero_si256()), divisor);
    return _mm256_min_epi32(_mm256_mullo_epi32(terms, factor), highest);
}

[[gnu::target("avx2")]] inline void Store8(uint16_t* to, __m256i values)
{
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(values, values), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm256_castsi256_si128(packed));
}

[[gnu::target("avx2")]] inline __m256i Times(int c, __m256i v)
{
    return _mm256_mullo_epi32(_mm256_set1_epi32(c), v);
}

// The pairs whose lanes are set in swap with their two halves exchanged.
[[gnu::target("avx2")]] inline __m256i Turned(__m256i pair, __m256i swap)
{
    const __m256i turned = _mm256_or_si256(_mm256_srli_epi32(pair, 16), _mm256_slli_epi32(pair, 16));
    return _mm256_blendv_epi8(pair, turned, swap);
}

// Cells [0, n) of one output row of the pixel forms, eight at a time, each cell's 2 × 2 samples
// as two gathered pairs; the number of cells done (a multiple of eight, 0 for a factor outside
// the table).
template <int TableRow>
[[gnu::target("avx2")]] int WideRow(int factor, int highest, const uint16_t* redLine, const uint16_t* otherLine,
                                    int phase, const int64_t* columns, int n, uint16_t* const lines[3])
{
    if constexpr (TableRow < 0) {
        return 0;
    } else {
        constexpr RedTerm t = kRedTerms[TableRow];
        constexpr int k = t.factor / 2;
        constexpr Reciprocal colour = ReciprocalOf(t.divisor);
        constexpr Reciprocal green = ReciprocalOf(2 * t.factor);
        const __m256i f = _mm256_set1_epi32(factor);
        const __m256i top = _mm256_set1_epi32(highest);
        const __m256i redColumn = _mm256_set1_epi32(phase & 1);
        const __m256i one = _mm256_set1_epi32(1);
        const __m256i low = _mm256_set1_epi32(0xFFFF);
        const __m256i lowHalves = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
        int j = 0;
        for (; j + 8 <= n; j += 8) {
            const __m256i first = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + j)), lowHalves);
            const __m256i second = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + j + 4)), lowHalves);
            const __m256i x = _mm256_permute2x128_si256(first, second, 0x20);
            // Each pair: the sample at the cell's column in the low half, its right neighbour high.
            const __m256i redPair = _mm256_i32gather_epi32(reinterpret_cast<const int*>(redLine), x, 2);
            const __m256i otherPair = _mm256_i32gather_epi32(reinterpret_cast<const int*>(otherLine), x, 2);
            // Where red lies in the cell's second column the halves change roles.
            const __m256i swap =
                _mm256_sub_epi32(_mm256_setzero_si256(), _mm256_and_si256(_mm256_xor_si256(x, redColumn), one));
            const __m256i reds = Turned(redPair, swap);
            const __m256i others = Turned(otherPair, swap);
            const __m256i c = _mm256_and_si256(reds, low);
            const __m256i d = _mm256_srli_epi32(reds, 16);
            const __m256i a = _mm256_and_si256(others, low);
            const __m256i b = _mm256_srli_epi32(others, 16);
            const __m256i red = _mm256_add_epi32(_mm256_add_epi32(Times(t.c, c), Times(t.b, b)),
                                                 _mm256_add_epi32(Times(t.a, a), Times(t.d, d)));
            const __m256i blue = _mm256_add_epi32(_mm256_add_epi32(Times(t.c, b), Times(t.b, c)),
                                                  _mm256_add_epi32(Times(t.a, d), Times(t.d, a)));
            const __m256i greens =
                _mm256_sub_epi32(Times(k + 1, _mm256_add_epi32(a, d)), Times(k, _mm256_add_epi32(b, c)));
            Store8(lines[0] + j, ScaledTerms(red, colour, f, top));
            Store8(lines[1] + j, ScaledTerms(greens, green, f, top));
            Store8(lines[2] + j, ScaledTerms(blue, colour, f, top));
        }
        return j;
    }
}

// Runs body with the factor's un-mixing, chosen once for a whole loop rather than per cell.
template <class Body>
void WithUnmixer(int factor, int highest, Body body)
{
    switch (factor) {
    case 3: body(Unmixer<0>{factor, highest}); break;
    case 5: body(Unmixer<1>{factor, highest}); break;
    case 7: body(Unmixer<2>{factor, highest}); break;
    case 9: body(Unmixer<3>{factor, highest}); break;
    case 11: body(Unmixer<4>{factor, highest}); break;
    case 15: body(Unmixer<5>{factor, highest}); break;
    default: body(Unmixer<-1>{factor, highest}); break;
    }
}

}  // namespace

BMBinning::~BMBinning() = default;

int BMBinning::Thinning(CI2Matrix* in, CI2Matrix* out, int step, int rowStep)
{
    if ((step <= 1 && rowStep < 2) || step < 1 || rowStep < 1 || !Usable(in) || out == nullptr || out->data == nullptr)
        return 1;
    const int rows = in->rows / rowStep;
    const int cols = in->cols / step;
    if (static_cast<int64_t>(rows) * cols > static_cast<int64_t>(out->rows) * out->cols || out->rows < 0 ||
        out->cols < 0)
        return 1;
    uint16_t* target = out->data;
    for (int i = 0; i < rows; ++i) {
        const uint16_t* source = Row(*in, i * rowStep);
        for (int j = 0; j < cols; ++j)
            *target++ = source[static_cast<std::ptrdiff_t>(j) * step];
    }
    return 0;
}

int BMBinning::CreateBinning(CI2Matrix* in, CI2Matrix* out, int count)
{
    if (count < 3 || count % 2 == 0 || !Usable(in) || !Usable(out) || out->cols > in->cols ||
        static_cast<int64_t>(out->rows) * count > in->rows)
        return 1;
    // Rows are summed whole, so the sums run along memory, in doubles: every sum of 16-bit
    // samples over an int count stays below 2^53, exact, and so is its truncated quotient.
    std::vector<double> sums(static_cast<std::size_t>(out->cols));
    for (int i = 0; i < out->rows; ++i) {
        std::fill(sums.begin(), sums.end(), 0.0);
        for (int r = 0; r < count; ++r) {
            const uint16_t* source = Row(*in, i * count + r);
            for (int j = 0; j < out->cols; ++j)
                sums[j] += source[j];
        }
        uint16_t* target = Row(*out, i);
        for (int j = 0; j < out->cols; ++j)
            target[j] = static_cast<uint16_t>(gravimund::demosaic::ExactQuotient(sums[j], count));
    }
    return 0;
}

int BMBinning::Upper(int u, int v) const
{
    const int64_t k = factor_ / 2;
    return static_cast<int>(std::clamp<int64_t>((k + 1) * u - k * v, 0, highest));
}

int BMBinning::Lower(int u, int v) const
{
    return Upper(v, u);
}

const std::vector<int64_t>& BMBinning::CellColumns(int n, int64_t step, bool tabled)
{
    // Every entry is written, so a buffer kept from an earlier call of the same size needs no clearing.
    columns_.resize(static_cast<std::size_t>(std::max(n, 0)));
    const bool table = tabled && increments_.size() >= columns_.size();
    if (n > 0)
        columns_[0] = 0;
    for (int j = 1; j < n; ++j)
        columns_[j] = columns_[j - 1] + (table ? increments_[j] : step);
    return columns_;
}

void BMBinning::Reconstruction(CI2Matrix* in, CI2Matrix* out, int phase)
{
    if (!Usable(in) || !Usable(out))
        return;
    const int cells = out->cols / 2;
    const int pairs = out->rows / 2;
    const int second = kernel_ == 1 ? factor_ : 1;
    const std::vector<int64_t>& columns = CellColumns(cells, 2 * static_cast<int64_t>(factor_), false);
    if (cells == 0 || pairs == 0 || 2 * pairs > in->rows || !ColumnsFit(columns, second + 1, in->cols))
        return;
    const int redRow = (phase >> 1) & 1;
    const int redCol = phase & 1;
    WithUnmixer(factor_, highest, [&](const auto& unmix) {
        for (int p = 0; p < pairs; ++p) {
            const uint16_t* top = Row(*in, 2 * p);
            const uint16_t* bottom = Row(*in, 2 * p + 1);
            uint16_t* lines[2] = {Row(*out, 2 * p), Row(*out, 2 * p + 1)};
            for (int q = 0; q < cells; ++q) {
                const int64_t x = columns[q];
                uint16_t* cell[2] = {lines[0] + 2 * q, lines[1] + 2 * q};
                if (kernel_ == 3) {
                    const Terms colours = unmix.Cell(*in, 2 * p, x, phase);
                    cell[redRow][redCol] = static_cast<uint16_t>(colours.red);
                    cell[1 - redRow][1 - redCol] = static_cast<uint16_t>(colours.blue);
                    cell[redRow][1 - redCol] = static_cast<uint16_t>(colours.green);
                    cell[1 - redRow][redCol] = static_cast<uint16_t>(colours.green);
                    continue;
                }
                for (int side = 0; side < 2; ++side) {
                    const int64_t at = x + (side == 0 ? 0 : second);
                    cell[0][side] = static_cast<uint16_t>(Upper(top[at], bottom[at]));
                    cell[1][side] = static_cast<uint16_t>(Lower(top[at], bottom[at]));
                }
                if (kernel_ == 2) {
                    const auto green =
                        static_cast<uint16_t>(cell[redRow][1 - redCol] / 2 + cell[1 - redRow][redCol] / 2);
                    cell[redRow][1 - redCol] = green;
                    cell[1 - redRow][redCol] = green;
                }
            }
        }
    });
}

void BMBinning::Blocks(CI2Matrix* in, CI2Matrix* blue, CI2Matrix* green, CI2Matrix* red, int phase, bool tabled)
{
    if (!Usable(in) || !Usable(blue) || !Usable(green) || !Usable(red) || !SameSize(*blue, *green) ||
        !SameSize(*blue, *red))
        return;
    const int cells = blue->cols / 2;
    const int pairs = blue->rows / 2;
    if (tabled)
        UseTable(3, cells);
    const std::vector<int64_t>& columns = CellColumns(cells, 2 * static_cast<int64_t>(factor_), tabled);
    if (cells == 0 || pairs == 0 || 2 * pairs > in->rows || !ColumnsFit(columns, 2, in->cols))
        return;
    WithUnmixer(factor_, highest, [&](const auto& unmix) {
        for (int p = 0; p < pairs; ++p)
            for (int q = 0; q < cells; ++q) {
                const Terms colours = unmix.Cell(*in, 2 * p, columns[q], phase);
                const std::pair<CI2Matrix*, int> planes[3] = {{red, colours.red}, {green, colours.green},
                                                              {blue, colours.blue}};
                for (const auto& [plane, value] : planes)
                    for (int r = 0; r < 2; ++r) {
                        uint16_t* at = Row(*plane, 2 * p + r) + 2 * q;
                        at[0] = at[1] = static_cast<uint16_t>(value);
                    }
            }
    });
}

void BMBinning::Pixels(CI2Matrix* in, CI2Matrix* blue, CI2Matrix* green, CI2Matrix* red, int phase, int64_t step,
                       bool tabled)
{
    if (!Usable(in) || !Usable(blue) || !Usable(green) || !Usable(red) || !SameSize(*blue, *green) ||
        !SameSize(*blue, *red))
        return;
    const int rows = blue->rows;
    const int cols = blue->cols;
    // Without thinning the last column copies its left neighbour.
    const int computed = step == 1 ? cols - 1 : cols;
    if (tabled)
        UseTable(4, computed);
    const std::vector<int64_t>& columns = CellColumns(computed, step, tabled);
    if (rows < 2 || computed < 1 || rows > in->rows || !ColumnsFit(columns, 2, in->cols))
        return;
    CI2Matrix* planes[3] = {red, green, blue};
    const bool wide = gravimund::demosaic::KernelForm() != gravimund::simd::Form::Plain &&
                      gravimund::simd::BestForm() == gravimund::simd::Form::Avx2;
    WithUnmixer(factor_, highest, [&](const auto& unmix) {
        for (int i = 0; i + 1 < rows; ++i) {
            uint16_t* const lines[3] = {Row(*red, i), Row(*green, i), Row(*blue, i)};
            int j = 0;
            if (wide) {
                const bool redBelow = (((phase >> 1) ^ i) & 1) != 0;
                j = WideRow<std::remove_cvref_t<decltype(unmix)>::kTableRow>(unmix.factor, unmix.highest, Row(*in, redBelow ? i + 1 : i),
                                                        Row(*in, redBelow ? i : i + 1), phase, columns.data(),
                                                        computed, lines);
            }
            for (; j < computed; ++j) {
                const Terms colours = unmix.Cell(*in, i, columns[j], phase);
                lines[0][j] = static_cast<uint16_t>(colours.red);
                lines[1][j] = static_cast<uint16_t>(colours.green);
                lines[2][j] = static_cast<uint16_t>(colours.blue);
            }
            if (computed < cols)
                for (uint16_t* line : lines)
                    line[cols - 1] = line[cols - 2];
        }
    });
    for (CI2Matrix* plane : planes)
        std::copy_n(Row(*plane, rows - 2), cols, Row(*plane, rows - 1));
}

void BMBinning::TwoRowMosaic(CI2Matrix* in, CI2Matrix* out, bool tabled)
{
    if (!Usable(in) || !Usable(out))
        return;
    const int cells = out->cols / 2;
    const int pairs = out->rows / 2;
    const bool oddColumn = out->cols % 2 != 0;
    if (tabled)
        UseTable(6, cells + 1);
    // The odd last column comes from the column where the next cell would start.
    std::vector<int64_t> columns = CellColumns(cells + 1, 2 * static_cast<int64_t>(factor_), tabled);
    const int64_t lastColumn = columns.back();
    columns.pop_back();
    const bool oddRow = out->rows % 2 != 0;
    if (!ColumnsFit(columns, 2, in->cols) || (oddColumn && (lastColumn < 0 || lastColumn >= in->cols)) ||
        2 * pairs > in->rows || (oddRow && in->rows < 2))
        return;
    // Output row r from input rows first and first + 1, the upper or the lower result.
    const auto line = [&](int r, int first, bool upper) {
        const uint16_t* top = Row(*in, first);
        const uint16_t* bottom = Row(*in, first + 1);
        uint16_t* target = Row(*out, r);
        const auto unmix = [&](int64_t at) {
            return static_cast<uint16_t>(upper ? Upper(top[at], bottom[at]) : Lower(top[at], bottom[at]));
        };
        for (int q = 0; q < cells; ++q) {
            target[2 * q] = unmix(columns[q]);
            target[2 * q + 1] = unmix(columns[q] + 1);
        }
        if (oddColumn)
            target[out->cols - 1] = unmix(lastColumn);
    };
    for (int p = 0; p < pairs; ++p) {
        line(2 * p, 2 * p, true);
        line(2 * p + 1, 2 * p, false);
    }
    if (oddRow)
        line(out->rows - 1, in->rows - 2, false);
}

void BMBinning::ReconstructionCI1(CI2Matrix* in, CI2Matrix* blue, CI2Matrix* green, CI2Matrix* red, int phase)
{
    Blocks(in, blue, green, red, phase, false);
}

void BMBinning::ReconstructionCI2(CI2Matrix* in, CI2Matrix* blue, CI2Matrix* green, CI2Matrix* red, int phase)
{
    Pixels(in, blue, green, red, phase, factor_, false);
}

void BMBinning::ReconstructionCI3(CI2Matrix* in, CI2Matrix* blue, CI2Matrix* green, CI2Matrix* red, int phase)
{
    Blocks(in, blue, green, red, phase, true);
}

void BMBinning::ReconstructionCI4(CI2Matrix* in, CI2Matrix* blue, CI2Matrix* green, CI2Matrix* red, int phase)
{
    Pixels(in, blue, green, red, phase, factor_, true);
}

void BMBinning::ReconstructionCI5(CI2Matrix* in, CI2Matrix* out, int)
{
    TwoRowMosaic(in, out, false);
}

void BMBinning::ReconstructionCI6(CI2Matrix* in, CI2Matrix* out, int)
{
    TwoRowMosaic(in, out, true);
}

void BMBinning::ReconstructionCI7(CI2Matrix* in, CI2Matrix* blue, CI2Matrix* green, CI2Matrix* red, int phase)
{
    Pixels(in, blue, green, red, phase, 1, false);
}

int BMBinning::ModeStep(int mode) const
{
    if (mode == 3 || mode == 6)
        return 2 * factor_;
    return mode == 4 ? factor_ : 0;
}

void BMBinning::UseTable(int mode, int cells)
{
    const bool longer = cells > tableCells_;
    tableCells_ = std::max(tableCells_, cells);
    if (mode != mode_)
        SetMode(mode);
    else if (longer)
        CalculateIncrement(ModeStep(mode_));
}

void BMBinning::SetFactor(int factor)
{
    factor_ = factor;
    if (ModeStep(mode_) != 0)
        CalculateIncrement(ModeStep(mode_));
}

void BMBinning::SetMode(int mode)
{
    mode_ = mode;
    if (ModeStep(mode_) != 0)
        CalculateIncrement(ModeStep(mode_));
}

void BMBinning::SetRowDefect(SpaltenDefektVektor* list)
{
    defects_.clear();
    listGiven_ = list != nullptr;
    if (list != nullptr)
        for (const SpaltenDefekt& defect : list->Valid())
            defects_.push_back(defect.column);
    // The walk expects ascending columns; a map's double columns follow its single ones.
    std::sort(defects_.begin(), defects_.end());
    if (ModeStep(mode_) != 0)
        CalculateIncrement(ModeStep(mode_));
}

void BMBinning::CalculateIncrement(int step)
{
    if (!listGiven_)
        return;
    const int n = tableCells_;
    increments_.assign(static_cast<std::size_t>(n), step);
    std::size_t next = 0;
    while (next < defects_.size() && defects_[next] <= 1)
        ++next;
    int64_t s = 0;
    for (int j = 1; j < n; ++j) {
        s += step;
        int k = 0;
        for (;;) {
            while (next < defects_.size() && defects_[next] < s)
                ++next;
            if (next == defects_.size() || defects_[next] > s + 1)
                break;
            s += 2;
            k += 2;
        }
        if (k > 0) {
            increments_[j] += k;
            if (j + 1 < n)
                increments_[j + 1] -= k;
            s -= k;
        }
    }
}
