/*
 * Reads the headers of a Huffman-coded, non-progressive JPEG and decodes its scan into bottom-up
 * rows of blue, green, red pixels. ReadHeader walks the segments up to the start of the scan,
 * storing tables, size and restart interval in members, and then derives the multipliers. It must
 * succeed before Decode, whose data begin with the entropy-coded bytes, at the headerLength that
 * ReadHeader reports. Decode goes one MCU row at a time: DecodeBlock fills sample planes through
 * the bit reader and the inverse DCT, and the colour conversion writes the finished rows.
 */
#include "app/image/JpegDecoder.h"

#include "app/image/JpegDecodeKernels.h"
#include "app/image/JpegTables.h"
#include "app/resources/ProgramStrings.h"
#include "app/util/C42Log.h"
#include "app/util/UserPrompt.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The byte that follows 0xFF in each marker. Decode adds 0 to 7 to kRst0 to get the restart marker
// it expects.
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

// Big-endian, as JPEG stores its numbers: 0x01 0x40 gives 320. The caller makes sure that two
// bytes are there.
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

} // namespace

bool JpegDecoder::ReadHeader(std::span<const std::uint8_t> data, int& width, int& height, std::size_t& headerLength)
{
    // Cleared first, so that after a failed call Decode refuses to run. The output parameters are
    // set only on success.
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
        // A position that does not hold 0xFF gives -1, which matches no case and is refused below
        // as an unknown marker.
        const int marker = data[position] == 0xFF ? data[position + 1] : -1;
        position += 2;
        LogMarker(marker);
        // This marker has no length field, so it must be passed over before the segment length is
        // read.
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
            // Application segments and comments get through here, and are then skipped by their
            // length.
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
        // The check above keeps position within the data, so the subtraction cannot wrap.
        if (length < 2 || length > data.size() - position) {
            return false;
        }
        const std::span<const std::uint8_t> segment = data.subspan(position + 2, length - 2);
        // Advanced before the segment is read, so at the scan header it already points at the
        // first entropy-coded byte, which becomes headerLength.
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
                // An interval of 0 turns restarts off. The bytes FF DD 00 04 00 08 have length 4,
                // leave a segment of 2 bytes and set the interval to 8.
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
    // The data ended before any scan began.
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
    // Multiplied in 64 bits, since two 16-bit sizes can exceed a signed 32-bit product. A width or
    // height of 0 passes here and is refused by Decode.
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPixels) {
        return false;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        const std::uint8_t* record = &segment[6 + 3 * i];
        // The second byte packs the sampling factors: 0x22 means 2 across and 2 down. Components
        // are taken by position, the first as luminance and the next two as chroma; their ids are
        // stored but not checked here.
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
    // An MCU is 8 x 8 pixels with one block per component, or 16 x 16 with four luminance blocks
    // and one of each chroma.
    mcuSize_ = h == 1 ? 8 : 16;
    blocksPerMcu_ = h == 1 ? 3 : 6;
    width_ = width;
    height_ = height;
    frameRead_ = true;
    return true;
}

