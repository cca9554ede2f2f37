// The FireWire camera's gain and gamma features, against the real camera access library and a
// simulated camera.
#include "driver/cameras/Cam1394BasicGain.h"
#include "driver/cameras/Cam1394BasicGamma.h"
#include "driver/cameras/GammaCurve.h"
#include "driver/cameras/LittleEndian.h"
#include "tests/driver/cameras/FireWireFeatureFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numeric>
#include <thread>
#include <vector>

namespace vyk::driver {
namespace {

// Checks the gain and gamma features from the bare arithmetic up to what reaches the library. The
// GainConversions cases call the conversion functions directly. The FireWireGain cases run the
// feature on the simulated bus and look at commands 81 and 82 and at the channel values, which
// must agree with those conversions. The FireWireGamma cases map images in memory and record table
// loads through a scripted library entry. Recorded commands and loads add up within a test, so a
// count includes the earlier steps.
TEST(GainConversions, FactorsOfCodesByFamily)
{
    const GainReference reference{40, 300, 3};
    // Fine codes count from the reference 300: 471 is 171 steps of 0.001765, a factor of about
    // 2.004. Type 4 ignores the reference and divides the whole code by 256. In the type 20 row
    // the fine code adds nothing, and the coarse code 2 counts from 0, not from the reference's 3.
    const struct {
        GainFamily family;
        uint32_t code;
        double factor;
    } cases[] = {
        {{0, false}, 471, std::pow(10.0, 171 * 0.001765)},
        {{2, false}, 300, 1.0},
        {{2, true}, 400, std::pow(10.0, 100 * 0.00179)},
        {{19, false}, 200, std::pow(10.0, -100 * 0.00179)},
        {{5, false}, 350, std::pow(10.0, 50 * 0.00179)},
        {{4, false}, 512, 2.0},
        {{4, false}, 0x1234, 0x1234 / 256.0},
        {{20, false}, (2u << 10) | 300, std::pow(10.0, 2 * 0.1935483870967742 / 20.0)},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(GainFromCode(c.family, c.code, reference), c.factor, 1e-12) << c.family.type << " " << c.code;
    }
}

TEST(GainConversions, SettingsOfFactorsByFamily)
{
    const GainReference reference{40, 300, 3};
    const double old2 = std::pow(10.0, 171 * 0.001765);
    // The offset follows the factor that is set: 40 * 2.004 + 0.5 rounds down to 80. Types 0, 1, 3
    // and 17 carry the reference's coarse code 3 above the fine code; type 5 writes the fine code
    // alone. Factor 1000 would need about 1700 steps and stops at code 1023, a factor near 18.9.
    // For type 4, 300 * 256 does not fit in 16 bits, so the code stops at 0xFFFF while the factor
    // stays 300.
    const struct {
        GainFamily family;
        double factor;
        GainSetting expected;
    } cases[] = {
        {{0, false}, 2.0, {old2, int32_t(std::floor(40 * old2 + 0.5)), (3u << 10) | 471}},
        {{17, false}, 0.5, {1.0, 40, (3u << 10) | 300}},  // not below the reference code
        {{1, false}, 1000.0, {std::pow(10.0, 723 * 0.001765), int32_t(std::floor(40 * std::pow(10.0, 723 * 0.001765) + 0.5)), (3u << 10) | 1023}},
        {{3, true}, 2.0, {std::pow(10.0, 168 * 0.00179), int32_t(std::floor(40 * std::pow(10.0, 168 * 0.00179) + 0.5)), (3u << 10) | 468}},
        {{5, false}, 2.0, {std::pow(10.0, 168 * 0.00179), int32_t(std::floor(std::pow(10.0, 168 * 0.00179) * 40 + 0.5)), 468}},
        {{4, false}, 2.0, {2.0, 0, 512}},
        {{4, false}, 300.0, {300.0, 0, 0xFFFF}},
        {{20, false}, 1.0, {1.0, 40, 300}},
    };
    for (const auto& c : cases) {
        const GainSetting s = GainSettingFor(c.family, c.factor, reference);
        EXPECT_NEAR(s.factor, c.expected.factor, 1e-12) << c.family.type << " " << c.factor;
        // This is the offset before encoding, so it may pass 255: the row for factor 1000 expects
        // 755, which the register form cuts to 255.
        EXPECT_EQ(s.offset, c.expected.offset) << c.family.type << " " << c.factor;
        EXPECT_EQ(s.code, c.expected.code) << c.family.type << " " << c.factor;
    }
    // What a setting writes reads back as the factor it gives.
    for (GainFamily family : {GainFamily{0, false}, GainFamily{2, true}, GainFamily{20, false}}) {
        for (double g : {1.3, 2.7, 5.0}) {
            const GainSetting s = GainSettingFor(family, g, reference);
            EXPECT_NEAR(GainFromCode(family, s.code, reference), s.factor, 1e-12) << family.type << " " << g;
        }
    }
    // The other types' fine code stays within 95 .. 512 and the coarse code within 0 .. 31.
    const GainSetting high = GainSettingFor({20, false}, 1e6, reference);
    EXPECT_EQ(high.code, (31u << 10) | 512);
    const GainSetting low = GainSettingFor({20, false}, 1e-6, reference);
    EXPECT_EQ(low.code, 95u);
}

TEST(GainConversions, OffsetRegisterIsSignAndMagnitude)
{
    // Bit 8 is the sign and the low byte the size, so -5 becomes 0x100 + 5 = 0x105. Sizes are cut
    // to 255 first, so decoding returns -255 for -300.
    const std::pair<int32_t, uint16_t> cases[] = {{0, 0}, {40, 40}, {255, 255}, {300, 255},
                                                  {-5, 0x105}, {-255, 0x1FF}, {-300, 0x1FF}};
    for (const auto& [offset, bits] : cases) {
        EXPECT_EQ(EncodeGainOffset(offset), bits) << offset;
        EXPECT_EQ(DecodeGainOffset(bits), std::clamp(offset, -255, 255)) << offset;
    }
}

class FireWireGain : public SimulatedFireWireBus {
protected:
    // The camera answers command 82 with a code and an encoded offset (both register sets).
    void registers(uint32_t code, int32_t offset)
    {
        // Byte 0 repeats the command number and the two values lie little-endian at 4 and 6. The
        // bytes between stay 0, among them byte 1, where the failed-write test puts its status.
        std::vector<uint8_t> bytes(8, 0);
        bytes[0] = 82;
        le::Put16(bytes.data() + 4, uint16_t(code));
        le::Put16(bytes.data() + 6, EncodeGainOffset(offset));
        reply(82, bytes);
    }
    int32_t channel(int32_t code, int32_t index)
    {
        // The index goes in by the first word and the value comes back in the second; the -1 shows
        // up if the call succeeds without filling it.
        int32_t record[2] = {index, -1};
        EXPECT_EQ(LUMX_Dispatch(kLo, kHi, code, record), 0);
        return record[1];
    }
};

// The feature remembers the last pair of code and offset that it read or wrote and compares each
// new pair with it. Only a changed pair reaches the bus, and this test counts the writes to prove
// it.
TEST_F(FireWireGain, TypeZeroWritesThePairOfAFactorOnce)
{
    FeatureTestCamera camera(kLo, kHi, 0);
    Cam1394BasicGain gain(camera);
    // Both register sets give this one answer, so the current code equals the reference and the
    // factor is exactly 1.
    registers((3u << 10) | 300, 40);
    ASSERT_EQ(gain.Initialize(), 0);
    const auto reads = commands(82);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].SubCode, 2) << "the reference set first";
    EXPECT_EQ(reads[1].SubCode, 1);
    EXPECT_EQ(reads[0].TimeoutMs, 1000u);
    double factor = 0;
    ASSERT_EQ(gain.GetGain(&factor), 0);
    EXPECT_EQ(factor, 1.0);

