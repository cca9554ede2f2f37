/*
 * Fits a cubic B-spline with one interval per h samples to an integer curve, leaving out samples
 * whose count is 0. The two BerechneErweiterungsVektoren forms note the sources through Quellen
 * and then lengthen values_ and flags_ in step: pad, fill the padding, pad again.
 * Spline3DStuetzpunktschaetzungPlus builds the normal equations from both vectors, inverts them
 * and keeps the coefficients around the samples, which UpdateSplineVektoren hands out. The steps
 * share the vectors and the left extension lengths, so their order matters.
 */
#include "imaging/scan/CSplineSchaetzung.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstddef>

#include "imaging/base/DMatrix.h"
#include "imaging/base/DVektor.h"
#include "imaging/base/MatrixMaths.h"

namespace {

// Passed to MInvers and used again as the largest deviation accepted in any entry of A × inverse.
constexpr double kInversionTolerance = 0.001;
constexpr int kInversionSteps = 1000;

// The pieces of the uniform B-splines of degree 0 to 3 at u = t / h: pieces[g][m][t] is the piece
// that the spline of degree g has on the m-th interval of its support.
struct Basis {
    explicit Basis(int h)
    {
        for (auto& degree : pieces)
            for (auto& piece : degree)
                piece.resize(static_cast<std::size_t>(h));
        for (int t = 0; t < h; ++t) {
            // u runs from 0 to just below 1, and each degree is built from the pieces of the one
            // before. At u = 0 the cubic pieces are 0, 1/6, 2/3 and 1/6; the pieces of a degree
            // add up to 1 at each u.
            const double u = static_cast<double>(t) / h;
            const double a2 = (u / 2.0) * u;
            const double b2 = (u / 2.0 + 1.0 / 2.0) * (1.0 - u) + (1.0 - u / 2.0) * u;
            const double c2 = (1.0 / 2.0 - u / 2.0) * (1.0 - u);
            const double a3 = (u / 3.0) * a2;
            const double b3 = (u / 3.0 + 1.0 / 3.0) * b2 + (1.0 - u / 3.0) * a2;
            const double c3 = (2.0 / 3.0 - u / 3.0) * b2 + (u / 3.0 + 2.0 / 3.0) * c2;
            const double d3 = (1.0 / 3.0 - u / 3.0) * c2;
            const std::array<std::array<double, 4>, 4> at = {{{1.0, 0.0, 0.0, 0.0},
                                                              {u, 1.0 - u, 0.0, 0.0},
                                                              {a2, b2, c2, 0.0},
                                                              {a3, b3, c3, d3}}};
            for (int g = 0; g < 4; ++g)
                for (int m = 0; m <= g; ++m)
                    pieces[g][m][t] = at[g][m];
        }
    }

    std::array<std::array<std::vector<double>, 4>, 4> pieces;
};

// entry[z − 1 − t] = mirrored(entry[z + 1 + t]) for t below z, or below L − z − 1 when the vector
// ends sooner; nothing for z outside the vector.
template <class T, class Mirror>
void SpiegelnLinks(std::vector<T>& v, int z, Mirror mirrored)
{
    const int length = static_cast<int>(v.size());
    if (z < 0 || z >= length)
        return;
    // Entry z is the centre and stays. With z = 3 and 7 entries, entries 2, 1, 0 come from 4, 5,
    // 6; with 5 entries m is 1, and entries 1 and 0 keep what they had.
    const int m = length < 2 * z + 1 ? length - z - 1 : z;
    for (int t = 0; t < m; ++t)
        v[z - 1 - t] = mirrored(v[z + 1 + t]);
}

// entry[e + 1 + t] = mirrored(entry[e], entry[e − 1 − t]) for t below the extension, e the last
// sample.
template <class T, class Mirror>
void SpiegelnRechts(std::vector<T>& v, int extension, Mirror mirrored)
{
    // The last sample lies just before the right padding. The second loop condition keeps a
    // padding longer than the data in front of it from reading before entry 0.
    const int e = static_cast<int>(v.size()) - extension - 1;
    for (int t = 0; t < extension && e - 1 - t >= 0; ++t)
        v[e + 1 + t] = mirrored(v[e], v[e - 1 - t]);
}

}  // namespace

CSplineSchaetzung::~CSplineSchaetzung() = default;

int CSplineSchaetzung::XYVektorInit()
{
    if (n_ <= 0 || sourceCounts_ == nullptr || sourceValues_ == nullptr)
        return 1;
    values_.assign(sourceValues_, sourceValues_ + n_);
    flags_.resize(static_cast<std::size_t>(n_));
    for (int i = 0; i < n_; ++i)
        flags_[i] = sourceCounts_[i] != 0 ? 1 : 0;
    // The vectors start at source sample 0 again, so offsets from an earlier curve must not
    // survive.
    leftFlagExtension_ = 0;
    leftValueExtension_ = 0;
    return 0;
}

