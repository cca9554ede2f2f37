/*
 * Measures a bound 16-bit plane and draws the results into the same plane. One path accumulates
 * value-weighted moments, derives the ellipse and marks it; the other builds a value histogram,
 * sets a threshold from it and marks the centroid of the bright cells. Each step leaves its result
 * in members that the next one reads, so the order matters. Measuring has to come before marking,
 * because marks are ordinary cell values and would be counted in a later measurement.
 */
#include "imaging/colour/SpaltenZeilenHistogramm.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "imaging/base/CI2Matrix.h"

namespace {

// Both mark values lie above 1023, so a later value histogram puts them in its top bin, which the
// threshold search and the centroid leave out. The moments would weigh them like other cells.
constexpr int kMark = 16383;
constexpr int kAxis = 8192;

bool Holds(const CI2Matrix* m)
{
    return m != nullptr && m->data != nullptr && m->rows > 0 && m->cols > 0;
}

// Cells read at once when looking for empty stretches.
constexpr int kBlock = 16;

bool EmptyBlock(const std::uint16_t* cells)
{
    // The OR of the cells is 0 only when all of them are 0, so one test decides for the whole
    // block.
    std::uint16_t any = 0;
    for (int k = 0; k < kBlock; ++k)
        any |= cells[k];
    return any == 0;
}

}  // namespace

SpaltenZeilenHistogramm::~SpaltenZeilenHistogramm() = default;

int SpaltenZeilenHistogramm::SetHistogramm(CI2Matrix* matrix)
{
    // Only the pointer is stored: the plane must outlive its use here, and sums or histograms of
    // an earlier plane stay until they are recomputed.
    matrix_ = matrix;
    return 0;
}

int SpaltenZeilenHistogramm::InitMomente()
{
    // BerechneMomente adds to these sums, so without this reset a second plane would be mixed with
    // the first.
    sumVrr_ = sumVcc_ = sumVrc_ = sumVr_ = sumVc_ = 0;
    weight_ = cells_ = 0;
    return 0;
}

int SpaltenZeilenHistogramm::BerechneMomente()
{
    if (!Holds(matrix_))
        return 0;
    for (int r = 0; r < matrix_->rows; ++r)
        for (int c = 0; c < matrix_->cols; ++c) {
            const int v = matrix_->data[static_cast<long>(r) * matrix_->cols + c];
            if (v == 0)
                continue;
            // A cell of value 5 at (2, 3) adds 20, 45 and 30 to the second moments, 10 and 15 to
            // the first, 5 to the weight and 1 to the cell count.
            const double rd = r, cd = c;
            sumVrr_ += v * rd * rd;
            sumVcc_ += v * cd * cd;
            sumVrc_ += v * rd * cd;
            sumVr_ += v * rd;
            sumVc_ += v * cd;
            weight_ += v;
            ++cells_;
        }
    return 0;
}

int SpaltenZeilenHistogramm::BerechneWertHistogramm()
{
    const std::size_t size = static_cast<std::size_t>(maximum_) + 1;
    // Sized and cleared before the plane is checked, so that without a plane the histogram is
    // still valid, just empty.
    histogram_.assign(size, 0.0);
    rowSums_.assign(size, 0);
    columnSums_.assign(size, 0);
    nonEmpty_ = 0;
    threshold_ = maximum_;
    if (!Holds(matrix_))
        return 0;
    // Whole counts, exact as doubles afterwards. Most of a chroma plane is empty: a stretch of
    // empty cells is counted at once. The row and column sums per value let the centroid of the
    // brightest cells follow without a second pass over the plane.
    std::vector<long long> counts(size, 0);
    const std::size_t top = static_cast<std::size_t>(maximum_);
    long long empty = 0;
    for (int r = 0; r < matrix_->rows; ++r) {
        const std::uint16_t* line = matrix_->data + static_cast<long>(r) * matrix_->cols;
        int c = 0;
        // Advances the shared c, so full blocks and the remainder of the line continue from one
        // another: 40 columns are two blocks and then 8 single cells.
        const auto countTo = [&](int end) {
            for (; c < end; ++c) {
                const std::size_t v = std::min<std::size_t>(line[c], top);
                if (v == 0) {
                    ++empty;
                    continue;
                }
                ++counts[v];
                rowSums_[v] += r;
                columnSums_[v] += c;
            }
        };
        for (; c + kBlock <= matrix_->cols;)
            if (EmptyBlock(line + c)) {
                empty += kBlock;
                c += kBlock;
            } else {
                countTo(c + kBlock);
            }
        countTo(matrix_->cols);
    }
    counts[0] = empty;
    for (std::size_t v = 0; v < size; ++v) {
        histogram_[v] = static_cast<double>(counts[v]);
        // Value 0 and the collecting top bin are left out, which makes the percentage refer to
        // cells with a usable value.
        if (v > 0 && v < top)
            nonEmpty_ += static_cast<double>(counts[v]);
    }
    return 0;
}

