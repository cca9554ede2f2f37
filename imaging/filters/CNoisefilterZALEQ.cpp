/*
 * Smooths noise in a 16-bit plane but keeps edges, by averaging over pixels judged to lie in an
 * even area. Work first derives three maps: a gradient scaled by the pixel's own brightness, a
 * flag where it is 0, and its 5 x 5 mean, whose zeros mark smooth ground. It then scans each row
 * with a sliding mask of column sums or with a region grown from the centre. Both scans carry
 * state between pixels, so an Init step opens each row and the updates follow column by column.
 * The region forms run the same Work on enlarged copies.
 */
#include "imaging/filters/CNoisefilterZALEQ.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "imaging/filters/EdgeIndex.h"

namespace {

// The weights add up to 12, 30 and 89 for spans 3, 5 and 7. In WorkSobel the largest weighted sum
// is thus 89 * 65535 = 5832615, which fits an int, and the weight total fits the 16 bits of the
// edge map.
constexpr short SpanKernel3[3][3] = {{1, 1, 1}, {1, 4, 1}, {1, 1, 1}};
constexpr short SpanKernel5[5][5] = {
    {0, 1, 1, 1, 0}, {1, 1, 2, 1, 1}, {1, 2, 6, 2, 1}, {1, 1, 2, 1, 1}, {0, 1, 1, 1, 0}};
constexpr short SpanKernel7[7][7] = {{0, 1, 1, 1, 1, 1, 0}, {1, 1, 2, 2, 2, 1, 1}, {1, 2, 3, 5, 3, 2, 1},
                                     {1, 2, 5, 9, 5, 2, 1}, {1, 2, 3, 5, 3, 2, 1}, {1, 1, 2, 2, 2, 1, 1},
                                     {0, 1, 1, 1, 1, 1, 0}};

// A directional term: truncated, then kept modulo 256.
uint8_t Term(int a, int b, double scale)
{
    const double x = std::abs(a - b) * scale;
    // Converting a double beyond the range of int64_t is undefined, so a huge value is first
    // reduced by fmod, which leaves the same remainder modulo 256.
    return static_cast<uint8_t>(x < 1e18 ? static_cast<int64_t>(x) : static_cast<int64_t>(std::fmod(x, 256.0)));
}

}  // namespace

CNoisefilterZALEQ::CNoisefilterZALEQ()
{
    SetFilterTyp(0);
    GenerateLUT(darkRamp_, knee_);
}

CNoisefilterZALEQ::CNoisefilterZALEQ(CI2Matrix* input, CI2Matrix* output)
{
    SetFilterTyp(0);
    if (input != nullptr && output != nullptr && input->rows == output->rows && input->cols == output->cols) {
        input_ = *input;
        output_ = *output;
        MakeMaps(output->rows, output->cols);
        // These two belong together, 0.125 / 0.1 = 1.25 as in SetEdgeFactor, and must be set
        // before GenerateLUT scales the table by the factor.
        edgeParameter_ = 0.1;
        edgeFactor_ = 1.25;
    }
    GenerateLUT(darkRamp_, knee_);
}

CNoisefilterZALEQ::~CNoisefilterZALEQ() = default;

int CNoisefilterZALEQ::SetParameter(int maxGrey, double edgeParameter, int span, bool darkRamp, double knee)
{
    maxGrey_ = maxGrey;
    edgeParameter_ = edgeParameter;
    span_ = span;
    darkRamp_ = darkRamp;
    // The order matters: maxGrey_ must be set first, since a parameter of 0 or less takes it as
    // the factor, and GenerateLUT below needs both. The kernel weights are not reloaded for the
    // new span.
    SetEdgeFactor(edgeParameter);
    knee_ = knee > 0.0 && knee < 0.5 ? knee : 0.05;
    GenerateLUT(darkRamp_, knee_);
    return 0;
}

int CNoisefilterZALEQ::GetParameter(int* maxGrey, double* edgeParameter, int* span, bool* darkRamp, double* knee)
{
    if (maxGrey != nullptr) {
        *maxGrey = maxGrey_;
    }
    if (edgeParameter != nullptr) {
        *edgeParameter = edgeParameter_;
    }
    if (span != nullptr) {
        *span = span_;
    }
    if (darkRamp != nullptr) {
        *darkRamp = darkRamp_;
    }
    if (knee != nullptr) {
        *knee = knee_;
    }
    return 0;
}

