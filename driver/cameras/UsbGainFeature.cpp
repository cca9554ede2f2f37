/*
 * Keeps the gain of a USB camera as a quantised base and a quantised current value and sends it to
 * the camera in 24-byte records. A new gain is a factor on the base: monochrome cameras then
 * receive one common value, while colour cameras go through the white balance, which multiplies
 * the current gain by three factors. The factors live in the camera object; the record read back
 * after balancing is kept here, and WriteBalancedGains sends it again.
 */
#include "driver/cameras/UsbGainFeature.h"

#include "driver/api/TraceLine.h"
#include "driver/cameras/CamUK.h"
#include "driver/cameras/LittleEndian.h"
#include "driver/cameras/TorfexBinding.h"
#include "driver/cameras/UsbCapabilities.h"
#include "driver/cameras/UsbGain.h"

#include <algorithm>

namespace vyk::driver {

namespace {

constexpr int32_t kNotForType = 19;
constexpr int32_t kRefused = 31;
constexpr uint16_t kMirrorOption = 2;

std::string ErrorText(uint32_t code)
{
    char text[128] = {};
    usb::TorFEX_GetErrorString(text, sizeof text, code);
    return text;
}

// The white-balance function's failures: 521 -> 46, 522 -> 45, 523 -> 51, others 31.
int32_t WhiteBalanceError(uint32_t code)
{
    switch (code) {
    case 521:
        return 46;
    case 522:
        return 45;
    case 523:
        return 51;
    default:
        return kRefused;
    }
}

}  // namespace

uint32_t UsbGainFeature::Quantise(double factor) const
{
    const auto caps = UsbGainCapabilities(camera_.Functions().Caps(usbfn::kGain));
    return QuantiseGain(caps ? &*caps : nullptr, factor);
}

void UsbGainFeature::InitializeGain(uint32_t thousandths)
{
    base_ = Quantise(thousandths / 1000.0);
    current_ = base_;
}

UsbGainFeature::GainRecord UsbGainFeature::MakeRecord(uint16_t selection, std::array<uint32_t, 5> gains)
{
    GainRecord record{};
    // The selection takes bytes 0 and 1, bytes 2 and 3 stay zero, and five 32-bit gains follow
    // from byte 4, so the last one ends at 4 + 5 x 4 = 24.
    le::Put16(record.data() + 0, selection);
    for (size_t i = 0; i < gains.size(); ++i) {
        le::Put32(record.data() + 4 + 4 * i, gains[i]);
    }
    return record;
}

bool UsbGainFeature::WriteRecord(const GainRecord& record)
{
    return camera_.WriteFunction(usbfn::kGain, record.data(), uint32_t(record.size())) != 0;
}

bool UsbGainFeature::ReadRecord(uint16_t selection, GainRecord& record)
{
    // The selection travels in a parameter record of the same layout with zero gains; the answer
    // lands in the caller's record.
    const GainRecord parameter = MakeRecord(selection, {});
    uint32_t size = uint32_t(record.size());
    return usb::TorFEX_GetFunction(uint32_t(usbfn::kGain), 0, record.data(), &size, parameter.data(),
                                   uint32_t(parameter.size()), nullptr, 0, camera_.CameraIndex()) != 0;
}

void UsbGainFeature::WriteAnalogGain()
{
    const auto caps = UsbAnalogGainCapabilities(camera_.Functions().Caps(usbfn::kAnalogGain));
    if (caps) {
        camera_.WriteAnalogGain(AnalogGainFor(current_, base_, camera_.Functions().AnalogGainScale(), *caps));
    }
}

int32_t UsbGainFeature::SetGain(double factor)
{
    // The factor refers to the base, not to the current gain, so repeated calls do not accumulate:
    // with base 2000, factor 1.5 asks for 3000 before quantising.
    current_ = Quantise(base_ / 1000.0 * std::max(factor, 1.0));
    if (!camera_.Colour()) {
        WriteCommonGain();
    } else {
        const auto& f = camera_.whiteBalance_;
        SetWhiteBalance(f[0], f[1], f[2]);
    }
    return 0;
}

int32_t UsbGainFeature::GetGain(double* factor)
{
    if (!factor) {
        return 8;
    }
    if (!camera_.IsOpen()) {
        return 3;
    }
    *factor = base_ == 0 ? 1.0 : double(current_) / double(base_);
    return 0;
}

int32_t UsbGainFeature::WriteCommonGain()
{
    if (!camera_.Functions().Has(usbfn::kGain)) {
        return 0;
    }
    WriteAnalogGain();
    return WriteRecord(MakeRecord(kCommonGain, {current_, current_, current_, current_, current_})) ? 0 : kRefused;
}

int32_t UsbGainFeature::WriteNeutralGains()
{
    WriteAnalogGain();
    // The two gains left out of the list become zero; the three colour channels share the current
    // gain.
    return WriteRecord(MakeRecord(kColourChannels, {current_, current_, current_})) ? 0 : kRefused;
}

int32_t UsbGainFeature::WriteBalancedGains()
{
    if (!camera_.Functions().Has(usbfn::kGain)) {
        return 0;
    }
    WriteAnalogGain();
    return WriteRecord(balanced_) ? 0 : kRefused;
}

int32_t UsbGainFeature::SetWhiteBalance(double red, double green, double blue)
{
    if (!camera_.Colour()) {
        return kNotForType;
    }
    // The camera's exposure control would fight the new gains: off while they change.
    const auto control = camera_.autoExposureFeature_.Suspend();
    bool done = false;
    if (camera_.Functions().Has(usbfn::kGain)) {
        const double current = current_ / 1000.0;
        WriteAnalogGain();
        if (WriteRecord(MakeRecord(kColourChannels,
                                   {Quantise(current * red), Quantise(current * green), Quantise(current * blue)}))) {
            // The camera's own answer is kept, not the values sent. Record and factors change only
            // when both write and read succeed, so a failure leaves the earlier pair in place.
            GainRecord answer{};
            if (ReadRecord(kColourChannels, answer)) {
                balanced_ = answer;
                camera_.whiteBalance_ = {red, green, blue};
                done = true;
            }
        }
    }
    // Reached on success and failure alike, so the suspended exposure control is handed back in
    // both cases.
    camera_.autoExposureFeature_.Resume(control);
    return done ? 0 : kRefused;
}

int32_t UsbGainFeature::SetImageWhiteBalance(double red, double green, double blue)
{
    if (!camera_.Colour()) {
        return kNotForType;
    }
    if (!(std::min({red, green, blue}) > 0)) {
        return kRefused;
    }
    const double m = std::max({red, green, blue});
    const auto& f = camera_.whiteBalance_;
    // The largest value keeps its factor and the others are raised towards it: with factors of 1
    // and values 100, 200 and 50, the new factors are 2, 1 and 4. The values are divisors, hence
    // the refusal of zero above.
    return SetWhiteBalance(f[0] * m / red, f[1] * m / green, f[2] * m / blue);
}

int32_t UsbGainFeature::GetCurrentWhiteBalance(double* red, double* green, double* blue)
{
    if (!camera_.Colour()) {
        return kNotForType;
    }
    if (!red || !green || !blue) {
        return 8;
    }
    *red = camera_.whiteBalance_[0];
    *green = camera_.whiteBalance_[1];
    *blue = camera_.whiteBalance_[2];
    return 0;
}

int32_t UsbGainFeature::SetWhiteBalanceFromRect(const puxRect* rect)
{
    if (!camera_.Colour()) {
        return kNotForType;
    }
    uint8_t option[2] = {};
    if (!camera_.ReadFunction(usbfn::kReadoutOption, option, sizeof option)) {
        option[0] = option[1] = 0;
    }
    const auto sensorX = int32_t(camera_.typeInfo_.SensorX);
    const auto sensorY = int32_t(camera_.typeInfo_.SensorY);
    puxRect r = rect ? *rect : puxRect{0, 0, sensorX, sensorY};
    if (uint16_t(option[0] | option[1] << 8) == kMirrorOption) {
        // Rows are counted from the other edge: with 1000 sensor rows, top 100 and bottom 299
        // become 700 and 899. The new top waits in a local because the next line still needs the
        // old one.
        const int32_t top = sensorY - r.bottom - 1;
        r.bottom = sensorY - r.top - 1;
        r.top = top;
    }
    if (!camera_.Functions().Has(usbfn::kWhiteBalance)) {
        return kNotForType;
    }
    // Odd left and top edges move to the next even pixel, and width and height are cut to
    // multiples of 4: left 101 and right 300 give left 102 and width 198, cut to 196.
    r.left += r.left & 1;
    r.top += r.top & 1;
    std::array<uint8_t, 60> record{};
    le::Put16(record.data() + 0, uint16_t(r.left));
    le::Put16(record.data() + 2, uint16_t(r.top));
    le::Put16(record.data() + 4, uint16_t((r.right - r.left) & ~3));
    le::Put16(record.data() + 6, uint16_t((r.bottom - r.top) & ~3));
    le::Put32(record.data() + 12, 1);
    le::Put32(record.data() + 16, 1);
    if (!camera_.WriteFunction(usbfn::kWhiteBalance, record.data(), uint32_t(record.size()))) {
        const uint32_t code = camera_.LastError();
        TraceLine("FUNC_WHITE_BALANCE: Err=%d (%s\n", int(code), ErrorText(code).c_str());
        return WhiteBalanceError(code);
    }
    GainRecord answer{};
    if (!ReadRecord(kColourChannels, answer)) {
        const uint32_t code = camera_.LastError();
        TraceLine("FUNC_GAIN: Err=%d (%s)\n", int(code), ErrorText(code).c_str());
        return kRefused;
    }
    const std::array<uint32_t, 3> channels{le::Get32(answer.data() + 4), le::Get32(answer.data() + 8),
                                           le::Get32(answer.data() + 12)};
    // The smallest channel becomes the common gain: 2000, 1000 and 1500 give factors 2, 1 and 1.5
    // at gain 1000. Zero is refused because it would divide the others.
    const uint32_t m = std::min({channels[0], channels[1], channels[2]});
    if (m == 0) {
        return kRefused;
    }
    balanced_ = answer;
    camera_.whiteBalance_ = {double(channels[0]) / m, double(channels[1]) / m, double(channels[2]) / m};
    if (m != current_) {
        // SetGain takes the factors from the camera object, so they must be stored before this
        // call. It writes the channels again and, on success, replaces balanced_ with the new
        // answer.
        SetGain(double(m) / base_);
    }
    return 0;
}

}  // namespace vyk::driver
