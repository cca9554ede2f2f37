/*
 * Writes a bottom-up 24-bit DIB as a baseline JPEG with 4:2:0 sampling, appended to a byte vector.
 * Init must run first: it derives the quantisation tables, their divisors and the Huffman codes
 * that Encode and WriteHeaders read. Encode writes the headers, then converts 16 pixel rows at a
 * time into sample planes and hands their 8 x 8 blocks to two BlockCoder objects that share one
 * bit writer. The headers announce the tables, sampling and component order that the block loop
 * follows, so the two must change together.
 */
#include "app/image/JpegEncoder.h"

#include "app/image/JpegBitWriter.h"
#include "app/image/JpegEncodeKernels.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

using jpeg::HuffmanCode;
using jpeg::HuffmanTableDef;

// With luminance sampled 2 x 2, one MCU covers 16 x 16 pixels: four luminance blocks and one block
// each of Cb and Cr.
constexpr int kMcuSize = 16;

void AppendU16(std::vector<std::uint8_t>& out, int value)
{
    // JPEG stores its 16-bit fields high byte first: 300 becomes 0x01 0x2C.
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// The length counts its own two bytes and the payload, but not the two marker bytes.
void AppendMarker(std::vector<std::uint8_t>& out, std::uint8_t code, int length)
{
    out.push_back(0xFF);
    out.push_back(code);
    AppendU16(out, length);
}

void AppendQuantTable(std::vector<std::uint8_t>& out, int id, const std::array<std::uint8_t, 64>& table)
{
    // 67 is 2 for the length, 1 for the table id and 64 entries, which the file holds in zigzag
    // order while the table is in natural order.
    AppendMarker(out, 0xDB, 67);
    out.push_back(static_cast<std::uint8_t>(id));
    for (std::uint8_t position : jpeg::kZigzag) {
        out.push_back(table[position]);
    }
}

void AppendHuffmanTable(std::vector<std::uint8_t>& out, int classAndId, const HuffmanTableDef& table)
{
    // 19 is 2 for the length, 1 for class and id, and 16 counts; the symbols come on top.
    AppendMarker(out, 0xC4, 19 + static_cast<int>(table.symbols.size()));
    out.push_back(static_cast<std::uint8_t>(classAndId));
    out.insert(out.end(), table.counts.begin(), table.counts.end());
    out.insert(out.end(), table.symbols.begin(), table.symbols.end());
}

// Code and length by symbol value.
std::array<HuffmanCode, 256> CodesBySymbol(const HuffmanTableDef& table)
{
    std::array<HuffmanCode, 256> byPosition{};
    jpeg::GenerateCodes(table.counts, byPosition);
    std::array<HuffmanCode, 256> bySymbol{};
    for (std::size_t i = 0; i < table.symbols.size(); ++i) {
        // GenerateCodes follows the order of the symbol list, whereas the coder looks codes up by
        // the symbol itself.
        bySymbol[table.symbols[i]] = byPosition[i];
    }
    return bySymbol;
}

void BuildQuant(const std::array<std::uint8_t, 64>& base, int scale, std::array<std::uint8_t, 64>& table,
                jpeg::BlockQuantiser& quantiser)
{
    for (std::size_t i = 0; i < 64; ++i) {
        // A base of 16 at scale 50 gives (800 + 50) / 100 = 8. The clamp keeps scale 0 from giving
        // a zero divisor and large scales within the one byte an entry has in the file.
        const int entry = std::clamp((base[i] * scale + 50) / 100, 1, 255);
        table[i] = static_cast<std::uint8_t>(entry);
        // The divisor also takes out the scaling that the AAN transform leaves in each
        // coefficient, rounded to nearest by the 1024. The file gets the plain entry, which is
        // what a decoder multiplies by.
        quantiser.Set(i, JpegQuantiser((entry * jpeg::kAanScale[i] + 1024) >> 11));
    }
}

int SizeOf(int value)
{
    // The JPEG size category: 0 gives 0, 5 and -5 give 3, 8 gives 4.
    return std::bit_width(static_cast<unsigned>(std::abs(value)));
}

// DC prediction and the Huffman coding of one component's blocks.
class BlockCoder {
public:
    // Only references are kept, so the writer, code tables and quantiser must outlive the coder.
    // The predictor stays with the caller, which lets Cb and Cr share one coder.
    BlockCoder(JpegBitWriter& writer, const std::array<HuffmanCode, 256>& dc, const std::array<HuffmanCode, 256>& ac,
               const jpeg::BlockQuantiser& quantiser)
        : writer_(writer), dc_(dc), ac_(ac), quantiser_(quantiser)
    {
    }

    // The block of 8 x 8 level-shifted samples at `samples`, rows `stride` apart.
    void Code(const std::int16_t* samples, std::ptrdiff_t stride, int& predictor)
    {
        std::array<std::int32_t, 64> block;
        std::uint64_t nonZero = jpeg::ForwardDctQuantise(gravimund::simd::BestForm(), samples, stride, quantiser_, block.data());
        writer_.Reserve(JpegBitWriter::kBlockBytes);
        const int dc = block[0];
        // The difference is taken between quantised values, the ones a decoder has too: 12
        // followed by 9 codes -3.
        const int diff = dc - predictor;
        predictor = dc;
        PutValue(dc_, 0, diff);
        // The AC coefficients that are not zero, in zigzag order.
        nonZero &= ~std::uint64_t{1};
        // Position 0 is the DC coefficient, so a first AC value at position 1 has a run of 0.
        int last = 0;
        while (nonZero != 0) {
            const int k = std::countr_zero(nonZero);
            nonZero &= nonZero - 1;
            int run = k - last - 1;
            // A symbol holds a run of at most 15, and 0xF0 stands for 16 zeros. With the last
            // value at 0 and the next at 20 the run is 19: one 0xF0, then a run of 3.
            for (; run > 15; run -= 16) {
                Put(ac_[0xF0]);
            }
            PutValue(ac_, run, block[jpeg::kZigzag[static_cast<std::size_t>(k)]]);
            last = k;
        }
        // The end-of-block symbol covers the trailing zeros. It must be left out when position 63
        // was coded, since a decoder then has the full block and would read it as part of the
        // next.
        if (last < 63) {
            Put(ac_[0x00]);
        }
    }

private:
    void Put(const HuffmanCode& code) { writer_.PutBits(code.code, code.length); }

    // The run/size symbol, then the value's low bits (one less for negative values), in one put.
    void PutValue(const std::array<HuffmanCode, 256>& table, int run, int value)
    {
        const int size = SizeOf(value);
        // The symbol has the run in the high four bits and the size in the low four: run 3 and
        // size 2 give 0x32. DC symbols are the size alone, hence their run of 0.
        const HuffmanCode& code = table[static_cast<std::size_t>(run << 4 | size)];
        // Reached for a DC difference of 0; the AC loop passes only values that are not zero.
        if (size == 0) {
            Put(code);
            return;
        }
        // With size 2, the value 3 gives the bits 11, and -3 gives -4 & 3 = 00. A leading 0 thus
        // marks a negative value.
        const auto bits = static_cast<std::uint32_t>(value < 0 ? value - 1 : value) & ((1u << size) - 1);
        writer_.PutBits(static_cast<std::uint32_t>(code.code) << size | bits, code.length + size);
    }

    JpegBitWriter& writer_;
    const std::array<HuffmanCode, 256>& dc_;
    const std::array<HuffmanCode, 256>& ac_;
    const jpeg::BlockQuantiser& quantiser_;
};

} // namespace

