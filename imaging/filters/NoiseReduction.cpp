/*
 * Runs a chain of noise filters over one 16-bit plane or three. Both ProzessFilter forms gather
 * their buffers in arrays and hand RunSequence a callable that starts the filter step. RunSequence
 * takes the step codes from the record, loads the parameter block of each code into the step, runs
 * the algorithm and feeds the result back as the next input. The step object is shared state: its
 * parameters and its FilterCode must both be set before each NoiseFilter call.
 */
#include "imaging/filters/NoiseReduction.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "imaging/base/CBereich.h"
#include "imaging/base/ProzessPrm.h"
#include "imaging/facade/CCAP_NoiseFilter.h"

namespace {

constexpr int kBlockInts = 50;
constexpr int kBlockDoubles = 20;
constexpr int kStepCountAt = 100;

// The step codes the record holds: n from integer 100, then the codes that follow it inside the
// vector, those outside 0-19 left out.
std::vector<int> StepCodes(const ProzessPrm* record)
{
    std::vector<int> codes;
    // The count itself sits at integer 100, so a vector of 100 integers or fewer holds no
    // sequence.
    if (record == nullptr || record->iPrm == nullptr || record->iPrmLen <= kStepCountAt)
        return codes;
    // With 103 integers two codes can follow the count, so a count of 5 is cut to 2. A negative
    // count leaves the loop unentered and the list empty.
    const int available = record->iPrmLen - kStepCountAt - 1;
    const int count = std::min(record->iPrm[kStepCountAt], available);
    for (int i = 0; i < count; ++i) {
        const int code = record->iPrm[kStepCountAt + 1 + i];
        if (code >= 0 && code <= 19)
            codes.push_back(code);
    }
    return codes;
}

}  // namespace

// The pointer is kept as it is, so the step must outlive this object and its copies, which share
// it.
NoiseReduction::NoiseReduction(CCAP_NoiseFilter* step) : step_(step) {}

NoiseReduction::~NoiseReduction() = default;

bool NoiseReduction::HasStep() const { return step_ != nullptr && step_->Facade() != nullptr; }

int NoiseReduction::UpdateCCAPParameterFromVektoren(int block, int intCount, int doubleCount, int* ints,
                                                    double* doubles)
{
    // The minimum lengths cover both blocks: from 120 integers and 40 doubles, block 1 still gets
    // 70 and 20.
    if (intCount < 120)
        return -1;
    if (doubleCount < 40)
        return -2;
    if (block != 0 && block != 1)
        return -3;
    if (step_ != nullptr)
        step_->UpdateParameterFromVektoren(intCount - block * kBlockInts, doubleCount - block * kBlockDoubles,
                                           ints + block * kBlockInts, doubles + block * kBlockDoubles);
    return 0;
}

namespace {

// Runs the record's steps over the planes: filter(inputs, outputs) per step, the outputs copied
// into the inputs between steps; without a step the inputs are copied to the outputs.
template <std::size_t N, class Filter>
void RunSequence(NoiseReduction& sequence, ProzessPrm* record, int width, int height, unsigned short* (&in)[N],
                 unsigned short* (&out)[N], bool haveStep, Filter filter)
{
    if (width <= 0 || height <= 0 || std::ranges::count(in, nullptr) + std::ranges::count(out, nullptr) > 0)
        return;
    const std::size_t samples = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // An empty list without a usable step also keeps the callable, which dereferences the step,
    // from being called.
    const std::vector<int> codes = haveStep ? StepCodes(record) : std::vector<int>{};
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const int code = codes[i];
        // Code 13, for example, loads block 1 and runs algorithms[3], which is 6009 by default.
        sequence.UpdateCCAPParameterFromVektoren(code > 9 ? 1 : 0, record->iPrmLen, record->dPrmLen, record->iPrm,
                                                 record->dPrm);
        filter(sequence.algorithms[code % 10]);
        // After the last step nothing is copied back, so the result stays in the outputs.
        if (i + 1 < codes.size())
            for (std::size_t p = 0; p < N; ++p)
                std::copy_n(out[p], samples, in[p]);
    }
    // This also covers a record whose codes were all out of range.
    if (codes.empty())
        for (std::size_t p = 0; p < N; ++p)
            std::copy_n(in[p], samples, out[p]);
}

}  // namespace

int NoiseReduction::ProzessFilter(ProzessPrm* record, int width, int height, unsigned short* in,
                                  unsigned short* out, double*)
{
    unsigned short* inputs[1] = {in};
    unsigned short* outputs[1] = {out};
    CBereich_Offset region;
    region.Init2(0, 0, width - 1, height - 1, 0);
    RunSequence(*this, record, width, height, inputs, outputs, HasStep(), [&](int algorithm) {
        step_->FilterCode = algorithm;
        step_->NoiseFilter(width, height, in, &region, out, nullptr);
    });
    return 0;
}

int NoiseReduction::ProzessFilter(ProzessPrm* record, int width, int height, unsigned short* inRed,
                                  unsigned short* inGreen, unsigned short* inBlue, unsigned short* outRed,
                                  unsigned short* outGreen, unsigned short* outBlue, double*)
{
    unsigned short* inputs[3] = {inRed, inGreen, inBlue};
    unsigned short* outputs[3] = {outRed, outGreen, outBlue};
    CBereich_Offset region;
    // The region's last row and column are inclusive, hence the minus one.
    region.Init2(0, 0, width - 1, height - 1, 0);
    RunSequence(*this, record, width, height, inputs, outputs, HasStep(), [&](int algorithm) {
        step_->FilterCode = algorithm;
        step_->NoiseFilter(width, height, inRed, inGreen, inBlue, &region, outRed, outGreen, outBlue, nullptr);
    });
    return 0;
}
