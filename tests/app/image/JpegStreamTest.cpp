// Our encoder's stream structure, the shared tables, and the decoder on streams it must refuse
// or survive.
#include "app/image/JpegDecoder.h"
#include "app/image/JpegEncoder.h"
#include "app/image/JpegQuantiser.h"
#include "app/image/JpegTables.h"
#include "app/util/StringLookup.h"

#include "tests/app/image/JpegTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace vyk::test {
namespace {

// Rebuilds the 8 x 8 table from its formula, with 14 fraction bits. Entry 0 is 16384 * 1 * 1, and
// entry 9 is 16384 * 1.38704 * 1.38704, rounded to 31521.
TEST(JpegTablesTest, ScaleFactorsAreTheDctFactors)
{
    auto factor = [](int k) { return k == 0 ? 1.0 : std::cos(k * M_PI / 16) * std::sqrt(2.0); };
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(jpeg::kAanScale[static_cast<std::size_t>(i)], std::lround(16384 * factor(i / 8) * factor(i % 8))) << i;
    }
    // The set drops duplicates, so a size of 64 means that no zigzag position occurs twice.
    std::set<int> positions(jpeg::kZigzag.begin(), jpeg::kZigzag.end());
    EXPECT_EQ(positions.size(), 64u);
}

// Every run/size pair a baseline block can need has a code, and the DC tables cover sizes 0..11.
TEST(JpegTablesTest, HuffmanTablesCoverEverySymbol)
{
    // 162 is 16 runs times 10 sizes, plus the two symbols without a size. Comparing the set's size
    // rather than the list's also catches a symbol listed twice.
    for (const jpeg::HuffmanTableDef* table : {&jpeg::kAcLuminance, &jpeg::kAcChrominance}) {
        std::set<int> symbols(table->symbols.begin(), table->symbols.end());
        EXPECT_EQ(symbols.size(), 162u);
        for (int run = 0; run < 16; ++run) {
            for (int size = 1; size <= 10; ++size) {
                // The run sits in the high nibble and the size in the low one, so run 3 with size
                // 5 is 0x35.
                EXPECT_TRUE(symbols.count(run << 4 | size)) << run << "/" << size;
            }
        }
        // 0x00 ends a block early and 0xF0 stands for sixteen zeros. Neither has a size, so the
        // loop above leaves them out.
        EXPECT_TRUE(symbols.count(0x00) && symbols.count(0xF0));
    }
    for (const jpeg::HuffmanTableDef* table : {&jpeg::kDcLuminance, &jpeg::kDcChrominance, &jpeg::kAcLuminance, &jpeg::kAcChrominance}) {
        int total = 0;
        for (int count : table->counts) {
            total += count;
        }
        // The counts say how many symbols belong to each code length. A sum that differs from the
        // list would shift symbols to wrong codes or read past the list.
        EXPECT_EQ(total, static_cast<int>(table->symbols.size()));
        std::array<jpeg::HuffmanCode, 256> codes{};
        EXPECT_TRUE(jpeg::GenerateCodes(table->counts, codes));
    }
    // Three codes of one bit do not fit.
    std::array<std::uint8_t, 16> tooMany{3};
    // The other fifteen counts are zero, so the refusal can come from the first length alone: one
    // bit gives two codes, not three.
    std::array<jpeg::HuffmanCode, 256> codes{};
    EXPECT_FALSE(jpeg::GenerateCodes(tooMany, codes));
}

