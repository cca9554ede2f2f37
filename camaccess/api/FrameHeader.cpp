/*
 * Turns the leading 16-bit words of a raw camera frame into frame number, exposure, window, bit
 * depth and colour code. ParseFrameHeader checks the marker word and the frame's size first, since
 * the word readers index the frame without a check of their own. The type in the low byte of word
 * 1 then picks a case, and layouts shared by several types go through small helpers. Apart from
 * the additional ticks, fields the chosen case does not write stay as the caller set them.
 */
#include "camaccess/api/FrameHeader.h"

#include <algorithm>
#include <cstring>

namespace vyk::lumbrix {

namespace {

constexpr std::size_t kSensorDataOffset = 44;

// The header's words, read only where the frame has them.
class HeaderWords {
public:
    explicit HeaderWords(std::span<const std::uint8_t> frame) : m_frame(frame) {}
    std::size_t Count() const { return m_frame.size() / 2; }
    // Words are little-endian. There is no range check here: k must be below Count(), which
    // ParseFrameHeader ensures by comparing lastWordOf with the frame's size before it decodes.
    std::uint32_t Word(std::size_t k) const
    {
        return static_cast<std::uint32_t>(m_frame[2 * k]) | (static_cast<std::uint32_t>(m_frame[2 * k + 1]) << 8);
    }
    std::uint32_t B(std::size_t k) const { return Word(k) & 0xFF; }
    // The upper part of an 18-bit number whose low byte lies in another word: with 0x0012 here and
    // 0x34 there, T + B is 0x1234, or 4660.
    std::uint32_t T(std::size_t k) const { return (Word(k) & 0x3FF) << 8; }
    std::uint32_t S(std::size_t k) const { return Word(k) & 0x7F; }
    std::uint32_t Flag(int bit) const { return (Word(4) >> bit) & 1; }
    // Three bytes of exposure from word k upwards.
    std::uint32_t Bytes3(std::size_t k) const { return B(k + 2) * 65536 + B(k + 1) * 256 + B(k); }

private:
    std::span<const std::uint8_t> m_frame;
};

// The highest word a header type reads, or 0 for a type that decodes nothing.
std::size_t lastWordOf(std::uint32_t type)
{
    // Keep this in step with the cases of ParseFrameHeader: a case that reads a higher word than
    // given here would index past a short frame.
    switch (type) {
    case 4:
        return 12;
    case 3:
    case 9:
    case 13:
        return 16;
    case 5:
    case 6:
    case 7:
    case 11:
    case 15:
        return 17;
    case 8:
    case 10:
    case 12:
    case 14:
        return 18;
    case 16:
    case 17:
        return 19;
    default:
        return 0;
    }
}

// Colour layout and 8 bits, or 14 bits: the rule of the types 11 and 16.
void twoBitColour(const HeaderWords& w, FrameHeaderInfo& info, std::int32_t& colour)
{
    static constexpr std::int32_t kColours[] = {0, 1, 3, 2};
    // Bits 1 and 2 of word 4. Zero means 14 bits and leaves the colour alone, so the table's first
    // entry is not reached.
    const std::uint32_t a = (w.Word(4) >> 1) & 3;
    info.bitDepth = a == 0 ? 14 : 8;
    if (a != 0) {
        colour = kColours[a];
    }
}

// The window and the colour layout of the types 12 and 14.
void windowHeader(const HeaderWords& w, FrameHeaderInfo& info, std::int32_t& colour)
{
    info.frameNumber = static_cast<std::int32_t>(w.T(7) + w.B(6));
    info.exposureTicks = static_cast<std::int32_t>(w.Bytes3(16));
    info.left = static_cast<std::int32_t>(w.T(13) + w.B(12));
    info.top = static_cast<std::int32_t>(w.T(9) + w.B(8));
    // Words 14 and 15 hold the right edge, not a width, so left must be decoded first: edges 100
    // and 740 give 640. The height follows from top in the same way.
    info.width = static_cast<std::int32_t>(w.T(15) + w.B(14)) - info.left;
    info.height = static_cast<std::int32_t>(w.T(11) + w.B(10)) - info.top;
    if (w.Flag(1)) {
        info.bitDepth = 8;
        colour = w.Flag(3) ? 1 : w.Flag(2) ? 2 : 3;
    } else {
        info.bitDepth = 14;
    }
}

}  // namespace

std::int32_t ParseFrameHeader(std::span<const std::uint8_t> frame, FrameHeaderInfo& info, std::int32_t& colour,
                              SensorDataBlock& sensorData)
{
    info.additionalTicks = 0;
    const HeaderWords w(frame);
    if (w.Count() < 3 || w.Word(0) != 0xFFFF) {
        return kFrameHeaderMissing;
    }
    const std::uint32_t type = w.B(1);
    const std::uint32_t length = w.Word(2);
    // The stated length alone is not enough: a type 17 header that claims 10 words still needs 20,
    // because its case reads word 19. An unknown type needs only its stated length, which is
    // returned although nothing is decoded.
    const std::size_t needed = std::max<std::size_t>(length, lastWordOf(type) + 1);
    if (needed > w.Count() || (type == 12 && frame.size() < kSensorDataOffset + sensorData.size())) {
        return kFrameHeaderMissing;
    }
    const auto frameNumber56 = [&] { info.frameNumber = static_cast<std::int32_t>(w.T(6) + w.B(5)); };
    switch (type) {
    case 3:
    case 9:
        frameNumber56();
        info.exposureTicks = static_cast<std::int32_t>(w.T(16) + w.B(15));
        if (type == 9) {
            info.f10 = static_cast<std::int32_t>(w.Flag(1));
        }
        break;
    case 4:
        frameNumber56();
        info.exposureTicks = static_cast<std::int32_t>(w.T(12) + w.B(11));
        if (w.Flag(0)) {
            info.bitDepth = 8;
            colour = w.Flag(4) ? 4 : 3;
        }
        break;
    case 5:
    case 6:
    case 7:
        frameNumber56();
        info.exposureTicks = static_cast<std::int32_t>(w.Bytes3(15));
        if (type == 5) {
            info.f10 = static_cast<std::int32_t>(w.Flag(1));
        }
        if (type == 6 && w.Flag(6)) {
            colour = 1;
        }
        break;
    case 8:
        info.frameNumber = static_cast<std::int32_t>(w.T(7) + w.B(6));
        info.exposureTicks = static_cast<std::int32_t>(w.Bytes3(16));
        if (w.Flag(6)) {
            info.bitDepth = 8;
            if (const std::uint32_t layout = (w.Word(4) >> 4) & 3; layout != 0) {
                colour = static_cast<std::int32_t>(layout);
            }
        } else {
            info.bitDepth = 14;
        }
        break;
    case 10:
        info.frameNumber = static_cast<std::int32_t>(w.T(7) + w.B(6));
        info.exposureTicks = static_cast<std::int32_t>(w.Bytes3(16));
        if (w.Flag(5)) {
            info.bitDepth = 8;
            colour = w.Flag(7) ? 1 : w.Flag(6) ? 2 : 3;
        } else {
            info.bitDepth = 14;
        }
        break;
    case 11:
        frameNumber56();
        info.exposureTicks = static_cast<std::int32_t>(w.Bytes3(15));
        twoBitColour(w, info, colour);
        break;
    case 12:
    case 14:
        windowHeader(w, info, colour);
        if (type == 12) {
            std::memcpy(sensorData.data(), frame.data() + kSensorDataOffset, sensorData.size());
        }
        break;
    case 13: {
        info.frameNumber = 0;
        info.exposureTicks = static_cast<std::int32_t>(w.Bytes3(14));
        // Bits 2 and 3 of word 5, moved down by the division below: 4, 8 and 12 become colours 1,
        // 2 and 3.
        const std::uint32_t a = w.Word(5) & 12;
        info.bitDepth = a == 0 ? 14 : 8;
        if (a != 0) {
            colour = static_cast<std::int32_t>(a / 4);
        }
        break;
    }
    case 15: {
        info.frameNumber = static_cast<std::int32_t>(w.S(6) * 128 + w.S(5));
        // Each word carries seven bits here, so the factors are powers of 128: 1, 2 and 3 in words
        // 15 to 17 give 1 + 256 + 49152 = 49409.
        info.exposureTicks = static_cast<std::int32_t>(w.S(17) * 16384 + w.S(16) * 128 + w.S(15));
        info.bitDepth = 7;
        const std::uint32_t layout = w.Word(4) & 3;
        colour = layout == 1 ? 1 : layout == 2 ? 3 : 2;
        break;
    }
    case 16:
        frameNumber56();
        info.exposureTicks = static_cast<std::int32_t>(w.Bytes3(15));
        info.additionalTicks = static_cast<std::int32_t>(w.T(19) + w.B(18));
        twoBitColour(w, info, colour);
        // With this flag words 15 to 19 form one number, so the exposure and additional ticks
        // decoded above are replaced.
        if (w.Flag(9)) {
            // A 40-bit total of the finer clock: whole ticks of 1791 above an offset of 2303.
            // Totals below 2304 give 1 tick (the division truncates) and the rest as
            // additional ticks, so that ticks x 1791 + 2303 - additional is the total again.
            const std::int64_t total =
                std::max<std::int64_t>((std::int64_t{w.B(19)} << 32) + (std::int64_t{w.B(18)} << 24) +
                                           (std::int64_t{w.B(17)} << 16) + (std::int64_t{w.B(16)} << 8) + w.B(15),
                                       800);
            // A total of 5000 gives 2696 / 1791 + 1 = 2 ticks and 3582 + 2303 - 5000 = 885
            // additional ticks.
            const std::int64_t ticks = (total - 2304) / 1791 + 1;
            info.exposureTicks = static_cast<std::int32_t>(ticks);
            info.additionalTicks = static_cast<std::int32_t>(ticks * 1791 + 2303 - total);
        }
        break;
    case 17: {
        info.frameNumber = static_cast<std::int32_t>(w.T(7) + w.B(6));
        info.exposureTicks = static_cast<std::int32_t>((w.B(19) << 24) + (w.B(18) << 16) + (w.B(17) << 8) + w.B(16));
        info.bitDepth = 8;
        static constexpr std::int32_t kColours[] = {0, 1, 3, 2};
        // Only 0 means 12 bits, and it also sets colour 0; values above 3 keep 8 bits and the
        // caller's colour.
        const std::uint32_t c = w.Word(5) >> 5;
        if (c == 0) {
            info.bitDepth = 12;
        }
        if (c <= 3) {
            colour = kColours[c];
        }
        info.f8 = static_cast<std::int32_t>(w.Flag(0));
        info.f9 = static_cast<std::int32_t>((w.Word(4) >> 4) & 7);
        info.f10 = static_cast<std::int32_t>((w.Word(4) >> 1) & 7) - 1;
        break;
    }
    default:
        break;
    }
    return static_cast<std::int32_t>(length);
}

}  // namespace vyk::lumbrix
