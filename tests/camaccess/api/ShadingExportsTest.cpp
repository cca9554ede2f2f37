// Shading references through the interface: acquired on a simulated camera whose frames the
// test scripts, made from raw images, and turned into correction data.

#include "camaccess/api/CKamera.h"
#include "camaccess/api/CKameraManager.h"
#include "camaccess/api/LibraryClock.h"
#include "camaccess/api/Lumbrix.h"
#include "camaccess/api/ShadingBlocks.h"
#include "platform/ambrel/AmbrelControl.h"
#include "tests/camaccess/api/SimulatedCameraRecords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <future>
#include <thread>
#include <vector>

namespace vyk::lumbrix {
namespace {

using testing::CallsOf;
using testing::HeaderFrame;
using testing::Id;
using testing::MakeId;
using testing::OnceStarted;

constexpr auto kPatience = std::chrono::seconds(60);
constexpr std::uint32_t kStamp = 0x5A5A1234;
// The exposure the scripted frames' headers carry.
constexpr std::uint32_t kFrameTicks = 0x030201;

// A block of client memory whose size word is `size`.
struct Block {
    explicit Block(std::uint32_t size, std::size_t room = 0) : bytes(std::max<std::size_t>(size, room), 0xEE)
    {
        SetBlockWord(bytes.data(), 0, size);
    }
    void* Data() { return bytes.data(); }
    std::uint32_t Word(std::size_t i) const { return BlockWord(bytes.data(), i); }
    std::vector<std::uint8_t> bytes;
};

// Serves one frame per reference acquisition, frame k of the sequence from contents[k]: each
// content is put in place before the acquisition that reads it starts, and that acquisition's
// frame goes once it has started.
class FrameScript {
public:
    FrameScript(const Id& id, std::vector<std::vector<std::uint8_t>> contents)
        : m_id(id), m_contents(std::move(contents)), m_base(CallsOf(AMBR_FN_START_ACQUISITION).size())
    {
        setContent(0);
        EXPECT_EQ(AmbrSim_SetFramesPerRequest(id.lo, id.hi, 1), 0);
        m_server = std::thread([this] { serve(); });
    }
    ~FrameScript()
    {
        m_stop.store(true);
        m_server.join();
    }
    FrameScript(const FrameScript&) = delete;
    FrameScript& operator=(const FrameScript&) = delete;

private:
    void setContent(std::size_t k)
    {
        const std::vector<std::uint8_t>& bytes = m_contents[k];
        EXPECT_EQ(AmbrSim_SetFrameContent(m_id.lo, m_id.hi, bytes.data(), static_cast<std::uint32_t>(bytes.size())), 0);
    }
    void serve()
    {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        for (std::size_t k = 0; k < m_contents.size(); ++k) {
            while (CallsOf(AMBR_FN_START_ACQUISITION).size() < m_base + k + 1) {
                if (m_stop.load() || std::chrono::steady_clock::now() > deadline) {
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (k + 1 < m_contents.size()) {
                setContent(k + 1);
            }
            AmbrSim_RequestFrame(m_id.lo, m_id.hi);
        }
    }

    Id m_id;
    std::vector<std::vector<std::uint8_t>> m_contents;
    std::size_t m_base;
    std::atomic<bool> m_stop{false};
    std::thread m_server;
};

class ShadingExports : public ::testing::Test {
protected:
    void SetUp() override
    {
        AmbrSim_Reset();
        LibraryClock::FixUnixSeconds(kStamp);
        ASSERT_EQ(LUMX_Init(nullptr, 0), 0);
        ASSERT_EQ(AmbrSim_AddCamera(id.lo, id.hi, 1), 0);
        ASSERT_EQ(LUMX_OpenCamera(id.lo, id.hi, nullptr, 0, nullptr, 0), 0);
        parameters.Acquisition.stdTicks = 100;
    }
    void TearDown() override
    {
        LUMX_Exit();
        AmbrSim_Reset();
        LibraryClock::FixUnixSeconds(-1);
    }
    // Frames of constant levels, one per acquisition.
    std::vector<std::vector<std::uint8_t>> levels(std::initializer_list<std::uint16_t> values) const
    {
        std::vector<std::vector<std::uint8_t>> frames;
        for (std::uint16_t v : values) {
            frames.push_back(HeaderFrame(kWidth, kHeight, [v](std::uint32_t, std::uint32_t) { return v; }));
        }
        return frames;
    }
    static std::uint32_t blackSize() { return static_cast<std::uint32_t>(ComputeRawFrameSize(kWidth, kHeight, 2)); }
    static std::uint32_t whiteSize() { return static_cast<std::uint32_t>(ComputeFrameBufferSize(kWidth, kHeight, 2)); }
    static std::uint16_t sample(const Block& block, std::size_t header, std::size_t i)
    {
        std::uint16_t v = 0;
        std::memcpy(&v, block.bytes.data() + header + 2 * i, 2);
        return v;
    }
    // A black reference of constant frames.
    std::int32_t acquireBlack(Block& black, std::initializer_list<std::uint16_t> frames)
    {
        const FrameScript script(id, levels(frames));
        parameters.AverageCount = static_cast<std::int32_t>(frames.size());
        return LUMX_AcquireBlackShading(id.lo, id.hi, &parameters, black.Data());
    }

    // A 12-bit monochrome-class camera of 2080 × 1542.
    static constexpr std::uint32_t kWidth = 2080;
    static constexpr std::uint32_t kHeight = 1542;
    Id id = MakeId(1100, 17);
    LumxShadingParameters parameters{};
};

// The block sizes of a 1300 × 1030 camera of 14 bits (a camera object of that geometry that
// the driver does not know, so its acquisitions do not start): the black block needs the
// raw-frame size, the white one the frame-buffer size, and the size words written follow the
// header formulas. A block refused is left untouched; an accepted one has its header.
TEST_F(ShadingExports, BlockSizesOfA14BitCamera)
{
    const Id other = MakeId(1100, 1);
    auto owned = std::make_unique<CKamera>();
    owned->SetGeometry({1300, 1030, 1300, 1030, 14, 14, 1, 1, 2, 1, 1});
    owned->Attach(other.lo, other.hi);
    ASSERT_TRUE(CKameraManager::Instance().AddKamera(std::move(owned)));

    Block small(2680663);
    const std::vector<std::uint8_t> before = small.bytes;
    EXPECT_EQ(LUMX_AcquireBlackShading(other.lo, other.hi, &parameters, small.Data()), 2);
    EXPECT_EQ(small.bytes, before) << "untouched";

    Block black(2680664);
    LUMX_AcquireBlackShading(other.lo, other.hi, &parameters, black.Data());
    EXPECT_EQ(black.Word(0), 2680664u);
    const std::uint8_t blackTag[4] = {0x4B, 0x43, 0x4C, 0x42};
    EXPECT_EQ(std::memcmp(black.bytes.data() + 4, blackTag, 4), 0);
    EXPECT_EQ(std::memcmp(black.bytes.data() + black.Word(0) - 4, blackTag, 4), 0);
    EXPECT_EQ(black.Word(9), kStamp);
    EXPECT_EQ(black.Word(10), other.lo);
    EXPECT_EQ(black.Word(11), other.hi);

    Block tooSmall(2678607);
    const std::vector<std::uint8_t> whiteBefore = tooSmall.bytes;
    EXPECT_EQ(LUMX_AcquireWhiteShading(other.lo, other.hi, &parameters, black.Data(), tooSmall.Data()), 2);
    EXPECT_EQ(tooSmall.bytes, whiteBefore);
    Block white(2678608);
    LUMX_AcquireWhiteShading(other.lo, other.hi, &parameters, black.Data(), white.Data());
    EXPECT_EQ(white.Word(0), 2678096u);
    const std::uint8_t whiteTag[4] = {0x45, 0x54, 0x48, 0x57};
    EXPECT_EQ(std::memcmp(white.bytes.data() + 4, whiteTag, 4), 0);
    EXPECT_EQ(std::memcmp(white.bytes.data() + white.Word(0) - 4, whiteTag, 4), 0);
    EXPECT_EQ(white.Word(22), kStamp);
}

TEST_F(ShadingExports, FramesAreAveragedWithRounding)
{
    struct Case {
        std::int32_t count;
        std::initializer_list<std::uint16_t> frames;
        std::uint16_t mean;
    };
    for (const Case& c : {Case{0, {10}, 10}, Case{1, {11}, 11}, Case{-1, {12}, 12}, Case{4, {10, 10, 10, 12}, 10},
                          Case{2, {10, 11}, 10}}) {
        AmbrSim_ClearCalls();
        Block black(blackSize());
        {
            const FrameScript script(id, levels(c.frames));
            parameters.AverageCount = c.count;
            ASSERT_EQ(LUMX_AcquireBlackShading(id.lo, id.hi, &parameters, black.Data()), 0) << c.count;
        }
        EXPECT_EQ(CallsOf(AMBR_FN_START_ACQUISITION).size(), c.frames.size()) << c.count;
        EXPECT_EQ(sample(black, 60, 0), c.mean) << c.count;
        EXPECT_EQ(sample(black, 60, std::size_t(kWidth) * kHeight - 1), c.mean) << c.count;
        EXPECT_EQ(black.Word(7), kFrameTicks);
        EXPECT_EQ(black.Word(8), c.mean) << "the black level";
    }
}

TEST_F(ShadingExports, AFrameCountWhoseSumsWouldOverflowIsRefused)
{
    Block black(blackSize());
    const std::vector<std::uint8_t> before = black.bytes;
    parameters.AverageCount = 70000;
    EXPECT_EQ(LUMX_AcquireBlackShading(id.lo, id.hi, &parameters, black.Data()), 2);
    EXPECT_TRUE(CallsOf(AMBR_FN_START_ACQUISITION).empty());
    EXPECT_EQ(black.bytes, before);
}

// 12 % of the 12-bit range: 492 · 100 reaches 12 · 4094, 491 · 100 does not.
TEST_F(ShadingExports, ABlackReferenceTooBrightAnswers30)
{
    Block bright(blackSize());
    EXPECT_EQ(acquireBlack(bright, {492}), 30);
    EXPECT_EQ(CKameraManager::Instance().Kamera(id.lo, id.hi)->BlackFractionLevel(), 492);
    Block dark(blackSize());
    EXPECT_EQ(acquireBlack(dark, {491}), 0);
}

TEST_F(ShadingExports, TwoExposureBlackReference)
{
    Block black(blackSize());
    {
        const FrameScript script(id, levels({40, 100}));
        ASSERT_EQ(LUMX_AcquireBlackShading2(id.lo, id.hi, &parameters, 7, black.Data()), 0);
    }
    const std::vector<AmbrSimCall> starts = CallsOf(AMBR_FN_START_ACQUISITION);
    ASSERT_EQ(starts.size(), 2u) << "one frame a pass";
    EXPECT_EQ(black.Word(12), 1u);
    EXPECT_EQ(black.Word(13), kFrameTicks);
    EXPECT_EQ(black.Word(14), 40u) << "the short exposure's level";
    EXPECT_EQ(black.Word(8), 100u);
    EXPECT_EQ(sample(black, 60, 5), 100u) << "the samples of the normal exposure";
    EXPECT_EQ(sample(black, 60, std::size_t(kWidth) * kHeight + 5), 40u) << "the column means of the short one";
}

TEST_F(ShadingExports, WhiteReferenceChecks)
{
    Block black(blackSize());
    ASSERT_EQ(acquireBlack(black, {100}), 0);

    // Exposure 6 % away from the black block's.
    Block shifted = black;
    SetBlockWord(shifted.Data(), 7, kFrameTicks * 106 / 100);
    {
        const FrameScript script(id, levels({2000}));
        Block white(whiteSize());
        parameters.AverageCount = 1;
        EXPECT_EQ(LUMX_AcquireWhiteShading(id.lo, id.hi, &parameters, shifted.Data(), white.Data()), 2);
        EXPECT_EQ(white.Word(22), kStamp) << "stamped after the checks whatever the result";
    }
    // Phase 0 saturated, the other phases below 10 %: too dark wins.
    {
        const FrameScript script(id, {HeaderFrame(kWidth, kHeight, [](std::uint32_t x, std::uint32_t y) {
                                          return static_cast<std::uint16_t>((x & 1) == 0 && (y & 1) == 0 ? 4095 : 300);
                                      })});
        Block white(whiteSize());
        EXPECT_EQ(LUMX_AcquireWhiteShading(id.lo, id.hi, &parameters, black.Data(), white.Data()), 31);
        EXPECT_EQ(white.Word(8), 4095u - 100u);
        EXPECT_EQ(sample(white, 92, 1), 200u) << "white minus black";
    }
    {
        const FrameScript script(id, levels({2000}));
        Block white(whiteSize());
        EXPECT_EQ(LUMX_AcquireWhiteShading(id.lo, id.hi, &parameters, black.Data(), white.Data()), 0);
        EXPECT_EQ(white.Word(10), 1900u);
    }
}

// Blocks come back from stored files: a header that claims more samples than its size word
// holds is refused before anything is read or acquired.
TEST_F(ShadingExports, AStoredBlackBlockIsCheckedBeforeUse)
{
    Block black(blackSize());
    ASSERT_EQ(acquireBlack(black, {100}), 0);
    AmbrSim_ClearCalls();
    struct Case {
        std::size_t word;
        std::uint32_t value;
    };
    for (const Case& c : {Case{4, kWidth * 2}, Case{5, kHeight * 2}, Case{1, 0}, Case{6, 17}, Case{6, 10}}) {
        Block broken = black;
        SetBlockWord(broken.Data(), c.word, c.value);
        Block white(whiteSize());
        EXPECT_EQ(LUMX_AcquireWhiteShading2(id.lo, id.hi, &parameters, broken.Data(), white.Data()), 2)
            << c.word << " " << c.value;
    }
    EXPECT_TRUE(CallsOf(AMBR_FN_START_ACQUISITION).empty());
}

TEST_F(ShadingExports, AnAbortFromAnotherThreadEndsTheWaitWith29)
{
    ASSERT_EQ(AmbrSim_SetFramesPerRequest(id.lo, id.hi, 1), 0);  // the frame never comes
    auto aborter = OnceStarted([this] { return LUMX_AbortAcquisition(id.lo, id.hi); });
    Block black(blackSize());
    EXPECT_EQ(LUMX_AcquireBlackShading(id.lo, id.hi, &parameters, black.Data()), 29);
    EXPECT_EQ(aborter.get(), 0);
    EXPECT_EQ(black.Word(1), kBlackBlockTag);
    EXPECT_EQ(black.Word(9), kStamp);
}

TEST_F(ShadingExports, ATransferTheDriverAbortedAnswers25)
{
    const std::int32_t statuses[] = {2, 3, 7};
    ASSERT_EQ(AmbrSim_SetFrameStatuses(id.lo, id.hi, statuses, 3), 0);
    Block black(blackSize());
    EXPECT_EQ(LUMX_AcquireBlackShading(id.lo, id.hi, &parameters, black.Data()), 25);
    EXPECT_EQ(black.Word(9), kStamp);
}

// Closing the camera and the library's exit end a wait whose frame never comes.
TEST_F(ShadingExports, ClosingTheCameraOrTheLibraryEndsTheWaitWith29)
{
    struct Case {
        const char* what;
        std::int32_t (*end)(const Id&);
    };
    const Case cases[] = {{"close", [](const Id& camera) { return LUMX_CloseCamera(camera.lo, camera.hi); }},
                          {"exit", [](const Id&) { return LUMX_Exit(); }}};
    for (const Case& c : cases) {
        if (!CKameraManager::Instance().Kamera(id.lo, id.hi)) {
            ASSERT_EQ(LUMX_Init(nullptr, 0), 0);
            ASSERT_EQ(LUMX_OpenCamera(id.lo, id.hi, nullptr, 0, nullptr, 0), 0);
        }
        AmbrSim_ClearCalls();
        ASSERT_EQ(AmbrSim_SetFramesPerRequest(id.lo, id.hi, 1), 0);
        auto ender = OnceStarted([this, &c] { return c.end(id); });
        Block black(blackSize());
        EXPECT_EQ(LUMX_AcquireBlackShading(id.lo, id.hi, &parameters, black.Data()), 29) << c.what;
        ender.get();
        EXPECT_EQ(CKameraManager::Instance().Kamera(id.lo, id.hi), nullptr) << c.what;
    }
}

TEST_F(ShadingExports, NullRecordsAndUnknownCameras)
{
    Block black(blackSize());
    Block white(whiteSize());
    EXPECT_EQ(LUMX_AcquireBlackShadingEx(id.lo, id.hi, nullptr, nullptr, black.Data()), 2);
    EXPECT_EQ(LUMX_AcquireWhiteShading2Ex(id.lo, id.hi, nullptr, nullptr, black.Data(), white.Data()), 2);
    EXPECT_EQ(LUMX_AcquireBlackShading2(1, 2, &parameters, 5, black.Data()), 9);
    EXPECT_EQ(LUMX_AcquireBlackShading(id.lo, id.hi, &parameters, nullptr), 2);
    EXPECT_EQ(LUMX_BlackShading2FromRawImages(nullptr, nullptr, black.Data()), 2);
    EXPECT_EQ(LUMX_WhiteShading2FromRawImage(nullptr, black.Data(), white.Data()), 2);
    EXPECT_TRUE(CallsOf(AMBR_FN_START_ACQUISITION).empty());
}

// Raw images of the client: the two of a two-exposure black block must agree in size and bits;
// a white block then follows from one more image.
TEST_F(ShadingExports, ReferencesFromRawImages)
{
    // Enough samples in each Bayer phase that its 99th percentile is not the top of the histogram.
    constexpr std::uint32_t w = 32, h = 16;
    std::vector<std::uint16_t> shortPlane(w * h, 20), normalPlane(w * h, 50), whitePlane(w * h, 1050);
    const auto image = [&](std::vector<std::uint16_t>& plane, std::uint32_t ticks) {
        LUMX_IMAGE record{};
        record.Plane = plane.data();
        record.Channels = 1;
        record.Width = w;
        record.Height = h;
        record.BitsPerSample = 12;
        record.Ticks = ticks;
        return record;
    };
    const LUMX_IMAGE shortImage = image(shortPlane, 10);
    const LUMX_IMAGE normalImage = image(normalPlane, 100);
    LUMX_IMAGE otherBits = normalImage;
    otherBits.BitsPerSample = 14;
    Block black(static_cast<std::uint32_t>(ComputeRawFrameSize(w, h, 2)));
    EXPECT_EQ(LUMX_BlackShading2FromRawImages(&shortImage, &otherBits, black.Data()), 2);
    ASSERT_EQ(LUMX_BlackShading2FromRawImages(&shortImage, &normalImage, black.Data()), 0);
    EXPECT_EQ(black.Word(12), 1u);
    EXPECT_EQ(black.Word(10), 0u) << "no camera";
    const LUMX_IMAGE whiteImage = image(whitePlane, 100);
    Block white(static_cast<std::uint32_t>(ComputeFrameBufferSize(w, h, 2)));
    ASSERT_EQ(LUMX_WhiteShading2FromRawImage(&whiteImage, black.Data(), white.Data()), 0);
    EXPECT_EQ(sample(white, 92, 0), 1000u);
}

// The size exports forward their arguments as the mapping gives them.
TEST(ShadingDataExports, SizeMappings)
{
    struct Case {
        const char* call;
        std::function<std::int32_t(std::int32_t*, std::int32_t*)> size;
        std::int32_t result, width, height;
    };
    const Case cases[] = {
        {"Ex2 kind 2", [](auto* w, auto* h) { return LUMX_GetShadingDataSizeEx2(0, 2, 2, 2, 1000, 800, w, h); }, 0, 500,
         400},
        {"Ex2 kind 1", [](auto* w, auto* h) { return LUMX_GetShadingDataSizeEx2(0, 1, 2, 3, 1000, 800, w, h); }, 0, 1000,
         266},
        {"Ex3 even", [](auto* w, auto* h) { return LUMX_GetShadingDataSizeEx3(0, 1, 2, 3, 1000, 801, 1, w, h); }, 0,
         1000, 266},
        {"plain 257", [](auto* w, auto* h) { return LUMX_GetShadingDataSize(257, 2080, 1542, w, h); }, 0, 2080, 258},
        {"plain 290", [](auto* w, auto* h) { return LUMX_GetShadingDataSize(290, 3120, 2330, w, h); }, 0, 1536, 466},
        {"Ex2 292 kind 2", [](auto* w, auto* h) { return LUMX_GetShadingDataSizeEx2(292, 2, 2, 2, 3120, 2330, w, h); },
         2, 1536, 232},
        {"Ex4 f4", [](auto* w, auto* h) { return LUMX_GetShadingDataSizeEx4(0, 1, 9, 9, 1, 4, 1000, 800, 0, 0, w, h); },
         0, 1000, 200},
    };
    for (const Case& c : cases) {
        std::int32_t w = -1, h = -1;
        EXPECT_EQ(c.size(&w, &h), c.result) << c.call;
        EXPECT_EQ(w, c.width) << c.call;
        EXPECT_EQ(h, c.height) << c.call;
    }
    LUMX_Exit();
}

// The compute exports give what the full form gives for the mapped arguments.
TEST(ShadingDataExports, ComputeMappings)
{
    constexpr std::int32_t w = 8, h = 8;
    Block white(static_cast<std::uint32_t>(ShadingBlockSize(ShadingBlockKind::White, w, h, 12)));
    InitWhiteShadingData(w, h, 12, 0, 0, white.Data());
    for (std::size_t i = 0; i < w * h; ++i) {
        const auto v = static_cast<std::uint16_t>(900 + 13 * (i % 7) + i / 3);
        std::memcpy(white.bytes.data() + 92 + 2 * i, &v, 2);
    }
    for (std::size_t c = 0; c < 4; ++c) {
        SetBlockWord(white.Data(), 8 + c, 1000);
        SetBlockDouble(white.Data(), 48 + 8 * c, 1.0);
    }
    const auto compute = [&](const std::function<std::int32_t(LumxShadingData*)>& call) {
        std::vector<std::uint16_t> gains(w * h, 0);
        LumxShadingData data{};
        data.GainTable = gains.data();
        data.RawChannels = 4;
        data.DimX = w;
        data.DimY = h;
        data.BitDepth = 12;
        for (double& f : data.rawfactors) {
            f = 1.0;
        }
        EXPECT_EQ(call(&data), 0);
        EXPECT_EQ(data.ExposureTicks, 77);
        return gains;
    };
    void* b = white.Data();
    const auto full = compute([&](LumxShadingData* d) {
        return LUMX_ComputeShadingDataEx4(0, 0, 1, 1, 1, 1, 0, 0, nullptr, nullptr, b, 77, d);
    });
    EXPECT_EQ(compute([&](LumxShadingData* d) { return LUMX_ComputeShadingData(nullptr, nullptr, b, 77, d); }), full);
    EXPECT_EQ(compute([&](LumxShadingData* d) { return LUMX_ComputeShadingDataEx(0, nullptr, nullptr, b, 77, d); }),
              full);
    // Binning by 2 × 2: the second factor pair repeats the first.
    const auto binned = [&](LumxShadingData* d) {
        d->DimX = w / 2;
        d->DimY = h / 2;
        return LUMX_ComputeShadingDataEx4(0, 2, 2, 2, 2, 2, 1, 0, nullptr, nullptr, b, 77, d);
    };
    const auto expected = compute(binned);
    EXPECT_EQ(compute([&](LumxShadingData* d) {
                  d->DimX = w / 2;
                  d->DimY = h / 2;
                  return LUMX_ComputeShadingDataEx3(0, 2, 2, 2, 1, nullptr, nullptr, b, 77, d);
              }),
              expected);
    LumxShadingData none{};
    EXPECT_EQ(LUMX_ComputeShadingDataEx2(0, 0, 1, 1, nullptr, nullptr, nullptr, 77, &none), 2);
    LUMX_Exit();
}

}  // namespace
}  // namespace vyk::lumbrix
