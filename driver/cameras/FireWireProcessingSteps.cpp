/*
 * Writes the ordered, zero-terminated list of processing steps for a frame. The acquisition code
 * selects one of two pipelines, and both append through a StepWriter, so the order of the calls is
 * the order of the list. MatrixData and ShadingData must be set beforehand, because whether they
 * are null decides steps. The colour factors must be filled beforehand too, since the colour
 * pipeline can replace them for type 17.
 */
#include "driver/cameras/FireWireProcessingSteps.h"

#include "driver/cameras/FireWireModeTable.h"

#include <initializer_list>
#include <utility>

namespace vyk::driver {

namespace {

// The step codes of the camera access library used here.
constexpr int32_t kRawLinear = 1;
constexpr int32_t kShading = 3;
constexpr int32_t kDefects = 5;
constexpr int32_t kInterpolateFast = 7;
constexpr int32_t kInterpolateSmooth = 8;
constexpr int32_t kWhiteCorrection = 10;
constexpr int32_t kMatrix = 15;
constexpr int32_t kHighMatrix = 33;
constexpr int32_t kTransfer219 = 34;
constexpr int32_t kDorvaRaw = 38;

using Range = std::pair<int32_t, int32_t>;

// Both ends of a range are included.
bool in(int32_t v, std::initializer_list<Range> ranges)
{
    for (const auto& [low, high] : ranges) {
        if (v >= low && v <= high) {
            return true;
        }
    }
    return false;
}

// Code 0 is accepted, and a mode without a translation also carries code 0, so this test does not
// catch a missing row.
bool colourPipeline(int32_t code)
{
    return in(code, {{0, 4}, {275, 276}, {290, 292}, {294, 295}, {312, 313}, {512, 512}});
}

bool directPipeline(int32_t code) { return in(code, {{257, 258}, {273, 274}, {277, 278}}); }

class StepWriter {
public:
    explicit StepWriter(LumxProcessingParameters& proc) : proc_(proc) {}
    // The last slot is kept for the terminating 0.
    void operator()(int32_t code)
    {
        // Steps beyond the limit are dropped without notice, while End still finds its slot.
        if (count_ + 1 < LUMX_MAX_STEPS) {
            proc_.LumxStepList[count_++] = code;
        }
    }
    void End() { proc_.LumxStepList[count_] = 0; }

private:
    LumxProcessingParameters& proc_;
    int count_ = 0;
};

void colourSteps(const ProcessingStepInputs& p, bool matrix, bool high, LumxProcessingParameters& proc, StepWriter& s)
{
    const int32_t m = p.modeRow;
    if (m == 0 || m == 11) {
        if (p.defects) {
            s(kDefects);
        }
    } else {
        // Shading data puts the shading step on any row reaching here. Without it only the listed
        // rows get the linear step; 13, 18 and 19 get neither.
        if (proc.ShadingData) {
            s(kShading);
        } else if (in(m, {{1, 10}, {12, 12}, {14, 17}, {20, 26}, {44, 47}, {49, 55}, {134, 134}, {138, 138}})) {
            s(kRawLinear);
        }
        if (p.defects) {
            s(kDefects);
        }
        const auto interpolated = [&] {
            // A code with a non-zero high half applies its matrix before interpolation; the low
            // form follows after it, further down.
            if (high && matrix) {
                s(kHighMatrix);
            }
            s(ColorInterpolationSteps(p.interpolation));
        };
        if (in(m, {{1, 3}, {5, 10}, {12, 17}, {20, 26}, {44, 47}, {49, 50}, {53, 55}, {134, 134}, {138, 138}})) {
            interpolated();
        } else if (m == 4) {
            // Row 4 ignores the interpolation index.
            s(kInterpolateSmooth);
        } else if (in(m, {{18, 19}, {135, 137}, {139, 139}})) {
            s(ColorInterpolationSteps(p.interpolation));
            if (p.whiteBalance) {
                if (p.type == 17) {
                    // Gains {1.0, 1.5, 2.0, 1.2} give factors 1.5, (1.2 + 1.0) / 2 = 1.1 and 2.0.
                    proc.ColorFactors[0] = p.gains[1];
                    proc.ColorFactors[1] = (p.gains[3] + p.gains[0]) / 2;
                    proc.ColorFactors[2] = p.gains[2];
                }
                s(kWhiteCorrection);
            }
        } else if (m == 51 || m == 52) {
            if (high && matrix) {
                s(kHighMatrix);
            }
            // Index 2 would map to 30 but becomes 7 on these rows; index 3 still gives 31.
            s(p.interpolation == 2 || p.interpolation > 5 ? kInterpolateFast : ColorInterpolationSteps(p.interpolation));
        }
        // Rows 18 and 19 got no high matrix step above, so they take the plain one here even for a
        // high code.
        if (matrix && ((!high && in(m, {{1, 10}, {12, 26}, {44, 47}, {49, 55}, {134, 139}})) ||
                       (high && (m == 18 || m == 19)))) {
            s(kMatrix);
        }
    }
    // The type tails follow every row, the raw row 0 included.
    const bool dorva = p.dorvaStep >= 1 && p.dorvaStep <= 3;
    if (p.type == 17) {
        if (matrix && (((m == 134 || m == 138) && !high) || in(m, {{135, 137}, {139, 139}})) &&
            (p.colorCode & 0xFFFF) != 0) {
            s(kMatrix);
        }
        if (dorva) {
            // Steps 1 to 3 become 41 to 43 here, and 35 to 37 for type 18 below.
            s(m == 0 ? kDorvaRaw : 40 + p.dorvaStep);
        }
    } else if (p.type == 18 && (m == 0 || in(m, {{140, 147}})) && dorva) {
        s(m == 0 ? kDorvaRaw : 34 + p.dorvaStep);
    }
}

void directSteps(const ProcessingStepInputs& p, bool matrix, LumxProcessingParameters& proc, StepWriter& s)
{
    const int32_t m = p.modeRow;
    const uint32_t e = p.colorCode;
    if (in(m, {{1, 10}, {12, 26}})) {
        s(proc.ShadingData ? kShading : kRawLinear);
        if (p.defects) {
            s(kDefects);
        }
        // With a matrix, code 0x00000001 gives 7, 15, while 0x00020001 skips this step and gives
        // 33, 7.
        if ((e & 0xFFFF0000u) == 0) {
            s(kInterpolateFast);
        }
        // This pipeline tests the bits 12-27 of the code, not its high half.
        if (matrix && (e & 0xFFFF) != 0) {
            s((e & 0x0FFFF000u) != 0 ? kHighMatrix : kMatrix);
        }
        if ((e & 0x0FFFF000u) != 0) {
            s(kInterpolateFast);
        }
    } else if ((m == 29 || m == 30) && proc.ShadingData && p.rowShading) {
        s(kShading);
    }
}

}  // namespace

void BuildProcessingSteps(const ProcessingStepInputs& in, LumxProcessingParameters& proc)
{
    const bool colour = colourPipeline(in.acquisitionCode);
    // Returns before End, so an unknown code leaves the caller's step list as it was, including
    // steps from earlier use.
    if (!colour && !directPipeline(in.acquisitionCode)) {
        return;
    }
    const bool matrix = proc.MatrixData != nullptr;
    const bool high = (in.colorCode & 0xFFFF0000u) != 0;
    StepWriter s(proc);
    if (colour) {
        colourSteps(in, matrix, high, proc, s);
    } else {
        directSteps(in, matrix, proc, s);
    }
    if (in.transfer219) {
        s(kTransfer219);
    }
    s.End();
}

}  // namespace vyk::driver
