#include "imaging/defects/RGBBlemishClusterKorrektur.h"

#include <cstdlib>

#include "imaging/defects/ClusterMaske.h"
#include "imaging/defects/KorrekturHilfen.h"

namespace {

// Directions as (rows, columns) of one step.
struct Schritt {
    int r;
    int c;
};

constexpr Schritt kBeidseitig[] = {{1, 0}, {1, -1}, {0, 1}, {1, 1}};
// The samples lie on the positive side of each step, so the eight cover all neighbours.
constexpr Schritt kEinseitig[] = {{-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}};

// A divisor sample: 0 counts as 1.
float Teiler(std::uint16_t v) { return v == 0 ? 1.0f : static_cast<float>(v); }

}  // namespace

int RGBBlemishClusterKorrektur000::Korrektur(CI2Matrix* first, CI2Matrix* green, CI2Matrix* third,
                                             CBlemishPixel1* newMap)
{
    if (!gravimund::defects::TakePlanes(*this, first, green, third, newMap))
        return 0;
    ParameterInitUndCheck();
    for (int i = 0; i < clusterCount; ++i)
        ClusterdefektKorrektur(i);
    return 0;
}

int RGBBlemishClusterKorrektur000::ParameterInitUndCheck()
{
    verticalMargin = 4;
    horizontalMargin = 4;
    gravimund::defects::TakePlaneSize(*this);
    greenSample = greenPlane->data;
    firstSample = firstPlane->data;
    thirdSample = thirdPlane->data;
    clusterVector = &map->clusterDefects;
    clusterCount = gravimund::defects::GueltigeAnzahl(*clusterVector, map->clusterCount);
    candidateRequirement = 3;
    return 0;
}

int RGBBlemishClusterKorrektur000::InitMatrizen(int index)
{
    ReleaseMasks();
    if (clusterVector == nullptr || index < 0 || index >= clusterCount)
        return -1;
    const ClusterDefekt& cluster = (*clusterVector)[index];
    boxColumn = cluster.firstColumn - columnOffset;
    boxRow = cluster.firstRow - rowOffset;
    boxWidth = cluster.width;
    boxHeight = cluster.height;
    if (cluster.mask == nullptr || !gravimund::defects::BoxWithinMargins(boxRow, boxColumn, boxHeight, boxWidth, rows,
                                                                          columns, verticalMargin, horizontalMargin))
        return -1;
    boxSize = boxWidth * boxHeight;
    maskRowLength = boxWidth + 8;
    maskRows = boxHeight + 8;
    maskSize = maskRowLength * maskRows;
    firstMask = gravimund::defects::NewMask(maskRows, maskRowLength, 0);
    greenMask = gravimund::defects::NewMask(maskRows, maskRowLength, 0);
    thirdMask = gravimund::defects::NewMask(maskRows, maskRowLength, 0);
    firstCount = greenCount = thirdCount = remaining = 0;
    for (int j = 0; j < boxHeight; ++j)
        for (int i = 0; i < boxWidth; ++i) {
            if (cluster.mask[static_cast<std::size_t>(j) * boxWidth + i] == 0)
                continue;
            const int plane = gravimund::defects::FourShotPlane(boxRow + j, boxColumn + i, patternCode);
            std::uint8_t* mask = plane == 0 ? firstMask.get() : plane == 1 ? greenMask.get() : thirdMask.get();
            int& count = plane == 0 ? firstCount : plane == 1 ? greenCount : thirdCount;
            std::uint8_t* block = mask + static_cast<std::ptrdiff_t>(4 + j) * maskRowLength + 4 + i;
            block[0] = block[1] = block[maskRowLength] = block[maskRowLength + 1] = 1;
            count += 4;
        }
    remaining = firstCount + greenCount + thirdCount;
    return 0;
}

void RGBBlemishClusterKorrektur000::ReleaseMasks()
{
    firstMask.reset();
    greenMask.reset();
    thirdMask.reset();
}

int RGBBlemishClusterKorrektur000::ClusterdefektKorrektur(int index)
{
    if (InitMatrizen(index) < 0)
        return -1;
    candidateRequirement = 3;
    std::uint8_t* const a = firstMask.get();
    std::uint8_t* const g = greenMask.get();
    std::uint8_t* const t = thirdMask.get();
    const auto guided = [&](auto pass) {
        Sweep([&](int plane) {
            if (plane == 0)
                (this->*pass)(a, g, t, firstSample, greenSample, thirdSample);
            else if (plane == 1)
                (this->*pass)(g, a, t, greenSample, firstSample, thirdSample);
            else
                (this->*pass)(t, a, g, thirdSample, firstSample, greenSample);
        });
    };
    const auto alone = [&](auto pass) {
        Sweep([&](int plane) {
            if (plane == 0)
                (this->*pass)(a, firstSample);
            else if (plane == 1)
                (this->*pass)(g, greenSample);
            else
                (this->*pass)(t, thirdSample);
        });
    };
    if (remaining > 0) {
        int before = 0;
        do {
            before = remaining;
            guided(&RGBBlemishClusterKorrektur000::BlemishIterationFarbeBeidseitig);
            if (remaining == before)
                guided(&RGBBlemishClusterKorrektur000::BlemishIterationFarbeEinseitig);
        } while (remaining < before);
    }
    while (remaining > 0) {
        const int before = remaining;
        alone(&RGBBlemishClusterKorrektur000::BlemishIterationBeidseitig);
        if (remaining == before)
            alone(&RGBBlemishClusterKorrektur000::BlemishIterationEinseitig);
        if (remaining == before && --candidateRequirement < 0)
            remaining = 0;
    }
    ReleaseMasks();
    return 1;
}

