#pragma once
// Kernel of the noise-adaptive temporal low-pass: blends each new frame with the reference (the
// filtered frames so far) pixel by pixel. The reference's weight falls linearly with the
// difference between reference and frame, measured against a noise threshold that grows with
// the square root of the grey value; a pixel whose difference reaches the threshold is moving
// and follows the frame. Variants 4 and 5 keep a per-pixel weight (the state image) that makes
// the blend a running mean over the frames in which the pixel stayed still.
//
// Settings are the ints of the low-pass block: 0 mode, 1 N (bit depth), 2 G (weights in 1/2^G),
// 3 A (strength), 4 T (threshold shift), 5 K (knee numerator), 6 P (knee and slope shift),
// 7 variant. Internal to the library.
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/base/SimdDispatch.h"

class CI2Matrix;
class DaempfungsLut000;

class RekursiverTiefpass {
public:
    static constexpr int kSettings = 8;

    RekursiverTiefpass();
    RekursiverTiefpass(const RekursiverTiefpass&) = delete;
    RekursiverTiefpass& operator=(const RekursiverTiefpass&) = delete;
    ~RekursiverTiefpass();

    // True when N, T, K, P, G and A keep every shift defined, every table index inside its
    // table and every product inside 32 bits.
    static bool Zulaessig(const int* settings);
    // Builds the threshold, slope, weight-sequence and damping tables from N, T, K, P and G;
    // the settings must be Zulaessig.
    void InitTabellen(const int* settings);
    // The state every pixel starts with, F[0] = W / 2.
    uint16_t StartZustand() const { return sequence[0]; }

    // One step: frame, reference and state are filtered in place as mode (settings int 0) and
    // variant say, with the strength A of settings int 3. Changes nothing when the sizes differ
    // or before the tables exist. Every form gives the same samples.
    void Step(const int* settings, int variant, CI2Matrix* frame, CI2Matrix* reference, CI2Matrix* state,
              gravimund::simd::Form form = gravimund::simd::BestForm()) const;

    int bits = 0;
    int thresholdShift = 0;
    int kneeNumerator = 0;
    int kneeShift = 0;
    int weightBits = 0;
    int slopeBits = 0;
    std::vector<int> threshold;
    std::vector<int> slope;
    // S and R of each grey value in one entry, S in the high half, for the vector form's gathers;
    // empty where either needs more than 16 bits.
    std::vector<int32_t> thresholdSlope;
    std::vector<uint16_t> sequence;
    // The weight sequence again in 32-bit entries, for the vector form's gathers.
    std::vector<int32_t> sequenceWide;
    std::unique_ptr<DaempfungsLut000> damping;
    const uint16_t* dampingTable = nullptr;
};