// Makes p act as a relative contrast. At p = 0.1 and grey 1000 the scale is 1.25 / 1000, so a
// gradient of 700 gives 0.875, cut to 0, and one of 900 gives 1.125, cut to 1. With p at 1 or more
// the terms are all 0 and the whole plane counts as flat. The table is not rebuilt here;
// SetParameter does that next.
int CNoisefilterZALEQ::SetEdgeFactor(double p)
{
    if (p > 0.0 && p < 1.0) {
        edgeFactor_ = 0.125 / p;
    } else if (p >= 1.0) {
        edgeFactor_ = 0.0;
    } else {
        edgeFactor_ = static_cast<double>(maxGrey_);
    }
    return 0;
}

int CNoisefilterZALEQ::SetFilterSpan(int span)
{
    span_ = span;
    return 0;
}

int CNoisefilterZALEQ::SetFilterWindow(CBereich window)
{
    window_.Set(window);
    return 0;
}

int CNoisefilterZALEQ::SetModeSobel(bool sobel)
{
    sobel_ = sobel;
    return 0;
}

int CNoisefilterZALEQ::SetModeMask(int mask)
{
    maskMode_ = mask;
    return 0;
}

// Type 0 sets all 49 weights to 1, which suits any served span. Type 1 copies the kernel of the
// span set at this moment into the top left corner of kernel_, where WorkSobel reads it, so the
// span has to be set first. Other types and spans leave the weights as they are.
int CNoisefilterZALEQ::SetFilterTyp(int type)
{
    if (type == 0) {
        std::fill(&kernel_[0][0], &kernel_[0][0] + 49, short{1});
    } else if (type == 1) {
        const short* source = span_ == 3 ? &SpanKernel3[0][0] : span_ == 5 ? &SpanKernel5[0][0]
                                                                           : span_ == 7 ? &SpanKernel7[0][0] : nullptr;
        if (source != nullptr) {
            for (int r = 0; r < span_; ++r) {
                std::copy(source + r * span_, source + (r + 1) * span_, kernel_[r]);
            }
        }
    }
    return 0;
}

void CNoisefilterZALEQ::GenerateLUT(bool darkRamp, double knee)
{
    // A negative maxGrey_ gives an empty table, on which Work returns without filtering.
    table_.assign(maxGrey_ >= 0 ? static_cast<size_t>(maxGrey_) + 1 : 0, 0.0);
    const double kneeGrey = knee * maxGrey_;
    const int ramp = darkRamp ? static_cast<int>(kneeGrey) : 0;
    for (int j = 0; j < ramp && j <= maxGrey_; ++j) {
        // The ramp rises from 0 to meet the 1 / v curve at the knee, so that noise in the dark is
        // not blown up into edges. With maxGrey_ 1000 and knee 0.05 the knee lies at 50: entry 10
        // is 10 / 2500 = 0.004 of the factor instead of 0.1, and entry 50 is 0.02.
        table_[static_cast<size_t>(j)] = edgeFactor_ * j / (kneeGrey * kneeGrey);
    }
    // Entry 0 stays 0 also where the ramp is empty: no division by 0.
    for (int v = std::max(ramp, 1); v <= maxGrey_; ++v) {
        table_[static_cast<size_t>(v)] = edgeFactor_ / v;
    }
}

CI2Matrix CNoisefilterZALEQ::MapView(Map& map)
{
    CI2Matrix view;
    view.Init(map.rows, map.cols, map.data.empty() ? nullptr : map.data.data());
    return view;
}

void CNoisefilterZALEQ::FreeMaps()
{
    for (Map* map : {&edgeMap_, &smoothMap_, &flatMap_}) {
        // Swapping with an empty vector gives the memory back, which clear() would not promise.
        std::vector<uint16_t>().swap(map->data);
        map->rows = 0;
        map->cols = 0;
    }
}

void CNoisefilterZALEQ::MakeMaps(int rows, int cols)
{
    const size_t size = rows > 0 && cols > 0 ? static_cast<size_t>(rows) * cols : 0;
    for (Map* map : {&edgeMap_, &smoothMap_, &flatMap_}) {
        // The maps start at 0 on each call. Cells that the later passes do not reach keep that 0,
        // which reads as smooth in the smooth map, so the scans must stay away from them.
        map->data.assign(size, 0);
        map->rows = size != 0 ? rows : 0;
        map->cols = size != 0 ? cols : 0;
    }
}

