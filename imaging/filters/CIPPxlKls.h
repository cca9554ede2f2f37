#pragma once
// Fuzzy classification of a pixel by a few measurements. Each measurement's fuzzy index
// (0 .. 256) belongs to at most two of the classes 0 (low), 1 (middle) and 2 (high) with weights
// in units of 128; the memberships of successive measurements combine into weighted combined
// classes, numbers in base 4 with the first measurement in the highest digit. Tables indexed by
// combined class (RtgTabZeile rows or plain ints) then evaluate the term list.
#include "gravimund_export.h"

// One row of a table indexed by combined class: four values in the order Set takes them; the
// second is the class's order value, the fourth its vote.
class GRAVIMUND_API RtgTabZeile {
public:
    RtgTabZeile() = default;
    RtgTabZeile(const RtgTabZeile&) = default;
    RtgTabZeile& operator=(const RtgTabZeile&) = default;
    virtual ~RtgTabZeile();

    // Returns 1.
    int Set(int first, int second, int third, int fourth);

    int values[4];
};

class GRAVIMUND_API CIPPxlKls {
public:
    static constexpr int kMaxTerms = 20;
    static constexpr int kIndices = 257;

    // Class limits 128 and 256; the term list is empty.
    CIPPxlKls();
    CIPPxlKls(const CIPPxlKls&) = default;
    CIPPxlKls& operator=(const CIPPxlKls&) = default;
    virtual ~CIPPxlKls();

    // Builds the membership tables for 0 < a < b <= 256 and returns 1; other limits are refused
    // with 0 and leave the tables as they were.
    int SetKlassenWerte(int a, int b);
    // Empties the term list. Returns 1.
    int Clear();
    // Starts the term list with the membership of a fuzzy index (held to 0 .. 256). Returns 1.
    int InitKlassifizierung(int index);
    // Combines every term with the membership of a fuzzy index (held to 0 .. 256); a doubling
    // beyond 20 terms keeps the first 20. Returns 1.
    int AddKlassifizierung(int index);
    // Sum over the terms of table[class].values[1] × weight.
    int GetKlsOrdnung(const RtgTabZeile* table) const;
    // Sum over the terms of values[class] × weight.
    int InterpolationsGuete(const int* values) const;
    // Whether the sum over the terms of table[class].values[3] is above 0.
    bool KrlNotwendig(const RtgTabZeile* table) const;

    int termCount = 0;
    int termClass[kMaxTerms] = {};
    int termWeight[kMaxTerms] = {};
    int lowerLimit = 0;
    int upperLimit = 0;
    // Membership of each fuzzy index: one or two classes with their weights.
    int classCount[kIndices];
    int firstClass[kIndices];
    int secondClass[kIndices];
    int firstWeight[kIndices];
    int secondWeight[kIndices];
};
