/*
 * Slides a square window along each inner row and reads the median from a permanently sorted order
 * of its samples. The samples sit in a ring of slots, and two index vectors, each the inverse of
 * the other, link slots to ranks. Each row fills the ring, sorts it and inverts the order, in that
 * sequence; after that every step to the right overwrites one column of slots and repairs the
 * ranks. The position and the vectors are members shared by these methods, so one object can do
 * only one run at a time.
 */
#include "imaging/algorithms/MedianFilter000.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "imaging/algorithms/BoxSums.h"
#include "imaging/base/CI2Matrix.h"

MedianFilter000::~MedianFilter000() = default;

int MedianFilter000::MedianBerechnung(int newN, const CI2Matrix* src, CI2Matrix* dst)
{
    // Set before the run starts, because ParameterInitUndCheck takes its input from these members.
    n = newN;
    source = src;
    target = dst;
    return gravimund::box::CheckedRun(*this, [this] {
        const std::size_t width = static_cast<std::size_t>(columns);
        const std::size_t border = static_cast<std::size_t>(n) * width;
        std::memmove(target->data, source->data, border * sizeof(uint16_t));
        // First sample of the last n rows, which are copied like the first n.
        const std::size_t tail = static_cast<std::size_t>(rows - n) * width;
        std::memmove(target->data + tail, source->data + tail, border * sizeof(uint16_t));
        for (row = n; row < rows - n; ++row)
            FilterRow();
    });
}

void MedianFilter000::FilterRow()
{
    const std::size_t width = static_cast<std::size_t>(columns);
    const uint16_t* in = source->data;
    uint16_t* out = target->data + static_cast<std::size_t>(row) * width;
    const uint16_t* own = in + static_cast<std::size_t>(row) * width;
    std::copy(own, own + n, out);
    std::copy(own + columns - n, own + columns, out + columns - n);
    // InitWerteFiFo reads row and column, so the position has to be set first.
    column = n;
    InitWerteFiFo();
    InitRWVektor();
    InitWRVektor();
    out[column] = Median();
    for (column = n + 1; column < columns - n; ++column) {
        const uint16_t* entering = in + static_cast<std::size_t>(row - n) * width + static_cast<std::size_t>(column + n);
        for (int k = 0; k < e; ++k) {
            // Slots are filled column by column, so nextSlot stands at the oldest column. With n =
            // 1 the steps overwrite slots 0–2, 3–5, 6–8 and then 0–2 again.
            ReplaceWertinFiFo(nextSlot, entering[static_cast<std::size_t>(k) * width]);
            nextSlot = nextSlot + 1 == count ? 0 : nextSlot + 1;
        }
        out[column] = Median();
    }
}

int MedianFilter000::ParameterInitUndCheck()
{
    if (source == nullptr || target == nullptr || source->data == nullptr || target->data == nullptr ||
        source->rows != target->rows || source->cols != target->cols)
        throw 8;
    rows = source->rows;
    columns = source->cols;
    // The image must exceed the window by two samples each way: n = 1 needs at least 5 rows and 5
    // columns.
    if (n <= 0 || columns - 2 < 2 * n + 1 || rows - 2 < 2 * n + 1)
        throw 7;
    e = 2 * n + 1;
    count = e * e;
    // This is (count − 1) / 2, the middle rank counted from 0: 4 of 9 values for n = 1, 12 of 25
    // for n = 2.
    medianRank = (e + 1) * n;
    try {
        values.assign(static_cast<std::size_t>(count), 0);
        rankOfSlot.assign(static_cast<std::size_t>(count), 0);
        slotOfRank.assign(static_cast<std::size_t>(count), 0);
    } catch (const std::bad_alloc&) {
        // Empties the arrays that were already sized, so a failed start leaves no half-prepared
        // state.
        ParameterExit();
        throw 2;
    }
    nextSlot = 0;
    return 1;
}

int MedianFilter000::ParameterExit()
{
    values = {};
    rankOfSlot = {};
    slotOfRank = {};
    return 1;
}

int MedianFilter000::InitWerteFiFo()
{
    const std::size_t width = static_cast<std::size_t>(columns);
    for (int j = 0; j < e; ++j)
        for (int k = 0; k < e; ++k)
            values[static_cast<std::size_t>(j * e + k)] =
                source->data[static_cast<std::size_t>(row - n + k) * width + static_cast<std::size_t>(column - n + j)];
    nextSlot = 0;
    return 0;
}

int MedianFilter000::InitRWVektor()
{
    for (int r = 0; r < count; ++r)
        slotOfRank[static_cast<std::size_t>(r)] = r;
    const auto value = [this](int r) { return values[static_cast<std::size_t>(slotOfRank[static_cast<std::size_t>(r)])]; };
    // Passes repeat until one makes no exchange. The strict comparison leaves equal values in slot
    // order, which keeps the sort stable and lets it end.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int r = 0; r + 1 < count; ++r)
            if (value(r + 1) < value(r)) {
                std::swap(slotOfRank[static_cast<std::size_t>(r)], slotOfRank[static_cast<std::size_t>(r + 1)]);
                swapped = true;
            }
    }
    return 0;
}

int MedianFilter000::InitWRVektor()
{
    // Needs the finished sort; ReplaceWertinFiFo relies on both vectors agreeing.
    for (int r = 0; r < count; ++r)
        rankOfSlot[static_cast<std::size_t>(slotOfRank[static_cast<std::size_t>(r)])] = r;
    return 0;
}

int MedianFilter000::ReplaceWertinFiFo(int slot, int value)
{
    int* ranks = rankOfSlot.data();
    int* slots = slotOfRank.data();
    const uint16_t* v = values.data();
    const int old = values[static_cast<std::size_t>(slot)];
    values[static_cast<std::size_t>(slot)] = static_cast<uint16_t>(value);
    int r = ranks[slot];
    // One rank at a time, exchanging places with the neighbour in both vectors.
    const auto exchange = [&](int other) {
        // The neighbour is read before its place is overwritten; after the four writes the vectors
        // are inverse again.
        const int neighbour = slots[other];
        slots[other] = slot;
        slots[r] = neighbour;
        ranks[neighbour] = r;
        ranks[slot] = other;
        r = other;
    };
    // The new value is already stored, but only neighbours are compared. In 3 5 5 9, replacing 3
    // by 7 passes both fives and stops at rank 2: 5 5 7 9. An unchanged value moves nowhere.
    if (value > old) {
        while (r + 1 < count && v[slots[r + 1]] < value)
            exchange(r + 1);
    } else if (value < old) {
        while (r > 0 && v[slots[r - 1]] > value)
            exchange(r - 1);
    }
    return 0;
}