int CNoisefilterZALEQ::SetInputOutput(CI2Matrix* input, CI2Matrix* output)
{
    if (input == nullptr || output == nullptr) {
        return 0;
    }
    if (input->rows != input_.rows || input->cols != input_.cols || input->rows != output->rows ||
        input->cols != output->cols || edgeMap_.rows != output->rows || edgeMap_.cols != output->cols) {
        // Maps of another size are released before MakeMaps allocates, so the old and the new ones
        // need not be held at once.
        FreeMaps();
    }
    input_ = *input;
    output_ = *output;
    MakeMaps(output->rows, output->cols);
    return 0;
}

// Writes the edge and flat maps for rows r0 to r1 and columns c0 to c1, both ends included. It
// reads one sample beyond them on each side, so the range must keep a distance of 1 from the
// border of the plane.
void CNoisefilterZALEQ::EdgeMapOver(int r0, int r1, int c0, int c1)
{
    const int cols = input_.cols;
    for (int y = r0; y <= r1; ++y) {
        const uint16_t* s = input_.data + static_cast<std::ptrdiff_t>(y - 1) * cols;
        const uint16_t* q = s + cols;
        const uint16_t* r = q + cols;
        uint16_t* edge = edgeMap_.data.data() + static_cast<std::ptrdiff_t>(y) * cols;
        uint16_t* flat = flatMap_.data.data() + static_cast<std::ptrdiff_t>(y) * cols;
        for (int x = c0; x <= c1; ++x) {
            // The centre sample sets the scale for all its terms. Samples above maxGrey_ use the
            // last entry, and a sample of 0 has scale 0 and so counts as flat.
            const double scale = table_[static_cast<size_t>(std::min<int>(q[x], maxGrey_))];
            int sum = Term(s[x - 1] + 2 * s[x] + s[x + 1], r[x - 1] + 2 * r[x] + r[x + 1], scale) +
                      Term(s[x - 1] + 2 * q[x - 1] + r[x - 1], s[x + 1] + 2 * q[x + 1] + r[x + 1], scale);
            if (sobel_) {
                // The two diagonal terms bring the sum to at most 4 * 255 = 1020, still well
                // within 16 bits.
                sum += Term(s[x] + 2 * s[x - 1] + q[x - 1], r[x] + 2 * r[x + 1] + q[x + 1], scale) +
                       Term(s[x] + 2 * s[x + 1] + q[x + 1], r[x] + 2 * r[x - 1] + q[x - 1], scale);
            }
            edge[x] = static_cast<uint16_t>(sum);
            flat[x] = sum == 0 ? 1 : 0;
        }
    }
}

// Opens a row of 5 x 5 means: it stores one sum per column, so that UpdateMV5 has to read just
// five new samples. The window must lie inside the plane, and the plane must stay in place until
// the row is done.
double CNoisefilterZALEQ::InitMV5(int row, int col, const uint16_t* plane, int cols)
{
    mv5Row_ = row;
    mv5Col_ = col;
    mv5Plane_ = plane;
    mv5Cols_ = cols;
    int total = 0;
    for (int j = 0; j < 5; ++j) {
        int sum = 0;
        for (int i = -2; i <= 2; ++i) {
            sum += plane[static_cast<std::ptrdiff_t>(row + i) * cols + col - 2 + j];
        }
        mv5Sums_[j] = sum;
        total += sum;
    }
    return total / 25.0;
}

double CNoisefilterZALEQ::UpdateMV5()
{
    ++mv5Col_;
    // The oldest column drops out on the left. The total is added up anew from whole numbers, so
    // no rounding error builds up along the row.
    std::memmove(mv5Sums_, mv5Sums_ + 1, 4 * sizeof(int));
    int sum = 0;
    for (int i = -2; i <= 2; ++i) {
        sum += mv5Plane_[static_cast<std::ptrdiff_t>(mv5Row_ + i) * mv5Cols_ + mv5Col_ + 2];
    }
    mv5Sums_[4] = sum;
    return (mv5Sums_[0] + mv5Sums_[1] + mv5Sums_[2] + mv5Sums_[3] + mv5Sums_[4]) / 25.0;
}