int CSplineSchaetzung::XYVektorErweiterung()
{
    if (values_.empty() || flags_.empty())
        return 1;
    // Each call adds 4h entries per side, and the counters add up so that source index + counter
    // stays the vector index. With h = 10 sample 0 moves to 40 and, after the second call, to 80.
    const std::size_t e = static_cast<std::size_t>(degree_ + 1) * h_;
    values_.insert(values_.begin(), e, values_.front());
    values_.insert(values_.end(), e, values_.back());
    flags_.insert(flags_.begin(), e, flags_.front());
    flags_.insert(flags_.end(), e, flags_.back());
    leftFlagExtension_ += static_cast<int>(e);
    leftValueExtension_ += static_cast<int>(e);
    return 0;
}

int CSplineSchaetzung::YNullPunktSpiegelungLinks()
{
    if (values_.empty())
        return 1;
    // Overwrites the entries left of the zero point that have a partner on its right, which for s
    // above 0 includes source samples before s.
    SpiegelnLinks(values_, zero_ + leftValueExtension_, [](double v) { return -v; });
    return 0;
}

int CSplineSchaetzung::XSpiegelungLinks()
{
    if (flags_.empty())
        return 1;
    // The flags are copied without a change of sign, so a mirrored value counts exactly when its
    // partner does.
    SpiegelnLinks(flags_, zero_ + leftFlagExtension_, [](int f) { return f; });
    return 0;
}

int CSplineSchaetzung::YPunktSpiegelungRechts()
{
    if (values_.empty())
        return 1;
    // Both sides are padded by the same length, so the left counter also gives the right one. A
    // last sample of 10 with 7 before it continues with 13, which keeps the slope.
    SpiegelnRechts(values_, leftValueExtension_, [](double last, double v) { return 2.0 * last - v; });
    return 0;
}

int CSplineSchaetzung::XSpiegelungRechts()
{
    if (flags_.empty())
        return 1;
    SpiegelnRechts(flags_, leftFlagExtension_, [](int, int f) { return f; });
    return 0;
}

int CSplineSchaetzung::XYVektorErweiterungRechts()
{
    if (values_.empty() || flags_.empty())
        return 1;
    const int length = static_cast<int>(values_.size());
    // Negative when total is below n, and then nothing is copied. Padding beyond the available
    // samples keeps the repeated last value.
    const int x = std::min(leftValueExtension_, sourceLength_ - n_);
    for (int t = 0; t < x; ++t) {
        values_[length - leftValueExtension_ + t] = sourceValues_[n_ + t];
        flags_[length - leftValueExtension_ + t] = sourceCounts_[n_ + t] != 0 ? 1 : 0;
    }
    return 0;
}

int CSplineSchaetzung::Quellen(int total, int n, int h, int* counts, int* values, int s)
{
    // The extended vectors hold n + 16h entries, which must fit an int.
    if (n < 1 || h < 1 || h > (INT_MAX - n) / (4 * (degree_ + 1)) || counts == nullptr || values == nullptr) {
        // Without vectors a following fit returns 1 instead of quietly using the previous curve.
        values_.clear();
        flags_.clear();
        return 1;
    }
    sourceLength_ = total;
    n_ = n;
    h_ = h;
    sourceCounts_ = counts;
    sourceValues_ = values;
    zero_ = s;
    return XYVektorInit();
}

int CSplineSchaetzung::BerechneErweiterungsVektoren(int n, int h, int* counts, int* values, int s)
{
    if (Quellen(sourceLength_, n, h, counts, values, s) != 0)
        return 1;
    // The mirrors need this padding to write into and must run before the second one, which
    // repeats the mirrored end values.
    XYVektorErweiterung();
    YNullPunktSpiegelungLinks();
    XSpiegelungLinks();
    YPunktSpiegelungRechts();
    XSpiegelungRechts();
    // The second padding copies the end flags. Left at 0, they would take the weight from the
    // outer 4h entries of that side, and the border rows of A could become zero.
    flags_.front() = 1;
    flags_.back() = 1;
    return XYVektorErweiterung();
}

int CSplineSchaetzung::BerechneErweiterungsVektoren2(int total, int n, int h, int* counts, int* values, int s)
{
    if (Quellen(total, n, h, counts, values, s) != 0)
        return 1;
    XYVektorErweiterung();
    YNullPunktSpiegelungLinks();
    XSpiegelungLinks();
    XYVektorErweiterungRechts();
    flags_.front() = 1;
    flags_.back() = 1;
    return XYVektorErweiterung();
}

int CSplineSchaetzung::GetErweiterungsVektorenLen(int& length) const
{
    if (values_.empty())
        return -1;
    length = static_cast<int>(values_.size());
    return 0;
}

int CSplineSchaetzung::GetErweiterungsVektoren(int capacity, int* flags, int* values) const
{
    const int length = static_cast<int>(values_.size());
    if (length == 0 || capacity < length || flags == nullptr || values == nullptr)
        return -1;
    for (int i = 0; i < length; ++i) {
        flags[i] = flags_[i];
        values[i] = static_cast<int>(values_[i] + 0.5);
    }
    return 0;
}