int SpaltenZeilenHistogramm::BerechneWertHistogrammGrenzeOben(int limit, double percent)
{
    if (histogram_.empty())
        return 1;
    // With 2000 such cells, percent 1 and limit 50 the allowance is min(50, 20) = 20 cells.
    const double c = std::min<double>(limit, std::trunc(nonEmpty_ * percent / 100));
    threshold_ = 1;
    double sum = 0;
    for (int n = maximum_ - 1; n >= 1; --n) {
        // With an allowance of 20, 15 cells at 1022 and 10 at 1021 the running sum goes 15, 25, so
        // the threshold becomes 1021.
        sum += histogram_[static_cast<std::size_t>(n)];
        if (sum > c) {
            threshold_ = n;
            break;
        }
    }
    return 0;
}

int SpaltenZeilenHistogramm::BerechneMaximaSchwerpunkt(double& row, double& column)
{
    row = column = -1;
    if (!Holds(matrix_))
        return 0;
    // Whole sums, exact and so the same as summing doubles; empty stretches are passed over.
    long long rows = 0, columns = 0, count = 0;
    for (int r = 0; r < matrix_->rows; ++r) {
        const std::uint16_t* line = matrix_->data + static_cast<long>(r) * matrix_->cols;
        long long inRow = 0;
        int c = 0;
        const auto countTo = [&](int end) {
            for (; c < end; ++c) {
                const int v = line[c];
                // Joined with & instead of && so that the test gives 0 or 1 without branching; the
                // sums below multiply by it or add it.
                const int counted = (v != 0) & (v >= threshold_) & (v < maximum_);
                columns += counted * c;
                inRow += counted;
            }
        };
        for (; c + kBlock <= matrix_->cols;)
            if (EmptyBlock(line + c))
                c += kBlock;
            else
                countTo(c + kBlock);
        countTo(matrix_->cols);
        // The row index is the same for the whole line, so it is multiplied in once per line.
        rows += inRow * r;
        count += inRow;
    }
    if (count > 0) {
        row = static_cast<double>(rows) / static_cast<double>(count);
        column = static_cast<double>(columns) / static_cast<double>(count);
    }
    return 0;
}

void SpaltenZeilenHistogramm::CentroidFromSums(double& row, double& column) const
{
    row = column = -1;
    long long rows = 0, columns = 0, count = 0;
    // Covers the same values as BerechneMaximaSchwerpunkt: bin 0 is skipped even with a threshold
    // of 0, and the top bin is excluded. The size check ends the loop at once when no histogram
    // has been built.
    for (int v = std::max(threshold_, 1); v < maximum_ && v < static_cast<int>(rowSums_.size()); ++v) {
        const auto at = static_cast<std::size_t>(v);
        rows += rowSums_[at];
        columns += columnSums_[at];
        count += static_cast<long long>(histogram_[at]);
    }
    if (count > 0) {
        row = static_cast<double>(rows) / static_cast<double>(count);
        column = static_cast<double>(columns) / static_cast<double>(count);
    }
}

void SpaltenZeilenHistogramm::Put(int row, int column, int value)
{
    // Clamping needs at least one row and one column, so callers check Holds first.
    const int r = std::clamp(row, 0, matrix_->rows - 1);
    const int c = std::clamp(column, 0, matrix_->cols - 1);
    matrix_->data[static_cast<long>(r) * matrix_->cols + c] = static_cast<std::uint16_t>(value);
}

int SpaltenZeilenHistogramm::MatrixBelegungQuadrat(int row, int column, int value)
{
    if (!Holds(matrix_))
        return 0;
    // The upper bound is excluded, so the side is 2 · halfSize_ = 8. Around row 0 the rows −4 … 3
    // are clamped to 0 … 3, which shrinks the square at the border instead of rejecting it.
    for (int r = row - halfSize_; r < row + halfSize_; ++r)
        for (int c = column - halfSize_; c < column + halfSize_; ++c)
            Put(r, c, value);
    return 0;
}

int SpaltenZeilenHistogramm::MatrixBelegungZeile(int row, int value)
{
    if (!Holds(matrix_) || row < 0 || row >= matrix_->rows)
        return 1;
    std::fill_n(matrix_->data + static_cast<long>(row) * matrix_->cols, matrix_->cols,
                static_cast<std::uint16_t>(value));
    return 0;
}

int SpaltenZeilenHistogramm::MatrixBelegungSpalte(int column, int value)
{
    if (!Holds(matrix_) || column < 0 || column >= matrix_->cols)
        return 1;
    for (int r = 0; r < matrix_->rows; ++r)
        matrix_->data[static_cast<long>(r) * matrix_->cols + column] = static_cast<std::uint16_t>(value);
    return 0;
}

int SpaltenZeilenHistogramm::ZeichneKoordinatenAchsenInHistogramm()
{
    if (!Holds(matrix_))
        return 0;
    MatrixBelegungZeile(matrix_->rows / 2, kAxis);
    MatrixBelegungSpalte(matrix_->cols / 2, kAxis);
    return 0;
}

bool SpaltenZeilenHistogramm::MeanCell(double& row, double& column) const
{
    if (weight_ == 0) {
        row = column = 0;
        return false;
    }
    const double n = static_cast<double>(weight_);
    row = sumVr_ / n;
    column = sumVc_ / n;
    return true;
}

