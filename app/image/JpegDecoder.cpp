#include "app/image/JpegDecoder.h"

#include "app/image/JpegTables.h"
#include "app/resources/ProgramStrings.h"
#include "app/util/C42Log.h"
#include "app/util/UserPrompt.h"

#include <algorithm>
#include <string>

namespace {

enum Marker : int {
    kSof0 = 0xC0,
    kSof1 = 0xC1,
    kSof2 = 0xC2,
    kDht = 0xC4,
    kSof9 = 0xC9,
    kSof10 = 0xCA,
    kRst0 = 0xD0,
    kSoi = 0xD8,
    kSos = 0xDA,
    kDqt = 0xDB,
    kDri = 0xDD,
    kApp0 = 0xE0,
    kApp15 = 0xEF,
    kCom = 0xFE,
};

int LoadU16(const std::uint8_t* bytes)
{
    return bytes[0] << 8 | bytes[1];
}

void LogMarker(int marker)
{
    C42Log::GetInstance().Write("JpegDecoder: marker = " + std::to_string(marker), LOG_DETAIL, C42Log::kAllDetailBits);
}

// Refuses the stream with a box that names what is not supported.
bool RefuseWith(int stringId)
{
    ShowWarningText(stringId, {});
    return false;
}

constexpr std::int64_t Multiply(std::int64_t x, int c)
{
    return (x * c) >> 8;
}

// The fast inverse DCT of one 8-value line, `step` apart (the odd and even halves of the AAN
// factorisation); the eight outputs go to `out` in order.
template <typename Out> void InverseDctLine(const std::int64_t* in, int step, Out out)
{
    std::int64_t tmp0 = in[0];
    std::int64_t tmp1 = in[2 * step];
    std::int64_t tmp2 = in[4 * step];
    std::int64_t tmp3 = in[6 * step];
    std::int64_t tmp10 = tmp0 + tmp2;
    std::int64_t tmp11 = tmp0 - tmp2;
    std::int64_t tmp13 = tmp1 + tmp3;
    std::int64_t tmp12 = Multiply(tmp1 - tmp3, 362) - tmp13;
    tmp0 = tmp10 + tmp13;
    tmp3 = tmp10 - tmp13;
    tmp1 = tmp11 + tmp12;
    tmp2 = tmp11 - tmp12;

    std::int64_t tmp4 = in[step];
    std::int64_t tmp5 = in[3 * step];
    std::int64_t tmp6 = in[5 * step];
    std::int64_t tmp7 = in[7 * step];
    const std::int64_t z13 = tmp6 + tmp5;
    const std::int64_t z10 = tmp6 - tmp5;
    const std::int64_t z11 = tmp4 + tmp7;
    const std::int64_t z12 = tmp4 - tmp7;
    tmp7 = z11 + z13;
    tmp11 = Multiply(z11 - z13, 362);
    const std::int64_t z5 = Multiply(z10 + z12, 473);
    tmp10 = Multiply(z12, 277) - z5;
    tmp12 = Multiply(z10, -669) + z5;
    tmp6 = tmp12 - tmp7;
    tmp5 = tmp11 - tmp6;
    tmp4 = tmp10 + tmp5;

    out(0, tmp0 + tmp7);
    out(7, tmp0 - tmp7);
    out(1, tmp1 + tmp6);
    out(6, tmp1 - tmp6);
    out(2, tmp2 + tmp5);
    out(5, tmp2 - tmp5);
    out(4, tmp3 + tmp4);
    out(3, tmp3 - tmp4);
}

} // namespace

bool JpegDecoder::ReadHeader(std::span<const std::uint8_t> data, int& width, int& height, std::size_t& headerLength)
{
    headerRead_ = false;
    if (!ParseHeaders(data, headerLength)) {
        return false;
    }
    BuildTables();
    headerRead_ = true;
    width = width_;
    height = height_;
    return true;
}

