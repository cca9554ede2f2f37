#pragma once
// The integer tables of the Lab facade and the inputs they were built from. Once built they are
// never changed, so one set can serve several facades that were set up alike.
#include <cstdint>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace gravimund::colour {

// Everything the tables depend on, with the class that built them (a derived facade may make
// its curves differently).
struct LabTableInputs {
    std::type_index maker = typeid(void);
    double normalised[9] = {};
    int sampleBits = 0;
    double factorL = 0;
    int xyzBits = 0;
    int tableBits = 0;

    bool operator==(const LabTableInputs&) const = default;
};

struct LabTables {
    LabTableInputs inputs;
    std::int32_t coefficients[9] = {};
    int fractionBits = 0;
    int shift = 0;
    // The table arguments: entry i stands for i · argumentScale / argumentDivisor.
    double argumentScale = 1.0;
    double argumentDivisor = 1.0;
    std::vector<std::int32_t> yToL;
    std::vector<std::int32_t> companding;
    std::int32_t compandingLow = 0;
    std::int32_t compandingHigh = 0;
    std::vector<std::int32_t> inverseL;
    // The ab plane's packed per-Y entries (empty when they cannot be packed).
    std::vector<std::uint64_t> lightnessCells;
    // The cube roots both lightness tables are made from, while they are built.
    std::vector<double> roots;
};

}  // namespace gravimund::colour
