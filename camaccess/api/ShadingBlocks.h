#pragma once

// Black and white shading reference blocks: tagged byte blocks that clients store as reference
// files and hand back, so every word is read and written by its offset, little-endian, and
// every reader checks a block before it trusts a word of it.
//
// Black block: word 0 size, 1 tag, 2 header length (30 sixteen-bit units), 3 the value 4, 4..6
// width, height, bits; 7 exposure, 8 high level, 9 time stamp, 10/11 camera id, 12 two-exposure
// flag, 13/14 first exposure and its high level; samples from byte 60, then one extra row of
// column means; the closing tag at size − 4.
// White block: words 0..6 as above (header length 46), 7 exposure, 8..11 the four Bayer channel
// levels, bytes 48..79 four channel factors (doubles), 20/21 camera id, 22 time stamp; samples
// from byte 92; the closing tag at size − 4.

#include <cstddef>
#include <cstdint>

namespace vyk::lumbrix {

inline constexpr std::uint32_t kBlackBlockTag = 0x424C434B;
inline constexpr std::uint32_t kWhiteBlockTag = 0x57485445;

enum class ShadingBlockKind { Black, White };

// The size word a block of w × h samples of `bits` bits carries: ((B·(h + 1)·w + 67)/4)·4 for a
// black block, ((w·B·h + 99)/4)·4 for a white one, B = (bits + 7) / 8.
std::int64_t ShadingBlockSize(ShadingBlockKind kind, std::int32_t width, std::int32_t height, std::int32_t bits);

// Little-endian words of a block by index, doubles by byte offset.
std::uint32_t BlockWord(const void* block, std::size_t index);
void SetBlockWord(void* block, std::size_t index, std::uint32_t value);
double BlockDouble(const void* block, std::size_t offset);
void SetBlockDouble(void* block, std::size_t offset, double value);

// Write a header in place: words 0..6, the camera id, the time stamp (LibraryClock), word 12 of
// a black block (0) and the closing tag. The caller has checked that the block holds the size.
void InitBlackShadingData(std::int32_t width, std::int32_t height, std::int32_t bits, std::uint32_t idLow,
                          std::uint32_t idHigh, void* block);
void InitWhiteShadingData(std::int32_t width, std::int32_t height, std::int32_t bits, std::uint32_t idLow,
                          std::uint32_t idHigh, void* block);

// 0 for a block of the kind that may be read: its tag, header length, width and height above 0,
// bits 1 to 16, a size word at least ShadingBlockSize of its own geometry and the closing tag;
// else 2.
std::int32_t CheckShadingBlock(const void* block, ShadingBlockKind kind);

// The dark level of a checked black block for a white frame of `ticks`: word 8, or for a
// two-exposure block the level between its short (words 13, 14) and normal exposure (words 7, 8)
// with the ticks held between the two, rounded.
std::int64_t BlackLevelAt(const void* black, bool twoExposure, std::uint32_t ticks);
// The checks of a white block's phase levels (words 8..11) against full scale M = 2^bits − 2 less
// the black level L: 31 when a phase is at most M · 10 / 100 − L, else 32 when one is at least
// M · 98 / 100 − L, else 0.
std::int32_t WhiteLevelRule(const void* white, std::int64_t blackLevel);

// A view of a block that passed CheckShadingBlock (or whose header was just written).
class ShadingBlock {
public:
    ShadingBlock(void* block, ShadingBlockKind kind) : m_bytes(static_cast<std::uint8_t*>(block)), m_kind(kind) {}

    ShadingBlockKind Kind() const { return m_kind; }
    std::uint8_t* Bytes() const { return m_bytes; }
    std::uint32_t Word(std::size_t index) const { return BlockWord(m_bytes, index); }
    std::int32_t SignedWord(std::size_t index) const { return static_cast<std::int32_t>(Word(index)); }
    void SetWord(std::size_t index, std::uint32_t value) const { SetBlockWord(m_bytes, index, value); }
    double Double(std::size_t offset) const { return BlockDouble(m_bytes, offset); }
    void SetDouble(std::size_t offset, double value) const { SetBlockDouble(m_bytes, offset, value); }

    std::uint32_t Size() const { return Word(0); }
    std::int32_t Width() const { return SignedWord(4); }
    std::int32_t Height() const { return SignedWord(5); }
    std::int32_t Bits() const { return SignedWord(6); }
    std::int32_t BytesPerSample() const { return (Bits() + 7) / 8; }
    std::size_t SampleCount() const { return static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height()); }
    // The image samples and, in a black block, the extra row after them.
    void* Samples() const { return m_bytes + HeaderBytes(); }
    void* ExtraRow() const { return m_bytes + HeaderBytes() + SampleCount() * BytesPerSample(); }
    std::size_t HeaderBytes() const { return m_kind == ShadingBlockKind::Black ? 60 : 92; }

private:
    std::uint8_t* m_bytes;
    ShadingBlockKind m_kind;
};

}  // namespace vyk::lumbrix