bool JpegDecoder::ParseHeaders(std::span<const std::uint8_t> data, std::size_t& headerLength)
{
    std::size_t position = 0;
    while (position + 2 <= data.size()) {
        const int marker = data[position] == 0xFF ? data[position + 1] : -1;
        position += 2;
        LogMarker(marker);
        if (marker == kSoi) {
            continue;
        }
        switch (marker) {
        case kSof2:
            return RefuseWith(IDS_JPG_PROGRESSIVE);
        case kSof9:
            return RefuseWith(IDS_JPG_ARITHMETIC);
        case kSof10:
            return RefuseWith(IDS_JPG_PROGRESSIVE_ARITHMETIC);
        case kSof0:
        case kSof1:
        case kDht:
        case kDqt:
        case kDri:
        case kSos:
        case kCom:
            break;
        default:
            if (marker < kApp0 || marker > kApp15) {
                C42Log::GetInstance().Write("JpegDecoder: unknown marker: " + std::to_string(marker), LOG_EVER, C42Log::kAllDetailBits);
                return false;
            }
        }
        // Every other marker heads a segment whose length counts its own two bytes.
        if (position + 2 > data.size()) {
            return false;
        }
        const std::size_t length = static_cast<std::size_t>(LoadU16(&data[position]));
        if (length < 2 || length > data.size() - position) {
            return false;
        }
        const std::span<const std::uint8_t> segment = data.subspan(position + 2, length - 2);
        position += length;
        bool accepted = true;
        switch (marker) {
        case kSof0:
        case kSof1:
            accepted = ReadFrame(segment);
            break;
        case kDht:
            accepted = ReadHuffmanTables(segment);
            break;
        case kDqt:
            accepted = ReadQuantTables(segment);
            break;
        case kDri:
            accepted = segment.size() >= 2;
            if (accepted) {
                restartInterval_ = LoadU16(segment.data());
            }
            break;
        case kSos:
            // The scan's selectors are not examined: the tables follow the components' kinds.
            if (!HasScanTables()) {
                return false;
            }
            headerLength = position;
            return true;
        default:
            break;
        }
        if (!accepted) {
            return false;
        }
    }
    return false;
}

bool JpegDecoder::ReadFrame(std::span<const std::uint8_t> segment)
{
    if (segment.size() < 6) {
        return false;
    }
    const int precision = segment[0];
    const int height = LoadU16(&segment[1]);
    const int width = LoadU16(&segment[3]);
    const int count = segment[5];
    // Eight-bit samples, and three components: grey, CMYK and 12-bit files are not read.
    if (precision != 8 || count != 3 || segment.size() < 6 + 3 * static_cast<std::size_t>(count)) {
        return false;
    }
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPixels) {
        return false;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        const std::uint8_t* record = &segment[6 + 3 * i];
        components_[i] = Component{record[0], record[1] >> 4, record[1] & 15, record[2]};
    }
    const bool chromaFull = components_[1].horizontal == 1 && components_[1].vertical == 1 && components_[2].horizontal == 1
                            && components_[2].vertical == 1;
    const int h = components_[0].horizontal;
    const int v = components_[0].vertical;
    // 4:2:0 or 4:4:4 only; 4:2:2 and 4:4:0 are refused.
    if (!chromaFull || h != v || (h != 1 && h != 2)) {
        return false;
    }
    mcuSize_ = h == 1 ? 8 : 16;
    blocksPerMcu_ = h == 1 ? 3 : 6;
    width_ = width;
    height_ = height;
    frameRead_ = true;
    return true;
}

bool JpegDecoder::ReadHuffmanTables(std::span<const std::uint8_t> segment)
{
    while (!segment.empty()) {
        if (segment.size() < 17) {
            return false;
        }
        const int classAndId = segment[0];
        // Two tables of each class: a file that uses further ones is not read.
        if ((classAndId & 0xEE) != 0) {
            return false;
        }
        std::span<const std::uint8_t, 16> counts = segment.subspan<1, 16>();
        std::size_t total = 0;
        for (std::uint8_t count : counts) {
            total += count;
        }
        if (total > 256 || total > segment.size() - 17) {
            return false;
        }
        JpegHuffmanTable& table = (classAndId >> 4) == 0 ? dcTables_[classAndId & 1] : acTables_[classAndId & 1];
        if (!table.Build(counts, segment.subspan(17, total))) {
            return false;
        }
        segment = segment.subspan(17 + total);
    }
    return true;
}

