// Our streams in libjpeg-turbo's decoders, its encoder's files in ours, and the image object's
// JPEG files.
#include "app/image/JpegDecoder.h"
#include "app/util/StringLookup.h"

#include "tests/app/image/JpegTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>

namespace vyk::test {
namespace {

class JpegPeerTest : public ImageFileTest {
protected:
    JpegPeerTest()
    {
        SetStringLookup([](int id) { return std::optional<std::string>("S" + std::to_string(id)); });
    }
    ~JpegPeerTest() override { SetStringLookup({}); }

    // cjpeg's file of `picture` with `options`.
    Bytes Cjpeg(const Rgb& picture, const std::string& options)
    {
        const auto ppm = folder / "in.ppm";
        const auto jpg = folder / "out.jpg";
        WritePpm(ppm, picture);
        const ToolRun run = RunTool("cjpeg " + options + " -outfile " + Quote(jpg) + " " + Quote(ppm));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return ReadBytes(jpg);
    }

    // djpeg's decode of `stream`; `output` receives what it printed.
    Rgb Djpeg(const Bytes& stream, const std::string& options, std::string& output)
    {
        const auto jpg = folder / "peer.jpg";
        const auto ppm = folder / "peer.ppm";
        WriteBytes(jpg, stream);
        const ToolRun run = RunTool("djpeg " + options + " -ppm -outfile " + Quote(ppm) + " " + Quote(jpg));
        output = run.output;
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return ReadPpm(ppm);
    }