    EXPECT_EQ(gain.SetGain(1.0), 0);
    EXPECT_TRUE(commands(81).empty()) << "the pair read at Initialize counts as written";
    EXPECT_EQ(gain.SetGain(2.0), 0);
    EXPECT_EQ(gain.SetGain(2.0), 0);
    auto writes = commands(81);
    ASSERT_EQ(writes.size(), 1u) << "the same pair is not sent again";
    const double set = std::pow(10.0, 171 * 0.001765);
    EXPECT_EQ(writes[0].SubCode, 1);
    EXPECT_EQ(le::Get16(writes[0].Parameters + 0), (3u << 10) | 471);
    EXPECT_EQ(le::Get16(writes[0].Parameters + 2), EncodeGainOffset(int32_t(std::floor(40 * set + 0.5))));
    EXPECT_EQ(writes[0].TimeoutMs, 6000u);
    ASSERT_EQ(gain.GetGain(&factor), 0);
    EXPECT_NEAR(factor, set, 1e-12) << "the factor really set";

    EXPECT_EQ(gain.SetGain(1.0), 0);
    writes = commands(81);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(le::Get16(writes[1].Parameters + 0), (3u << 10) | 300) << "the reference code";
    EXPECT_EQ(le::Get16(writes[1].Parameters + 2), 40) << "the reference offset";
}