template <class PassOf>
void RGBBlemishClusterKorrektur000::Sweep(PassOf pass)
{
    if (firstCount > 0)
        pass(0);
    if (greenCount > 0)
        pass(1);
    if (thirdCount > 0)
        pass(2);
    Recount();
}

void RGBBlemishClusterKorrektur000::Recount()
{
    firstCount = UpdateMarkierung(firstCount, firstMask.get());
    greenCount = UpdateMarkierung(greenCount, greenMask.get());
    thirdCount = UpdateMarkierung(thirdCount, thirdMask.get());
    remaining = firstCount + greenCount + thirdCount;
}

std::ptrdiff_t RGBBlemishClusterKorrektur000::ImageOffset(int maskRow, int maskColumn) const
{
    return static_cast<std::ptrdiff_t>(boxRow + maskRow - 4) * columns + (boxColumn + maskColumn - 4);
}

void RGBBlemishClusterKorrektur000::Pass(std::uint8_t* maskX, std::uint8_t* maskY, std::uint8_t* maskZ,
                                         std::uint16_t* planeX, std::uint16_t* planeY, std::uint16_t* planeZ,
                                         Seiten sides)
{
    const bool guided = maskY != nullptr;
    for (int mr = 4; mr < maskRows; ++mr)
        for (int mc = 4; mc < maskRowLength; ++mc) {
            const std::ptrdiff_t m = static_cast<std::ptrdiff_t>(mr) * maskRowLength + mc;
            if (maskX[m] != 1)
                continue;
            const std::ptrdiff_t p = ImageOffset(mr, mc);
            candidateCount = 0;
            if (guided) {
                const auto collect = [&](std::uint8_t* maskGuide, std::uint16_t* guide) {
                    if (maskGuide[m] != 0)
                        return;
                    if (sides == Seiten::Beide)
                        KandidatenFarbeBeidseitig(maskX + m, maskGuide + m, planeX + p, guide + p);
                    else
                        KandidatenFarbeEinseitig(maskX + m, maskGuide + m, planeX + p, guide + p);
                };
                collect(maskY, planeY);
                collect(maskZ, planeZ);
            } else if (sides == Seiten::Beide) {
                KandidatenBeidseitig(maskX + m, planeX + p);
            } else {
                KandidatenEinseitig(maskX + m, planeX + p);
            }
            const bool enough = sides == Seiten::Beide ? candidateCount >= 1 : candidateCount > candidateRequirement;
            if (enough) {
                maskX[m] = 2;
                planeX[p] = static_cast<std::uint16_t>(BesterKandidat());
            }
        }
}

int RGBBlemishClusterKorrektur000::BlemishIterationFarbeBeidseitig(std::uint8_t* maskX, std::uint8_t* maskY,
                                                                   std::uint8_t* maskZ, std::uint16_t* planeX,
                                                                   std::uint16_t* planeY, std::uint16_t* planeZ)
{
    Pass(maskX, maskY, maskZ, planeX, planeY, planeZ, Seiten::Beide);
    return 0;
}

int RGBBlemishClusterKorrektur000::BlemishIterationFarbeEinseitig(std::uint8_t* maskX, std::uint8_t* maskY,
                                                                  std::uint8_t* maskZ, std::uint16_t* planeX,
                                                                  std::uint16_t* planeY, std::uint16_t* planeZ)
{
    Pass(maskX, maskY, maskZ, planeX, planeY, planeZ, Seiten::Eine);
    return 0;
}

int RGBBlemishClusterKorrektur000::BlemishIterationEinseitig(std::uint8_t* maskX, std::uint16_t* planeX)
{
    Pass(maskX, nullptr, nullptr, planeX, nullptr, nullptr, Seiten::Eine);
    return 0;
}

int RGBBlemishClusterKorrektur000::BlemishIterationBeidseitig(std::uint8_t* maskX, std::uint16_t* planeX)
{
    Pass(maskX, nullptr, nullptr, planeX, nullptr, nullptr, Seiten::Beide);
    return 0;
}

void RGBBlemishClusterKorrektur000::Append()
{
    if (candidateCount < 16) {
        candidateQualities[candidateCount] = lastQuality;
        candidateValues[candidateCount] = lastValue;
        ++candidateCount;
    }
}

int RGBBlemishClusterKorrektur000::KandidatenFarbeEinseitig(std::uint8_t* maskX, std::uint8_t* maskY,
                                                            std::uint16_t* x, std::uint16_t* y)
{
    for (const Schritt d : kEinseitig)
        if (FarbExtrapolation(maskX, maskY, d.r * maskRowLength + d.c, x, y, d.r * columns + d.c) == 0)
            Append();
    return candidateCount;
}

