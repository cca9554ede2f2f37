#pragma once
// The damped peak iterations of the curvature line, a row of sites at a time: where a site's
// value moved by more than the change threshold in the iteration before (or its mark exceeds
// the limit), the value is recomputed from the ratio estimates along its directions, else the
// read value is kept. In the heavily textured parts of a frame nearly every site recomputes,
// which made those rows cost half as much again as flat ones; eight (AVX2) or sixteen (AVX-512)
// sites at once cost little more than one, and a block of sites where none moved is a copy. The
// classes' per-cell steps are the reference (the plain kernel form): the rows give the same bits.
#include <cstddef>
#include <cstdint>

namespace gravimund::demosaic {

// The estimate a direction gives for a value p1 between p2 and p3 from the other colour's p4
// between p5 and p6 (bends k1 = p2 + p3 − 2 p1 and k2 = p5 + p6 − 2 p4).
enum class PeakEstimate {
    // The ratio estimate.
    Ratio,
    // p1 unless both bends exceed the mark threshold; the ratio estimate, mirrored where the
    // bends disagree in sign.
    SignTested,
    // p1 while both bends stay within the mark threshold; the ratio estimate, mirrored where
    // they leave it in opposite directions.
    CaseTested,
    // As CaseTested with the estimate p4 (p2 + p3) / (p5 + p6), a zero sum taken as 1.
    CaseTestedSum,
};

struct PeakRule {
    PeakEstimate estimate = PeakEstimate::Ratio;
    // Whether an estimate within the change threshold keeps the value; else the value always
    // moves toward the closest estimate.
    bool kept = false;
    // The directions of a green site: row and column, then the diagonal and the anti-diagonal.
    int greenDirections = 2;
    int changeThreshold = 100;
    int markThreshold = 100;
    float damping = 0.8f;
    int minimum = 1;
    int maximum = 0x3FFF;
};

// A row of count sites spacing samples apart (1 or 2). The value plane is read at the site and
// at ± valueSteps[i] for each direction i, the other colour at the site and at ± otherSteps[i].
// marks (or, without them, the write plane's values) at the same sites decide what recomputes.
struct PeakSites {
    const uint16_t* value = nullptr;
    const uint16_t* other = nullptr;
    uint16_t* write = nullptr;
    const uint16_t* marks = nullptr;
    int markLimit = 0;
    std::ptrdiff_t valueSteps[4] = {};
    std::ptrdiff_t otherSteps[4] = {};
    int directions = 2;
    int spacing = 1;
    int count = 0;
};

// How a class of 033's line estimates green at its red and blue sites.
struct GreenRule {
    // 037's estimate (every sample lifted by 128, the centre pair counted twice, the result
    // clamped to minimum … maximum), else 030's single-precision one.
    bool lifted = false;
    // The four-neighbour mean where the row and column sums lie within the threshold (033's
    // steps), else the estimates at every site (014's).
    bool flatMean = true;
    int threshold = 100;
    int minimum = 1;
    int maximum = 0x3FFF;
};

// The green estimates of the rule at count red or blue samples p, p + 2, ... of a mosaic of cols
// columns into rowEstimate[0], [2], ... and columnEstimate[0], [2], ...: along the row and the
// column as the class's KruemmungsInterpolation, stored to 16 bits, or the mean. The index of the
// last site with estimates of its own and, there, the column estimate before it was stored; -1
// when every site took the mean. Only where PeakRowsRun() holds.
int GreenEstimateRow(const GreenRule& rule, const uint16_t* p, std::ptrdiff_t cols, uint16_t* rowEstimate,
                     uint16_t* columnEstimate, int count, int& lastColumn);
// Whether the row form runs: the processor has it and the kernel form in use asks for it.
bool PeakRowsRun() noexcept;
// The row's new values into the write plane (only where PeakRowsRun() holds).
void PeakRow(const PeakRule& rule, const PeakSites& sites);

} // namespace gravimund::demosaic