int CSplineSchaetzung::Spline3DStuetzpunktschaetzungPlus()
{
    coefficients_.clear();
    if (values_.empty())
        return 1;
    const int h = h_;
    // d is n / h + 16 whole intervals; a remainder shorter than h is padding and stays out of the
    // fit. n = 100 and h = 10 give d = 26 and kept = 13.
    const int d = static_cast<int>(values_.size()) / h;
    const int kept = d - 3 * degree_ - 4;
    if (kept < 1)
        return 1;
    const Basis basis(h);

    // Row k uses the B-splines of degree min(3, k, d − 1 − k), each starting at the interval of
    // its coefficient, so the border rows see lower degrees than the interior rows they couple to.
    DMatrix a(d, d);
    // The loops below write just the entries within g of the diagonal, so the others must already
    // be 0.
    std::fill(a.data, a.data + static_cast<std::size_t>(d) * d, 0.0);
    DVektor q;
    q.Create(d, 0.0);
    for (int k = 0; k < d; ++k) {
        const int g = std::min({degree_, k, d - 1 - k});
        const auto& piece = basis.pieces[g];
        for (int i = k; i <= k + g && i < d; ++i) {
            const double* y = &values_[static_cast<std::size_t>(i) * h];
            const int* w = &flags_[static_cast<std::size_t>(i) * h];
            const std::vector<double>& nk = piece[i - k];
            // w is 0 or 1, so an invalid sample drops out of the right side here and out of A
            // below.
            double sum = 0.0;
            for (int t = 0; t < h; ++t)
                sum += w[t] * y[t] * nk[t];
            q.data[k] += sum;
        }
        // Both pieces take the degree g of row k, also where row j has another degree, so A need
        // not be symmetric near its borders.
        for (int j = std::max(0, k - g); j <= k + g && j < d; ++j) {
            double sum = 0.0;
            for (int i = std::max(k, j); i <= std::min(k, j) + g && i < d; ++i) {
                const int* w = &flags_[static_cast<std::size_t>(i) * h];
                const std::vector<double>& nk = piece[i - k];
                const std::vector<double>& nj = piece[i - j];
                for (int t = 0; t < h; ++t)
                    sum += w[t] * nk[t] * nj[t];
            }
            a.data[static_cast<std::size_t>(k) * d + j] = sum;
        }
    }

    // A row whose basis function meets no valid sample is all zero: A is singular, and the
    // inversion below could only fail after all its steps.
    for (int k = 0; k < d; ++k)
        if (a.data[static_cast<std::size_t>(k) * d + k] == 0.0)
            return 1;
    DMatrix inverse(d, d);
    MInvers(a, inverse, kInversionTolerance, kInversionSteps);
    // The iteration returns its last iterate also when it did not converge: only a true
    // inverse is used.
    DMatrix product(d, d);
    MatrixMultiplikation(a, inverse, product);
    for (int r = 0; r < d; ++r)
        for (int c = 0; c < d; ++c) {
            const double deviation = product.data[static_cast<std::size_t>(r) * d + c] - (r == c ? 1.0 : 0.0);
            // Negated so that a NaN in the product is refused as well.
            if (!(std::fabs(deviation) <= kInversionTolerance))
                return 1;
        }
    DVektor c(d);
    MatrixVektorMultiplikation(inverse, q, c);
    // Basis function k covers the intervals k to k + 3 and the samples begin at interval 8, so
    // index 5 is the first to reach them. For n = 100 and h = 10 the indices 5 to 17 are kept.
    coefficients_.assign(c.data + degree_ + 2, c.data + degree_ + 2 + kept);
    return 0;
}

int CSplineSchaetzung::SplineKurvenSchaetzungMitOffset(int n, int h, int* counts, int* values, int s)
{
    if (BerechneErweiterungsVektoren(n, h, counts, values, s) != 0) {
        // The fit, which clears them itself, is not reached on this path.
        coefficients_.clear();
        return 1;
    }
    return Spline3DStuetzpunktschaetzungPlus();
}

int CSplineSchaetzung::SplineKurvenSchaetzungMitOffset2(int total, int n, int h, int* counts, int* values, int s)
{
    if (BerechneErweiterungsVektoren2(total, n, h, counts, values, s) != 0) {
        coefficients_.clear();
        return 1;
    }
    return Spline3DStuetzpunktschaetzungPlus();
}

int CSplineSchaetzung::UpdateSplineVektoren(int* header, double* coefficients) const
{
    // header[0] is left alone. No capacity is passed, so header needs four entries and
    // coefficients room for Koeffizientenzahl() values.
    header[1] = degree_;
    header[2] = h_;
    header[3] = n_;
    std::copy(coefficients_.begin(), coefficients_.end(), coefficients);
    return static_cast<int>(coefficients_.size());
}