bool JpegDecoder::ReadQuantTables(std::span<const std::uint8_t> segment)
{
    while (!segment.empty()) {
        const int precisionAndId = segment[0];
        // Eight-bit entries and ids 0..3 only.
        if ((precisionAndId >> 4) != 0 || (precisionAndId & 15) > 3 || segment.size() < 65) {
            return false;
        }
        const std::size_t kind = (precisionAndId & 15) == 0 ? kLuminance : kChrominance;
        for (std::size_t k = 0; k < 64; ++k) {
            quant_[kind][jpeg::kZigzag[k]] = segment[1 + k];
        }
        quantDefined_[kind] = true;
        segment = segment.subspan(65);
    }
    return true;
}

bool JpegDecoder::HasScanTables() const
{
    return frameRead_ && quantDefined_[kLuminance] && quantDefined_[kChrominance] && dcTables_[kLuminance].defined
           && dcTables_[kChrominance].defined && acTables_[kLuminance].defined && acTables_[kChrominance].defined;
}

void JpegDecoder::BuildTables()
{
    std::uint8_t* limit = rangeTable_.data() + 256;
    for (int i = 0; i < 256; ++i) {
        limit[i] = static_cast<std::uint8_t>(i);
    }
    std::fill(limit + 256, limit + 640, 255);
    std::fill(limit + 640, limit + 1024, 0);
    for (int i = 0; i < 128; ++i) {
        limit[1024 + i] = static_cast<std::uint8_t>(i);
    }
    for (int sample = 0; sample < 256; ++sample) {
        const int c = sample - 128;
        const auto i = static_cast<std::size_t>(sample);
        crToRed_[i] = (c * 91881 + 32768) >> 16;
        cbToBlue_[i] = (c * 116130 + 32768) >> 16;
        crToGreen_[i] = c * -46802;
        cbToGreen_[i] = 32768 - c * 22554;
    }
    for (std::size_t kind = 0; kind < 2; ++kind) {
        for (std::size_t i = 0; i < 64; ++i) {
            multipliers_[kind][i] = static_cast<std::uint16_t>((quant_[kind][i] * jpeg::kAanScale[i] + 2048) >> 12);
        }
    }
}

void JpegDecoder::DecodeBlock(JpegBitReader& reader, TableKind kind, int& predictor, std::uint8_t* samples) const
{
    std::array<std::int16_t, 64> coefficients{};
    // Sizes above 16 bits occur only in damaged data; they read 16.
    const int dcSize = std::min(reader.DecodeHuffman(dcTables_[kind]), 16);
    const int diff = JpegBitReader::Extend(dcSize, reader.GetBits(dcSize));
    // Coefficients are 16-bit values, as in the stream's own arithmetic.
    predictor = static_cast<std::int16_t>(predictor + diff);
    coefficients[0] = static_cast<std::int16_t>(predictor);
    const JpegHuffmanTable& ac = acTables_[kind];
    for (int k = 1; k < 64; ++k) {
        const int symbol = reader.DecodeHuffman(ac);
        const int run = symbol >> 4;
        const int size = symbol & 15;
        if (size == 0) {
            if (run != 15) {
                break;
            }
            k += 15;
            continue;
        }
        k += run;
        // A run past the last coefficient ends the block.
        if (k > 63) {
            break;
        }
        coefficients[jpeg::kZigzag[static_cast<std::size_t>(k)]] = static_cast<std::int16_t>(JpegBitReader::Extend(size, reader.GetBits(size)));
    }
    InverseDct(coefficients, multipliers_[kind], samples);
}