// The reciprocal gives the integer division's quotient around every multiple of every divisor.
TEST(JpegQuantiserTest, EqualsIntegerDivision)
{
    for (int d = 1; d <= JpegQuantiser::kMaxDivisor; ++d) {
        const JpegQuantiser quantiser(d);
        // The step is a multiple of d plus one, so the remainder of m moves on by one each time.
        // For d = 3 it is 3 * 21 + 1 = 64. For d = 1 there is no remainder to vary, and the step
        // is 64.
        for (int m = 0; m < JpegQuantiser::kMaxNumerator - d; m += d * std::max(1, 64 / d) + (d == 1 ? 0 : 1)) {
            // The quotient changes half a divisor away from a multiple, so the values sit on and
            // just beside that point, on both sides of zero.
            for (int v : {m - d / 2 - 1, m - d / 2, m, m + 1, -m, -m - d / 2, -m + d / 2 - 1}) {
                // Halves round away from zero. Integer division truncates, so negative values are
                // mirrored: with d = 10, 15 gives 20 / 10 = 2, -15 gives -(20 / 10) = -2 and -14
                // gives -(19 / 10) = -1.
                const int expected = v >= 0 ? (v + d / 2) / d : -((d / 2 - v) / d);
                // Adding half the divisor for rounding must not take the magnitude to
                // kMaxNumerator, so the comparison is limited to values below that.
                if (std::abs(v) + d / 2 < JpegQuantiser::kMaxNumerator) {
                    ASSERT_EQ(quantiser.Quantise(v), expected) << v << " / " << d;
                }
            }
        }
    }
}

// One row of expectations: the quality passed to Init, the scale it must give, and table entries
// picked from the first and last positions.
struct QualityCase {
    int quality;
    // A percentage applied to the base tables. The rows follow 200 - 2 * quality from 50 upwards
    // (80 gives 40) and 5000 / quality below it (25 gives 200).
    int scale;
    int firstLuminance;
    int firstChrominance;
    int lastChrominance;
};

class JpegQualityTest : public ::testing::TestWithParam<QualityCase> {};

TEST_P(JpegQualityTest, TablesFollowTheQuality)
{
    const QualityCase c = GetParam();
    // This encoder is separate from the one that writes the stream below. The two agree because
    // they get the same quality.
    JpegEncoder encoder;
    encoder.Init(c.quality);
    EXPECT_EQ(encoder.GetScale(), c.scale);
    EXPECT_EQ(encoder.GetLuminanceTable()[0], c.firstLuminance);
    EXPECT_EQ(encoder.GetChrominanceTable()[0], c.firstChrominance);
    EXPECT_EQ(encoder.GetChrominanceTable()[63], c.lastChrominance);

    // The DQT segments hold the same entries in zigzag order.
    std::size_t entropyStart = 0;
    // The picture's content does not matter here, as the test looks at the headers alone.
    const std::vector<Segment> segments = SplitHeaders(EncodeOurs(Gradient(16, 16), c.quality), entropyStart);
    // The pointers refer into `segments`, which must stay unchanged while they are in use.
    std::vector<const Segment*> dqt;
    for (const Segment& s : segments) {
        if (s.marker == 0xDB) {
            dqt.push_back(&s);
        }
    }
    // An assertion rather than an expectation, because the loop below indexes both entries.
    ASSERT_EQ(dqt.size(), 2u);
    for (std::size_t k = 0; k < 64; ++k) {
        // Payload byte 0 holds precision and table id, so the entries start at 1. The encoder's
        // table is in row order, and kZigzag turns stream position k into its index there.
        EXPECT_EQ(dqt[0]->payload[1 + k], encoder.GetLuminanceTable()[jpeg::kZigzag[k]]);
        EXPECT_EQ(dqt[1]->payload[1 + k], encoder.GetChrominanceTable()[jpeg::kZigzag[k]]);
    }
}

// Entries are (base * scale + 50) / 100, kept within 1..255. Quality 80 turns 16 into 690 / 100 =
// 6 and 17 into 730 / 100 = 7. Scale 0 would give 0, a divisor of zero, hence the 1. Qualities
// outside 0..100 behave like the nearest end.
INSTANTIATE_TEST_SUITE_P(Qualities, JpegQualityTest,
                         ::testing::Values(QualityCase{95, 10, 2, 2, 10}, QualityCase{90, 20, 3, 3, 20}, QualityCase{80, 40, 6, 7, 40},
                                           QualityCase{50, 100, 16, 17, 99}, QualityCase{25, 200, 32, 34, 198},
                                           QualityCase{10, 500, 80, 85, 255}, QualityCase{100, 0, 1, 1, 1},
                                           QualityCase{0, 5000, 255, 255, 255}, QualityCase{-5, 5000, 255, 255, 255},
                                           QualityCase{140, 0, 1, 1, 1}));

