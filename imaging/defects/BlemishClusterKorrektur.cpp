/*
 * Fills or smooths defect clusters directly in a 16-bit image, one cluster at a time. Both classes
 * take size, first sample and cluster list from image and map through TakeRun; TakeBox turns a
 * cluster index into the box members that the pixel loops share through cursors. Filling keeps its
 * progress in a private mask and writes straight into the image, while smoothing reads the image
 * and collects its values in a result box that is copied back at the end. InitMatrizen must
 * succeed before the pass methods run, and ExitMatrizen ends each cluster.
 */
#include "imaging/defects/BlemishClusterKorrektur.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "imaging/defects/KorrekturHilfen.h"

namespace {

// A zeroed buffer of n elements; one that cannot be had raises 2.
template <class T>
void Zeroed(std::vector<T>& buffer, std::size_t n)
{
    try {
        buffer.assign(n, T{});
    } catch (const std::bad_alloc&) {
        throw 2;
    }
}

template <class T>
void Release(std::vector<T>& buffer)
{
    std::vector<T>().swap(buffer);
}

}  // namespace

namespace gravimund::defects {

void ClusterKorrekturBasis::TakeRun(CI2Matrix* newImage, CBlemishPixel1* newMap)
{
    image = newImage;
    map = newMap;
    verticalMargin = 4;
    horizontalMargin = 4;
    rows = image->rows;
    columns = image->cols;
    twoRows = 2 * columns;
    first = image->data;
    clusterVector = &map->clusterDefects;
    clusterCount = GueltigeAnzahl(*clusterVector, map->clusterCount);
}

const unsigned char* ClusterKorrekturBasis::TakeBox(int index)
{
    // An index past the cluster count, or a call before a run was taken, ends in null instead of a
    // read outside the vector.
    if (clusterVector == nullptr || first == nullptr || index < 0 || index >= clusterCount)
        return nullptr;
    const ClusterDefekt& cluster = (*clusterVector)[index];
    // The offsets are subtracted: with columnOffset 10 a cluster at column 50 starts at image
    // column 40.
    boxColumn = cluster.firstColumn - columnOffset;
    boxRow = cluster.firstRow - rowOffset;
    boxWidth = cluster.width;
    boxHeight = cluster.height;
    // The margin is needed because the pixel steps read outside the box without a bounds check, up
    // to four samples away when filling and two when smoothing.
    if (cluster.mask == nullptr ||
        !BoxWithinMargins(boxRow, boxColumn, boxHeight, boxWidth, rows, columns, verticalMargin, horizontalMargin))
        return nullptr;
    boxOrigin = first + static_cast<std::ptrdiff_t>(boxRow) * columns + boxColumn;
    return cluster.mask.get();
}

}  // namespace gravimund::defects

// ---- filling

int BlemishClusterKorrektur3::Korrektur(CI2Matrix* newImage, CBlemishPixel1* newMap)
{
    if (!gravimund::defects::Korrigierbar(newImage, newMap))
        return 0;
    TakeRun(newImage, newMap);
    damping = 0.5;
    for (int i = 0; i < clusterCount; ++i)
        ClusterdefektKorrektur(i);
    return 1;
}

int BlemishClusterKorrektur3::ParameterInitUndCheck()
{
    // Takes up the image and map already stored in the members, so that single clusters can then
    // be treated by index; returns 1 even when they cannot be used.
    if (gravimund::defects::Korrigierbar(image, map))
        TakeRun(image, map);
    return 1;
}

int BlemishClusterKorrektur3::InitMatrizen(int index)
{
    const unsigned char* mask = TakeBox(index);
    if (mask == nullptr) {
        ExitMatrizen();
        return -1;
    }
    // Four bytes on each side let the direction test step off the box. They stay 0, so samples
    // around the box count as usable. A box 3 wide and 2 high gives 10 rows of 11 bytes.
    maskRowLength = boxWidth + 8;
    maskRows = boxHeight + 8;
    maskSize = maskRowLength * maskRows;
    Zeroed(workingMask, static_cast<std::size_t>(maskSize));
    Zeroed(rowCounts, static_cast<std::size_t>(boxHeight));
    remaining = 0;
    for (int r = 0; r < boxHeight; ++r) {
        std::uint8_t* target = &workingMask[static_cast<std::size_t>(r + 4) * maskRowLength + 4];
        const unsigned char* source = mask + static_cast<std::ptrdiff_t>(r) * boxWidth;
        for (int c = 0; c < boxWidth; ++c) {
            target[c] = source[c] == 1 ? 1 : 0;
            rowCounts[static_cast<std::size_t>(r)] += target[c];
        }
        remaining += rowCounts[static_cast<std::size_t>(r)];
    }
    extrapolationFactor = 1.0;
    return 1;
}