void CNoisefilterZALEQ::SmoothOver(int r0, int r1, int c0, int c1)
{
    const int cols = edgeMap_.cols;
    for (int y = r0; y <= r1; ++y) {
        uint16_t* smooth = smoothMap_.data.data() + static_cast<std::ptrdiff_t>(y) * cols;
        // The cut to a whole number is what decides smoothness: 25 edge values that add up to 24
        // give 0.96 and so 0, smooth, while a sum of 25 gives 1.
        smooth[c0] = static_cast<uint16_t>(InitMV5(y, c0, edgeMap_.data.data(), cols));
        for (int x = c0 + 1; x <= c1; ++x) {
            smooth[x] = static_cast<uint16_t>(UpdateMV5());
        }
    }
}

// Stores sum and count of the smooth samples in one mask column. Samples near an edge are left
// out, so that they do not blur into the mean.
void CNoisefilterZALEQ::LoadMaskColumn(int slot, int col)
{
    const int half = maskSize_ / 2;
    double sum = 0.0;
    int count = 0;
    for (int i = -half; i <= half; ++i) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(maskRow_ + i) * input_.cols + col;
        if (smoothMap_.data[static_cast<size_t>(at)] == 0) {
            sum += input_.data[at];
            ++count;
        }
    }
    columnSum_[slot] = sum;
    columnCount_[slot] = count;
}

// Picks the output for the mask centre. A smooth centre gets the mean of the smooth samples under
// the mask. A centre near an edge whose own gradient is 0 gets the mean of its connected flat area
// if maskMode is not 0. Otherwise the sample passes unchanged.
double CNoisefilterZALEQ::MaskedDecision(int maskMode)
{
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(maskRow_) * input_.cols + maskCol_;
    if (smoothMap_.data[static_cast<size_t>(at)] == 0) {
        double sum = 0.0;
        int count = 0;
        for (int j = 0; j < maskSize_; ++j) {
            const int slot = (ringStart_ + j) % maskSize_;
            sum += columnSum_[slot];
            count += columnCount_[slot];
        }
        totalCount_ = count;
        // The count is at least 1, because the centre is smooth and its column is in the ring.
        return sum / count;
    }
    if (maskMode != 0 && flatMap_.data[static_cast<size_t>(at)] == 1) {
        return Connection(maskSize_);
    }
    return input_.data[at];
}

double CNoisefilterZALEQ::InitMVMask(int n, int row, int col)
{
    maskSize_ = n;
    maskRow_ = row;
    maskCol_ = col;
    ringStart_ = 0;
    for (int j = 0; j < n; ++j) {
        LoadMaskColumn(j, col - n / 2 + j);
    }
    return MaskedDecision(maskMode_);
}

// Moves the mask one column to the right by overwriting the oldest slot. With n = 3 and the centre
// at column 10, slots 0 to 2 hold columns 9, 10 and 11; column 12 then goes into slot 0 and
// ringStart_ becomes 1. It needs an InitMVMask with the same n on this row.
double CNoisefilterZALEQ::UpdateMVMask(int n, int maskMode)
{
    ++maskCol_;
    LoadMaskColumn(ringStart_, maskCol_ + n / 2);
    ringStart_ = (ringStart_ + 1) % n;
    return MaskedDecision(maskMode);
}

double CNoisefilterZALEQ::InitMVMask3(int row, int col)
{
    return InitMVMask(3, row, col);
}

double CNoisefilterZALEQ::InitMVMask5(int row, int col)
{
    return InitMVMask(5, row, col);
}

double CNoisefilterZALEQ::InitMVMask7(int row, int col)
{
    return InitMVMask(7, row, col);
}

double CNoisefilterZALEQ::UpdateMVMask3(int maskMode)
{
    return UpdateMVMask(3, maskMode);
}

double CNoisefilterZALEQ::UpdateMVMask5(int maskMode)
{
    return UpdateMVMask(5, maskMode);
}

double CNoisefilterZALEQ::UpdateMVMask7(int maskMode)
{
    return UpdateMVMask(7, maskMode);
}