TEST_F(FireWireGain, AFailedWriteIsReportedAndSentAgain)
{
    FeatureTestCamera camera(kLo, kHi, 1);
    Cam1394BasicGain gain(camera);
    registers(300, 0);
    ASSERT_EQ(gain.Initialize(), 0);
    reply(81, {81, 4});
    EXPECT_EQ(gain.SetGain(1.5), 1) << "the camera answered a status that is not 0";
    // Takes the prepared failure away. The pair asked for next is the same one, so had the failed
    // write been remembered, nothing would be sent and the camera would keep its old gain.
    ASSERT_EQ(sim<decltype(&::AmbrSim_SetReply)>("AmbrSim_SetReply")(kLo, kHi, 81, -1, nullptr, 0), 0);
    EXPECT_EQ(gain.SetGain(1.5), 0);
    EXPECT_EQ(commands(81).size(), 2u) << "a pair that failed was not remembered";
}

TEST_F(FireWireGain, OpenStateAndArguments)
{
    FeatureTestCamera camera(kLo, kHi, 0);
    Cam1394BasicGain gain(camera);
    EXPECT_EQ(gain.GetGain(nullptr), 8);
    camera.open = false;
    double factor = 0;
    EXPECT_EQ(gain.GetGain(&factor), 3);
    EXPECT_EQ(gain.SetGain(2.0), 3);
    EXPECT_TRUE(commands(81).empty());
}

TEST_F(FireWireGain, TypeFourGoesThroughChannelZero)
{
    FeatureTestCamera camera(kLo, kHi, 4);
    Cam1394BasicGain gain(camera);
    // Presets channel 0 to 2304, which Initialize must read as 2304 / 256 = 9.0, with no split
    // into coarse and fine.
    int32_t preset[2] = {0, (2 << 10) | 256};
    ASSERT_EQ(LUMX_Dispatch(kLo, kHi, 10, preset), 0);
    ASSERT_EQ(gain.Initialize(), 0);
    double factor = 0;
    ASSERT_EQ(gain.GetGain(&factor), 0);
    EXPECT_EQ(factor, ((2 << 10) | 256) / 256.0) << "type 4's factor is the whole code / 256";
    EXPECT_EQ(gain.SetGain(2.0), 0);
    EXPECT_EQ(channel(21, 0), 512);
    EXPECT_TRUE(commands(81).empty());

    // The channel write fails in the camera access library: the failure reaches the client.
    ScriptedLumxRow failing(lumx::Dispatch, +[](uint32_t, uint32_t, int32_t, void*) -> int32_t { return 2; });
    // The library's 2 reaches the client as 1. The factor is kept all the same, unlike the pair in
    // the failed-write test.
    EXPECT_EQ(gain.SetGain(3.0), 1);
    ASSERT_EQ(gain.GetGain(&factor), 0);
    EXPECT_EQ(factor, 3.0) << "type 4 keeps the factor asked for";
}

