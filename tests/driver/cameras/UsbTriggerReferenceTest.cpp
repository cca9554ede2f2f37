// Trigger lines and the references kept in a USB camera, over the simulated USB
// library.
#include "tests/driver/cameras/UsbFeatureFixture.h"

#include "driver/cameras/UsbReferenceRecords.h"

namespace vyk::driver {
namespace {

using test_usb::Record;

// Opens a USB camera on the simulated library, calls its trigger or shading interface, and checks
// the bytes that reach the library. The two fixtures supply the canned answers that give the
// camera its lines or its sensor size. Calls recorded so far are dropped with ClearCalls before
// writes are counted, so the writes made while opening stay out of the count. The reference tests
// also read and set the library's stored bytes directly, which shows what was really sent without
// relying on the camera object.
class UsbTriggers : public test_usb::UsbFeatureTest {
protected:
    // Line 0 an input, line 1 an output.
    CamUK& OpenWithLines()
    {
        return OpenWith(false, {{usbfn::kTrigger, Record(12 + 2 * 16).u16(0, 2).u8(12, 0x10).u8(28, 0x01)}});
    }
    std::array<uint16_t, 4> Line()
    {
        const auto record = Written(usbfn::kTrigger, 12);
        // Word 0 is the line number and word 2 the value. Word 1 tells the commands apart: 32 for
        // output activation, 16 for input activation and 1 for the output state.
        return {At16(record, 0), At16(record, 2), At16(record, 4), At16(record, 6)};
    }
};

TEST_F(UsbTriggers, OutputActivationAndState)
{
    TriggerIF& trigger = *OpenWithLines().GetTriggerIF();
    // The pair 1, 1 is refused with 8, while a null record gives 31. The pairs accepted below are
    // 1, 2 and 3, 1, and their second number arrives as word 2 of the command.
    const puxTriggerOut refused{{1, 1, 0}};
    EXPECT_EQ(trigger.ActivateTriggerOut(&refused), 8);
    EXPECT_EQ(trigger.ActivateTriggerOut(nullptr), 31);
    const puxTriggerOut rising{{1, 2, 0}};
    ClearCalls();
    ASSERT_EQ(trigger.ActivateTriggerOut(&rising), 0);
    EXPECT_EQ(Writes(usbfn::kTrigger), 1);
    EXPECT_EQ(Line(), (std::array<uint16_t, 4>{1, 32, 2, 0})) << "the output line, mode 1";
    const puxTriggerOut falling{{3, 1, 0}};
    ASSERT_EQ(trigger.ActivateTriggerOut(&falling), 0);
    EXPECT_EQ(Line(), (std::array<uint16_t, 4>{1, 32, 1, 0}));

    const puxTriggerOut two{{2, 0, 0}};
    // Here the first number is the state itself, so 2 is out of range and 1 is accepted.
    EXPECT_EQ(trigger.SetTriggerOut(&two), 8);
    const puxTriggerOut one{{1, 0, 0}};
    ASSERT_EQ(trigger.SetTriggerOut(&one), 0);
    EXPECT_EQ(Line(), (std::array<uint16_t, 4>{1, 1, 1, 1}));
    puxTriggerOut state{};
    // Reading the state is not free of side effects: it writes a command of its own, with 2 in
    // word 2 where setting state 1 had 1.
    ASSERT_EQ(trigger.GetTriggerOut(&state), 0);
    EXPECT_EQ(Line(), (std::array<uint16_t, 4>{1, 1, 2, 1})) << "state 0 written first";
    EXPECT_EQ(state.condition[0], 1u) << "the line's second value";
}

TEST_F(UsbTriggers, InputTypes)
{
    CamUK& camera = OpenWithLines();
    // The cast is unchecked, so it holds only while GetTriggerIF really returns a
    // UsbTriggerFeature.
    auto& trigger = static_cast<UsbTriggerFeature&>(*camera.GetTriggerIF());
    ClearCalls();
    // Type 2 returns success yet sends nothing and leaves the stored type at 0, so a result of 0
    // does not mean that the type was taken over.
    EXPECT_EQ(trigger.ActivateTriggerIn(2), 0);
    EXPECT_EQ(Writes(usbfn::kTrigger), 0) << "type 2 changes nothing";
    EXPECT_EQ(trigger.InputType(), 0);
    ASSERT_EQ(trigger.ActivateTriggerIn(3), 0);
    EXPECT_EQ(Line(), (std::array<uint16_t, 4>{0, 16, 2, 2}));
    EXPECT_EQ(trigger.InputType(), 3);
    ASSERT_EQ(trigger.ActivateTriggerIn(4), 0);
    EXPECT_EQ(Line(), (std::array<uint16_t, 4>{0, 16, 1, 2}));
    EXPECT_FALSE(trigger.IsTriggerActive()) << "the base answer";
}

TEST_F(UsbTriggers, WithoutTriggerFunctionActivationIsAccepted)
{
    TriggerIF& trigger = *OpenWith(false, {}, usbfn::kTrigger).GetTriggerIF();
    const puxTriggerOut rising{{1, 2, 0}};
    ClearCalls();
    // Activation succeeds without a write when there is no trigger function, whereas setting the
    // output state fails with 8.
    EXPECT_EQ(trigger.ActivateTriggerOut(&rising), 0);
    EXPECT_EQ(Writes(usbfn::kTrigger), 0);
    const puxTriggerOut one{{1, 0, 0}};
    EXPECT_EQ(trigger.SetTriggerOut(&one), 8) << "no output line";
}

class UsbReferences : public test_usb::UsbFeatureTest {
protected:
    static constexpr uint16_t kWidth = 64;
    static constexpr uint16_t kHeight = 48;
    // Two bytes a pixel plus 2048: 64 * 48 * 2 + 2048 = 8192. Saved buffers spend their first 8
    // bytes on a size and a tag, which leaves 8184 for the reference itself.
    static constexpr uint32_t kLength = kWidth * kHeight * 2 + 2048;