int BlemishClusterKorrektur3::ExitMatrizen()
{
    Release(workingMask);
    Release(rowCounts);
    maskRowCursor = maskRowsEnd = maskCursor = maskRowEnd = nullptr;
    countCursor = nullptr;
    return 1;
}

int BlemishClusterKorrektur3::ClusterdefektKorrektur(int index)
{
    if (InitMatrizen(index) == -1)
        return -1;
    threshold = 800;
    // A pass that corrects nothing raises the threshold by 1000, so pixels held back by steep
    // gradients get through in the end. The leftmost open pixel of a row has four usable samples
    // to its left, so a direction is always free and the loop ends. It stops one pass after the
    // last correction, when remaining is 0 before and after.
    for (;;) {
        const int before = remaining;
        BlemishIteration();
        // With damping 0.5 the gradient counts fully in the first pass, by half in the second and
        // by a quarter in the third, so deep pixels stay closer to the level they start from.
        extrapolationFactor *= damping;
        UpdateMarkierung();
        if (remaining == before) {
            threshold += 1000;
            if (remaining == 0)
                break;
        }
    }
    ExitMatrizen();
    return 1;
}

int BlemishClusterKorrektur3::InitPointerBlm()
{
    rowCursor = boxOrigin;
    maskRowCursor = workingMask.data() + 4 * static_cast<std::ptrdiff_t>(maskRowLength) + 4;
    maskRowsEnd = maskRowCursor + static_cast<std::ptrdiff_t>(boxHeight) * maskRowLength;
    countCursor = rowCounts.data();
    return 1;
}

int BlemishClusterKorrektur3::UpdatePointerZeilenanfangBlm()
{
    sampleCursor = rowCursor;
    maskCursor = maskRowCursor;
    maskRowEnd = maskRowCursor + boxWidth;
    return 1;
}

int BlemishClusterKorrektur3::UpdatePointerZeilenende()
{
    rowCursor += columns;
    maskRowCursor += maskRowLength;
    ++countCursor;
    return 1;
}

int BlemishClusterKorrektur3::UpdatePointerPixel()
{
    ++sampleCursor;
    ++maskCursor;
    return 1;
}

int BlemishClusterKorrektur3::BlemishIteration()
{
    remaining = 0;
    for (InitPointerBlm(); maskRowCursor < maskRowsEnd; UpdatePointerZeilenende()) {
        if (*countCursor > 0) {
            for (UpdatePointerZeilenanfangBlm(); maskCursor < maskRowEnd; UpdatePointerPixel()) {
                // Bit 0 is clear in a 2, so pixels done in this pass are passed over. A 2 still
                // blocks a direction, so values filled in this pass do not feed others before
                // UpdateMarkierung, and the result does not depend on the scan order.
                if ((*maskCursor & 1) != 0 && Korrektur2(sampleCursor, maskCursor) == 1)
                    --*countCursor;
            }
        }
        remaining += *countCursor;
    }
    return 1;
}

int BlemishClusterKorrektur3::UpdateMarkierung()
{
    for (std::uint8_t& m : workingMask)
        if (m == 2)
            m = 0;
    return 1;
}

int BlemishClusterKorrektur3::KorrekturInRichtung2(std::uint16_t* p, std::uint8_t* m, int s, int ms, int& level,
                                                   int& gradient, int& colour)
{
    for (int k = 1; k <= 4; ++k)
        if (m[-k * static_cast<std::ptrdiff_t>(ms)] != 0)
            return 0;
    const auto P = [&](int k) { return static_cast<int>(p[k * static_cast<std::ptrdiff_t>(s)]); };
    // Samples an even number of steps away have the pixel's own colour. With P(-4) to P(-1) being
    // 100, 210, 120, 220, the level is 120, the gradient 20 and the colour term 20 - 10 = 10.
    level = P(-2);
    gradient = P(-2) - P(-4);
    colour = (P(-2) - P(-4)) - (P(-1) - P(-3));
    return 1;
}