TEST_F(FireWireGain, TypeFiveWritesEveryChannel)
{
    FeatureTestCamera camera(kLo, kHi, 5);
    Cam1394BasicGain gain(camera);
    registers(300, 40);
    ASSERT_EQ(gain.Initialize(), 0);
    EXPECT_EQ(channel(21, 5), 300) << "Initialize writes the current factor to all six channels";
    EXPECT_EQ(gain.SetGain(2.0), 0);
    const int32_t offset = int32_t(std::floor(std::pow(10.0, 168 * 0.00179) * 40 + 0.5));
    for (int32_t c = 0; c < 6; ++c) {
        EXPECT_EQ(channel(21, c), 468) << c;
        EXPECT_EQ(channel(26, c), offset) << c;
    }
    // Only code 25 fails, so the result 32 belongs to that call and not to the others made for a
    // channel. The unary plus turns the lambda into a plain function pointer.
    ScriptedLumxRow failing(lumx::Dispatch, +[](uint32_t, uint32_t, int32_t code, void*) -> int32_t {
        return code == 25 ? 2 : 0;
    });
    EXPECT_EQ(gain.SetGain(3.0), 32);
}

// Calls of LUMX_Set_DIBLuts: which tables were given and the length.
struct DibLutsCall {
    std::vector<uint8_t> grey, red, green, blue;
    int32_t length;
};
// At namespace scope because the scripted entry is a plain function and cannot capture the
// fixture. The fixture's constructor empties it, so counts start at 0.
std::vector<DibLutsCall> dibLutsCalls;

int32_t recordDibLuts(uint32_t, uint32_t, const uint8_t* grey, const uint8_t* red, const uint8_t* green,
                      const uint8_t* blue, int32_t length)
{
    auto copy = [length](const uint8_t* table) {
        return table ? std::vector<uint8_t>(table, table + length) : std::vector<uint8_t>();
    };
    dibLutsCalls.push_back({copy(grey), copy(red), copy(green), copy(blue), length});
    return 0;
}

class FireWireGamma : public ::testing::Test {
protected:
    FireWireGamma() { dibLutsCalls.clear(); }
    FeatureTestCamera camera_{0x00140001, 0x00044C00, 0};
    uint32_t bits_ = 12;
    int32_t transfer_ = 0;
    // Both values are read when the feature asks for them, so a test can change bits_ or transfer_
    // after construction. They are declared first and so outlive gamma_.
    Cam1394BasicGamma gamma_{camera_, {[this] { return bits_; }, [this] { return transfer_; }}};
    ScriptedLumxRow luts_{lumx::Set_DIBLuts, &recordDibLuts};

    // A grey image of 16-bit samples, mapped in place.
    std::vector<uint16_t> map16(std::vector<uint16_t> samples)
    {
        LUMX_IMAGE image{};
        image.Plane = samples.data();
        image.Channels = 1;
        image.Width = uint32_t(samples.size());
        image.Height = 1;
        gamma_.ApplyGammaToImage(image);
        return samples;
    }
};

TEST_F(FireWireGamma, GammaRangeAndSwitchingOff)
{
    EXPECT_EQ(gamma_.ActivateGammaProcessing(nullptr), 8);
    const puxGamma tooLow{1, 0.1};
    EXPECT_EQ(gamma_.ActivateGammaProcessing(&tooLow), 8);
    EXPECT_EQ(gamma_.GetGammaState(), 0);
    const puxGamma on{1, 2.0};
    EXPECT_EQ(gamma_.ActivateGammaProcessing(&on), 0);
    EXPECT_EQ(gamma_.GetGammaState(), 1);
    // Gamma is on by now, so this tells a refusal that keeps the state from one that resets it;
    // the first refusal could not.
    EXPECT_EQ(gamma_.ActivateGammaProcessing(&tooLow), 8);
    EXPECT_EQ(gamma_.GetGammaState(), 1) << "a refused gamma changes nothing";
    const puxGamma offTooLow{0, 0.1};
    EXPECT_EQ(gamma_.ActivateGammaProcessing(&offTooLow), 0) << "switching off takes any gamma";
    EXPECT_EQ(gamma_.GetGammaState(), 0);
    const puxGamma top{1, 5.0};
    EXPECT_EQ(gamma_.ActivateGammaProcessing(&top), 0);
}