TEST(JpegEncoderTest, StreamStructureAtQuality95)
{
    const Bytes stream = EncodeOurs(Smooth(40, 24), 95);
    std::size_t entropyStart = 0;
    const std::vector<Segment> segments = SplitHeaders(stream, entropyStart);
    std::vector<int> markers;
    for (const Segment& s : segments) {
        markers.push_back(s.marker);
    }
    // The order is SOI, APP0, two DQT, SOF0, four DHT and SOS. A decoder needs the tables and the
    // frame before the scan that uses them.
    EXPECT_EQ(markers, (std::vector<int>{0xD8, 0xE0, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA}));
    ASSERT_EQ(segments.size(), 10u);

    EXPECT_EQ(segments[1].length, 16);
    // After the name and its zero come version 1.1, unit 1 for dots per inch, 0x012C = 300 for
    // both directions, and a thumbnail of 0 x 0.
    EXPECT_EQ(segments[1].payload, (Bytes{'J', 'F', 'I', 'F', 0, 1, 1, 1, 0x01, 0x2C, 0x01, 0x2C, 0, 0}));
    for (int i = 0; i < 2; ++i) {
        const Segment& dqt = segments[static_cast<std::size_t>(2 + i)];
        // 67 is two length bytes, one byte for precision and id, and 64 entries of one byte.
        EXPECT_EQ(dqt.length, 67);
        EXPECT_EQ(dqt.payload[0], i);
        EXPECT_EQ(dqt.payload[1], 2);
    }
    EXPECT_EQ(segments[4].length, 17);
    // Height comes before width. 0x22 gives the first component two samples each way per MCU
    // against one for the others, so chrominance has half the resolution and an MCU covers 16 x 16
    // pixels.
    EXPECT_EQ(segments[4].payload, (Bytes{8, 0, 24, 0, 40, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1}));
    // The high nibble is the class, 0 for DC and 1 for AC. The low nibble is the table id, 0 for
    // luminance and 1 for chrominance.
    const int classes[] = {0x00, 0x10, 0x01, 0x11};
    for (std::size_t i = 0; i < 4; ++i) {
        const Segment& dht = segments[5 + i];
        EXPECT_EQ(dht.payload[0], classes[i]);
        int symbols = 0;
        for (int k = 1; k <= 16; ++k) {
            symbols += dht.payload[static_cast<std::size_t>(k)];
        }
        // 19 is two length bytes, the class and id byte and sixteen counts. The symbols follow.
        EXPECT_EQ(dht.length, 19 + symbols);
    }
    EXPECT_EQ(segments[9].length, 12);
    // The first component uses DC and AC table 0, the other two use table 1. The closing 0, 63, 0
    // is the full coefficient range that a baseline scan must state.
    EXPECT_EQ(segments[9].payload, (Bytes{3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0}));

    // The entropy data hold no marker: every 0xFF is stuffed, and EOI ends the stream.
    ASSERT_GE(stream.size(), entropyStart + 2);
    EXPECT_EQ(stream[stream.size() - 2], 0xFF);
    EXPECT_EQ(stream[stream.size() - 1], 0xD9);
    // The loop ends before EOI, but the last entropy byte is still compared with its successor, so
    // an unstuffed 0xFF just before EOI is caught too.
    for (std::size_t i = entropyStart; i + 2 < stream.size(); ++i) {
        if (stream[i] == 0xFF) {
            EXPECT_EQ(stream[i + 1], 0x00) << i;
            ++i;
        }
    }
}