int SpaltenZeilenHistogramm::ZeichneHaeufigkeitsellipseInHistogramm()
{
    // Cleared first, so that a plane without cells does not keep the ellipse of the one before.
    lambda1_ = lambda2_ = e1r_ = e1c_ = e2r_ = e2c_ = 0;
    double meanRow = 0, meanColumn = 0;
    if (!MeanCell(meanRow, meanColumn))
        return 0;
    // The spread needs two cells; with one the covariance divides by N − 1 = 0 for a cell of 1.
    if (cells_ >= 2) {
        const double n = static_cast<double>(weight_);
        // Covariance with each cell counted as often as its value says. Two non-empty cells have a
        // weight of at least 2, so n − 1 is not 0.
        const double vrr = (sumVrr_ - sumVr_ * sumVr_ / n) / (n - 1);
        const double vcc = (sumVcc_ - sumVc_ * sumVc_ / n) / (n - 1);
        const double vrc = (sumVrc_ - sumVr_ * sumVc_ / n) / (n - 1);
        // Eigenvalues of the symmetric 2 × 2 covariance as h ± √q, with h half the trace. For vrr
        // = 5, vcc = 2, vrc = 2: h = 3.5, q = 6.25, so the eigenvalues are 6 and 1, and the first
        // axis is (2, 1) / √5 in row and column.
        const double h = (vrr + vcc) / 2;
        const double q = vrc * vrc + h * h - vrr * vcc;
        if (q > 0) {
            lambda1_ = h + std::sqrt(q);
            lambda2_ = h - std::sqrt(q);
            const double n1 = std::sqrt(vrc * vrc + (vrr - lambda1_) * (vrr - lambda1_));
            const double n2 = std::sqrt(vrc * vrc + (vrr - lambda2_) * (vrr - lambda2_));
            e1r_ = vrc / n1;
            e1c_ = -(vrr - lambda1_) / n1;
            e2r_ = vrc / n2;
            e2c_ = -(vrr - lambda2_) / n2;
        }
    }
    if (!Holds(matrix_))
        return 0;
    // Rounding can push the smaller eigenvalue just below 0 when the cells lie on a line; the
    // limit keeps the root from becoming NaN. An eigenvalue of 4 puts its marks 6 cells from the
    // mean.
    const double s1 = 3 * std::sqrt(std::max(lambda1_, 0.0)), s2 = 3 * std::sqrt(std::max(lambda2_, 0.0));
    const double points[5][2] = {{meanRow, meanColumn},
                                 {meanRow + s1 * e1r_, meanColumn + s1 * e1c_},
                                 {meanRow - s1 * e1r_, meanColumn - s1 * e1c_},
                                 {meanRow + s2 * e2r_, meanColumn + s2 * e2c_},
                                 {meanRow - s2 * e2r_, meanColumn - s2 * e2c_}};
    for (const auto& p : points)
        Put(static_cast<int>(p[0]), static_cast<int>(p[1]), kMark);
    return 0;
}

int SpaltenZeilenHistogramm::BelegeHaeufigkeitsellipse(double out[8])
{
    double meanRow = 0, meanColumn = 0;
    MeanCell(meanRow, meanColumn);
    // Column comes before row for the mean, and the smaller spread before the larger. The spreads
    // and axes are those stored by the last ZeichneHaeufigkeitsellipseInHistogramm, so that has to
    // run first.
    const double values[8] = {meanColumn, meanRow, std::sqrt(std::max(lambda2_, 0.0)),
                              std::sqrt(std::max(lambda1_, 0.0)), e1c_, e2c_, e1r_, e2r_};
    std::copy(values, values + 8, out);
    return 0;
}

int SpaltenZeilenHistogramm::BerechneUndZeichneHaeufigkeitsellipse(CI2Matrix* matrix, double out[8])
{
    // The moments are complete before the first mark is written. The axes come last and overwrite
    // ellipse marks lying on the centre row or column.
    InitMomente();
    SetHistogramm(matrix);
    BerechneMomente();
    ZeichneHaeufigkeitsellipseInHistogramm();
    BelegeHaeufigkeitsellipse(out);
    ZeichneKoordinatenAchsenInHistogramm();
    return 0;
}

int SpaltenZeilenHistogramm::BerechneUndZeichneMaximaSchwerpunkt(CI2Matrix* matrix, double& column, double& row,
                                                                 int limit, double percent)
{
    SetHistogramm(matrix);
    BerechneWertHistogramm();
    BerechneWertHistogrammGrenzeOben(limit, percent);
    // Usable here because nothing has written to the plane since the histogram was built. It takes
    // the row first, while this method's own parameters have the column first.
    CentroidFromSums(row, column);
    // Adding 0.5 before the cast rounds to the nearest cell: a centroid row of 10.6 gives 11.
    MatrixBelegungQuadrat(static_cast<int>(row + 0.5), static_cast<int>(column + 0.5), kMark);
    ZeichneKoordinatenAchsenInHistogramm();
    return 0;
}
