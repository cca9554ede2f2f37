#pragma once
// The running sums behind the box, Bayer box and row filters: the mirrored window sums along a
// line, and the ring of stored row sums that turns them into window sums row by row. Borders are
// mirrored without repeating the edge sample. The expressions keep the filters' evaluation
// order, which matters for the float sums of the deviation filter.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace gravimund::box {

// True when window sums of `samples` 16-bit samples, and the running sums on the way to them
// (at most one more line of `line` samples), can leave 31 bits: those filters then sum in 64 bits.
inline bool NeedsWideSums(std::int64_t samples, std::int64_t line) noexcept
{
    return (samples + line) * 65535 > std::numeric_limits<std::int32_t>::max();
}

// h(j) for j = 0..length-1, handed to emit(j, h): the sum of at(k) over the 2r+1 positions k
// around j. Needs length >= 2r+1.
template <typename Sum, typename At, typename Emit>
void LineSums(int length, int r, At at, Emit emit)
{
    const auto x = [&](int k) { return static_cast<Sum>(at(k)); };
    Sum s = 0;
    for (int k = 0; k < r; ++k) {
        s += x(k);
    }
    Sum sum = 2 * (s + x(r)) - x(0);
    emit(0, sum);
    for (int j = 1; j <= r; ++j) {
        sum = sum + x(j + r) - x(r + 1 - j);
        emit(j, sum);
    }
    for (int j = r + 1; j <= length - 1 - r; ++j) {
        sum = sum + x(j + r) - x(j - r - 1);
        emit(j, sum);
    }
    for (int j = length - r; j <= length - 1; ++j) {
        sum = sum + x(2 * length - 2 - j - r) - x(j - r - 1);
        emit(j, sum);
    }
}

// The vertical half of a box filter: a ring of 2r+2 stored rows of line sums and one window sum
// per column. Rows go in one by one through Store and one phase call each; the last r output
// rows come from Phase3 alone, with the rows mirrored about the last one.
template <typename Sum>
class ColumnSums {
public:
    // Empty ring and zero column sums for `width` columns and radius r; throws the int 2 when the
    // memory cannot be had.
    void Start(int r, int width)
    {
        radius_ = r;
        width_ = width;
        slots_ = 2 * r + 2;
        stored_ = 0;
        written_ = 0;
        try {
            ring_.assign(static_cast<std::size_t>(slots_) * static_cast<std::size_t>(width), Sum{});
            sums_.assign(static_cast<std::size_t>(width), Sum{});
        } catch (const std::bad_alloc&) {
            Release();
            throw 2;
        }
    }

    void Release() noexcept
    {
        ring_ = {};
        sums_ = {};
    }

    // One row of phase 0..3: for phases 0-2 fill(row) first writes the line sums of the next
    // input row into the ring row given.
    template <typename Fill>
    void Advance(int phase, Fill fill)
    {
        if (phase < 3) {
            fill(Row(stored_));
        }
        switch (phase) {
        case 0: Phase0(); break;
        case 1: Phase1(); break;
        case 2: Phase2(); break;
        default: Phase3(); break;
        }
    }

    const Sum* Sums() const noexcept { return sums_.data(); }

private:
    // Input rows 0..r-1: add the stored row.
    void Phase0() noexcept
    {
        const Sum* h = Row(stored_++);
        for (int j = 0; j < width_; ++j) {
            sums_[j] += h[j];
        }
    }

    // Input row r: the mirrored window of output row 0.
    void Phase1() noexcept
    {
        const Sum* h = Row(stored_++);
        const Sum* first = Row(0);
        for (int j = 0; j < width_; ++j) {
            sums_[j] = 2 * (sums_[j] + h[j]) - first[j];
        }
        written_ = 1;
    }

    // Input rows r+1..H-1: the stored row enters, the row n behind leaves (rows r..1 mirror the
    // rows above the image).
    void Phase2() noexcept
    {
        const int row = stored_++;
        const int leaving = row <= 2 * radius_ ? 2 * radius_ + 1 - row : row - 2 * radius_ - 1;
        Update(Row(row), Row(leaving));
    }

    // Output rows H-r..H-1: rows H-2, H-3, ... enter in place of those below the image.
    void Phase3() noexcept
    {
        const int output = written_;
        Update(Row(2 * (stored_ - 1) - (output + radius_)), Row(output - radius_ - 1));
    }

    Sum* Row(int inputRow) noexcept
    {
        return ring_.data() + static_cast<std::size_t>(inputRow % slots_) * static_cast<std::size_t>(width_);
    }

    void Update(const Sum* entering, const Sum* leaving) noexcept
    {
        for (int j = 0; j < width_; ++j) {
            sums_[j] += entering[j] - leaving[j];
        }
        ++written_;
    }

    std::vector<Sum> ring_;
    std::vector<Sum> sums_;
    int radius_ = 0;
    int width_ = 0;
    int slots_ = 0;
    int stored_ = 0;
    int written_ = 0;
};

// Runs a box filter's phases over `rows` rows (at least 2r+1): its ZeilenFilter0 to
// ZeilenFilter3, each one row of the phase.
template <typename Filter>
void RunPhases(Filter& filter, int rows, int r)
{
    for (int row = 0; row < r; ++row) {
        filter.ZeilenFilter0();
    }
    filter.ZeilenFilter1();
    for (int row = r + 1; row < rows; ++row) {
        filter.ZeilenFilter2();
    }
    for (int row = 0; row < r; ++row) {
        filter.ZeilenFilter3();
    }
}

// A filter's whole run: its check (a negative answer is returned as it is, nothing written),
// then `phases`, called once the check has sized the filter, and its work buffers freed on
// every way out, an abort's exception included. Answers 1.
template <typename Filter, typename Phases>
int CheckedRun(Filter& filter, Phases phases)
{
    const int check = filter.ParameterInitUndCheck();
    if (check < 0) {
        return check;
    }
    try {
        phases();
    } catch (...) {
        filter.ParameterExit();
        throw;
    }
    filter.ParameterExit();
    return 1;
}

// Exact truncating division of non-negative 31-bit values by a fixed divisor through one
// multiplication: q = (v · m) >> shift with m = ceil(2^shift / d), shift = 31 + ceil(log2 d).
class Reciprocal {
public:
    explicit Reciprocal(std::uint32_t divisor) noexcept
    {
        int log = 0;
        while ((std::uint64_t{1} << log) < divisor) {
            ++log;
        }
        shift_ = 31 + log;
        multiplier_ = ((std::uint64_t{1} << shift_) + divisor - 1) / divisor;
    }

    std::uint32_t Divide(std::uint32_t value) const noexcept
    {
        return static_cast<std::uint32_t>((value * multiplier_) >> shift_);
    }

private:
    std::uint64_t multiplier_;
    int shift_;
};

}  // namespace gravimund::box
