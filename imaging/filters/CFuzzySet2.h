#pragma once
// A piecewise-linear lookup of a signed measurement onto a fuzzy index: lo below −b, rising to mid
// between −b and −a, mid within ±a, rising to hi between a and b, hi from b on. The table holds
// 2n entries for the measurements −n .. n − 1; users index it at its middle (table + n).
#include "gravimund_export.h"

class GRAVIMUND_API CFuzzySet2 {
public:
    // A table of 2n entries, unfilled.
    explicit CFuzzySet2(int n);
    // The same, filled with Init(a, b, 0, 128, 256).
    CFuzzySet2(int n, int a, int b);
    // A copy gets a table of its own with the same entries.
    CFuzzySet2(const CFuzzySet2& other);
    CFuzzySet2& operator=(const CFuzzySet2& other);
    virtual ~CFuzzySet2();

    // Stores the limits and levels and fills the table (integer arithmetic, truncating division).
    // Meant for 0 <= a <= b <= n; other limits fill only the entries the table has. Returns 1.
    int Init(int a, int b, int lo, int mid, int hi);

    int size = 0;
    int inner = 0;
    int outer = 0;
    int lo = 0;
    int mid = 0;
    int hi = 0;
    int* table = nullptr;
};