int RGBBlemishClusterKorrektur000::KandidatenFarbeBeidseitig(std::uint8_t* maskX, std::uint8_t* maskY,
                                                             std::uint16_t* x, std::uint16_t* y)
{
    for (const Schritt d : kBeidseitig)
        if (FarbInterpolation(maskX, maskY, d.r * maskRowLength + d.c, x, y, d.r * columns + d.c) == 0)
            Append();
    return candidateCount;
}

int RGBBlemishClusterKorrektur000::KandidatenEinseitig(std::uint8_t* maskX, std::uint16_t* x)
{
    for (const Schritt d : kEinseitig)
        if (Extrapolation(maskX, d.r * maskRowLength + d.c, x, d.r * columns + d.c) == 0)
            Append();
    return candidateCount;
}

int RGBBlemishClusterKorrektur000::KandidatenBeidseitig(std::uint8_t* maskX, std::uint16_t* x)
{
    for (const Schritt d : kBeidseitig)
        if (Interpolation(maskX, d.r * maskRowLength + d.c, x, d.r * columns + d.c) == 0)
            Append();
    return candidateCount;
}

int RGBBlemishClusterKorrektur000::UpdateMarkierung(int pending, std::uint8_t* mask)
{
    if (pending == 0)
        return 0;
    int count = 0;
    for (int mr = 4; mr < maskRows; ++mr)
        for (int mc = 4; mc < maskRowLength; ++mc) {
            std::uint8_t& b = mask[static_cast<std::ptrdiff_t>(mr) * maskRowLength + mc];
            if (b == 2)
                b = 0;
            else if (b == 1)
                ++count;
        }
    return count;
}

int RGBBlemishClusterKorrektur000::FarbExtrapolation(std::uint8_t* maskX, std::uint8_t* maskY, int m,
                                                     std::uint16_t* x, std::uint16_t* y, int s)
{
    if (maskX[m] != 0 || maskX[2 * m] != 0 || maskY[m] != 0 || maskY[2 * m] != 0)
        return 1;
    const float near = static_cast<float>(x[s]) / Teiler(y[s]);
    const float far = static_cast<float>(x[2 * s]) / Teiler(y[2 * s]);
    const float estimate = (2.0f * near - far) * static_cast<float>(y[0]);
    const int v = gravimund::defects::Begrenzt(gravimund::defects::Gekuerzt(estimate), lowerLimit, upperLimit);
    lastValue = v;
    lastQuality = std::abs(v - 2 * x[s] + x[2 * s]);
    return 0;
}

int RGBBlemishClusterKorrektur000::FarbInterpolation(std::uint8_t* maskX, std::uint8_t* maskY, int m,
                                                     std::uint16_t* x, std::uint16_t* y, int s)
{
    if (maskX[-m] != 0 || maskX[m] != 0 || maskY[-m] != 0 || maskY[m] != 0)
        return 1;
    const float after = static_cast<float>(x[s]) / Teiler(y[s]);
    const float before = static_cast<float>(x[-s]) / Teiler(y[-s]);
    const float estimate = (after + before) * static_cast<float>(y[0]) / 2.0f;
    const int v = gravimund::defects::Begrenzt(gravimund::defects::Gekuerzt(estimate), lowerLimit, upperLimit);
    lastValue = v;
    lastQuality = std::abs(x[s] + x[-s] - 2 * v) + std::abs(x[s] - x[-s]);
    return 0;
}

int RGBBlemishClusterKorrektur000::Extrapolation(std::uint8_t* maskX, int m, std::uint16_t* x, int s)
{
    if (maskX[m] != 0 || maskX[2 * m] != 0 || maskX[3 * m] != 0)
        return 1;
    const int v = gravimund::defects::Begrenzt(2 * x[s] - x[2 * s], lowerLimit, upperLimit);
    lastValue = v;
    lastQuality = std::abs(x[3 * s] + x[s] - 2 * x[2 * s]) + std::abs(x[2 * s] - x[s]);
    return 0;
}

int RGBBlemishClusterKorrektur000::Interpolation(std::uint8_t* maskX, int m, std::uint16_t* x, int s)
{
    if (maskX[-m] != 0 || maskX[m] != 0)
        return 1;
    const int v = gravimund::defects::Begrenzt((x[-s] + x[s]) / 2, lowerLimit, upperLimit);
    lastValue = v;
    lastQuality = std::abs(x[s] + x[-s] - 2 * v) + std::abs(x[s] - x[-s]);
    return 0;
}

int RGBBlemishClusterKorrektur000::BesterKandidat()
{
    int best = 0;
    for (int k = 1; k < candidateCount; ++k)
        if (candidateQualities[k] < candidateQualities[best])
            best = k;
    return candidateValues[best];
}

int RGBBlemishClusterKorrektur000::SetParameter(int* ints, double*)
{
    gravimund::defects::SetOffsets(*this, ints);
    return 1;
}

int RGBBlemishClusterKorrektur000::GetParameter(int* ints, double*)
{
    gravimund::defects::GetOffsets(*this, ints);
    return 1;
}
