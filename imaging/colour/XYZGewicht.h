#pragma once
// Fit weights: one triple per colour-chart patch, the weights of the first, second and third
// fitted component, in a growable vector. Appending to a full vector adds 250 slots; an index
// outside 0 … count − 1 answers slot 0, and a vector without any slot answers a zero triple of
// its own.
#include <vector>

#include "gravimund_export.h"

class GRAVIMUND_API XYZGewicht {
public:
    XYZGewicht() = default;
    XYZGewicht(double first, double second, double third);
    XYZGewicht(const XYZGewicht&) = default;
    XYZGewicht& operator=(const XYZGewicht&) = default;
    virtual ~XYZGewicht();

    // Both answer true for any pair: they exist for container requirements only.
    bool operator==(const XYZGewicht& other) const;
    bool operator<(const XYZGewicht& other) const;

    double first = 0;
    double second = 0;
    double third = 0;
};

class GRAVIMUND_API XYZGewichtVektor {
public:
    // count 0 and n slots of (0, 0, 0); none for n ≤ 0.
    explicit XYZGewichtVektor(int n = 1);
    XYZGewichtVektor(const XYZGewichtVektor&) = default;
    XYZGewichtVektor& operator=(const XYZGewichtVektor&) = default;
    virtual ~XYZGewichtVektor();

    // n slots, existing ones kept, the count lowered to n when it was larger; returns n. A
    // negative n sets the capacity (and the count) to 0, keeps the slots and returns 0.
    int Create(int n);
    // Appends; returns the new count.
    int AddGewicht(double w1, double w2, double w3);
    XYZGewicht* GetElement(int i);

    int GetCount() const { return count_; }
    int GetCapacity() const { return capacity_; }

private:
    std::vector<XYZGewicht> slots_;
    XYZGewicht none_;
    int capacity_ = 0;
    int count_ = 0;
};
