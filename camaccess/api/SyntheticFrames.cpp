/*
 * Fills memory with complete raw camera frames, so an acquisition can run on data with known
 * values. Each builder sizes and zeroes the memory, writes the fixed header words, then fills the
 * samples behind the header; the 14-bit and 8-bit builders try a test file first and fall back to
 * a computed pattern. StampHeader runs on a frame already built and rewrites just the words that
 * differ between deliveries, leaving the samples alone. ChannelsFromSteps touches no frame: it
 * derives a channel count from a step list.
 */
#include "camaccess/api/SyntheticFrames.h"

#include "camaccess/api/Lumbrix.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace vyk::lumbrix::synthetic {

namespace {

// Stores the low byte first whatever the host's byte order. `word` counts 16-bit units, so word 18
// lands in bytes 36 and 37; the span must reach that far.
void putWord(std::span<std::uint8_t> frame, int word, std::uint16_t value)
{
    frame[static_cast<std::size_t>(2 * word)] = static_cast<std::uint8_t>(value);
    frame[static_cast<std::size_t>(2 * word + 1)] = static_cast<std::uint8_t>(value >> 8);
}

// The memory sized and zeroed, so that no word the header leaves out holds stale data.
std::span<std::uint8_t> zeroed(TKMemory& frame, std::uint32_t size)
{
    // A non-zero result means the memory could not be had. The empty span carries that to the
    // builders, which then return false.
    if (frame.Resize(size) != 0) {
        return {};
    }
    std::memset(frame.GetPtr(), 0, size);
    return {static_cast<std::uint8_t*>(frame.GetPtr()), size};
}

// Must follow zeroed(): the words not set here, among them the counter and exposure words, stay 0
// until StampHeader writes them.
void writeHeader(std::span<std::uint8_t> frame, bool eightBit)
{
    putWord(frame, 0, 0xFFFF);
    putWord(frame, 1, 10);
    putWord(frame, 2, 36);
    putWord(frame, 4, eightBit ? kFlags8Bit : 0);
    putWord(frame, 10, 199);
    putWord(frame, 11, 4);
    putWord(frame, 14, 97);
    putWord(frame, 15, 6);
}

// Reads exactly `pixels.size()` bytes of a test file; false when the file is missing or
// shorter, so that the pattern fills the frame instead of a partial read.
bool readTestFile(const std::optional<std::filesystem::path>& folder, int index, const char* suffix,
                  std::span<std::uint8_t> pixels)
{
    if (!folder) {
        return false;
    }
    std::ifstream file(*folder / (std::to_string(index + 1) + suffix), std::ios::binary);
    if (!file) {
        return false;
    }
    file.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    // A longer file passes too, as just its first bytes are read.
    return file.gcount() == static_cast<std::streamsize>(pixels.size());
}

void put16(std::span<std::uint8_t> pixels, std::size_t i, int value)
{
    pixels[2 * i] = static_cast<std::uint8_t>(value);
    pixels[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

std::optional<std::filesystem::path> TestFramesFolder()
{
    // The folder's existence is not checked here. A wrong path shows up later as a file that does
    // not open, and the pattern is used.
    const char* folder = std::getenv("VYK_SYNTHCAM_FRAMES");
    if (!folder || !*folder) {
        return std::nullopt;
    }
    return std::filesystem::path(folder);
}

bool Build14BitFrame(TKMemory& frame, int index, int base, const std::optional<std::filesystem::path>& folder)
{
    const std::span<std::uint8_t> bytes = zeroed(frame, kFrame14Bytes);
    if (bytes.empty()) {
        return false;
    }
    writeHeader(bytes, false);
    const std::span<std::uint8_t> pixels = bytes.subspan(kHeaderBytes);
    if (readTestFile(folder, index, "-14b.raw", pixels)) {
        return true;
    }
    // A short file may have left samples behind; the loops overwrite every one of them. Even
    // columns carry a mark that tells even rows from odd ones. With base 100, column 2 holds 402
    // in row 0 and 1102 in row 1, while column 3 holds 103 in both.
    for (int r = 0; r < kHeight; ++r) {
        for (int c = 0; c < kWidth; ++c) {
            const int mark = c % 2 != 0 ? 0 : (r % 2 == 0 ? 300 : 1000);
            put16(pixels, static_cast<std::size_t>(r) * kWidth + c, base + c + mark);
        }
    }
    return true;
}

bool Build8BitFrame(TKMemory& frame, int index, int base, const std::optional<std::filesystem::path>& folder)
{
    const std::span<std::uint8_t> bytes = zeroed(frame, kFrame8Bytes);
    if (bytes.empty()) {
        return false;
    }
    writeHeader(bytes, true);
    const std::span<std::uint8_t> pixels = bytes.subspan(kHeaderBytes);
    if (readTestFile(folder, index, "-8b.raw", pixels)) {
        return true;
    }
    for (int r = 0; r < kHeight; ++r) {
        for (int c = 0; c < kWidth; ++c) {
            const int mark = c % 2 != 0 ? 0 : (r % 2 == 0 ? 30 : 100);
            // The ramp wraps at 256 before the mark is added, and the cast wraps the sum again:
            // with base 0, column 250 of an odd row gives 250 + 100 = 350, stored as 94.
            pixels[static_cast<std::size_t>(r) * kWidth + c] = static_cast<std::uint8_t>((base + c) % 256 + mark);
        }
    }
    return true;
}

bool BuildReferenceFrame(TKMemory& frame, Reference reference)
{
    const std::span<std::uint8_t> bytes = zeroed(frame, kFrame14Bytes);
    if (bytes.empty()) {
        return false;
    }
    writeHeader(bytes, false);
    const std::span<std::uint8_t> pixels = bytes.subspan(kHeaderBytes);
    for (int r = 0; r < kHeight; ++r) {
        for (int c = 0; c < kWidth; ++c) {
            const int value = reference == Reference::Dark ? 30 : (c == kDarkColumn ? 0 : 15000);
            put16(pixels, static_cast<std::size_t>(r) * kWidth + c, value);
        }
    }
    return true;
}

// Word 4 is written again, so `eightBit` must match the builder that made the frame. Counter 300
// becomes 44 in word 6 and 1 in word 7; exposure 1000 becomes 232 in word 16 and 3 in word 18,
// with word 17 untouched.
void StampHeader(std::span<std::uint8_t> frame, std::int32_t exposure, std::int32_t counter, bool eightBit)
{
    putWord(frame, 4, eightBit ? kFlags8Bit : 0);
    putWord(frame, 6, static_cast<std::uint16_t>(counter & 0xFF));
    putWord(frame, 7, static_cast<std::uint16_t>(counter >> 8));
    putWord(frame, 16, static_cast<std::uint16_t>(exposure & 0xFF));
    putWord(frame, 18, static_cast<std::uint16_t>(exposure >> 8));
}

std::int32_t ChannelsFromSteps(std::span<const std::int32_t> steps)
{
    std::int32_t channels = 1;
    for (std::int32_t step : steps) {
        switch (step) {
        case 0:
            return channels;
        case 7:
        case 8:
        case 9:
        case 30:
        case 31:
        case 44:
        case 45:
            // The scan goes on, because a later step 34 still overrides the 3: the list 7, 34, 0
            // gives the DIB marker, but 7, 0, 34 gives 3, since the zero ends it first.
            channels = 3;
            break;
        case 34:
            return LUMX_CHANNELS_DIB;
        default:
            break;
        }
    }
    return channels;
}

}  // namespace vyk::lumbrix::synthetic