    CamUK& OpenMono()
    {
        return OpenWith(false, {{usbfn::kResolution, Record(48).u16(2, 4096).u16(10, kWidth).u16(12, kHeight)}});
    }
    // The camera answers reads of its references with this size.
    void CameraSize(uint32_t size) { Answer(0, usbfn::kReferences, Record(32).u32(12, size)); }
    // What the camera holds as reference bytes.
    std::vector<uint8_t> CameraBytes(uint32_t size)
    {
        std::vector<uint8_t> bytes(size);
        uint8_t answer[32] = {};
        uint32_t length = sizeof answer;
        // The reference travels in the separate data buffer; the 32-byte answer is needed for the
        // call but is not looked at.
        usb::TorFEX_GetFunction(uint32_t(usbfn::kReferences), 0, answer, &length, nullptr, 0, bytes.data(), size, 0);
        return bytes;
    }
    void SetCameraBytes(const std::vector<uint8_t>& bytes)
    {
        const uint8_t command[32] = {};
        usb::TorFEX_SetFunction(uint32_t(usbfn::kReferences), 0, command, sizeof command, nullptr, 0, bytes.data(),
                                uint32_t(bytes.size()), 0);
    }
};

TEST_F(UsbReferences, FailuresOfTheLibrary)
{
    ShadingIF& shading = *OpenMono().GetShadingIF();
    // The same library error has different results for the two references: 1623 becomes 13 for
    // white but 12 for black, and 1620 becomes 39 or 31.
    const struct {
        bool white;
        uint32_t error;
        int32_t result;
    } cases[] = {{true, 1620, 39}, {true, 1623, 13},  {true, 1624, 14},
                 {true, 7, 31},    {false, 1623, 12}, {false, 1620, 31}};
    for (const auto& c : cases) {
        // Faults are placed by call number, so one more than the calls made so far hits the very
        // next write, whatever earlier rounds have used up.
        Fault("TorFEX_SetFunction", Calls("TorFEX_SetFunction") + 1, c.error);
        EXPECT_EQ(c.white ? shading.GetWhiteRef(2000, nullptr, 0) : shading.GetBlackRef(nullptr, 0), c.result)
            << c.error;
    }
}

TEST_F(UsbReferences, LengthsAndTheComputeCommands)
{
    ShadingIF& shading = *OpenMono().GetShadingIF();
    uint32_t length = 0;
    ASSERT_EQ(shading.GetBlackRefLength(&length), 0);
    EXPECT_EQ(length, kLength);
    ASSERT_EQ(shading.GetWhiteRefLength(&length), 0);
    EXPECT_EQ(length, kLength);
    CameraSize(100);
    ClearCalls();
    ASSERT_EQ(shading.GetBlackRef(nullptr, 0), 0);
    EXPECT_EQ(Writes(usbfn::kReferences), 1);
    ClearAnswer(0, usbfn::kReferences);
    const auto command = Written(usbfn::kReferences, 32);
    // With a null pointer and 0 as arguments, the command still carries 16 at offset 4 and 1000000
    // at offset 8.
    EXPECT_EQ(At32(command, 0), kComputeBlack);
    EXPECT_EQ(At32(command, 4), 16u);
    EXPECT_EQ(At32(command, 8), 1000000u);
}

TEST_F(UsbReferences, SaveAndRestoreRoundTripTheBytes)
{
    ShadingIF& shading = *OpenMono().GetShadingIF();
    std::vector<uint8_t> pattern(100);
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Stepping by 3 modulo 256 makes all 100 bytes differ, so a shifted or lost byte shows. At
        // i = 85 the value 256 wraps to 0.
        pattern[i] = uint8_t(3 * i + 1);
    }
    SetCameraBytes(pattern);
    CameraSize(100);
    ASSERT_EQ(shading.GetBlackRef(nullptr, 0), 0);
    std::vector<uint8_t> buffer(kLength);
    ASSERT_EQ(shading.SaveBlackRef(buffer.data()), 0);
    // A saved reference is a little-endian size, a tag at offset 4, and the bytes from offset 8.
    EXPECT_EQ(le::Get32(buffer.data()), 100u);
    EXPECT_EQ(le::Get32(buffer.data() + 4), kBlackTag);
    EXPECT_TRUE(std::equal(pattern.begin(), pattern.end(), buffer.begin() + 8));

