#pragma once

#include "Toolkit/Common/TKMemory.h"
#include "imaging/base/SimdDispatch.h"

#include <cstdint>

namespace vyk::lumbrix {

// Keeps the brightness of a series of Bayer shots at that of the first: each later shot's four
// channels are scaled to the first shot's channel sums through lookup tables in place. The block
// this class holds keeps one table per channel (65536 16-bit entries for shots above 8 bits,
// 256 bytes for the others), side by side, so that one pass serves all four channels.
class ChannelGainMatcher : public TKMemory {
public:
    // Starts a series of width × height shots of 1 to 16 bits; other depths leave the matcher
    // without a table, so that Apply changes nothing.
    void Init(std::int32_t width, std::int32_t height, std::int32_t bits);
    // The first shot after Init becomes the reference; later ones are raised or lowered to it.
    void Apply(void* plane);
    // The same in the given form: the plain one through the tables, the AVX2 one (shots above 8
    // bits) computing the tables' entries instead of reading them.
    void Apply(void* plane, gravimund::simd::Form form);

    std::int32_t ShotsApplied() const { return m_nShotsApplied; }

private:
    std::uint32_t TableEntries() const { return m_nEntryWidth == 2 ? 65536u : 256u; }
    void* Table(std::int32_t channel);
    void BuildTable(std::int32_t channel, double factor);

    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    std::int32_t m_nBits = 0;
    std::int32_t m_nEntryWidth = 0;
    std::int32_t m_nShotsApplied = 0;
    double m_referenceSums[4] = {};
};

}  // namespace vyk::lumbrix