int BlemishClusterKorrektur3::GewichtetesMittel(int a, int b, int wa, int wb)
{
    const long long sum = static_cast<long long>(wa) + wb;
    if (sum == 0)
        return a;
    // Each value is multiplied by the other one's weight, in 64 bits against overflow: a = 100, b
    // = 200, wa = 10, wb = 30 give (2000 + 3000) / 40 = 125.
    return static_cast<int>((static_cast<long long>(b) * wa + static_cast<long long>(a) * wb) / sum);
}

int BlemishClusterKorrektur3::Korrektur2(std::uint16_t* p, std::uint8_t* m)
{
    const int W = columns;
    const int MW = maskRowLength;
    // Each pair is the same move in the image and in the mask, whose rows differ in length; a
    // mismatch would test other pixels than those read.
    const int steps[8][2] = {{1, 1},           {-1, -1},          {W, MW},          {-W, -MW},
                             {W - 1, MW - 1}, {-W - 1, -MW - 1}, {1 - W, 1 - MW}, {W + 1, MW + 1}};
    bool any = false;
    int V = 0, G = 0, C = 0;
    for (const auto& step : steps) {
        int v = 0, g = 0, c = 0;
        if (KorrekturInRichtung2(p, m, step[0], step[1], v, g, c) == 0)
            continue;
        if (!any) {
            V = v;
            G = g;
            C = c;
            any = true;
            continue;
        }
        // The new terms weighted by the running colour term and the running ones by the new.
        const int running = std::abs(C);
        // Both weights are taken before C changes, so V, G and C are blended alike. The direction
        // with the smaller colour term gets the larger share.
        const int fresh = std::abs(c);
        V = GewichtetesMittel(V, v, running, fresh);
        G = GewichtetesMittel(G, g, running, fresh);
        C = GewichtetesMittel(C, c, running, fresh);
    }
    // A pixel refused here keeps its 1 and is tried again in the next pass. The colour term is
    // held to half the threshold, 400 at a threshold of 800.
    if (!any || std::abs(G) >= threshold || std::abs(C) >= threshold / 2)
        return 0;
    const double extrapolated = static_cast<double>(G) * extrapolationFactor;
    // The gradient's share is cut toward zero: V = 1000, G = 45 and a factor of 0.5 give 1022.
    const long long value = static_cast<long long>(V) + static_cast<long long>(extrapolated);
    *p = static_cast<std::uint16_t>(gravimund::defects::Begrenzt(value, lowerLimit, upperLimit));
    *m = 2;
    return 1;
}

int BlemishClusterKorrektur3::SetParameter(int* ints, double* doubles)
{
    if (ints != nullptr) {
        gravimund::defects::SetOffsets(*this, ints);
        threshold = ints[2];
    }
    if (doubles != nullptr)
        damping = doubles[0];
    return 1;
}

int BlemishClusterKorrektur3::GetParameter(int* ints, double* doubles)
{
    if (ints != nullptr) {
        gravimund::defects::GetOffsets(*this, ints);
        ints[2] = threshold;
    }
    if (doubles != nullptr)
        doubles[0] = damping;
    return 1;
}

// ---- smoothing

int BlemishClusterGlaettung2::Glaettung(CI2Matrix* newImage, CBlemishPixel1* newMap)
{
    if (!gravimund::defects::Korrigierbar(newImage, newMap))
        return 0;
    TakeRun(newImage, newMap);
    contrastThreshold = 400;
    for (int i = 0; i < clusterCount; ++i)
        if (InitMatrizen(i) == 1) {
            BlemishGlaettung();
            ExitMatrizen();
        }
    return 1;
}

int BlemishClusterGlaettung2::ParameterInitUndCheck()
{
    if (gravimund::defects::Korrigierbar(image, map))
        TakeRun(image, map);
    return 1;
}

int BlemishClusterGlaettung2::ClusterdefektGlaettung(int index)
{
    if (InitMatrizen(index) == -1)
        return -1;
    BlemishGlaettung();
    ExitMatrizen();
    return 1;
}

