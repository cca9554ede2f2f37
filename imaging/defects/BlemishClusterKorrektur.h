#pragma once
// Cluster corrections of a 16-bit raw image or Bayer mosaic. BlemishClusterKorrektur3 fills each
// cluster from the outside in: in repeated passes every defective pixel with four usable samples
// in a row in at least one of eight directions is extrapolated from them (level two steps back
// plus the damped gradient of its own colour), and the pixels corrected in a pass become usable
// for the next. BlemishClusterGlaettung2 then replaces the cluster's pixels whose contrast is
// still high in every direction by the mean of their two same-colour neighbours along the
// smoothest one, all from the image as it was before. A cluster needs four samples of margin on
// every side. Offsets: int 0 row, int 1 column. Buffers that cannot be had raise the integer 2.
// One run at a time; the objects own neither image nor map.
#include <cstdint>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/CBlemishPixel.h"

namespace gravimund::defects {

// The members both cluster classes share: image and map of the run, the image's size, the
// offsets, the margins, the map's clusters and the current cluster's box in image coordinates.
class ClusterKorrekturBasis {
public:
    CBlemishPixel1* map = nullptr;
    CI2Matrix* image = nullptr;
    std::uint16_t* first = nullptr;
    std::uint16_t* boxOrigin = nullptr;
    std::uint16_t* rowCursor = nullptr;
    std::uint16_t* sampleCursor = nullptr;
    int rows = 0;
    int columns = 0;
    int twoRows = 0;
    int rowOffset = 0;
    int columnOffset = 0;
    int verticalMargin = 4;
    int horizontalMargin = 4;
    int clusterCount = 0;
    ClusterDefektVektor* clusterVector = nullptr;
    int boxColumn = 0;
    int boxRow = 0;
    int boxWidth = 0;
    int boxHeight = 0;

protected:
    // Stores image and map and takes size, margins, first sample and clusters from them.
    void TakeRun(CI2Matrix* image, CBlemishPixel1* map);
    // The shifted box of the cluster at index when it lies in the correctable area (four
    // samples of margin on every side): its mask, else null.
    const unsigned char* TakeBox(int index);
};

}  // namespace gravimund::defects

class BlemishClusterKorrektur3 : public gravimund::defects::ClusterKorrekturBasis {
public:
    BlemishClusterKorrektur3() = default;
    BlemishClusterKorrektur3(const BlemishClusterKorrektur3&) = default;
    BlemishClusterKorrektur3& operator=(const BlemishClusterKorrektur3&) = default;
    virtual ~BlemishClusterKorrektur3() = default;

    // Every cluster of the map in order. 1, or 0 (nothing done) without image, samples or map.
    int Korrektur(CI2Matrix* image, CBlemishPixel1* map);
    int ParameterInitUndCheck();
    // 1, or -1 when the cluster lies outside the correctable area.
    int ClusterdefektKorrektur(int index);
    // Sets up the working mask and row counts of one cluster: 1, or -1 (both released).
    int InitMatrizen(int index);
    // One pass over the box. Returns 1.
    int BlemishIteration();
    // The pixels corrected in the pass become usable. Returns 1.
    int UpdateMarkierung();
    // 1 when the pixel was corrected, 0 when no direction is usable or they disagree too much.
    int Korrektur2(std::uint16_t* sample, std::uint8_t* mask);
    // 1 with the direction's level, gradient and colour term, 0 when it is blocked.
    int KorrekturInRichtung2(std::uint16_t* sample, std::uint8_t* mask, int imageStep, int maskStep, int& level,
                             int& gradient, int& colour);
    // (b wa + a wb) / (wa + wb), or a when both weights are 0.
    int GewichtetesMittel(int a, int b, int wa, int wb);
    int ExitMatrizen();
    int InitPointerBlm();
    int UpdatePointerZeilenanfangBlm();
    int UpdatePointerZeilenende();
    int UpdatePointerPixel();
    // Int 0 row offset, int 1 column offset, int 2 start threshold, double 0 damping. Return 1.
    int SetParameter(int* ints, double* doubles);
    int GetParameter(int* ints, double* doubles);

    int maskRowLength = 0;
    int maskRows = 0;
    int maskSize = 0;
    // 0 usable, 1 still to correct, 2 corrected in the current pass; four zero bytes of margin.
    std::vector<std::uint8_t> workingMask;
    std::vector<int> rowCounts;
    int remaining = 0;
    std::uint8_t* maskRowCursor = nullptr;
    std::uint8_t* maskRowsEnd = nullptr;
    std::uint8_t* maskCursor = nullptr;
    std::uint8_t* maskRowEnd = nullptr;
    int* countCursor = nullptr;
    int lowerLimit = 0;
    int upperLimit = 16383;
    double extrapolationFactor = 1.0;
    double damping = 0.5;
    int threshold = 800;
};

class BlemishClusterGlaettung2 : public gravimund::defects::ClusterKorrekturBasis {
public:
    BlemishClusterGlaettung2() = default;
    BlemishClusterGlaettung2(const BlemishClusterGlaettung2&) = default;
    BlemishClusterGlaettung2& operator=(const BlemishClusterGlaettung2&) = default;
    virtual ~BlemishClusterGlaettung2() = default;

    // Smooths every cluster of the map. 1, or 0 (nothing done) without image, samples or map.
    int Glaettung(CI2Matrix* image, CBlemishPixel1* map);
    int ParameterInitUndCheck();
    // 1, or -1 when the cluster lies outside the correctable area.
    int ClusterdefektGlaettung(int index);
    // Copies the image's box into the result box: 1, or -1 (no result box).
    int InitMatrizen(int index);
    int BlemishGlaettung();
    // Copies the whole result box back into the image and releases it.
    int ExitMatrizen();
    // The smallest contrast over row, column and both diagonals, with its value. Returns 1.
    int PixelFarbKontrast2(std::uint16_t* sample, int& contrast, int& value);
    int PixelFarbKontrastLine2(std::uint16_t* sample, int step, int& contrast, int& value);
    int InitPointer();
    int UpdatePointerZeilenanfang();
    int UpdatePointerZeilenende();
    int UpdatePointerPixel();
    // Int 0 row offset, int 1 column offset, int 3 contrast threshold. Return 1.
    int SetParameter(int* ints, double* doubles);
    int GetParameter(int* ints, double* doubles);

    int boxSize = 0;
    const unsigned char* clusterMask = nullptr;
    // The box's samples as 16-bit words (they reach 65535).
    std::vector<std::uint16_t> resultBox;
    const unsigned char* maskCursor = nullptr;
    std::uint16_t* resultCursor = nullptr;
    int contrastThreshold = 400;
};
