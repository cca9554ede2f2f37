#pragma once
// The expansions of a set of patches, one contiguous slot of RGBErweiterung000 per patch, all
// made by one rule. Appending to a full vector adds 250 slots; an index outside 0 … count − 1
// answers slot 0.
#include <vector>

#include "gravimund_export.h"
#include "imaging/colour/RGBErweiterung000.h"

class GRAVIMUND_API RGBErweiterungVektor {
public:
    // count 0 and n default slots; none for n ≤ 0.
    explicit RGBErweiterungVektor(int n = 1);
    RGBErweiterungVektor(const RGBErweiterungVektor&) = default;
    RGBErweiterungVektor& operator=(const RGBErweiterungVektor&) = default;
    virtual ~RGBErweiterungVektor();

    // n slots, existing ones kept, the count lowered to n when it was larger; returns n. A
    // negative n sets the capacity (and the count) to 0, keeps the slots and returns 0.
    int Create(int n);
    // Appends the first n terms (n limited to 0 … 50); returns the new count.
    int AddRGBErweiterung(int n, const double* terms);
    int AddRGBErweiterung(const RGBErweiterung000* expansion);
    // Slot i, or slot 0 outside the count; a vector without slots answers an empty expansion.
    RGBErweiterung000* GetRGBErweiterung(int i);
    // The term count of slot 0, 0 without slots.
    int GetRGBLen() const;

    int GetCount() const { return count_; }
    int GetCapacity() const { return capacity_; }

private:
    std::vector<RGBErweiterung000> slots_;
    RGBErweiterung000 none_;
    int capacity_ = 0;
    int count_ = 0;
};