TEST(JpegEncoderTest, StuffsEveryFfByteOfBusyData)
{
    // At quality 100 the divisors are 1, so the noise keeps its large coefficients and the stream
    // is long enough to contain 0xFF bytes.
    const Bytes stream = EncodeOurs(TwoLevelNoise(64, 64, 5), 100);
    std::size_t entropyStart = 0;
    SplitHeaders(stream, entropyStart);
    int stuffed = 0;
    for (std::size_t i = entropyStart; i + 2 < stream.size(); ++i) {
        if (stream[i] == 0xFF) {
            ASSERT_EQ(stream[i + 1], 0x00) << i;
            ++stuffed;
            ++i;
        }
    }
    // Without this the loop would also pass on a stream that has no 0xFF to stuff.
    EXPECT_GT(stuffed, 0);
}

// 17 x 9 is 2 x 1 MCUs; the missing columns and rows repeat the last ones, so the stream equals
// that of the picture padded by hand to 32 x 16.
TEST(JpegEncoderTest, EdgesRepeatTheLastPixel)
{
    const Rgb small = Smooth(17, 9);
    const Rgb padded = MakeRgb(32, 16, [&small](int x, int y) {
        // Column 16 and row 8 are the last of the small picture. Smooth(32, 16) would not do,
        // because its shapes scale with the size.
        const std::uint8_t* p = small.At(std::min(x, 16), std::min(y, 8));
        return Colour{p[0], p[1], p[2]};
    });
    Bytes a = EncodeOurs(small, 75);
    Bytes b = EncodeOurs(padded, 75);
    std::size_t startA = 0;
    std::size_t startB = 0;
    SplitHeaders(a, startA);
    SplitHeaders(b, startB);
    // The frame headers hold different sizes, so the comparison starts at the scan data.
    EXPECT_EQ(Bytes(a.begin() + static_cast<std::ptrdiff_t>(startA), a.end()), Bytes(b.begin() + static_cast<std::ptrdiff_t>(startB), b.end()));
}

TEST(JpegEncoderTest, RefusesEmptySizesAndShortBits)
{
    JpegEncoder encoder;
    encoder.Init(90);
    Bytes out;
    // A row of 4 pixels takes 12 bytes, so this is exactly enough for 4 x 2. A third row would
    // need 36 bytes, which is why 4 x 3 is refused.
    Bytes bits(12 * 2);
    EXPECT_FALSE(encoder.Encode(bits, out, 0, 2));
    EXPECT_FALSE(encoder.Encode(bits, out, 4, 0));
    EXPECT_FALSE(encoder.Encode(bits, out, 4, 3));
    EXPECT_TRUE(encoder.Encode(bits, out, 4, 2));
}