void JpegDecoder::InverseDct(std::array<std::int16_t, 64>& coefficients, const std::array<std::uint16_t, 64>& multipliers,
                             std::uint8_t* samples) const
{
    std::array<std::int64_t, 64> dequantised;
    for (std::size_t i = 0; i < 64; ++i) {
        dequantised[i] = static_cast<std::int64_t>(coefficients[i]) * multipliers[i];
    }
    std::array<std::int64_t, 64> workspace;
    for (std::size_t column = 0; column < 8; ++column) {
        const std::int64_t* in = &dequantised[column];
        std::int64_t* out = &workspace[column];
        if (in[8] == 0 && in[16] == 0 && in[24] == 0 && in[32] == 0 && in[40] == 0 && in[48] == 0 && in[56] == 0) {
            for (int row = 0; row < 8; ++row) {
                out[8 * row] = in[0];
            }
            continue;
        }
        InverseDctLine(in, 8, [out](int row, std::int64_t value) { out[8 * row] = value; });
    }
    const std::uint8_t* limit = rangeTable_.data() + 256 + 128;
    auto sample = [limit](std::int64_t value) { return limit[(value >> 5) & 1023]; };
    for (std::size_t row = 0; row < 8; ++row) {
        const std::int64_t* in = &workspace[8 * row];
        std::uint8_t* out = samples + 8 * row;
        if (in[1] == 0 && in[2] == 0 && in[3] == 0 && in[4] == 0 && in[5] == 0 && in[6] == 0 && in[7] == 0) {
            std::fill(out, out + 8, sample(in[0]));
            continue;
        }
        InverseDctLine(in, 1, [out, &sample](int column, std::int64_t value) { out[column] = sample(value); });
    }
}

bool JpegDecoder::Decode(std::span<const std::uint8_t> data, std::span<std::uint8_t> bits)
{
    if (!headerRead_ || width_ <= 0 || height_ <= 0) {
        return false;
    }
    const std::size_t rowBytes = (3 * static_cast<std::size_t>(width_) + 3) / 4 * 4;
    if (bits.size() < rowBytes * static_cast<std::size_t>(height_)) {
        return false;
    }
    JpegBitReader reader(data);
    std::array<int, 3> predictors{};
    int restartsToGo = restartInterval_;
    int expectedRestart = 0;
    restartsAccepted_ = 0;
    std::array<std::array<std::uint8_t, 64>, 6> blocks;
    const int chromaShift = mcuSize_ == 16 ? 1 : 0;
    const std::uint8_t* limit = rangeTable_.data() + 256;
    for (int top = 0; top < height_; top += mcuSize_) {
        for (int left = 0; left < width_; left += mcuSize_) {
            if (restartInterval_ != 0 && restartsToGo == 0) {
                if (reader.TakeMarker() == kRst0 + expectedRestart) {
                    expectedRestart = (expectedRestart + 1) % 8;
                    ++restartsAccepted_;
                }
                predictors = {};
                restartsToGo = restartInterval_;
            }
            for (int b = 0; b < blocksPerMcu_; ++b) {
                const int chroma = b - (blocksPerMcu_ - 2);
                DecodeBlock(reader, chroma < 0 ? kLuminance : kChrominance, predictors[static_cast<std::size_t>(std::max(chroma + 1, 0))],
                            blocks[static_cast<std::size_t>(b)].data());
            }
            const std::uint8_t* cbBlock = blocks[static_cast<std::size_t>(blocksPerMcu_ - 2)].data();
            const std::uint8_t* crBlock = blocks[static_cast<std::size_t>(blocksPerMcu_ - 1)].data();
            const int rows = std::min(mcuSize_, height_ - top);
            const int columns = std::min(mcuSize_, width_ - left);
            for (int r = 0; r < rows; ++r) {
                std::uint8_t* out = bits.data() + static_cast<std::size_t>(height_ - 1 - (top + r)) * rowBytes + 3 * static_cast<std::size_t>(left);
                const std::size_t yBlock = static_cast<std::size_t>((r / 8) * 2);
                const int chromaRow = (r >> chromaShift) * 8;
                // Eight columns per luminance block: the left one, then the right one of a 16 x 16 MCU.
                for (int half = 0; 8 * half < columns; ++half) {
                    const std::uint8_t* yRow = blocks[yBlock + static_cast<std::size_t>(half)].data() + (r % 8) * 8;
                    const int count = std::min(8, columns - 8 * half);
                    for (int i = 0; i < count; ++i) {
                        const int luma = yRow[i];
                        const auto at = static_cast<std::size_t>(chromaRow + ((8 * half + i) >> chromaShift));
                        const std::size_t cb = cbBlock[at];
                        const std::size_t cr = crBlock[at];
                        out[0] = limit[luma + cbToBlue_[cb]];
                        out[1] = limit[luma + ((cbToGreen_[cb] + crToGreen_[cr]) >> 16)];
                        out[2] = limit[luma + crToRed_[cr]];
                        out += 3;
                    }
                }
            }
            --restartsToGo;
        }
    }
    return true;
}