// Changes the mask size in the middle of a row and moves on by one pixel, so the result belongs to
// the next column. A refused call returns 0.0 and leaves the mask state as it was; a mean over
// black samples is 0.0 too.
double CNoisefilterZALEQ::UpdateMVChange(int newSize, int oldSize)
{
    const auto served = [](int n) { return n == 3 || n == 5 || n == 7; };
    const int half = newSize / 2;
    // The new mask one column on must lie inside the maps.
    if (!served(newSize) || !served(oldSize) || newSize == oldSize || oldSize != maskSize_ || maskRow_ - half < 0 ||
        maskRow_ + half >= input_.rows || maskCol_ - half < 0 || maskCol_ + 1 + half >= input_.cols) {
        return 0.0;
    }
    maskSize_ = newSize;
    ringStart_ = 0;
    // The columns are loaded around the old centre, since UpdateMVMask then does the step to the
    // right itself.
    for (int j = 0; j < newSize; ++j) {
        LoadMaskColumn(j, maskCol_ - half + j);
    }
    return UpdateMVMask(newSize, maskMode_);
}

// Flood fill over the four direct neighbours. Clearing a cell marks it as visited, so it is
// counted once and the recursion ends. The outer ring of grid9_ must be 0, as it is what stops the
// fill in place of bounds checks.
void CNoisefilterZALEQ::Neighborhood4(int row, int col)
{
    for (;;) {
        grid9_[row][col] = 0;
        // values7_ has no such ring, hence the shift by 1 in both indices.
        connectedSum_ += values7_[row - 1][col - 1];
        ++connectedCount_;
        if (grid9_[row - 1][col] != 0) {
            Neighborhood4(row - 1, col);
        }
        if (grid9_[row + 1][col] != 0) {
            Neighborhood4(row + 1, col);
        }
        if (grid9_[row][col - 1] != 0) {
            Neighborhood4(row, col - 1);
        }
        // The right neighbour is tested last, after the recursive calls may have cleared it, and
        // is followed by looping to save a level of recursion.
        if (grid9_[row][col + 1] == 0) {
            return;
        }
        ++col;
    }
}

// Mean of the flat samples linked to the mask centre within n x n. The centre always lands on (4,
// 4): with n = 3 the flags fill rows and columns 3 to 5 of grid9_ and the samples 2 to 4 of
// values7_. It relies on maskRow_ and maskCol_ from the mask scan.
double CNoisefilterZALEQ::Connection(int n)
{
    const int half = n / 2;
    std::memset(grid9_, 0, sizeof grid9_);
    for (int i = 0; i < n; ++i) {
        const std::ptrdiff_t rowAt = static_cast<std::ptrdiff_t>(maskRow_ - half + i) * input_.cols + maskCol_ - half;
        for (int j = 0; j < n; ++j) {
            grid9_[4 - half + i][4 - half + j] = static_cast<short>(flatMap_.data[static_cast<size_t>(rowAt + j)]);
            values7_[3 - half + i][3 - half + j] = input_.data[rowAt + j];
        }
    }
    connectedSum_ = 0.0;
    connectedCount_ = 0;
    // The start cell is counted without a test, so the count cannot be 0 below.
    Neighborhood4(4, 4);
    return connectedSum_ / connectedCount_;
}

double CNoisefilterZALEQ::Connection3()
{
    return Connection(3);
}

double CNoisefilterZALEQ::Connection5()
{
    return Connection(5);
}

double CNoisefilterZALEQ::Connection7()
{
    return Connection(7);
}

void CNoisefilterZALEQ::LoadMatrixColumn(int slot, int col)
{
    const int half = span_ / 2;
    for (int i = 0; i < span_; ++i) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(growRow_ - half + i) * input_.cols + col;
        const int k = i * span_ + slot;
        valueGrid_[k] = input_.data[at];
        flatGrid_[k] = static_cast<short>(flatMap_.data[static_cast<size_t>(at)]);
        smoothGrid_[k] = static_cast<short>(smoothMap_.data[static_cast<size_t>(at)]);
        // A column that has just entered belongs to no region yet.
        selected_[k] = 0;
    }
}

void CNoisefilterZALEQ::InitMatrix(int row, int col)
{
    growRow_ = row;
    growCol_ = col;
    for (int j = 0; j < span_; ++j) {
        LoadMatrixColumn(j, col - span_ / 2 + j);
    }
}

void CNoisefilterZALEQ::UpdateMatrix()
{
    for (int i = 0; i < span_; ++i) {
        const int k = i * span_;
        std::memmove(valueGrid_ + k, valueGrid_ + k + 1, (span_ - 1) * sizeof valueGrid_[0]);
        std::memmove(flatGrid_ + k, flatGrid_ + k + 1, (span_ - 1) * sizeof flatGrid_[0]);
        std::memmove(smoothGrid_ + k, smoothGrid_ + k + 1, (span_ - 1) * sizeof smoothGrid_[0]);
        // The selection moves along with the samples, because WorkSobel continues the region of
        // the previous pixel.
        std::memmove(selected_ + k, selected_ + k + 1, (span_ - 1) * sizeof selected_[0]);
    }
    ++growCol_;
    LoadMatrixColumn(span_ - 1, growCol_ + span_ / 2);
}

