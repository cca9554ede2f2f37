#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vyk::lumbrix {

// The assembly buffer of a multi-shot readout: rows × (row length × bytes per sample) bytes.
struct MultiShotBuffer {
    std::span<std::uint8_t> bytes;
    std::int32_t rowLength = 0;
    std::int32_t rows = 0;
    std::int32_t bytesPerSample = 1;
};

// The four Bayer channel means (0 even row even column, 1 even row odd column, 2 odd row even
// column, 3 odd row odd column) of each of the five phases.
using PhaseMeans = std::array<std::array<double, 4>, 5>;

// The buffer slot of a five-phase piece: 4 − phase index, with the index taken modulo 5 so that
// every index (it starts at −1 and runs on past 4) names a slot of the buffer.
std::int32_t FivePhaseSlot(std::int32_t phaseIndex);

// Mode 1 row-pair interleave, 2 five-block interleave, 3 five-phase assembly (into `slot`),
// any other a plain copy. Without the interleave flag every mode copies. A piece shorter than
// the assembly needs fills what it holds; nothing is read or written outside the two spans.
void AssembleShot(std::int32_t mode, bool interleave, std::span<const std::uint8_t> piece, std::int32_t slot,
                  const MultiShotBuffer& buffer);

// Per channel sum × 4 / (row length × rows) over 8-bit samples; 0 for an empty piece.
std::array<double, 4> PhaseChannelMeans(std::span<const std::uint8_t> piece, std::int32_t rowLength, std::int32_t rows);

// Scales each phase's channels to the largest mean of the five (row r belongs to phase r mod 5;
// odd phases see the Bayer rows the other way round); results truncated and limited to 254.
// A phase with a mean of 0 keeps its factor 1.
void EqualizePhases(std::span<std::uint8_t> buffer, std::int32_t width, std::int32_t height, const PhaseMeans& means);

}  // namespace vyk::lumbrix
