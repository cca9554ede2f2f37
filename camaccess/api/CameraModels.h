#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vyk::lumbrix {

// One row of the built-in camera-model table, found by its key (vendor, model code).
struct CameraModelRow {
    const char* modelName;
    std::uint32_t vendor;
    std::uint32_t modelCode;
    const char* bitstreamName;
    std::uint32_t classCode;
    std::uint32_t colourCode;
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t bitDepth;
    std::uint16_t secondWidth;
    std::uint16_t secondHeight;
};

// The parts of a 64-bit camera id: vendor in the top 24 bits, model code in the next 24,
// the unit in the low 16.
inline std::uint32_t IdVendor(std::uint32_t idHi) { return idHi >> 8; }
inline std::uint32_t IdModel(std::uint32_t idLo, std::uint32_t idHi) { return ((idHi & 0xFF) << 16) | (idLo >> 16); }

std::span<const CameraModelRow> CameraModelTable();
// The first row with the key, or null.
const CameraModelRow* FindModelRowByKey(std::uint32_t vendor, std::uint32_t modelCode);
// Camera class of a row's class code: 2 -> 1, 18 -> 2, 34 -> 3, 50 -> 4, 3 -> 5, others 0.
std::int32_t CameraClassOf(std::uint32_t classCode);
// Camera type (0: not supported) and whether the type uses 14 bits per sample.
struct CameraType {
    std::int32_t type;
    bool fourteenBits;
};
CameraType CameraTypeOf(std::uint32_t vendor, std::uint32_t modelCode);

// A mapping target of a universal board: the mapped id and the two display texts.
struct UniversalTarget {
    std::uint32_t idLo;
    std::uint32_t idHi;
    std::uint32_t vendor;
    std::uint32_t modelCode;
    const char* maker;
    const char* model;
};
// 8 when the id's key is not in the table, else 0; *universal tells whether it is a board.
std::int32_t IsUniversalCamera(std::uint32_t idLo, std::uint32_t idHi, bool* universal);
// The targets of a universal board in row order (empty for any other id).
std::vector<UniversalTarget> UniversalTargets(std::uint32_t idLo, std::uint32_t idHi);
// The target a mapping index picks: the first for a negative index, the last for one beyond
// the list. `targets` is not empty.
const UniversalTarget& PickUniversalTarget(const std::vector<UniversalTarget>& targets, std::int32_t mappingIndex);
// Whether the key table pairs `key` with the target's vendor and model code.
bool UniversalKeyMatches(std::int32_t key, std::uint32_t vendor, std::uint32_t modelCode);
// The model row of an id (universal boards through the target the mapping index picks), or
// null: the result is then 8.
const CameraModelRow* FindCameraModelRow(std::uint32_t idLo, std::uint32_t idHi, std::int32_t mappingIndex);

}  // namespace vyk::lumbrix
