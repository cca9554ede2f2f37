/*
 * Smooths colour planes or a Bayer mosaic by copying samples into a work image, running diffusion
 * steps on it and writing them back. Diffuse is the shared core, alternating between two work
 * images so that whole iterations end in the first. ProcessRGB feeds it full planes, ProcessBayer
 * half-size site images and, unless the sites are separate, one packed green image. Settings must
 * be in place before a process call, because tables, green layout and clip value come from the
 * members then.
 */
#include "imaging/filters/ADProcessing001.h"

#include <algorithm>

#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/filters/TImageAlgorithms001.h"

namespace {

// Negative sizes get past this check, which is why both process methods clamp rows and columns at
// zero before converting them to unsigned.
bool HasData(const CI2Matrix* plane)
{
    return plane != nullptr && plane->data != nullptr;
}

// Moves samples between a mosaic and a work image: at(row, col) names the mosaic sample of
// work-image sample (row, col).
template <typename At>
void Gather(TImage& image, At at)
{
    for (unsigned y = 0; y < image.GetHeight(); ++y) {
        unsigned short* row = image.GetLinePtr(0, static_cast<int>(y));
        for (unsigned x = 0; x < image.GetWidth(); ++x) {
            row[x] = *at(y, x);
        }
    }
}

// Needs the same index function as the Gather before it, or the filtered samples land on other
// sites.
template <typename At>
void Scatter(const TImage& image, At at)
{
    for (unsigned y = 0; y < image.GetHeight(); ++y) {
        const unsigned short* row = image.GetLinePtr(0, static_cast<int>(y));
        for (unsigned x = 0; x < image.GetWidth(); ++x) {
            *at(y, x) = row[x];
        }
    }
}

}  // namespace

ADProcessing001::~ADProcessing001() = default;

int ADProcessing001::GetMaxSendCount(int, CI2Matrix*)
{
    return 3 * iterations_;
}

// Nothing is range-checked: a non-null ints needs at least 27 elements, a non-null doubles at
// least 5. A null array leaves its settings as they were.
int ADProcessing001::SetParameter(int* ints, double* doubles)
{
    if (ints != nullptr) {
        iterations_ = ints[21];
        doubleForm_ = ints[22];
        coarseReach_ = ints[23];
        int24_ = ints[24];
        tableForm_ = ints[25];
        separateSites_ = ints[26];
    }
    if (doubles != nullptr) {
        step_ = doubles[3];
        limit_ = doubles[4];
    }
    return 0;
}

int ADProcessing001::GetParameter(int* ints, double* doubles)
{
    if (ints != nullptr) {
        ints[21] = iterations_;
        ints[22] = doubleForm_;
        ints[23] = coarseReach_;
        ints[24] = int24_;
        ints[25] = tableForm_;
        ints[26] = separateSites_;
    }
    if (doubles != nullptr) {
        doubles[3] = step_;
        doubles[4] = limit_;
    }
    return 0;
}

// A null region selects phase 0. The phase decides both which cells ProcessBayer treats as green
// and which fine green step Diffuse calls. The maximum also affects ProcessRGB, whose double form
// clips to it.
int ADProcessing001::SetBayerMode(CBereich_Offset* region, int maximum)
{
    maximum_ = maximum;
    greenPhase_ = region != nullptr && (region->bayerOffset == 1 || region->bayerOffset == 2) ? 1 : 0;
    return 0;
}

// A thrown 1 means the callback stopped the run, a returned 1 that the planes were unusable;
// callers have to handle both.
void ADProcessing001::Report(int done, int total) const
{
    if (progress_ != nullptr && progress_(done, total) != 0) {
        throw 1;
    }
}

// The eight-neighbour table takes coarseReach_ + 1, the distance Diffuse passes to the coarse
// step; the two must change together.
void ADProcessing001::BuildTables(double scale)
{
    InitADLUT(&diagonalTable_, step_, limit_, TNBDiagonal, 1, scale);
    InitADLUT(&eightTable_, step_, limit_, TNBEight, coarseReach_ + 1, scale);
}