// Builds streams segment by segment for the refusal cases.
class StreamBuilder {
public:
    // The builder methods append to `bytes` and return the builder, so the order of calls is the
    // order in the stream. Nothing is validated, which lets a case put segments in the wrong place
    // or leave them out.
    StreamBuilder& Soi()
    {
        bytes.insert(bytes.end(), {0xFF, 0xD8});
        return *this;
    }
    StreamBuilder& Segment(int marker, const Bytes& payload)
    {
        // The stored length counts its own two bytes, high byte first: a 65-byte payload gives 67,
        // written 0x00 0x43. Payloads must stay within 65533 bytes to fit.
        const std::size_t length = payload.size() + 2;
        bytes.insert(bytes.end(), {0xFF, static_cast<std::uint8_t>(marker), static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)});
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        return *this;
    }
    // The high nibble of the first byte is the precision, the low one the id. With 16-bit
    // precision a table takes 128 bytes, so such a caller has to pass `entries` as well.
    StreamBuilder& Quant(int precisionAndId, std::size_t entries = 64, std::uint8_t value = 1)
    {
        Bytes payload{static_cast<std::uint8_t>(precisionAndId)};
        payload.insert(payload.end(), entries, value);
        return Segment(0xDB, payload);
    }
    // Takes three bytes for each component: id, sampling factors and quantisation table. The count
    // is derived from them, so nine bytes announce 3 components.
    StreamBuilder& Frame(int width, int height, const Bytes& components)
    {
        Bytes payload{8, static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(width >> 8),
                      static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(components.size() / 3)};
        payload.insert(payload.end(), components.begin(), components.end());
        return Segment(0xC0, payload);
    }
    // Writes counts and symbols as given, even if they disagree. The refusal cases depend on that.
    StreamBuilder& Huffman(int classAndId, std::array<std::uint8_t, 16> counts, const Bytes& symbols)
    {
        Bytes payload{static_cast<std::uint8_t>(classAndId)};
        payload.insert(payload.end(), counts.begin(), counts.end());
        payload.insert(payload.end(), symbols.begin(), symbols.end());
        return Segment(0xC4, payload);
    }
    // One code of one bit, '0', for `symbol` in all four tables.
    StreamBuilder& OneSymbolTables(std::uint8_t dcSymbol, std::uint8_t acSymbol)
    {
        for (int id = 0; id < 2; ++id) {
            Huffman(0x00 | id, {1}, {dcSymbol});
            Huffman(0x10 | id, {1}, {acSymbol});
        }
        return *this;
    }
    // The tables are assigned as in our encoder's scan: 0 for the first component, 1 for the
    // others.
    StreamBuilder& Scan()
    {
        return Segment(0xDA, {3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0});
    }
    // Appends raw scan bytes without stuffing, so a `value` of 0xFF would read as the start of a
    // marker.
    StreamBuilder& Data(std::size_t count, std::uint8_t value)
    {
        bytes.insert(bytes.end(), count, value);
        return *this;
    }
    StreamBuilder& Eoi()
    {
        bytes.insert(bytes.end(), {0xFF, 0xD9});
        return *this;
    }

    // Public so that a case can end its chain with it. The lambdas return a copy, made before the
    // temporary builder is gone.
    Bytes bytes;
};

// Sampling 0x11 throughout makes an MCU 8 x 8 pixels, with one block per component.
const Bytes kComponents444{1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1};

// Stops after the frame. Huffman tables and scan are left to the caller, so a case can spoil or
// omit them.
StreamBuilder Valid444(int width, int height)
{
    StreamBuilder b;
    b.Soi().Quant(0).Quant(1).Frame(width, height, kComponents444);
    return b;
}

class JpegDecoderTest : public ImageFileTest {
protected:
    JpegDecoderTest()
    {
        // Replaces texts by their ids, so the expectations name "S628" and do not depend on
        // wording.
        SetStringLookup([](int id) { return std::optional<std::string>("S" + std::to_string(id)); });
    }
    // The lookup outlives the fixture, so it is emptied again for the tests that follow.
    ~JpegDecoderTest() override { SetStringLookup({}); }

    // ReadJpeg's result; the texts shown go to `prompts`.
    bool Read(const Bytes& stream, VykImg& image)
    {
        // Makes the prompts belong to this read alone, even when a test reads several streams.
        prompts.clear();
        ImgMemorySource source(stream);
        return image.ReadJpeg(source);
    }
};

// The stream is a function, built when the loop reaches the case. Some of these functions refer to
// locals of the test, so the list must not outlive it.
struct HostileCase {
    const char* name;
    std::function<Bytes()> stream;
    bool refused;
};

