#pragma once

#include <array>
#include <cstdint>
#include <span>

// The fixed tables both JPEG directions share: the standard quantisation and Huffman tables,
// the zigzag order and the scale factors of the fast integer DCT.
namespace jpeg {

// Position in natural (row-major) order of the k-th coefficient in zigzag order.
extern const std::array<std::uint8_t, 64> kZigzag;

// Base quantisation tables for luminance and chrominance, natural order.
extern const std::array<std::uint8_t, 64> kLuminanceQuant;
extern const std::array<std::uint8_t, 64> kChrominanceQuant;

// 16384 x the product of the row and column factors of the scaled DCT, natural order.
extern const std::array<std::uint16_t, 64> kAanScale;

// A Huffman table as it stands in a DHT segment: code counts of lengths 1..16 and symbols.
struct HuffmanTableDef {
    std::array<std::uint8_t, 16> counts;
    std::span<const std::uint8_t> symbols;
};

extern const HuffmanTableDef kDcLuminance;
extern const HuffmanTableDef kAcLuminance;
extern const HuffmanTableDef kDcChrominance;
extern const HuffmanTableDef kAcChrominance;

// Code and length of each symbol position of a table, in the order of its symbols.
struct HuffmanCode {
    std::uint16_t code = 0;
    std::uint8_t length = 0;
};

// Generates the codes from the counts (the canonical assignment: codes of one length
// consecutive, one more bit for the next length). False when the counts do not fit 16 bits or
// hold more symbols than `codes` has room for.
bool GenerateCodes(std::span<const std::uint8_t, 16> counts, std::span<HuffmanCode> codes);

} // namespace jpeg