// Selects the cells linked to the centre through direct neighbours that pass the given test. list_
// serves as the queue: k reads while new cells are appended. A cell is marked when it is queued,
// so it enters once and the list stays within n * n entries. The centre is taken without a test.
void CNoisefilterZALEQ::Grow(bool (CNoisefilterZALEQ::*member)(int index) const)
{
    const int n = span_;
    std::fill(selected_, selected_ + n * n, short{0});
    const int centre = (n / 2) * n + n / 2;
    list_[0] = centre;
    listCount_ = 1;
    selected_[centre] = 1;
    for (int k = 0; k < listCount_; ++k) {
        const int row = list_[k] / n;
        const int col = list_[k] % n;
        const int next[4][2] = {{row - 1, col}, {row + 1, col}, {row, col - 1}, {row, col + 1}};
        for (const auto& rc : next) {
            // Without this check a step off the right end of a row would land on the first cell of
            // the next one.
            if (rc[0] < 0 || rc[0] >= n || rc[1] < 0 || rc[1] >= n) {
                continue;
            }
            const int index = rc[0] * n + rc[1];
            if (selected_[index] == 0 && (this->*member)(index)) {
                selected_[index] = 1;
                list_[listCount_++] = index;
            }
        }
    }
}

// Weighted mean over a region around the centre of the grids. Near an edge the region is the
// linked flat area, or the centre alone if it is not flat, which returns the sample itself. On
// smooth ground it is the linked smooth area. For indexInRow above 0 the previous pixel must have
// been handled by this method, with one UpdateMatrix in between.
unsigned short CNoisefilterZALEQ::WorkSobel(int /*row*/, int /*col*/, int indexInRow, unsigned short* weightSum)
{
    const int n = span_;
    const int centre = (n / 2) * n + n / 2;
    if (smoothGrid_[centre] != 0) {
        if (flatGrid_[centre] != 0) {
            Grow(&CNoisefilterZALEQ::IsFlat);
        } else {
            std::fill(selected_, selected_ + n * n, short{0});
            selected_[centre] = 1;
        }
    } else if (indexInRow > 0 && smoothGrid_[centre - 1] == 0) {
        // The previous pixel's region, shifted, grows into the new right column.
        for (int i = 0; i < n; ++i) {
            const int k = i * n + n - 1;
            if (smoothGrid_[k] == 0 && selected_[k - 1] != 0) {
                selected_[k] = 1;
            }
        }
        // One pass carries the selection all the way down but just one cell up, so passes repeat
        // until nothing is added. With n = 5 and row 4 as the only seed, the first pass adds row 3
        // and the next adds row 2.
        for (bool added = true; added;) {
            added = false;
            for (int i = 0; i < n; ++i) {
                const int k = i * n + n - 1;
                if (smoothGrid_[k] == 0 && selected_[k] == 0 &&
                    ((i > 0 && selected_[k - n] != 0) || (i < n - 1 && selected_[k + n] != 0))) {
                    selected_[k] = 1;
                    added = true;
                }
            }
        }
    } else {
        Grow(&CNoisefilterZALEQ::IsSmooth);
    }
    int sum = 0;
    int weights = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (selected_[i * n + j] != 0) {
                sum += kernel_[i][j] * valueGrid_[i * n + j];
                weights += kernel_[i][j];
            }
        }
    }
    *weightSum = static_cast<unsigned short>(weights);
    return weights != 0 ? static_cast<unsigned short>(sum / weights) : 0;
}

// Copies whole rows unfiltered and moves both pointers past them. Work uses the pointers as
// running cursors through the plane, so the counts here must match the rows it leaves out.
void CNoisefilterZALEQ::BorderTopBottom(int fromRow, int toRow, int count, int skip, unsigned short** in,
                                        unsigned short** out)
{
    for (int row = fromRow; row < toRow; ++row) {
        std::memcpy(*out, *in, static_cast<size_t>(count) * sizeof(unsigned short));
        *in += count;
        *out += count;
    }
    *in += skip;
    *out += skip;
}