TEST_F(JpegDecoderTest, HostileStreamsAreRefusedOrDecodedWithinBounds)
{
    const Bytes valid = EncodeOurs(Smooth(32, 32), 80);
    std::size_t entropyStart = 0;
    const std::vector<Segment> segments = SplitHeaders(valid, entropyStart);
    // Skips the two marker bytes of the first DQT. SOI takes 2 bytes and APP0 18, so the marker
    // stands at 20 and the length at 22.
    const std::size_t dqtLength = segments[2].offset + 2;
    const std::size_t sofOffset = segments[4].offset;

    const std::vector<HostileCase> cases{
        {"segment length past the end",
         [&] {
             Bytes s(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(dqtLength + 2));
             // The copy ends right after the length bytes. The new high byte turns 67 into 0x0143
             // = 323, with no payload behind it.
             s[dqtLength] = 0x01;
             return s;
         },
         true},
        {"DHT counts adding up to 300",
         [] {
             StreamBuilder b = Valid444(8, 8);
             // All 300 symbols are present and the codes would fit their lengths, so the sum
             // itself, more than the 256 values of a byte, is what has to be refused.
             b.Huffman(0x00, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 45, 255}, Bytes(300, 1));
             return b.OneSymbolTables(0, 0).Scan().Data(8, 0).bytes;
         },
         true},
        {"DHT counts beyond the segment",
         [] {
             StreamBuilder b = Valid444(8, 8);
             // The counts announce two codes but one symbol follows.
             b.Huffman(0x00, {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0});
             return b.OneSymbolTables(0, 0).Scan().Data(8, 0).bytes;
         },
         true},
        {"codes beyond 16 bits",
         [] {
             StreamBuilder b = Valid444(8, 8);
             // The two codes of one bit already use up the code space, so nothing is left for the
             // two codes of two bits.
             b.Huffman(0x00, {2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 3});
             return b.OneSymbolTables(0, 0).Scan().bytes;
         },
         true},
        {"a third DC table", [] { return Valid444(8, 8).OneSymbolTables(0, 0).Huffman(0x02, {1}, {0}).Scan().bytes; }, true},
        {"16-bit DQT", [] { return StreamBuilder().Soi().Quant(0x10, 128).bytes; }, true},
        {"DQT id 4", [] { return StreamBuilder().Soi().Quant(0x04).bytes; }, true},
        {"SOF with 4 components",
         [] { return StreamBuilder().Soi().Frame(8, 8, {1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1, 4, 0x11, 1}).bytes; }, true},
        {"SOF with one component", [] { return StreamBuilder().Soi().Frame(8, 8, {1, 0x11, 0}).bytes; }, true},
        {"SOF with 4:2:2", [] { return StreamBuilder().Soi().Frame(8, 8, {1, 0x21, 0, 2, 0x11, 1, 3, 0x11, 1}).bytes; }, true},
        {"SOF beyond the pixel limit", [] { return Valid444(65535, 65535).OneSymbolTables(0, 0).Scan().bytes; }, true},
        {"SOF shorter than its components",
         [] { return StreamBuilder().Soi().Segment(0xC0, {8, 0, 8, 0, 8, 3, 1, 0x11}).bytes; }, true},
        {"SOS before SOF", [] { return StreamBuilder().Soi().Quant(0).Quant(1).OneSymbolTables(0, 0).Scan().Data(16, 0).bytes; }, true},
        {"SOS before the tables", [] { return Valid444(8, 8).Scan().Data(16, 0).bytes; }, true},
        {"EOI before the scan", [&] { return Bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(sofOffset)); }, true},
        {"no marker at the start", [] { return Bytes{0x00, 0xD8, 0xFF, 0xD9}; }, true},
        {"restart interval without markers",
         [&] {
             Bytes s = valid;
             // Length 4 and interval 1 announce a restart after each MCU, while the scan data
             // contain none.
             const Bytes dri{0xFF, 0xDD, 0, 4, 0, 1};
             s.insert(s.begin() + static_cast<std::ptrdiff_t>(sofOffset), dri.begin(), dri.end());
             return s;
         },
         false},
        // Every AC symbol is run 15 / size 1: the runs pass coefficient 63.
        {"AC runs past coefficient 63", [] { return Valid444(24, 16).OneSymbolTables(0, 0xF1).Scan().Data(40, 0).Eoi().bytes; }, false},
        // Ones select no code of the one-code tables; DC size 200 in damaged data.
        {"codes beyond the symbol list", [] { return Valid444(24, 16).OneSymbolTables(200, 0x0F).Scan().Data(40, 0xFE).Eoi().bytes; }, false},
        {"no entropy data at all", [] { return Valid444(40, 40).OneSymbolTables(11, 0x0A).Scan().bytes; }, false},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh image for each case, so the flags checked below cannot come from an earlier
        // read.
        VykImg image;
        const bool read = Read(c.stream(), image);
        EXPECT_EQ(read, !c.refused);
        if (read) {
            EXPECT_EQ(image.GetPlaneType(), VykImg::kColourPlanes);
        } else {
            // A refused read must leave the image without data, not with a half-filled picture.
            EXPECT_EQ(image.GetDataFlags(), 0);
        }
    }
}