bool JpegDecoder::ReadHuffmanTables(std::span<const std::uint8_t> segment)
{
    // One segment may hold several tables, each a class-and-id byte, 16 counts and the symbols.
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
        // Keeps Build within its 256-entry arrays, and the symbols within the segment.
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
        // Id 0 is the luminance table; ids 1 to 3 all land in the chrominance slot, where the last
        // one read stands.
        const std::size_t kind = (precisionAndId & 15) == 0 ? kLuminance : kChrominance;
        for (std::size_t k = 0; k < 64; ++k) {
            // The file lists the entries in zigzag order. They are stored in natural order, which
            // is also how DecodeBlock places the coefficients.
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
    for (std::size_t kind = 0; kind < 2; ++kind) {
        for (std::size_t i = 0; i < 64; ++i) {
            // Folds the scale factors of the fast inverse DCT into the dequantisation, so that the
            // transform itself needs only five multiplications a line. Adding 2048 rounds to
            // nearest: a product of 6144 is 1.5 units and gives 2.
            multipliers_[kind][i] = static_cast<std::uint16_t>((quant_[kind][i] * jpeg::kAanScale[i] + 2048) >> 12);
        }
    }
}

void JpegDecoder::DecodeBlock(JpegBitReader& reader, TableKind kind, int& predictor, std::uint8_t* samples,
                              std::ptrdiff_t stride) const
{
    // Starts at zero because runs only step over positions and never write them.
    std::array<std::int16_t, 64> coefficients{};
    // Sizes above 16 bits occur only in damaged data; they read 16.
    const int dcSize = std::min(reader.DecodeHuffman(dcTables_[kind]), 16);
    // For size 3 the bits 010 are 2, below 4, so the difference is 2 - 8 + 1 = -5. The caller
    // keeps one predictor per component, and it carries over from block to block.
    const int diff = JpegBitReader::Extend(dcSize, reader.GetBits(dcSize));
    // Coefficients are 16-bit values, as in the stream's own arithmetic.
    predictor = static_cast<std::int16_t>(predictor + diff);
    coefficients[0] = static_cast<std::int16_t>(predictor);
    const JpegHuffmanTable& ac = acTables_[kind];
    bool anyAc = false;
    for (int k = 1; k < 64; ++k) {
        // Most codes come with their value bits in one look; the rest take the long way, where
        // a run past the last coefficient takes the code but not the value bits.
        if (const std::uint32_t entry = ac.fast[reader.Peek(JpegHuffmanTable::kFastBits)]; (entry & 0xFF) != 0) {
            const int total = static_cast<int>(entry & 0xFF);
            const int symbol = static_cast<int>((entry >> 8) & 0xFF);
            const int size = symbol & 15;
            // No value bits: a run of 15 skips sixteen zeros, 15 here and one by the loop's own
            // step; every other run ends the block.
            if (size == 0) {
                reader.Skip(total);
                if ((symbol >> 4) != 15) {
                    break;
                }
                k += 15;
                continue;
            }
            // Symbol 0x23 at k = 1 skips two zeros, so its 3-bit value belongs to k = 3.
            k += symbol >> 4;
            if (k > 63) {
                // total counts code and value bits together, so this takes the code alone and
                // leaves the reader where the long way would.
                reader.Skip(total - size);
                break;
            }
            reader.Skip(total);
            // The upper half of the entry is the value as 16 bits; the cast brings back its sign.
            coefficients[jpeg::kZigzag[static_cast<std::size_t>(k)]] = static_cast<std::int16_t>(entry >> 16);
            anyAc = true;
            continue;
        }
        // Peek has taken nothing, so the symbol is decoded from its first bit.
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
        anyAc = true;
    }
    // A value with size bits is never 0, so anyAc is set exactly when some AC coefficient is not
    // zero.
    if (!anyAc) {
        jpeg::InverseDctOfDc(coefficients[0], multipliers_[kind][0], samples, stride);
        return;
    }
    jpeg::InverseDct(gravimund::simd::BestForm(), coefficients.data(), multipliers_[kind].data(), samples, stride);
}

bool JpegDecoder::Decode(std::span<const std::uint8_t> data, std::span<std::uint8_t> bits)
{
    if (!headerRead_ || width_ <= 0 || height_ <= 0) {
        return false;
    }
    // DIB rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    const std::size_t rowBytes = (3 * static_cast<std::size_t>(width_) + 3) / 4 * 4;
    if (bits.size() < rowBytes * static_cast<std::size_t>(height_)) {
        return false;
    }
    JpegBitReader reader(data);
    // The DC predictors of luminance and the two chroma components, 0 at the start and again after
    // each restart.
    std::array<int, 3> predictors{};
    int restartsToGo = restartInterval_;
    int expectedRestart = 0;
    restartsAccepted_ = 0;
    // One MCU row at a time: its blocks go to planes as wide as the MCUs, then the rows are
    // converted; chroma covers 2 x 2 pixels in 4:2:0.
    const gravimund::simd::Form form = gravimund::simd::BestForm();
    const int chromaShift = mcuSize_ == 16 ? 1 : 0;
    // The width rounded up to whole MCUs, so that blocks over the right edge have room: 17 pixels
    // with 16-pixel MCUs give 32.
    const std::size_t stride = (static_cast<std::size_t>(width_) + static_cast<std::size_t>(mcuSize_) - 1)
                               / static_cast<std::size_t>(mcuSize_) * static_cast<std::size_t>(mcuSize_);
    const std::size_t chromaStride = stride >> chromaShift;
    std::vector<std::uint8_t> y(static_cast<std::size_t>(mcuSize_) * stride);
    std::vector<std::uint8_t> cb(8 * chromaStride);
    std::vector<std::uint8_t> cr(8 * chromaStride);
    const auto lumaStep = static_cast<std::ptrdiff_t>(stride);
    const auto chromaStep = static_cast<std::ptrdiff_t>(chromaStride);
    for (int top = 0; top < height_; top += mcuSize_) {
        for (std::size_t left = 0; left < static_cast<std::size_t>(width_); left += static_cast<std::size_t>(mcuSize_)) {
            // Tested before an MCU, not after one, so no marker is looked for once the last MCU is
            // done.
            if (restartInterval_ != 0 && restartsToGo == 0) {
                // Taking the marker also drops the padding bits before it. A marker other than the
                // expected one is used up all the same, and decoding goes on with fresh
                // predictors; only a match advances the expected number, which runs from 0 to 7
                // and round again.
                if (reader.TakeMarker() == kRst0 + expectedRestart) {
                    expectedRestart = (expectedRestart + 1) % 8;
                    ++restartsAccepted_;
                }
                predictors = {};
                restartsToGo = restartInterval_;
            }
            for (int b = 0; b < blocksPerMcu_ - 2; ++b) {
                // Blocks run left to right, then down: in 4:2:0, block 3 starts 8 rows down and 8
                // samples across. In 4:4:4 there is only block 0.
                const std::size_t at = static_cast<std::size_t>(b / 2) * 8 * stride + static_cast<std::size_t>(b % 2) * 8;
                DecodeBlock(reader, kLuminance, predictors[0], y.data() + left + at, lumaStep);
            }
            const std::size_t chromaLeft = left >> chromaShift;
            DecodeBlock(reader, kChrominance, predictors[1], cb.data() + chromaLeft, chromaStep);
            DecodeBlock(reader, kChrominance, predictors[2], cr.data() + chromaLeft, chromaStep);
            --restartsToGo;
        }
        // The last MCU row is decoded in full, but only the rows inside the image are converted.
        const int rows = std::min(mcuSize_, height_ - top);
        for (int r = 0; r < rows; ++r) {
            // Rows are stored bottom-up: in an image 10 rows high, row 0 goes to output row 9. The
            // padding bytes at the end of a row are not written.
            std::uint8_t* out = bits.data() + static_cast<std::size_t>(height_ - 1 - (top + r)) * rowBytes;
            const std::size_t chromaRow = static_cast<std::size_t>(r >> chromaShift) * chromaStride;
            jpeg::ConvertRow(form, y.data() + static_cast<std::size_t>(r) * stride, cb.data() + chromaRow, cr.data() + chromaRow,
                             width_, chromaShift, out);
        }
    }
    // Short scan data do not make this fail: the reader supplies zero bits past the end, and the
    // remaining blocks are decoded from those.
    return true;
}
