// The FireWire camera's gain, gamma and references through the driver's exports, with the
// simulator's own camera (type 0) opened by the driver over the real camera access library.
#include "driver/api/PuxImpl.h"
#include "driver/cameras/Cam1394BasicGain.h"
#include "driver/cameras/LittleEndian.h"
#include "tests/driver/cameras/FireWireFeatureFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vyk::driver {
namespace {

constexpr uint32_t kLo = 0x00140001;
constexpr uint32_t kHi = 0x00044C00;
constexpr CameraGuid kGuid = makeGuid(kLo, kHi);
constexpr uint32_t kReferenceCode = (3u << 10) | 300;
constexpr int32_t kReferenceOffset = 40;

int32_t blackTicks = -1;
int32_t acquireBlack(uint32_t, uint32_t, const LumxShadingParameters* record, int32_t, void*)
{
    blackTicks = record->Acquisition.stdTicks;
    return 0;
}

class FireWireExports : public ::testing::Test {
protected:
    void SetUp() override
    {
        ambrel_ = platform::SharedLibrary::open(platform::programFolder() / "libambrel.so");
        ASSERT_TRUE(ambrel_.isLoaded());
        sim<decltype(&::AmbrSim_Reset)>("AmbrSim_Reset")();
        // The current gain differs from the reference.
        const AmbrSimRegisters registers{0x55,
                                         {{uint16_t(kReferenceCode + 50), EncodeGainOffset(45)},
                                          {uint16_t(kReferenceCode), EncodeGainOffset(kReferenceOffset)}},
                                         0,
                                         0,
                                         255,
                                         255};
        ASSERT_EQ(sim<decltype(&::AmbrSim_SetRegisters)>("AmbrSim_SetRegisters")(kLo, kHi, &registers), 0);
        uint32_t success = 0;
        ASSERT_EQ(pux().Init2(nullptr, 0, PUX_OPTION_FIREWIRE, &success), 0);
        ASSERT_EQ(success, PUX_OPTION_FIREWIRE);
        uint64_t list[8] = {};
        uint32_t count = 8;
        ASSERT_EQ(pux().FindCameras(&count, list), 0);
        ASSERT_EQ(pux().OpenCamera(kGuid), 0);
        ASSERT_EQ(pux().GetCameraType(kGuid), 0);
    }
    void TearDown() override
    {
        pux().Exit();
        sim<decltype(&::AmbrSim_Reset)>("AmbrSim_Reset")();
    }
    static PuxImpl& pux() { return *PuxImpl::Instance(); }
    template <class F>
    F sim(const char* name)
    {
        return reinterpret_cast<F>(ambrel_.symbol(name));
    }
    AmbrSimGainPair current()
    {
        AmbrSimRegisters registers{};
        EXPECT_EQ(sim<decltype(&::AmbrSim_GetRegisters)>("AmbrSim_GetRegisters")(kLo, kHi, &registers), 0);
        return registers.Gain[0];
    }
    platform::SharedLibrary ambrel_;
};

TEST_F(FireWireExports, GainFactorsReachTheRegisters)
{
    ASSERT_EQ(pux().SetGain(kGuid, 1.0), 0);
    EXPECT_EQ(current().Code, kReferenceCode) << "1.0 is the reference gain";
    EXPECT_EQ(current().Offset, kReferenceOffset);

    ASSERT_EQ(pux().SetGain(kGuid, 2.0), 0);
    const double set = std::pow(10.0, 171 * 0.001765);
    EXPECT_EQ(current().Code, kReferenceCode + 171);
    EXPECT_EQ(current().Offset, EncodeGainOffset(int32_t(std::floor(kReferenceOffset * set + 0.5))));
    double factor = 0;
    ASSERT_EQ(pux().GetGain(kGuid, &factor), 0);
    EXPECT_NEAR(factor, set, 1e-12);
}

TEST_F(FireWireExports, GammaAndReferences)
{
    const puxGamma tooLow{1, 0.1};
    EXPECT_EQ(pux().ActivateGammaProcessing(kGuid, &tooLow), 8);
    const puxGamma offTooLow{0, 0.1};
    EXPECT_EQ(pux().ActivateGammaProcessing(kGuid, &offTooLow), 0);
    const puxGamma one{1, 1.0};
    EXPECT_EQ(pux().ActivateGammaProcessing(kGuid, &one), 0);

    EXPECT_EQ(pux().GetBlackRefEx(kGuid, nullptr, 0, 50), 8);
    EXPECT_EQ(pux().GetWhiteRef(kGuid, 1000, nullptr, 0), 39) << "no black reference yet";
    {
        ScriptedLumxRow black(lumx::AcquireBlackShading2, &acquireBlack);
        ASSERT_EQ(pux().GetBlackRefEx(kGuid, nullptr, 0, 0), 0);
    }
    EXPECT_EQ(uint32_t(blackTicks), pux().MSecToTicks(kGuid, 10000, 0, 0)) << "10000 ms on a type-0 camera";

    uint32_t length = 0;
    pux().GetBlackRefLength(kGuid, &length);
    ASSERT_GT(length, 8u);
    std::vector<uint8_t> in(length, 0x3C);
    le::Put32(in.data(), length);
    ASSERT_EQ(pux().RestoreBlackRef(kGuid, in.data()), 0);
    std::vector<uint8_t> out(length);
    ASSERT_EQ(pux().SaveBlackRef(kGuid, out.data()), 0);
    EXPECT_EQ(out, in);
    le::Put32(in.data(), length - 4);
    EXPECT_EQ(pux().RestoreBlackRef(kGuid, in.data()), 8) << "the buffer names a size that is not the camera's";
}

}  // namespace
}  // namespace vyk::driver