TEST_F(JpegDecoderTest, HeaderFailuresShowTheirTexts)
{
    VykImg image;
    EXPECT_FALSE(Read(StreamBuilder().Soi().Frame(8, 8, {1, 0x11, 0}).bytes, image));
    EXPECT_EQ(prompts, (std::vector<std::string>{"S628", "S613"}));
    // The payload stops before the component entries. The expected text depends on the marker,
    // which here means a progressive frame; 0xC9 and 0xCA below are the arithmetic-coded kinds.
    EXPECT_FALSE(Read(StreamBuilder().Soi().Segment(0xC2, {8, 0, 8, 0, 8, 3}).bytes, image));
    EXPECT_EQ(prompts, (std::vector<std::string>{"S629", "S628", "S613"}));
    EXPECT_FALSE(Read(StreamBuilder().Soi().Segment(0xC9, {8}).bytes, image));
    EXPECT_EQ(prompts, (std::vector<std::string>{"S630", "S628", "S613"}));
    EXPECT_FALSE(Read(StreamBuilder().Soi().Segment(0xCA, {8}).bytes, image));
    EXPECT_EQ(prompts, (std::vector<std::string>{"S631", "S628", "S613"}));
    // A zero height ends the read without a message.
    EXPECT_FALSE(Read(Valid444(8, 0).OneSymbolTables(0, 0).Scan().Data(8, 0).bytes, image));
    EXPECT_TRUE(prompts.empty());
}

TEST_F(JpegDecoderTest, DecoderRefusesWithoutHeaderOrWithShortBits)
{
    JpegDecoder decoder;
    Bytes bits(1024);
    // Decode depends on the size and tables that ReadHeader stores in the decoder, so it must
    // refuse when called first.
    EXPECT_FALSE(decoder.Decode({}, bits));
    const Bytes stream = EncodeOurs(Flat(9, 3), 90);
    int width = 0;
    int height = 0;
    std::size_t headerLength = 0;
    ASSERT_TRUE(decoder.ReadHeader(stream, width, height, headerLength));
    EXPECT_EQ(width, 9);
    EXPECT_EQ(height, 3);
    // The header length is where the scan data begin. The span only views `stream`, which has to
    // stay alive.
    const auto data = std::span(stream).subspan(headerLength);
    // Rows are padded to multiples of four: 9 pixels take 27 bytes, stored as 28. Three rows need
    // 84 bytes, so 83 are refused and 84 suffice.
    EXPECT_FALSE(decoder.Decode(data, std::span(bits).first(28 * 3 - 1)));
    EXPECT_TRUE(decoder.Decode(data, std::span(bits).first(28 * 3)));
}

// The largest file size the reader takes is checked before anything is read.
TEST_F(JpegDecoderTest, OversizedFilesAreRefusedUnread)
{
    // Claims 2^40 bytes without holding any and counts the reads. Seek succeeds, so a refusal
    // cannot be blamed on it.
    class HugeSource final : public ImgByteSource {
    public:
        std::size_t Read(std::span<std::uint8_t>) override
        {
            ++reads;
            return 0;
        }
        bool Seek(std::uint64_t) override { return true; }
        std::uint64_t GetLength() const override { return 1ull << 40; }
        std::string GetFilePath() const override { return "huge.jpg"; }
        int reads = 0;
    } source;
    VykImg image;
    // Calls the image directly, because the fixture's Read accepts byte vectors only.
    EXPECT_FALSE(image.ReadJpeg(source));
    EXPECT_EQ(source.reads, 0);
    EXPECT_EQ(prompts, (std::vector<std::string>{"S628", "S613"}));
}

} // namespace
} // namespace vyk::test