    // Wiping the camera's bytes first means that a match afterwards can only come from the
    // restore.
    SetCameraBytes(std::vector<uint8_t>(100, 0));
    ASSERT_EQ(shading.RestoreBlackRef(buffer.data()), 0);
    EXPECT_EQ(CameraBytes(100), pattern);
    ClearAnswer(0, usbfn::kReferences);
    EXPECT_EQ(At32(Written(usbfn::kReferences, 32), 0), kWriteBlack);
    EXPECT_EQ(At32(Written(usbfn::kReferences, 32), 4), 4096u);
    EXPECT_EQ(shading.SaveBlackRef(nullptr), 8);
    EXPECT_EQ(shading.GetWhiteTable(buffer.data()), 31) << "no white reference yet";
}

// A camera that reports more reference bytes than a buffer of the reference length holds gets
// nothing written past that buffer.
TEST_F(UsbReferences, SavesThatDoNotFitAreRefused)
{
    ShadingIF& shading = *OpenMono().GetShadingIF();
    // This is 8185 bytes, one more than fits behind the 8-byte head. The 0xEE fill then shows that
    // the refused save left the first data byte alone.
    CameraSize(kLength - 8 + 1);
    ASSERT_EQ(shading.GetBlackRef(nullptr, 0), 0);
    std::vector<uint8_t> buffer(kLength, 0xEE);
    EXPECT_EQ(shading.SaveBlackRef(buffer.data()), 31);
    EXPECT_EQ(buffer[8], 0xEE);
    CameraSize(kLength - 8);
    ASSERT_EQ(shading.GetBlackRef(nullptr, 0), 0);
    EXPECT_EQ(shading.SaveBlackRef(buffer.data()), 0) << "exactly what the buffer holds";
}

TEST_F(UsbReferences, RestoresThatDoNotFitWriteNothing)
{
    ShadingIF& shading = *OpenMono().GetShadingIF();
    std::vector<uint8_t> buffer(kLength);
    le::Put32(buffer.data(), 100);
    // The size of 100 is acceptable here, so the refusal comes from the tag alone.
    le::Put32(buffer.data() + 4, kWhiteTag);
    ClearCalls();
    EXPECT_EQ(shading.RestoreBlackRef(buffer.data()), 31) << "a white reference";
    // A size word past what a buffer of the reference length holds: nothing is
    // read past it.
    le::Put32(buffer.data(), kLength - 8 + 1);
    // With the matching tag in place, the oversized size word is the only reason left to refuse.
    le::Put32(buffer.data() + 4, kBlackTag);
    EXPECT_EQ(shading.RestoreBlackRef(buffer.data()), 31);
    le::Put32(buffer.data() + 4, kWhiteTag);
    EXPECT_EQ(shading.SetWhiteTable(buffer.data()), 31);
    // Counted after all three refusals and before the accepted call at the end, which may write.
    EXPECT_EQ(Writes(usbfn::kReferences), 0);
    EXPECT_EQ(shading.RestoreBlackRef(nullptr), 8);
    le::Put32(buffer.data(), kLength - 8);
    EXPECT_EQ(shading.SetWhiteTable(buffer.data()), 0) << "exactly what the buffer holds";
}

}  // namespace
}  // namespace vyk::driver