    bool Read(const Bytes& stream, VykImg& image)
    {
        prompts.clear();
        ImgMemorySource source(stream);
        return image.ReadJpeg(source);
    }
};

TEST_F(JpegPeerTest, OurStreamsDecodeInLibjpegTurbo)
{
    const Rgb picture = Smooth(2048, 1536);
    const Bytes stream = EncodeOurs(picture, 90);
    std::string output;
    const Rgb peer = Djpeg(stream, "", output);
    EXPECT_TRUE(output.empty()) << output;
    EXPECT_GE(Psnr(peer, picture), 30.0);
    bool warning = false;
    const Rgb turbo = DecodeTurbo(stream, warning);
    EXPECT_FALSE(warning) << tjGetErrorStr2(nullptr);
    EXPECT_GE(Psnr(turbo, picture), 30.0);
    std::cout << "PSNR of a smooth 2048 x 1536 picture at quality 90: djpeg " << Psnr(peer, picture) << " dB, TurboJPEG "
              << Psnr(turbo, picture) << " dB, ours " << Psnr(DecodeOurs(stream), picture) << " dB\n";

    for (auto [width, height] : {std::pair{1, 1}, {17, 9}, {31, 33}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const Bytes small = EncodeOurs(Gradient(width, height), 90);
        const Rgb decoded = Djpeg(small, "", output);
        EXPECT_TRUE(output.empty()) << output;
        EXPECT_EQ(decoded.width, width);
        EXPECT_EQ(decoded.height, height);
        const Rgb viaTurbo = DecodeTurbo(small, warning);
        EXPECT_FALSE(warning);
        EXPECT_EQ(viaTurbo.width, width);
        EXPECT_EQ(viaTurbo.height, height);
    }
}

// cjpeg's files in every sampling, restart and table variant our decoder reads, against djpeg's
// own decode with the same integer IDCT and plain upsampling.
TEST_F(JpegPeerTest, LibjpegTurboFilesDecodeInOurs)
{
    const Rgb picture = MakeRgb(203, 117, [](int x, int y) {
        const Colour smooth{40 + x / 2, 200 - y, 60 + (x + y) / 3};
        return ((x / 23 + y / 19) % 5 == 0) ? Colour{smooth.g, smooth.b, smooth.r} : smooth;
    });
    int largest = 0;
    double lowest = 99;
    for (const char* sampling : {"-sample 2x2", "-sample 1x1"}) {
        for (const char* restart : {"", "-restart 1B", "-restart 2"}) {
            for (const char* tables : {"", "-optimize"}) {
                const std::string options = std::string("-quality 90 ") + sampling + " " + restart + " " + tables;
                SCOPED_TRACE(options);
                const Bytes stream = Cjpeg(picture, options);
                VykImg image;
                ASSERT_TRUE(Read(stream, image));
                std::string output;
                const Rgb reference = Djpeg(stream, "-dct fast -nosmooth", output);
                const Rgb ours = FromImage(image);
                const double psnr = Psnr(ours, reference);
                EXPECT_GE(psnr, 40.0);
                lowest = std::min(lowest, psnr);
                largest = std::max(largest, LargestDifference(ours, reference));
            }
        }
    }
    std::cout << "cjpeg files against djpeg -dct fast -nosmooth: lowest PSNR " << lowest << " dB, largest sample difference " << largest
              << "\n";
}

// The same picture with a restart marker after every MCU decodes to the same pixels: the DC
// predictors start again at each marker, and every marker is taken in order.
TEST_F(JpegPeerTest, RestartMarkersResetThePredictors)
{
    const Rgb picture = Smooth(70, 50);
    for (const char* sampling : {"-sample 2x2", "-sample 1x1"}) {
        SCOPED_TRACE(sampling);
        const std::string options = std::string("-quality 85 ") + sampling;
        const Bytes plain = Cjpeg(picture, options);
        const Bytes restarts = Cjpeg(picture, options + " -restart 1B");
        VykImg a;
        VykImg b;
        ASSERT_TRUE(Read(plain, a));
        ASSERT_TRUE(Read(restarts, b));
        EXPECT_EQ(FromImage(a).samples, FromImage(b).samples);

        const int mcu = sampling[8] == '2' ? 16 : 8;
        const int mcus = ((70 + mcu - 1) / mcu) * ((50 + mcu - 1) / mcu);
        JpegDecoder decoder;
        int width = 0;
        int height = 0;
        std::size_t headerLength = 0;
        ASSERT_TRUE(decoder.ReadHeader(restarts, width, height, headerLength));
        EXPECT_EQ(decoder.GetRestartInterval(), 1);
        Bytes bits((3 * 70 + 3) / 4 * 4 * 50);
        ASSERT_TRUE(decoder.Decode(std::span(restarts).subspan(headerLength), bits));
        EXPECT_EQ(decoder.GetRestartsAccepted(), mcus - 1);
    }
}

// Wrong restart numbers and a lost marker still decode, within bounds.
TEST_F(JpegPeerTest, DamagedRestartMarkersDecodeWithinBounds)
{
    Bytes stream = Cjpeg(Smooth(64, 32), "-quality 80 -sample 1x1 -restart 1B");
    std::size_t entropyStart = 0;
    SplitHeaders(stream, entropyStart);
    int seen = 0;
    for (std::size_t i = entropyStart; i + 1 < stream.size(); ++i) {
        if (stream[i] == 0xFF && stream[i + 1] >= 0xD0 && stream[i + 1] <= 0xD7) {
            if (++seen == 3) {
                stream.erase(stream.begin() + static_cast<std::ptrdiff_t>(i), stream.begin() + static_cast<std::ptrdiff_t>(i + 2));
            } else {
                stream[i + 1] = 0xD5;
            }
        }
    }
    VykImg image;
    EXPECT_TRUE(Read(stream, image));
    EXPECT_EQ(image.GetWidth(), 64);
}

TEST_F(JpegPeerTest, UnsupportedFilesAreRefused)
{
    const Rgb picture = Smooth(40, 24);
    struct Case {
        const char* options;
        std::vector<std::string> texts;
    };
    for (const Case& c : {Case{"-progressive", {"S629", "S628", "S613"}}, Case{"-grayscale", {"S628", "S613"}},
                          Case{"-sample 2x1", {"S628", "S613"}}, Case{"-arithmetic", {"S630", "S628", "S613"}}}) {
        SCOPED_TRACE(c.options);
        VykImg image;
        EXPECT_FALSE(Read(Cjpeg(picture, c.options), image));
        EXPECT_EQ(prompts, c.texts);
        EXPECT_EQ(image.GetDataFlags(), 0);
    }
}

// Every cut of a small file is refused in the header or decodes what it holds.
TEST_F(JpegPeerTest, TruncatedFilesAreRefusedOrDecodedPartly)
{
    for (const Bytes& stream : {EncodeOurs(Smooth(17, 9), 90), Cjpeg(Smooth(20, 12), "-sample 1x1 -restart 1B -optimize")}) {
        int decoded = 0;
        for (std::size_t length = 0; length <= stream.size(); ++length) {
            VykImg image;
            if (Read(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(length)), image)) {
                ++decoded;
                EXPECT_EQ(image.GetPlaneType(), VykImg::kColourPlanes);
            } else {
                EXPECT_EQ(prompts, (std::vector<std::string>{"S628", "S613"})) << length;
            }
        }
        EXPECT_GT(decoded, 0);
    }
}

// Streams longer than the image's DIB block (the headers alone take 623 bytes) are written in
// full and read back by both decoders.
TEST_F(JpegPeerTest, StreamsLongerThanTheDibBlockAreComplete)
{
    struct Case {
        Rgb picture;
        int quality;
        bool beyondBlock;
    };
    const std::vector<Case> cases{{Gradient(1, 1), 90, true},           {Checker(8, 8, 1), 90, true},
                                  {Checker(15, 15, 2), 90, true},        {TwoLevelNoise(16, 16, 1), 100, true},
                                  {TwoLevelNoise(97, 61, 2), 100, false}, {TwoLevelNoise(640, 480, 3), 100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.picture.width) + " x " + std::to_string(c.picture.height));
        auto image = ToImage(c.picture);
        ASSERT_TRUE(image->UpdateBitmap());
        const Bytes stream = EncodeOurs(c.picture, c.quality);
        if (c.beyondBlock) {
            EXPECT_GT(stream.size(), static_cast<std::size_t>(image->GetDibBlockSize()));
        }
        EXPECT_EQ(stream[stream.size() - 1], 0xD9);

        const std::string path = PathOf("bound.JPG");
        ASSERT_TRUE(image->Write(path, c.quality));
        EXPECT_EQ(ReadBytes(path), stream);

        const Rgb ours = DecodeOurs(stream);
        EXPECT_EQ(ours.width, c.picture.width);
        bool warning = false;
        const Rgb turbo = DecodeTurbo(stream, warning, TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE);
        EXPECT_FALSE(warning);
        EXPECT_EQ(turbo.height, c.picture.height);
    }
}

TEST_F(JpegPeerTest, WriteAndReadGoThroughTheExtension)
{
    const Rgb picture = Smooth(50, 30);
    auto image = ToImage(picture);
    for (const char* name : {"x.JPG", "y.jpg"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(image->Write(PathOf(name), 90));
        VykImg read;
        ASSERT_TRUE(read.Read(PathOf(name)));
        EXPECT_EQ(read.GetPlaneType(), VykImg::kColourPlanes);
        EXPECT_EQ(read.GetBitsPerSample(), 8u);
        EXPECT_EQ(read.GetWidth(), 50);
        EXPECT_EQ(read.GetHeight(), 30);
        EXPECT_GE(Psnr(FromImage(read), picture), 30.0);
        bool warning = false;
        EXPECT_GE(Psnr(DecodeTurbo(ReadBytes(PathOf(name)), warning), picture), 30.0);
    }
}

TEST_F(JpegPeerTest, WriteErrorsReturnFalseWithError12)
{
    const auto full = folder / "full.JPG";
    std::filesystem::create_symlink("/dev/full", full);
    auto image = ToImage(Smooth(64, 64));
    EXPECT_FALSE(image->Write(full.string(), 90));
    EXPECT_EQ(GetLastErrorCode(), 12);
    EXPECT_EQ(prompts.size(), 1u);
}

TEST_F(JpegPeerTest, ImagesWithoutPixelsAreNotWritten)
{
    VykImg empty;
    MemorySink sink;
    EXPECT_FALSE(empty.WriteJpeg(sink, 90));
    EXPECT_EQ(empty.status.GetCode(), ImgStatus::kFailed);
    EXPECT_TRUE(sink.data.empty());
}

} // namespace
} // namespace vyk::test
