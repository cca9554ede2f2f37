/*
 * Marks moire rather than removing it. At the red and then the blue site of a cell, four green
 * curvatures become fuzzy classes, the pattern table turns class pairs into two weights, and these
 * are added into the red and blue outputs. The parameter check must come first, since it builds
 * the fuzzy sets and the table. Classification hands its result over in moireWeight and
 * secondWeight, so the marking call has to follow it before the next site is classified.
 */
#include "imaging/filters/RGBMoireFilter001.h"

#include <algorithm>
#include <cstring>

#include "imaging/base/CI2Matrix.h"

namespace {

// A pattern table position from the classes (horizontal, vertical, diagonal, anti-diagonal).
constexpr int At(int h, int v, int d, int a) { return (4 * h + v) * 16 + 4 * d + a; }

}  // namespace

RGBMoireFilter001::RGBMoireFilter001()
{
    passCount = 1;
    // Curvatures read and marks write one sample beyond the cell, which the border makes room for;
    // being even, it keeps the cells starting on red sites.
    shrink[0] = 2;
}

RGBMoireFilter001::RGBMoireFilter001(const RGBMoireFilter001& other) = default;
RGBMoireFilter001& RGBMoireFilter001::operator=(const RGBMoireFilter001& other) = default;
RGBMoireFilter001::~RGBMoireFilter001() = default;

int RGBMoireFilter001::ParameterInitUndCheck()
{
    if (const int code = RGBMoireFilter000::ParameterInitUndCheck(); code != 0)
        return code;
    orthogonalSet.Init(orthogonalInner, orthogonalOuter, 0, 128, 256);
    diagonalSet.Init(diagonalInner, diagonalOuter, 0, 128, 256);
    // Combinations not listed below stay 0 and add to neither weight. At(2, 0, 1, 1), for example,
    // is 8 × 16 + 5 = 133.
    std::fill(std::begin(pattern), std::end(pattern), 0);
    for (const int at : {At(2, 0, 1, 1), At(0, 2, 1, 1)})
        pattern[at] = kMoire;
    for (const int at : {At(0, 0, 2, 0), At(0, 2, 0, 0), At(2, 0, 0, 0), At(0, 0, 0, 2), At(2, 2, 0, 2),
                         At(2, 2, 2, 0), At(0, 2, 2, 2), At(2, 0, 2, 2)})
        pattern[at] = kSecond;
    return 0;
}

int RGBMoireFilter001::Korrektur(CBereich_Offset* r, CI2Matrix* rIn, CI2Matrix* gIn, CI2Matrix* bIn,
                                 CI2Matrix* rOut, CI2Matrix* gOut, CI2Matrix* bOut)
{
    if (const int code = RGBMoireFilter000::Korrektur(r, rIn, gIn, bIn, rOut, gOut, bOut); code != 0)
        return code;
    CopyMatrix(greenIn, greenOut);
    // PixelKorrektur adds to what it finds, so both planes have to start at 0.
    for (CI2Matrix* plane : {redOut, blueOut})
        std::memset(plane->data, 0, static_cast<size_t>(plane->rows) * plane->cols * sizeof(uint16_t));
    Walk([this] {
        GruenAufRotKorrektur();
        GruenAufBlauKorrektur();
    });
    return 0;
}

int RGBMoireFilter001::GruenAufBlauKorrektur()
{
    PixelKlassifizierung(greenIn->data + cellIn + inCols + 1);
    return PixelKorrektur(cellOut + outCols + 1);
}

int RGBMoireFilter001::GruenAufRotKorrektur()
{
    PixelKlassifizierung(greenIn->data + cellIn);
    return PixelKorrektur(cellOut);
}

int RGBMoireFilter001::FarbOutIniAufBayermaske()
{
    for (const auto& [in, out] : {std::pair{cellIn, cellOut}, std::pair{cellIn + 1, cellOut + 1},
                                 std::pair{cellIn + inCols, cellOut + outCols},
                                 std::pair{cellIn + inCols + 1, cellOut + outCols + 1}})
        greenOut->data[out] = greenIn->data[in];
    for (const ptrdiff_t out : {cellOut + 1, cellOut + outCols}) {
        redOut->data[out] = 0;
        blueOut->data[out] = 0;
    }
    return 1;
}

int RGBMoireFilter001::GruenKruemmung(const uint16_t* centre, int k)
{
    // Positive in a valley, negative on a peak: neighbours 100 and 105 around 90 give 102 − 90 =
    // 12.
    return ((centre[-k] + centre[k]) >> 1) - centre[0];
}

int RGBMoireFilter001::InRange(int curvature) { return std::clamp(curvature, -kSetSize, kSetSize - 1); }

int RGBMoireFilter001::PixelKlassifizierung(const uint16_t* green)
{
    const int c = inCols;
    orthogonal.Clear();
    // Horizontal goes in before vertical, and below diagonal before anti-diagonal, the order in
    // which At builds its index.
    orthogonal.InitKlassifizierung(Fuzzy(orthogonalSet, GruenKruemmung(green, 1)));
    orthogonal.AddKlassifizierung(Fuzzy(orthogonalSet, GruenKruemmung(green, c)));
    diagonal.Clear();
    diagonal.InitKlassifizierung(Fuzzy(diagonalSet, GruenKruemmung(green, c + 1)));
    diagonal.AddKlassifizierung(Fuzzy(diagonalSet, GruenKruemmung(green, c - 1)));
    moireWeight = 0;
    secondWeight = 0;
    for (int o = 0; o < orthogonal.termCount; ++o) {
        for (int d = 0; d < diagonal.termCount; ++d) {
            // Two full weights of 128 give 128 again; 64 and 96 give 6144 >> 7 = 48.
            const int weight = (orthogonal.termWeight[o] * diagonal.termWeight[d]) >> 7;
            const int kind = pattern[orthogonal.termClass[o] * 16 + diagonal.termClass[d]];
            if (kind == kMoire)
                moireWeight += weight;
            else if (kind == kSecond)
                secondWeight += weight;
        }
    }
    return 1;
}

int RGBMoireFilter001::PixelKorrektur(ptrdiff_t out)
{
    const ptrdiff_t c = outCols;
    for (const auto& [plane, weight] : {std::pair{blueOut, secondWeight}, std::pair{redOut, moireWeight}}) {
        uint16_t* site = plane->data + out;
        // The diagonal neighbours of a red site are blue sites and the reverse, so the marks of
        // five sites can add up here: at most 4 × 128 + 4 × 128 = 1024. Green sites stay 0.
        site[0] = static_cast<uint16_t>(site[0] + 4 * weight);
        for (const ptrdiff_t d : {-c - 1, -c + 1, c - 1, c + 1})
            site[d] = static_cast<uint16_t>(site[d] + weight);
    }
    return 1;
}

int RGBMoireFilter001::SetParameter(int* ints, double*)
{
    // Without an array the limits stay as they are, and the answer is still 1.
    if (ints == nullptr)
        return 1;
    orthogonalInner = ints[0];
    orthogonalOuter = ints[1];
    diagonalInner = ints[2];
    diagonalOuter = ints[3];
    return 1;
}

int RGBMoireFilter001::GetParameter(int* ints, double*)
{
    if (ints == nullptr)
        return 1;
    ints[0] = orthogonalInner;
    ints[1] = orthogonalOuter;
    ints[2] = diagonalInner;
    ints[3] = diagonalOuter;
    return 1;
}
