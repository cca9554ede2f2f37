#include "app/image/JpegEncoder.h"

#include "app/image/JpegBitWriter.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

using jpeg::HuffmanCode;
using jpeg::HuffmanTableDef;

constexpr int kMcuSize = 16;

void AppendU16(std::vector<std::uint8_t>& out, int value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void AppendMarker(std::vector<std::uint8_t>& out, std::uint8_t code, int length)
{
    out.push_back(0xFF);
    out.push_back(code);
    AppendU16(out, length);
}

void AppendQuantTable(std::vector<std::uint8_t>& out, int id, const std::array<std::uint8_t, 64>& table)
{
    AppendMarker(out, 0xDB, 67);
    out.push_back(static_cast<std::uint8_t>(id));
    for (std::uint8_t position : jpeg::kZigzag) {
        out.push_back(table[position]);
    }
}

void AppendHuffmanTable(std::vector<std::uint8_t>& out, int classAndId, const HuffmanTableDef& table)
{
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
        bySymbol[table.symbols[i]] = byPosition[i];
    }
    return bySymbol;
}

void BuildQuant(const std::array<std::uint8_t, 64>& base, int scale, std::array<std::uint8_t, 64>& table,
                std::array<JpegQuantiser, 64>& quantisers)
{
    for (std::size_t i = 0; i < 64; ++i) {
        const int entry = std::clamp((base[i] * scale + 50) / 100, 1, 255);
        table[i] = static_cast<std::uint8_t>(entry);
        quantisers[i] = JpegQuantiser((entry * jpeg::kAanScale[i] + 1024) >> 11);
    }
}

constexpr int Multiply(int x, int c)
{
    return (x * c) >> 8;
}

// The scaled AAN forward DCT of one 8-sample line at `data`, `step` apart.
void ForwardDctLine(int* data, int step)
{
    int* d = data;
    const int tmp0 = d[0] + d[7 * step];
    const int tmp7 = d[0] - d[7 * step];
    const int tmp1 = d[step] + d[6 * step];
    const int tmp6 = d[step] - d[6 * step];
    const int tmp2 = d[2 * step] + d[5 * step];
    const int tmp5 = d[2 * step] - d[5 * step];
    const int tmp3 = d[3 * step] + d[4 * step];
    const int tmp4 = d[3 * step] - d[4 * step];

    int tmp10 = tmp0 + tmp3;
    const int tmp13 = tmp0 - tmp3;
    int tmp11 = tmp1 + tmp2;
    int tmp12 = tmp1 - tmp2;
    d[0] = tmp10 + tmp11;
    d[4 * step] = tmp10 - tmp11;
    const int z1 = Multiply(tmp12 + tmp13, 181);
    d[2 * step] = tmp13 + z1;
    d[6 * step] = tmp13 - z1;

    tmp10 = tmp4 + tmp5;
    tmp11 = tmp5 + tmp6;
    tmp12 = tmp6 + tmp7;
    const int z5 = Multiply(tmp10 - tmp12, 98);
    const int z2 = Multiply(tmp10, 139) + z5;
    const int z4 = Multiply(tmp12, 334) + z5;
    const int z3 = Multiply(tmp11, 181);
    const int z11 = tmp7 + z3;
    const int z13 = tmp7 - z3;
    d[5 * step] = z13 + z2;
    d[3 * step] = z13 - z2;
    d[step] = z11 + z4;
    d[7 * step] = z11 - z4;
}

void ForwardDct(std::array<int, 64>& block)
{
    for (int row = 0; row < 8; ++row) {
        ForwardDctLine(&block[static_cast<std::size_t>(8 * row)], 1);
    }
    for (int column = 0; column < 8; ++column) {
        ForwardDctLine(&block[static_cast<std::size_t>(column)], 8);
    }
}

int SizeOf(int value)
{
    return std::bit_width(static_cast<unsigned>(std::abs(value)));
}

// DC prediction and the Huffman coding of one component's blocks.
class BlockCoder {
public:
    BlockCoder(JpegBitWriter& writer, const std::array<HuffmanCode, 256>& dc, const std::array<HuffmanCode, 256>& ac,
               const std::array<JpegQuantiser, 64>& quantisers)
        : writer_(writer), dc_(dc), ac_(ac), quantisers_(quantisers)
    {
    }

    void Code(std::array<int, 64>& block, int& predictor)
    {
        ForwardDct(block);
        std::array<int, 64> zigzag;
        for (std::size_t k = 0; k < 64; ++k) {
            const std::uint8_t position = jpeg::kZigzag[k];
            zigzag[k] = quantisers_[position].Quantise(block[position]);
        }
        const int diff = zigzag[0] - predictor;
        predictor = zigzag[0];
        PutValue(dc_, 0, diff);
        int run = 0;
        for (std::size_t k = 1; k < 64; ++k) {
            const int value = zigzag[k];
            if (value == 0) {
                ++run;
                continue;
            }
            for (; run > 15; run -= 16) {
                Put(ac_[0xF0]);
            }
            PutValue(ac_, run, value);
            run = 0;
        }
        if (run > 0) {
            Put(ac_[0x00]);
        }
    }

private:
    void Put(const HuffmanCode& code) { writer_.PutBits(code.code, code.length); }