// The coarse step reads a and writes b, the fine step reads b and writes a, so b is scratch. done
// is a reference because the count runs on across the planes or sites of one call.
void ADProcessing001::Diffuse(TImage& a, TImage& b, Lattice lattice, int& done, int total)
{
    // A reach of 2 gives distance 3, which in a site image spans 6 mosaic pixels, since its
    // neighbours lie two pixels apart.
    const unsigned coarse = static_cast<unsigned>(coarseReach_ + 1);
    const double s = step_;
    const double l = limit_;
    const bool variantOne = greenPhase_ == 0;
    if (DoubleForm()) {
        a.Short2Double();
    }
    for (int k = 0; k < iterations_; ++k) {
        if (DoubleForm()) {
            switch (lattice) {
            case Lattice::Plane:
                ADDenoiseStep_8NDouble(&a, &b, s, l, coarse);
                ADDenoiseStep_42NDouble(&b, &a, s, l, 1);
                break;
            case Lattice::Site:
                ADDenoiseStep_8NRBDouble(&a, &b, s, l, coarse);
                ADDenoiseStep_42NRBDouble(&b, &a, s, l, 1);
                break;
            case Lattice::Green:
                ADDenoiseStep_8NGDouble(&a, &b, s, l, coarse);
                (variantOne ? ADDenoiseStep_4NGDouble1 : ADDenoiseStep_4NGDouble2)(&b, &a, s, l);
                break;
            }
        } else if (TableForm()) {
            switch (lattice) {
            case Lattice::Plane:
                ADDenoiseStep_8NOptStepLUT(&a, &b, s, &eightTable_, coarse);
                ADDenoiseStep_42NOptStepLUT(&b, &a, s, &diagonalTable_, 1);
                break;
            case Lattice::Site:
                ADDenoiseStep_8NRBOptStepLUT(&a, &b, s, &eightTable_, coarse);
                ADDenoiseStep_42NRBOptStepLUT(&b, &a, s, &diagonalTable_, 1);
                break;
            case Lattice::Green:
                ADDenoiseStep_8NGOptStepLUT(&a, &b, s, &eightTable_, coarse);
                (variantOne ? ADDenoiseStep_42NGOptStep1LUT : ADDenoiseStep_42NGOptStep2LUT)(&b, &a, s, &diagonalTable_);
                break;
            }
        } else {
            switch (lattice) {
            case Lattice::Plane:
                ADDenoiseStep_8NOptStep(&a, &b, s, l, coarse);
                ADDenoiseStep_42NOptStep(&b, &a, s, l, 1);
                break;
            case Lattice::Site:
                ADDenoiseStep_8NRBOptStep(&a, &b, s, l, coarse);
                ADDenoiseStep_42NRBOptStep(&b, &a, s, l, 1);
                break;
            case Lattice::Green:
                ADDenoiseStep_8NGOptStep(&a, &b, s, l, coarse);
                (variantOne ? ADDenoiseStep_42NGOptStep1 : ADDenoiseStep_42NGOptStep2)(&b, &a, s, l);
                break;
            }
        }
        Report(done++, total);
    }
    if (DoubleForm()) {
        // The clamp keeps the cast from wrapping: a maximum of 70000 becomes 65535 and not 4464.
        a.Double2Short(static_cast<unsigned short>(std::clamp(maximum_, 0, 65535)));
    }
}

int ADProcessing001::ProcessRGB(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, Progress progress)
{
    if (!HasData(red) || !HasData(green) || !HasData(blue)) {
        return 1;
    }
    for (const CI2Matrix* plane : {green, blue}) {
        if (plane->rows != red->rows || plane->cols != red->cols) {
            return 1;
        }
    }
    progress_ = progress;
    const int total = 3 * iterations_;
    Report(0, total);
    const unsigned cols = static_cast<unsigned>(std::max(red->cols, 0));
    const unsigned rows = static_cast<unsigned>(std::max(red->rows, 0));
    TImage& a = images_[0];
    TImage& b = images_[1];
    a.SetImageParams(cols, rows, cols, 1, true);
    b.SetImageParams(cols, rows, cols, 1, true);
    if (TableForm()) {
        BuildTables(1.0);
    }
    int done = 0;
    // Each plane is written back before the next starts, so a stop during green leaves red
    // filtered and the other two untouched.
    for (CI2Matrix* plane : {red, green, blue}) {
        a.CopyFrom(plane->data);
        Diffuse(a, b, Lattice::Plane, done, total);
        for (unsigned y = 0; y < rows; ++y) {
            std::copy(a.GetLinePtr(0, static_cast<int>(y)), a.GetLinePtr(0, static_cast<int>(y)) + cols,
                      plane->data + static_cast<std::ptrdiff_t>(y) * cols);
        }
    }
    return 0;
}