void CNoisefilterZALEQ::BorderLeftRight(int from, int to, unsigned short** in, unsigned short** out)
{
    if (from >= to) {
        return;
    }
    std::memcpy(*out, *in, static_cast<size_t>(to - from) * sizeof(unsigned short));
    *in += to - from;
    *out += to - from;
}

// Filters input_ into output_. If the span, the planes, the maps or the table do not fit, it
// returns 0 and writes nothing.
int CNoisefilterZALEQ::Work()
{
    const int rows = output_.rows;
    const int cols = output_.cols;
    if (!SpanServed() || input_.data == nullptr || output_.data == nullptr || input_.rows != rows ||
        input_.cols != cols || rows <= 0 || cols <= 0 || edgeMap_.rows != rows || edgeMap_.cols != cols ||
        table_.empty()) {
        return 0;
    }
    const int half = span_ / 2;
    const bool windowed = window_.lastRow >= 1;
    // The edge operator needs a neighbour on each side, hence the distance of 1 from the plane or,
    // below, from the window.
    int r0 = 1;
    int r1 = rows - 2;
    int c0 = 1;
    int c1 = cols - 2;
    if (windowed) {
        // A window reaching beyond the plane is cut to it.
        r0 = std::max(r0, window_.firstRow + 1);
        r1 = std::min(r1, window_.lastRow - 1);
        c0 = std::max(c0, window_.firstCol + 1);
        c1 = std::min(c1, window_.lastCol - 1);
    }
    // The 5 x 5 mean takes 2 more samples on each side and the mask takes half. With span 5 and 20
    // rows, rows 5 to 14 are filtered and 5 rows at each end are copied.
    const int fr0 = r0 + 2 + half;
    const int fr1 = r1 - 2 - half;
    const int fc0 = c0 + 2 + half;
    const int fc1 = c1 - 2 - half;
    const bool empty = fr0 > fr1 || fc0 > fc1;
    if (windowed || empty) {
        // With a window the whole plane is copied first and the inner part is then overwritten, so
        // samples outside it keep their input value.
        std::memcpy(output_.data, input_.data, static_cast<size_t>(rows) * cols * sizeof(uint16_t));
    }
    if (empty) {
        return 0;
    }
    EdgeMapOver(r0, r1, c0, c1);
    SmoothOver(r0 + 2, r1 - 2, c0 + 2, c1 - 2);

    unsigned short* in = input_.data;
    unsigned short* out = output_.data;
    if (!windowed) {
        BorderTopBottom(0, fr0, cols, 0, &in, &out);
    }
    // Modes 0 and 2 use the sliding mask and differ at flat pixels near an edge: 0 passes them
    // through, 2 averages their connected area. Other modes grow regions.
    const bool masked = maskMode_ == 0 || maskMode_ == 2;
    for (int y = fr0; y <= fr1; ++y) {
        if (windowed) {
            in = input_.data + static_cast<std::ptrdiff_t>(y) * cols + fc0;
            out = output_.data + static_cast<std::ptrdiff_t>(y) * cols + fc0;
        } else {
            BorderLeftRight(0, fc0, &in, &out);
        }
        for (int x = fc0; x <= fc1; ++x, ++in, ++out) {
            if (masked) {
                *out = static_cast<uint16_t>(x == fc0 ? InitMVMask(span_, y, x) : UpdateMVMask(span_, maskMode_));
            } else {
                if (x == fc0) {
                    InitMatrix(y, x);
                } else {
                    UpdateMatrix();
                }
                unsigned short weights = 0;
                *out = WorkSobel(y, x, x - fc0, &weights);
                // The edge map can be reused for the weight totals, since the smooth map is
                // complete and the grids read just the flat and smooth maps.
                edgeMap_.data[static_cast<size_t>(y) * cols + x] = weights;
            }
        }
        if (!windowed) {
            BorderLeftRight(fc1 + 1, cols, &in, &out);
        }
    }
    if (!windowed) {
        BorderTopBottom(fr1 + 1, rows, cols, 0, &in, &out);
    }
    return 0;
}