    // The run/size symbol, then the value's low bits (one less for negative values).
    void PutValue(const std::array<HuffmanCode, 256>& table, int run, int value)
    {
        const int size = SizeOf(value);
        Put(table[static_cast<std::size_t>(run << 4 | size)]);
        if (size != 0) {
            writer_.PutBits(static_cast<std::uint32_t>(value < 0 ? value - 1 : value), size);
        }
    }

    JpegBitWriter& writer_;
    const std::array<HuffmanCode, 256>& dc_;
    const std::array<HuffmanCode, 256>& ac_;
    const std::array<JpegQuantiser, 64>& quantisers_;
};

} // namespace

void JpegEncoder::Init(int quality)
{
    quality_ = std::clamp(quality, 1, 100);
    scale_ = quality_ < 50 ? 5000 / quality_ : 200 - 2 * quality_;
    for (int v = 0; v < 256; ++v) {
        const auto i = static_cast<std::size_t>(v);
        yRed_[i] = 19595 * v;
        yGreen_[i] = 38470 * v;
        yBlue_[i] = 7471 * v + 32768;
        cbRed_[i] = -11059 * v;
        cbGreen_[i] = -21709 * v;
        halfPlusRounding_[i] = 32768 * v + 8421375;
        crGreen_[i] = -27439 * v;
        crBlue_[i] = -5329 * v;
    }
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
    out.insert(out.end(), {'J', 'F', 'I', 'F', 0, 1, 1, 1});
    AppendU16(out, 300);
    AppendU16(out, 300);
    out.insert(out.end(), {0, 0});
    AppendQuantTable(out, 0, luminanceQuant_);
    AppendQuantTable(out, 1, chrominanceQuant_);
    AppendMarker(out, 0xC0, 17);
    out.push_back(8);
    AppendU16(out, height);
    AppendU16(out, width);
    out.insert(out.end(), {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
    AppendHuffmanTable(out, 0x00, jpeg::kDcLuminance);
    AppendHuffmanTable(out, 0x10, jpeg::kAcLuminance);
    AppendHuffmanTable(out, 0x01, jpeg::kDcChrominance);
    AppendHuffmanTable(out, 0x11, jpeg::kAcChrominance);
    AppendMarker(out, 0xDA, 12);
    out.insert(out.end(), {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0});
}

bool JpegEncoder::Encode(std::span<const std::uint8_t> bits, std::vector<std::uint8_t>& out, int width, int height)
{
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || quality_ == 0) {
        return false;
    }
    const std::size_t rowBytes = (3 * static_cast<std::size_t>(width) + 3) / 4 * 4;
    if (bits.size() < rowBytes * static_cast<std::size_t>(height)) {
        return false;
    }
    WriteHeaders(out, width, height);
    JpegBitWriter writer(out);
    BlockCoder luminance(writer, dcLuminance_, acLuminance_, luminanceQuantisers_);
    BlockCoder chrominance(writer, dcChrominance_, acChrominance_, chrominanceQuantisers_);
    int yPredictor = 0;
    int cbPredictor = 0;
    int crPredictor = 0;
    std::array<std::array<int, 64>, 4> y;
    std::array<int, 64> cb;
    std::array<int, 64> cr;
    std::array<std::size_t, kMcuSize> columnOffsets;
    std::array<const std::uint8_t*, kMcuSize> rows;
    for (int mcuTop = 0; mcuTop < height; mcuTop += kMcuSize) {
        // Past the bottom the last row repeats; the DIB's last memory row is the top.
        for (int r = 0; r < kMcuSize; ++r) {
            const int row = std::min(mcuTop + r, height - 1);
            rows[static_cast<std::size_t>(r)] = bits.data() + static_cast<std::size_t>(height - 1 - row) * rowBytes;
        }
        for (int mcuLeft = 0; mcuLeft < width; mcuLeft += kMcuSize) {
            for (int c = 0; c < kMcuSize; ++c) {
                columnOffsets[static_cast<std::size_t>(c)] = 3 * static_cast<std::size_t>(std::min(mcuLeft + c, width - 1));
            }
            for (int r = 0; r < kMcuSize; ++r) {
                const std::uint8_t* row = rows[static_cast<std::size_t>(r)];
                auto& block = y[static_cast<std::size_t>((r / 8) * 2)];
                auto& blockRight = y[static_cast<std::size_t>((r / 8) * 2 + 1)];
                for (int c = 0; c < kMcuSize; ++c) {
                    const std::uint8_t* pixel = row + columnOffsets[static_cast<std::size_t>(c)];
                    const int luma = ((yRed_[pixel[2]] + yGreen_[pixel[1]] + yBlue_[pixel[0]]) >> 16) - 128;
                    (c < 8 ? block : blockRight)[static_cast<std::size_t>((r % 8) * 8 + c % 8)] = luma;
                    if ((r | c) % 2 == 0) {
                        const auto at = static_cast<std::size_t>((r / 2) * 8 + c / 2);
                        cb[at] = ((cbRed_[pixel[2]] + cbGreen_[pixel[1]] + halfPlusRounding_[pixel[0]]) >> 16) - 128;
                        cr[at] = ((halfPlusRounding_[pixel[2]] + crGreen_[pixel[1]] + crBlue_[pixel[0]]) >> 16) - 128;
                    }
                }
            }
            for (auto& block : y) {
                luminance.Code(block, yPredictor);
            }
            chrominance.Code(cb, cbPredictor);
            chrominance.Code(cr, crPredictor);
        }
    }
    writer.Flush();
    out.insert(out.end(), {0xFF, 0xD9});
    return true;
}