int ADProcessing001::ProcessBayer(CI2Matrix* mosaic, Progress progress)
{
    if (!HasData(mosaic)) {
        return 1;
    }
    progress_ = progress;
    // Rounds down to whole 2 x 2 cells: 101 columns become 100, while the stride stays 101 so that
    // row addresses remain right.
    const int cols = std::max(mosaic->cols, 0) & ~1;
    const int rows = std::max(mosaic->rows, 0) & ~1;
    const int stride = mosaic->cols;
    uint16_t* data = mosaic->data;
    // (row, column) of the sites inside the 2 x 2 cell: two red/blue sites, then the greens.
    const int sites[2][4][2] = {{{0, 0}, {1, 1}, {0, 1}, {1, 0}}, {{1, 0}, {0, 1}, {0, 0}, {1, 1}}};
    const auto& order = sites[greenPhase_ == 1 ? 1 : 0];
    const bool separate = separateSites_ == 1;
    const int total = (separate ? 4 : 3) * iterations_;
    Report(0, total);
    if (TableForm()) {
        BuildTables(2.0);
    }

    TImage& a = images_[2];
    TImage& b = images_[3];
    const unsigned siteCols = static_cast<unsigned>(cols / 2);
    const unsigned siteRows = static_cast<unsigned>(rows / 2);
    a.SetImageParams(siteCols, siteRows, siteCols, 1, true);
    b.SetImageParams(siteCols, siteRows, siteCols, 1, true);
    int done = 0;
    for (int s = 0; s < (separate ? 4 : 2); ++s) {
        const int oy = order[s][0];
        const int ox = order[s][1];
        // For site (1, 0), sample (3, 5) is mosaic row 7, column 10.
        const auto at = [&](unsigned y, unsigned x) {
            return data + static_cast<std::ptrdiff_t>(2 * y + oy) * stride + 2 * x + ox;
        };
        Gather(a, at);
        Diffuse(a, b, Lattice::Site, done, total);
        Scatter(a, at);
    }
    if (separate) {
        return 0;
    }

    // Packed row k: the greens of mosaic rows 2k and 2k + 1 in column order.
    TImage& ga = images_[4];
    TImage& gb = images_[5];
    ga.SetImageParams(static_cast<unsigned>(cols), siteRows, static_cast<unsigned>(cols), 1, true);
    gb.SetImageParams(static_cast<unsigned>(cols), siteRows, static_cast<unsigned>(cols), 1, true);
    // Column parity of the green in a cell's upper row, 1 for phase 0 and 0 for phase 1. In phase
    // 0, packed row 3 takes column 4 from mosaic row 7 and column 5 from row 6.
    const int upperParity = order[2][0] == 0 ? order[2][1] : order[3][1];
    const auto green = [&](unsigned k, unsigned x) {
        const int row = 2 * static_cast<int>(k) + (static_cast<int>(x & 1) == upperParity ? 0 : 1);
        return data + static_cast<std::ptrdiff_t>(row) * stride + x;
    };
    Gather(ga, green);
    // The site runs used tables of scale 2.0; the diagonal table is refilled at 1.0 only after the
    // last of them, while the eight-neighbour table keeps 2.0.
    if (TableForm()) {
        InitADLUT(&diagonalTable_, step_, limit_, TNBDiagonal, 1, 1.0);
    }
    Diffuse(ga, gb, Lattice::Green, done, total);
    Scatter(ga, green);
    return 0;
}