// Checks the arguments and returns the size of the region, whose last row and column are included.
// The output must have exactly that size. The region is not compared with the input, as FilterPart
// clamps its source indices.
bool CNoisefilterZALEQ::RegionFits(const CBereich_Offset* region, const CI2Matrix* input, const CI2Matrix* output,
                                   int& rows, int& cols) const
{
    if (!SpanServed() || maxGrey_ <= 0 || region == nullptr || input == nullptr || output == nullptr ||
        input->data == nullptr || output->data == nullptr || input->rows <= 0 || input->cols <= 0) {
        return false;
    }
    rows = region->lastRow - region->firstRow + 1;
    cols = region->lastCol - region->firstCol + 1;
    return rows > 0 && cols > 0 && output->rows == rows && output->cols == cols;
}

// Filters every step-th sample of a region as a plane of its own, through an enlarged copy, and
// writes the results back at the same step. On failed allocation of the copies it returns false
// before touching the output.
bool CNoisefilterZALEQ::FilterPart(const CI2Matrix& input, CI2Matrix* output, int firstRow, int firstCol, int rows,
                                   int cols, int step, int outRow, int outCol)
{
    // This equals the border that Work copies unfiltered without a window, 1 + 2 + span_ / 2, so
    // all samples that are written back are filtered ones.
    const int margin = span_ / 2 + 3;
    const int tempRows = rows + 2 * margin;
    const int tempCols = cols + 2 * margin;
    std::vector<uint16_t> inBuffer;
    std::vector<uint16_t> outBuffer;
    try {
        inBuffer.resize(static_cast<size_t>(tempRows) * tempCols);
        outBuffer.resize(inBuffer.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    // With step 2 an index beyond the input must keep its parity, or the margin would mix in
    // samples of another colour site.
    const auto clamp = step == 1 ? &gravimund::edge::Nearest : &gravimund::edge::SameParity;
    for (int i = 0; i < tempRows; ++i) {
        const uint16_t* source = input.data + static_cast<std::ptrdiff_t>(clamp(firstRow + step * (i - margin), input.rows)) * input.cols;
        uint16_t* target = inBuffer.data() + static_cast<std::ptrdiff_t>(i) * tempCols;
        for (int j = 0; j < tempCols; ++j) {
            target[j] = source[clamp(firstCol + step * (j - margin), input.cols)];
        }
    }
    CI2Matrix tempIn;
    CI2Matrix tempOut;
    tempIn.Init(tempRows, tempCols, inBuffer.data());
    tempOut.Init(tempRows, tempCols, outBuffer.data());
    SetInputOutput(&tempIn, &tempOut);
    Work();
    for (int i = 0; i < rows; ++i) {
        const uint16_t* source = outBuffer.data() + static_cast<std::ptrdiff_t>(i + margin) * tempCols + margin;
        uint16_t* target = output->data + static_cast<std::ptrdiff_t>(outRow + step * i) * output->cols + outCol;
        for (int j = 0; j < cols; ++j) {
            target[step * j] = source[j];
        }
    }
    // The temporaries go now: no view may point at them.
    input_ = CI2Matrix();
    output_ = CI2Matrix();
    return true;
}

// Returns 0 in all cases; on refused arguments the output stays as it was.
int CNoisefilterZALEQ::Work(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output)
{
    int rows = 0;
    int cols = 0;
    if (RegionFits(region, input, output, rows, cols)) {
        FilterPart(*input, output, region->firstRow, region->firstCol, rows, cols, 1, 0, 0);
    }
    return 0;
}

// Filters the four sites one after the other, so that colours do not mix. Sites are counted from
// the corner of the region, and the same offsets py and px place the results in the output.
int CNoisefilterZALEQ::WorkBM(CBereich_Offset* region, CI2Matrix* input, CI2Matrix* output)
{
    int rows = 0;
    int cols = 0;
    if (!RegionFits(region, input, output, rows, cols)) {
        return 0;
    }
    for (int position = 0; position < 4; ++position) {
        const int py = position >> 1;
        const int px = position & 1;
        // An odd size gives the extra row or column to the even site: 5 rows split into 3 and 2. A
        // region one row high has no odd site, which is skipped below.
        const int siteRows = rows / 2 + (py == 0 ? rows % 2 : 0);
        const int siteCols = cols / 2 + (px == 0 ? cols % 2 : 0);
        if (siteRows == 0 || siteCols == 0) {
            continue;
        }
        if (!FilterPart(*input, output, region->firstRow + py, region->firstCol + px, siteRows, siteCols, 2, py, px)) {
            // Sites finished before a failed allocation keep their results in the output.
            return 0;
        }
    }
    return 0;
}
