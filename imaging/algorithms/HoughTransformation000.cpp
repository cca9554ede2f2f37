#include "imaging/algorithms/HoughTransformation000.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "imaging/base/CI2Matrix.h"

HoughTransformation000::~HoughTransformation000() = default;

int HoughTransformation000::InitWinkelVektoren(int n, int newShift)
{
    // A shift beyond 30 would not fit the tables' 32 bits.
    if (n < 1 || newShift < 0 || newShift > 30)
        return 1;
    ResetWinkelVektoren();
    cosTabelle.reset(new (std::nothrow) int32_t[static_cast<std::size_t>(n)]);
    sinTabelle.reset(new (std::nothrow) int32_t[static_cast<std::size_t>(n)]);
    if (!cosTabelle || !sinTabelle) {
        ResetWinkelVektoren();
        return 1;
    }
    nWinkel = n;
    shift = newShift;
    const double scale = std::ldexp(1.0, newShift);
    for (int i = 0; i < n; ++i) {
        const double angle = i * std::numbers::pi / n;
        cosTabelle[static_cast<std::size_t>(i)] = static_cast<int32_t>(std::trunc(std::cos(angle) * scale));
        sinTabelle[static_cast<std::size_t>(i)] = static_cast<int32_t>(std::trunc(std::sin(angle) * scale));
    }
    return 0;
}

int HoughTransformation000::ResetWinkelVektoren()
{
    cosTabelle.reset();
    sinTabelle.reset();
    nWinkel = 0;
    return 0;
}

int HoughTransformation000::InitVotivMatrix(CI2Matrix* matrix)
{
    votes = matrix != nullptr ? matrix->data : nullptr;
    voteColumns = matrix != nullptr ? matrix->cols : 0;
    voteRows = matrix != nullptr ? matrix->rows : 0;
    if (votes != nullptr && voteRows > 0 && voteColumns > 0)
        std::fill_n(votes, static_cast<std::size_t>(voteRows) * static_cast<std::size_t>(voteColumns), uint16_t{0});
    if (votes == nullptr || voteColumns <= 0)
        return 1;
    if (voteRows != nWinkel)
        return InitWinkelVektoren(voteRows, shift);
    return 0;
}

int HoughTransformation000::AddPixelToVotivmatrix(int x, int y)
{
    const int64_t dy = y - cy;
    const int64_t dx = x - cx;
    for (int i = 0; i < nWinkel; ++i) {
        const int64_t d = ((dy * sinTabelle[static_cast<std::size_t>(i)] + dx * cosTabelle[static_cast<std::size_t>(i)]) >>
                           shift) +
                          distanzMitte;
        if (d >= 0 && d < voteColumns)
            ++votes[static_cast<std::size_t>(i) * static_cast<std::size_t>(voteColumns) + static_cast<std::size_t>(d)];
    }
    return 0;
}

int HoughTransformation000::BerechnungGeradenVotivmatrix(int value, const CI2Matrix* img, CI2Matrix* matrix)
{
    if (InitVotivMatrix(matrix) != 0 || img == nullptr || img->data == nullptr)
        return 1;
    cx = img->cols >> 1;
    cy = img->rows >> 1;
    distanzMitte = voteColumns >> 1;
    for (int y = 0; y < img->rows; ++y) {
        const uint16_t* row = img->data + static_cast<std::size_t>(y) * static_cast<std::size_t>(img->cols);
        for (int x = 0; x < img->cols; ++x) {
            const int p = row[x];
            if (p != 0 && (value < 0 || p == value))
                AddPixelToVotivmatrix(x, y);
        }
    }
    return 0;
}

int HoughTransformation000::SetParameter(const int* ints, const double*)
{
    if (ints != nullptr && (ints[0] != nWinkel || ints[1] != shift))
        InitWinkelVektoren(ints[0], ints[1]);
    return 0;
}

int HoughTransformation000::GetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        ints[0] = nWinkel;
        ints[1] = shift;
    }
    return 0;
}
