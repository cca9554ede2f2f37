#pragma once
// The median of the (2n + 1) × (2n + 1) window around every inner sample of a 16-bit image; the
// first and last n rows and the first and last n samples of each row are copied. The window's
// values stay sorted as it slides along a row: the e = 2n + 1 values of the leaving column are
// replaced by those of the entering one, each moved to its new rank one step at a time, never
// past an equal value; a row starts with one stable exchange sort.
#include <cstdint>
#include <vector>

#include "gravimund_export.h"

class CI2Matrix;

class GRAVIMUND_API MedianFilter000 {
public:
    MedianFilter000() = default;
    MedianFilter000(const MedianFilter000&) = default;
    MedianFilter000& operator=(const MedianFilter000&) = default;
    virtual ~MedianFilter000();

    // Filters src into dst. Returns 1; raises the int 8 (sizes differ), 7 (n ≤ 0, columns − 2 <
    // 2n + 1 or rows − 2 < 2n + 1) or 2 (memory) with nothing written.
    virtual int MedianBerechnung(int n, const CI2Matrix* src, CI2Matrix* dst);
    // Checks sizes and n, allocates and clears the three arrays. 1.
    virtual int ParameterInitUndCheck();
    // Frees the three arrays. 1.
    virtual int ParameterExit();
    // The window at the current position into values, column by column, top to bottom; nextSlot
    // = 0. 0.
    virtual int InitWerteFiFo();
    // slotOfRank by ascending value, stable. 0.
    virtual int InitRWVektor();
    // rankOfSlot as the inverse of slotOfRank. 0.
    virtual int InitWRVektor();
    // The slot's value replaced and moved to its rank. 0.
    virtual int ReplaceWertinFiFo(int slot, int value);

    const CI2Matrix* source = nullptr;
    CI2Matrix* target = nullptr;
    int rows = 0;
    int columns = 0;
    int row = 0;     // the current position of the run
    int column = 0;
    std::vector<uint16_t> values;  // slot j·e + k: window column j, window row k
    std::vector<int> rankOfSlot;
    std::vector<int> slotOfRank;
    int nextSlot = 0;
    int n = 0;
    int e = 0;
    int count = 0;
    int medianRank = 0;

private:
    void FilterRow();
    uint16_t Median() const { return values[static_cast<std::size_t>(slotOfRank[static_cast<std::size_t>(medianRank)])]; }
};