TEST_F(FireWireGamma, GammaOneGivesIdentityTables)
{
    const puxGamma one{1, 1.0};
    ASSERT_EQ(gamma_.ActivateGammaProcessing(&one), 0);
    std::vector<uint16_t> ramp(4096);
    std::iota(ramp.begin(), ramp.end(), uint16_t{0});
    EXPECT_EQ(map16(ramp), ramp);
    // Transfer 4 brings three separate 8-bit planes, and 16 * 16 pixels hold each of the 256 byte
    // values once.
    transfer_ = 4;
    std::vector<uint8_t> bytes(256);
    std::iota(bytes.begin(), bytes.end(), uint8_t{0});
    std::vector<uint8_t> red = bytes, green = bytes, blue = bytes;
    LUMX_IMAGE image{};
    image.Red = red.data();
    image.Green = green.data();
    image.Blue = blue.data();
    image.Channels = 3;
    image.Width = 16;
    image.Height = 16;
    gamma_.ApplyGammaToImage(image);
    EXPECT_EQ(red, bytes);
    EXPECT_EQ(blue, bytes);
}

TEST_F(FireWireGamma, SamplesByDepthAndTransferWithTheLastEntryForSamplesBeyondTheTable)
{
    const puxGamma half{1, 0.5};
    ASSERT_EQ(gamma_.ActivateGammaProcessing(&half), 0);
    const GammaCurve curve = GammaCurveParams(0.5);
    // 1000 lies inside the 12-bit table, 4095 is its last index, and the last two samples lie past
    // it. Without the limit they would read beyond the 4096 entries.
    const std::vector<uint16_t> mapped = map16({0, 1000, 4095, 4096, 0xFFFF});
    EXPECT_EQ(mapped[1], GammaTableLevel(curve, 1000, 4095));
    EXPECT_EQ(mapped[2], 4095);
    EXPECT_EQ(mapped[3], mapped[2]) << "beyond the 12-bit table: its last entry";
    EXPECT_EQ(mapped[4], mapped[2]);

    // The sample 500 fits even the 10-bit table, so a changed value means that a table was
    // applied. Transfer 5 is passed over although 12 bits has a table, and depths 8 and 16 leave
    // 16-bit samples as they are.
    const struct {
        uint32_t bits;
        int32_t transfer;
        bool changes;
    } formats[] = {{10, 1, true}, {14, 3, true}, {12, 5, false}, {8, 0, false}, {16, 0, false}};
    for (const auto& f : formats) {
        bits_ = f.bits;
        transfer_ = f.transfer;
        ASSERT_EQ(gamma_.ActivateGammaProcessing(&half), 0);
        EXPECT_EQ(map16({500})[0] != 500, f.changes) << f.bits << " bits, transfer " << f.transfer;
    }
    bits_ = 12;
    transfer_ = 2;
    std::vector<uint8_t> bytes = {0, 64, 128, 255};
    LUMX_IMAGE grey{};
    grey.Plane = bytes.data();
    grey.Channels = 1;
    grey.Width = 4;
    grey.Height = 1;
    gamma_.ApplyGammaToImage(grey);
    EXPECT_EQ(bytes[1], GammaTableLevel(curve, 64, 255)) << "8-bit samples through the 8-bit table";
    // The copy shares its pixel buffer with grey, so the bytes are saved after the first mapping;
    // a second mapping would show as a change.
    LUMX_IMAGE dib = grey;
    dib.Channels = LUMX_CHANNELS_DIB;
    const std::vector<uint8_t> before = bytes;
    gamma_.ApplyGammaToImage(dib);
    EXPECT_EQ(bytes, before) << "a DIB is left alone";
}