int BlemishClusterGlaettung2::InitMatrizen(int index)
{
    clusterMask = TakeBox(index);
    if (clusterMask == nullptr) {
        Release(resultBox);
        return -1;
    }
    boxSize = boxWidth * boxHeight;
    Zeroed(resultBox, static_cast<std::size_t>(boxSize));
    // Starting from a copy lets pixels that are not smoothed go back unchanged.
    for (int r = 0; r < boxHeight; ++r)
        std::copy_n(boxOrigin + static_cast<std::ptrdiff_t>(r) * columns, boxWidth,
                    resultBox.begin() + static_cast<std::ptrdiff_t>(r) * boxWidth);
    return 1;
}

int BlemishClusterGlaettung2::ExitMatrizen()
{
    // After a release the empty resultBox no longer matches a positive boxSize, so a further call
    // writes nothing into the image.
    if (resultBox.size() == static_cast<std::size_t>(boxSize) && boxSize > 0)
        for (int r = 0; r < boxHeight; ++r)
            std::copy_n(resultBox.begin() + static_cast<std::ptrdiff_t>(r) * boxWidth, boxWidth,
                        boxOrigin + static_cast<std::ptrdiff_t>(r) * columns);
    Release(resultBox);
    maskCursor = nullptr;
    resultCursor = nullptr;
    return 1;
}

int BlemishClusterGlaettung2::InitPointer()
{
    rowCursor = boxOrigin;
    maskCursor = clusterMask;
    resultCursor = resultBox.data();
    return 1;
}

int BlemishClusterGlaettung2::UpdatePointerZeilenanfang()
{
    sampleCursor = rowCursor;
    return 1;
}

int BlemishClusterGlaettung2::UpdatePointerZeilenende()
{
    rowCursor += columns;
    return 1;
}

int BlemishClusterGlaettung2::UpdatePointerPixel()
{
    ++sampleCursor;
    ++maskCursor;
    ++resultCursor;
    return 1;
}

int BlemishClusterGlaettung2::BlemishGlaettung()
{
    InitPointer();
    // Only rowCursor needs a row step: mask and result hold the box without padding, so their
    // cursors simply run on. The pixel step sits in the loop header, so skipped pixels advance
    // them too.
    for (int r = 0; r < boxHeight; ++r, UpdatePointerZeilenende()) {
        UpdatePointerZeilenanfang();
        for (int c = 0; c < boxWidth; ++c, UpdatePointerPixel()) {
            if (*maskCursor != 1)
                continue;
            int contrast = 0;
            int value = 0;
            PixelFarbKontrast2(sampleCursor, contrast, value);
            if (contrast > contrastThreshold)
                *resultCursor = static_cast<std::uint16_t>(value);
        }
    }
    return 1;
}

int BlemishClusterGlaettung2::PixelFarbKontrastLine2(std::uint16_t* p, int step, int& contrast, int& value)
{
    const auto P = [&](int k) { return static_cast<int>(p[k * static_cast<std::ptrdiff_t>(step)]); };
    contrast = std::abs(P(-1) - P(0)) + std::abs(P(0) + P(-1) - P(2) - P(-2));
    value = (P(-2) + P(2)) / 2;
    return 1;
}

int BlemishClusterGlaettung2::PixelFarbKontrast2(std::uint16_t* p, int& contrast, int& value)
{
    const int steps[4] = {1, columns, columns - 1, columns + 1};
    PixelFarbKontrastLine2(p, steps[0], contrast, value);
    for (int i = 1; i < 4; ++i) {
        int c = 0;
        int v = 0;
        PixelFarbKontrastLine2(p, steps[i], c, v);
        // Strictly smaller, so on a tie the earlier direction wins: row, column, then the
        // diagonals.
        if (c < contrast) {
            contrast = c;
            value = v;
        }
    }
    return 1;
}

int BlemishClusterGlaettung2::SetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        gravimund::defects::SetOffsets(*this, ints);
        contrastThreshold = ints[3];
    }
    return 1;
}

int BlemishClusterGlaettung2::GetParameter(int* ints, double*)
{
    if (ints != nullptr) {
        gravimund::defects::GetOffsets(*this, ints);
        ints[3] = contrastThreshold;
    }
    return 1;
}
