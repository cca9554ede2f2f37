#pragma once
// Cluster correction of four-shot scan images held as three full-size 16-bit planes (a first
// colour, green, a third colour; one row stride). A defective sensor pixel spoils the 2 x 2 block
// of the plane of its colour, so a cluster becomes pending marks in three per-plane masks. The
// marks are filled from the outside in, pass after pass: first from candidates that borrow the
// local ratio to another plane (guided), then from the plane alone; each pixel takes its best
// candidate, and the number of candidates a one-sided pass demands is relaxed from 3 down to 0
// when nothing moves. Offsets: int 0 row, int 1 column. Planes of different sizes, a missing
// plane or map are not corrected; masks that cannot be had raise the integer 2. One run at a
// time; the object owns neither planes nor map.
#include <cstdint>
#include <memory>

#include "imaging/base/CI2Matrix.h"
#include "imaging/defects/CBlemishPixel.h"

class RGBBlemishClusterKorrektur000 {
public:
    RGBBlemishClusterKorrektur000() = default;
    RGBBlemishClusterKorrektur000(const RGBBlemishClusterKorrektur000&) = delete;
    RGBBlemishClusterKorrektur000& operator=(const RGBBlemishClusterKorrektur000&) = delete;
    virtual ~RGBBlemishClusterKorrektur000() = default;

    virtual int ParameterInitUndCheck();
    // Every cluster of the map in order. Returns 0.
    virtual int Korrektur(CI2Matrix* firstPlane, CI2Matrix* greenPlane, CI2Matrix* thirdPlane, CBlemishPixel1* map);
    // 1, or -1 when the cluster lies outside the correctable area.
    virtual int ClusterdefektKorrektur(int index);
    // One pass over X's pending marks; the guided forms ask guide Y, then guide Z, wherever the
    // guide itself is usable at the pixel. Return 0.
    virtual int BlemishIterationFarbeBeidseitig(std::uint8_t* maskX, std::uint8_t* maskY, std::uint8_t* maskZ,
                                                std::uint16_t* planeX, std::uint16_t* planeY, std::uint16_t* planeZ);
    virtual int BlemishIterationFarbeEinseitig(std::uint8_t* maskX, std::uint8_t* maskY, std::uint8_t* maskZ,
                                               std::uint16_t* planeX, std::uint16_t* planeY, std::uint16_t* planeZ);
    virtual int BlemishIterationEinseitig(std::uint8_t* maskX, std::uint16_t* planeX);
    virtual int BlemishIterationBeidseitig(std::uint8_t* maskX, std::uint16_t* planeX);
    // Append the usable candidates of the pixel at the given mask byte and sample; return the
    // candidate count.
    virtual int KandidatenFarbeEinseitig(std::uint8_t* maskX, std::uint8_t* maskY, std::uint16_t* x, std::uint16_t* y);
    virtual int KandidatenFarbeBeidseitig(std::uint8_t* maskX, std::uint8_t* maskY, std::uint16_t* x,
                                          std::uint16_t* y);
    virtual int KandidatenEinseitig(std::uint8_t* maskX, std::uint16_t* x);
    virtual int KandidatenBeidseitig(std::uint8_t* maskX, std::uint16_t* x);
    // Pixels corrected in the pass become usable; returns the marks still pending (0 at once
    // for a count of 0).
    virtual int UpdateMarkierung(int pending, std::uint8_t* mask);
    // One direction's candidate into last quality and last value: 0 when usable, else non-zero.
    virtual int FarbExtrapolation(std::uint8_t* maskX, std::uint8_t* maskY, int maskStep, std::uint16_t* x,
                                  std::uint16_t* y, int imageStep);
    virtual int FarbInterpolation(std::uint8_t* maskX, std::uint8_t* maskY, int maskStep, std::uint16_t* x,
                                  std::uint16_t* y, int imageStep);
    virtual int Extrapolation(std::uint8_t* maskX, int maskStep, std::uint16_t* x, int imageStep);
    virtual int Interpolation(std::uint8_t* maskX, int maskStep, std::uint16_t* x, int imageStep);
    // The value of the candidate of smallest quality, the earliest on ties.
    virtual int BesterKandidat();
    // Int 0 row offset, int 1 column offset; the doubles are not read. Return 1.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);

    // The masks of one cluster with its blocks marked: 0, or -1 (masks null) outside the
    // correctable area.
    int InitMatrizen(int index);

    CBlemishPixel1* map = nullptr;
    CI2Matrix* firstPlane = nullptr;
    CI2Matrix* greenPlane = nullptr;
    CI2Matrix* thirdPlane = nullptr;
    std::uint16_t* greenSample = nullptr;
    std::uint16_t* firstSample = nullptr;
    std::uint16_t* thirdSample = nullptr;
    int rows = 0;
    int columns = 0;
    int lastRow = -1;
    int lastColumn = -1;
    int twoRows = 0;
    int threeRows = 0;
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
    int boxSize = 0;
    int maskRowLength = 0;
    int maskRows = 0;
    int maskSize = 0;
    int remaining = 0;
    int firstCount = 0;
    int greenCount = 0;
    int thirdCount = 0;
    // 0 usable, 1 pending, 2 corrected in the current pass; four bytes of margin all round.
    std::unique_ptr<std::uint8_t[]> firstMask;
    std::unique_ptr<std::uint8_t[]> greenMask;
    std::unique_ptr<std::uint8_t[]> thirdMask;
    int candidateCount = 0;
    int candidateRequirement = 3;
    // The one-sided guided collector with two guides finds at most 16.
    int candidateQualities[16] = {};
    int candidateValues[16] = {};
    int lastQuality = 0;
    int lastValue = 0;
    int lowerLimit = 1;
    int upperLimit = 16383;
    // (column parity) + 2 x (row parity) of the first plane's positions; the caller sets it.
    int patternCode = 0;

private:
    enum class Seiten { Beide, Eine };
    // One pass of X's marks; guides null for the unguided forms.
    void Pass(std::uint8_t* maskX, std::uint8_t* maskY, std::uint8_t* maskZ, std::uint16_t* planeX,
              std::uint16_t* planeY, std::uint16_t* planeZ, Seiten sides);
    // Offset of the image pixel under mask position (maskRow, maskColumn).
    std::ptrdiff_t ImageOffset(int maskRow, int maskColumn) const;
    void Append();
    void Recount();
    // Runs the pass of each plane with pending marks (first, green, third), then recounts.
    template <class PassOf>
    void Sweep(PassOf pass);
    void ReleaseMasks();
};