// Switching gamma on outside live acquisition loads nothing; the tables wait until a live state
// and a DIB transfer come together. The states 1 and 5 both count as live here.
TEST_F(FireWireGamma, DibTablesDuringLive)
{
    const puxGamma half{1, 0.5};
    ASSERT_EQ(gamma_.ActivateGammaProcessing(&half), 0);
    EXPECT_TRUE(dibLutsCalls.empty()) << "no live acquisition";
    camera_.state = 1;
    gamma_.ApplyDibLuts(0);
    EXPECT_TRUE(dibLutsCalls.empty()) << "only a DIB transfer takes the tables";
    gamma_.ApplyDibLuts(Cam1394BasicGamma::kDibTransfer);
    ASSERT_EQ(dibLutsCalls.size(), 1u);
    const DibLutsCall& call = dibLutsCalls[0];
    EXPECT_EQ(call.length, 4096);
    EXPECT_TRUE(call.grey.empty()) << "a colour camera gets colour tables";
    ASSERT_EQ(call.red.size(), 4096u);
    EXPECT_EQ(call.red, call.green);
    EXPECT_EQ(call.red, call.blue);
    const GammaCurve curve = GammaCurveParams(0.5);
    // There are 4096 entries for 12-bit samples but only 256 levels, so 16 neighbours share one:
    // 17 >> 4 is 1, 2048 >> 4 is 128, 4095 >> 4 is 255.
    for (size_t k : {0u, 17u, 2048u, 4095u}) {
        EXPECT_EQ(call.red[k], GammaTableLevel(curve, k >> 4, 255)) << "entry " << k << ": the 8-bit table's level";
    }
    gamma_.ApplyDibLuts(Cam1394BasicGamma::kDibTransfer);
    EXPECT_EQ(dibLutsCalls.size(), 1u) << "unchanged tables are not loaded again";

    transfer_ = Cam1394BasicGamma::kDibTransfer;
    camera_.state = 5;
    EXPECT_EQ(gamma_.SetGammaState(0), 0);
    ASSERT_EQ(dibLutsCalls.size(), 2u);
    EXPECT_TRUE(dibLutsCalls[1].red.empty() && dibLutsCalls[1].grey.empty()) << "switched off: tables removed";
    // A second switching off sends nothing, which the count of 3 below proves: one load, one
    // removal, one new load.
    EXPECT_EQ(gamma_.SetGammaState(0), 0);
    EXPECT_EQ(gamma_.SetGammaState(1), 0);
    ASSERT_EQ(dibLutsCalls.size(), 3u) << "switched on again during live: loaded again";
    EXPECT_FALSE(dibLutsCalls[2].red.empty());

    // The client's own tables replace the gamma's: gamma goes off.
    gamma_.YieldDibLuts();
    EXPECT_EQ(gamma_.GetGammaState(), 0);
}

// Passing means that both threads run to the end and each change is accepted. The mapped values
// are not compared, since a frame may meet the old tables or the new ones.
TEST_F(FireWireGamma, TablesChangeOnTheClientThreadWhileFramesAreMapped)
{
    const puxGamma first{1, 0.5};
    ASSERT_EQ(gamma_.ActivateGammaProcessing(&first), 0);
    std::atomic<bool> stop{false};
    std::thread frames([&] {
        std::vector<uint16_t> samples(4096);
        while (!stop.load()) {
            std::iota(samples.begin(), samples.end(), uint16_t{0});
            map16(samples);
        }
    });
    for (int i = 0; i < 200; ++i) {
        const puxGamma record{i % 3 == 0 ? 0 : 1, 0.3 + 0.01 * i};
        // An ASSERT here would leave the test with the thread still joinable, and destroying such
        // a std::thread ends the process.
        EXPECT_EQ(gamma_.ActivateGammaProcessing(&record), 0);
    }
    stop = true;
    frames.join();
}

TEST_F(FireWireGamma, AMonochromeCameraGetsTheGreyTable)
{
    // Type, state and transfer are set before gamma goes on, so the activation itself loads the
    // table, without ApplyDibLuts.
    camera_.SetType(3);
    camera_.state = 1;
    transfer_ = Cam1394BasicGamma::kDibTransfer;
    const puxGamma on{1, 1.8};
    ASSERT_EQ(gamma_.ActivateGammaProcessing(&on), 0);
    ASSERT_EQ(dibLutsCalls.size(), 1u);
    EXPECT_EQ(dibLutsCalls[0].grey.size(), 4096u);
    EXPECT_TRUE(dibLutsCalls[0].red.empty());
}

}  // namespace
}  // namespace vyk::driver