void JpegEncoder::Init(int quality)
{
    // The clamp keeps the division below from meeting 0 and leaves 0 to mean that Init has not
    // run, which Encode checks.
    quality_ = std::clamp(quality, 1, 100);
    // The scale is a percentage of the base tables: quality 25 gives 200, 50 gives 100, 75 gives
    // 50 and 100 gives 0.
    scale_ = quality_ < 50 ? 5000 / quality_ : 200 - 2 * quality_;
    BuildQuant(jpeg::kLuminanceQuant, scale_, luminanceQuant_, luminanceQuantisers_);
    BuildQuant(jpeg::kChrominanceQuant, scale_, chrominanceQuant_, chrominanceQuantisers_);
    dcLuminance_ = CodesBySymbol(jpeg::kDcLuminance);
    acLuminance_ = CodesBySymbol(jpeg::kAcLuminance);
    dcChrominance_ = CodesBySymbol(jpeg::kDcChrominance);
    acChrominance_ = CodesBySymbol(jpeg::kAcChrominance);
}

void JpegEncoder::WriteHeaders(std::vector<std::uint8_t>& out, int width, int height) const
{
    out.insert(out.end(), {0xFF, 0xD8});
    AppendMarker(out, 0xE0, 16);
    // The identifier with its closing zero, version 1.1, and unit 1, which makes the two 300s that
    // follow dots per inch.
    out.insert(out.end(), {'J', 'F', 'I', 'F', 0, 1, 1, 1});
    AppendU16(out, 300);
    AppendU16(out, 300);
    out.insert(out.end(), {0, 0});
    AppendQuantTable(out, 0, luminanceQuant_);
    AppendQuantTable(out, 1, chrominanceQuant_);
    AppendMarker(out, 0xC0, 17);
    out.push_back(8);
    // The frame header has the height before the width.
    AppendU16(out, height);
    AppendU16(out, width);
    // Three components, each with id, sampling factors and quantisation table: 0x22 makes
    // luminance 2 x 2 against 1 x 1 for Cb and Cr.
    out.insert(out.end(), {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
    AppendHuffmanTable(out, 0x00, jpeg::kDcLuminance);
    AppendHuffmanTable(out, 0x10, jpeg::kAcLuminance);
    AppendHuffmanTable(out, 0x01, jpeg::kDcChrominance);
    AppendHuffmanTable(out, 0x11, jpeg::kAcChrominance);
    AppendMarker(out, 0xDA, 12);
    // Each component id is followed by its DC and AC table numbers; 0, 63, 0 is the full
    // coefficient range that a baseline scan has to state.
    out.insert(out.end(), {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0});
}

bool JpegEncoder::Encode(std::span<const std::uint8_t> bits, std::vector<std::uint8_t>& out, int width, int height)
{
    // The frame header has 16 bits for each dimension. The refusals here and below come before the
    // first write, so out is unchanged when they return false.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || quality_ == 0) {
        return false;
    }
    // DIB rows are padded to four bytes: a width of 5 needs 15 bytes and occupies 16.
    const std::size_t rowBytes = (3 * static_cast<std::size_t>(width) + 3) / 4 * 4;
    if (bits.size() < rowBytes * static_cast<std::size_t>(height)) {
        return false;
    }
    WriteHeaders(out, width, height);
    JpegBitWriter writer(out);
    BlockCoder luminance(writer, dcLuminance_, acLuminance_, luminanceQuantisers_);
    BlockCoder chrominance(writer, dcChrominance_, acChrominance_, chrominanceQuantisers_);
    // Each component predicts from its own last DC value, starting at 0 as a decoder does. No
    // restart interval is written, so the predictors run on through the whole image.
    int yPredictor = 0;
    int cbPredictor = 0;
    int crPredictor = 0;
    // One MCU row at a time: the samples of 16 rows, padded to whole MCUs by repeating the last
    // column (and, past the bottom, the last row); chroma by point sampling at even columns and rows.
    const gravimund::simd::Form form = gravimund::simd::BestForm();
    // A width of 20 gives a stride of 32 and a chroma stride of 16. The planes hold one MCU row
    // and are overwritten for the next.
    const std::size_t stride = (static_cast<std::size_t>(width) + kMcuSize - 1) / kMcuSize * kMcuSize;
    const std::size_t chromaStride = stride / 2;
    std::vector<std::int16_t> y(kMcuSize * stride);
    std::vector<std::int16_t> cb(kMcuSize / 2 * chromaStride);
    std::vector<std::int16_t> cr(kMcuSize / 2 * chromaStride);
    for (int mcuTop = 0; mcuTop < height; mcuTop += kMcuSize) {
        for (int r = 0; r < kMcuSize; ++r) {
            // The DIB's last memory row is the top.
            const int row = std::min(mcuTop + r, height - 1);
            // With a height of 20, the second MCU row takes rows 16 to 19 and then repeats row 19
            // twelve times.
            const std::uint8_t* pixels = bits.data() + static_cast<std::size_t>(height - 1 - row) * rowBytes;
            std::int16_t* yRow = y.data() + static_cast<std::size_t>(r) * stride;
            jpeg::ConvertLuminance(form, pixels, width, yRow);
            std::fill(yRow + width, yRow + stride, yRow[width - 1]);
            if (r % 2 == 0) {
                const auto at = static_cast<std::size_t>(r / 2) * chromaStride;
                // The count is the padded chroma width, so the conversion itself fills the samples
                // past the right edge.
                jpeg::ConvertChrominance(form, pixels, width, static_cast<int>(chromaStride), cb.data() + at, cr.data() + at);
            }
        }
        const auto lumaStride = static_cast<std::ptrdiff_t>(stride);
        const auto blockStride = static_cast<std::ptrdiff_t>(chromaStride);
        for (std::size_t mcuLeft = 0; mcuLeft < static_cast<std::size_t>(width); mcuLeft += kMcuSize) {
            const std::int16_t* luma = y.data() + mcuLeft;
            // The scan order is fixed by the sampling factors: the four luminance blocks from left
            // to right and top to bottom, then Cb, then Cr.
            luminance.Code(luma, lumaStride, yPredictor);
            luminance.Code(luma + 8, lumaStride, yPredictor);
            luminance.Code(luma + 8 * stride, lumaStride, yPredictor);
            luminance.Code(luma + 8 * stride + 8, lumaStride, yPredictor);
            chrominance.Code(cb.data() + mcuLeft / 2, blockStride, cbPredictor);
            chrominance.Code(cr.data() + mcuLeft / 2, blockStride, crPredictor);
        }
    }
    // The pending bits must be out before the end marker, which goes straight into the vector.
    writer.Flush();
    out.insert(out.end(), {0xFF, 0xD9});
    return true;
}
