/*
 * Computes the means from running sums instead of adding up each box afresh. KastenMittelung keeps
 * its arguments in members and runs the ZeilenFilter passes in a fixed order; they share sourceRow
 * and targetRow, so a pass left out or run twice would shift the rows that follow. StoreRow turns
 * a source row into horizontal sums in the ring, columnSums adds such rows vertically, and
 * WriteRow divides. Rows that leave the box come from the ring, not from the image.
 */
#include "imaging/algorithms/AKastenFilter000.h"

#include <limits>
#include <new>

#include "imaging/algorithms/BoxSums.h"
#include "imaging/base/CI2Matrix.h"

AKastenFilter000::~AKastenFilter000() = default;

int AKastenFilter000::KastenMittelung(int newN, const CI2Matrix* src, CI2Matrix* dst)
{
    n = newN;
    source = src;
    target = dst;
    return gravimund::box::CheckedRun(*this, [this] {
        // For n = 3 and 10 rows this loop takes rows 0 and 1, ZeilenFilter1 row 2, ZeilenFilter1_2
        // row 3 with output 0, the while loop rows 4 to 9 with outputs 1 to 6, and the last loop
        // outputs 7 to 9.
        for (int r = 0; r < n - 1; ++r)
            ZeilenFilter0();
        ZeilenFilter1();
        ZeilenFilter1_2();
        while (sourceRow < rows)
            ZeilenFilter2();
        for (int r = 0; r < n; ++r)
            ZeilenFilter3();
    });
}

int AKastenFilter000::ParameterInitUndCheck()
{
    if (source == nullptr || target == nullptr || source->data == nullptr || target->data == nullptr ||
        source->rows != target->rows || source->cols != target->cols)
        throw 8;
    rows = source->rows;
    columns = source->cols;
    // With at least 2n + 2 rows and columns one reflection brings an outside index back into the
    // image, and StoreRow has a middle stretch that needs none.
    if (n <= 0 || columns - 2 < 2 * n || rows - 2 < 2 * n)
        throw 7;
    nMinus1 = n - 1;
    size = 2 * n;
    divisor = int64_t{size} * size;
    ringLength = columns * (size + 1);
    try {
        ring.assign(static_cast<std::size_t>(ringLength), 0);
        // Zeroed because AddRow only adds to what is there.
        columnSums.assign(static_cast<std::size_t>(columns), 0);
    } catch (const std::bad_alloc&) {
        ParameterExit();
        throw 2;
    }
    sourceRow = 0;
    targetRow = 0;
    return 1;
}

int AKastenFilter000::ParameterExit()
{
    ring = {};
    columnSums = {};
    return 1;
}

const int32_t* AKastenFilter000::RingRow(int r) const
{
    return ring.data() + static_cast<std::size_t>(r % (size + 1)) * static_cast<std::size_t>(columns);
}

const int32_t* AKastenFilter000::StoreRow(int r)
{
    int32_t* h = ring.data() + static_cast<std::size_t>(r % (size + 1)) * static_cast<std::size_t>(columns);
    const uint16_t* s = source->data + static_cast<std::size_t>(r) * static_cast<std::size_t>(columns);
    const int L = columns;
    const auto at = [s, L](int j) { return int32_t{s[j < 0 ? -j - 1 : j >= L ? 2 * L - 1 - j : j]}; };
    int32_t sum = 0;
    // With n = 2 this runs over j = −1 .. 2 and gives s[0] + s[0] + s[1] + s[2].
    for (int j = -nMinus1; j <= n; ++j)
        sum += at(j);
    h[0] = sum;
    // The box of x covers x − (n − 1) .. x + n: the sample x + n enters, x − n leaves.
    for (int x = 1; x < n; ++x) {
        sum += at(x + n) - at(x - n);
        h[x] = sum;
    }
    for (int x = n; x < L - n; ++x) {
        sum += s[x + n] - s[x - n];
        h[x] = sum;
    }
    for (int x = L - n; x < L; ++x) {
        sum += at(x + n) - at(x - n);
        h[x] = sum;
    }
    return h;
}

void AKastenFilter000::AddRow(const int32_t* row)
{
    for (int x = 0; x < columns; ++x)
        columnSums[static_cast<std::size_t>(x)] += row[x];
}

void AKastenFilter000::WriteRow()
{
    uint16_t* out = target->data + static_cast<std::size_t>(targetRow++) * static_cast<std::size_t>(columns);
    const int64_t* sums = columnSums.data();
    // Boxes up to n = 90 keep their sums within 31 bits, where one multiplication divides exactly.
    if (divisor * 65535 <= std::numeric_limits<int32_t>::max()) {
        const gravimund::box::Reciprocal reciprocal(static_cast<uint32_t>(divisor));
        for (int x = 0; x < columns; ++x)
            out[x] = static_cast<uint16_t>(reciprocal.Divide(static_cast<uint32_t>(sums[x])));
    } else {
        for (int x = 0; x < columns; ++x)
            out[x] = static_cast<uint16_t>(sums[x] / divisor);
    }
}

void AKastenFilter000::SlideAndWrite(const int32_t* entering, const int32_t* leaving)
{
    for (int x = 0; x < columns; ++x)
        columnSums[static_cast<std::size_t>(x)] += entering[x] - leaving[x];
    WriteRow();
}

int AKastenFilter000::ZeilenFilter0()
{
    AddRow(StoreRow(sourceRow++));
    return 1;
}

int AKastenFilter000::ZeilenFilter1()
{
    // Output row 0 counts rows 0 .. n − 2 twice, once mirrored, but rows n − 1 and n once, so the
    // doubling must come before this row is added.
    for (int64_t& sum : columnSums)
        sum *= 2;
    AddRow(StoreRow(sourceRow++));
    return 1;
}

int AKastenFilter000::ZeilenFilter1_2()
{
    AddRow(StoreRow(sourceRow++));
    WriteRow();
    return 1;
}

// Output row y takes source row y + n and gives up row y − n, which above the image is the
// mirrored row n − y − 1.
int AKastenFilter000::ZeilenFilter2()
{
    const int y = targetRow;
    const int leaving = y - n >= 0 ? y - n : n - y - 1;
    // Storing row y + n overwrites row y − n − 1, which is no longer needed; row y − n is still in
    // the ring.
    const int32_t* entering = StoreRow(sourceRow++);
    SlideAndWrite(entering, RingRow(leaving));
    return 1;
}

// Below the image the entering row y + n is the mirrored row 2·rows − 1 − y − n.
int AKastenFilter000::ZeilenFilter3()
{
    const int y = targetRow;
    SlideAndWrite(RingRow(2 * rows - 1 - y - n), RingRow(y - n));
    return 1;
}
