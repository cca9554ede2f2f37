/*
 * Turns a relative gain factor into camera register values and back, and writes them to the
 * camera. Initialization reads the reference registers on which the conversions rest, then takes
 * over the current gain, or for type 5 writes the stored factor. Setting a gain rounds the factor
 * to a step the registers can hold, keeps that rounded factor and sends it as one register pair or
 * channel by channel. The mutex covers the factor, the reference and the last pair written, and
 * stays locked during camera traffic.
 */
#include "driver/cameras/Cam1394BasicGain.h"

#include "driver/cameras/CamBase.h"
#include "driver/cameras/FireWireCommand.h"
#include "driver/cameras/LumxBinding.h"

#include <algorithm>
#include <cmath>

namespace vyk::driver {

namespace {

constexpr int32_t kNotOpen = 3;
constexpr int32_t kArgumentError = 8;
constexpr int32_t kWriteFailed = 1;
constexpr int32_t kChannelWriteFailed = 32;

constexpr uint8_t kWriteGain = 81;
constexpr uint8_t kReadGain = 82;
constexpr uint8_t kCurrentSet = 1;
constexpr uint8_t kReferenceSet = 2;
constexpr uint32_t kWriteTimeoutMs = 6000;
constexpr uint32_t kReadTimeoutMs = 1000;

constexpr int32_t kSetChannelCode = 10;
constexpr int32_t kGetChannelCode = 21;
constexpr int32_t kSetChannelOffset = 25;
constexpr int32_t kChannels = 6;

// dB per fine step of the other types, and per coarse step.
constexpr double kFineStep = 0.036637931034482756;
constexpr double kCoarseStep = 0.1935483870967742;
// These two steps are powers of ten per code: 0.00179 is 0.0358 dB / 20, so 100 codes above the
// reference give 10^0.179, about 1.51.
constexpr double kNewStep = 0.00179;
constexpr double kOldStep = 0.001765;

enum class Kind { NewHardware, OldHardware, Type5, Type4, Other };

// Type 19 counts as new hardware whatever the flag says, while types 2 and 3 follow the flag. Type
// 20 without the flag ends up as Other.
Kind kindOf(GainFamily family)
{
    const int32_t t = family.type;
    if (t == 19 || (family.newHardware && (t == 2 || t == 3 || t == 20))) {
        return Kind::NewHardware;
    }
    if (t == 5) {
        return Kind::Type5;
    }
    if (t == 0 || t == 1 || t == 17 || t == 18 || (!family.newHardware && (t == 2 || t == 3))) {
        return Kind::OldHardware;
    }
    return t == 4 ? Kind::Type4 : Kind::Other;
}

// floor(x + 0.5) within lo..hi; a value beyond a limit (or not a number) takes the limit.
int64_t nearestWithin(double x, int64_t lo, int64_t hi)
{
    // The limits are tested as doubles before the cast, since casting an out-of-range double is
    // undefined. The negated test also catches NaN, and log10(0), which is minus infinity, yields
    // lo.
    const double v = std::floor(x + 0.5);
    if (!(v >= double(lo))) {
        return lo;
    }
    return v > double(hi) ? hi : int64_t(v);
}

// nearest(x) = floor(x + 0.5), kept to a range a register word can carry.
int64_t nearest(double x) { return nearestWithin(x, -(int64_t{1} << 31), (int64_t{1} << 31) - 1); }

// The absolute gain at the reference fine code with coarse 0; dividing by it makes factors
// relative.
double otherTypesBase(uint32_t referenceCode) { return std::pow(10.0, (referenceCode * kFineStep + 3.5) / 20.0); }

// A gain command: the code in bytes 4-5 of the block, the encoded offset in bytes 6-7.
FireWireCommand gainCommand(uint8_t command, uint8_t registerSet, uint32_t timeoutMs, uint32_t code = 0,
                            int32_t offset = 0)
{
    FireWireCommand c;
    c.code = command;
    c.subCode = registerSet;
    // Code 0x123 with offset -5 packs to 0x01050123; ReadPair unpacks its answer by the same
    // layout.
    c.value = (code & 0xFFFF) | uint32_t(EncodeGainOffset(offset)) << 16;
    c.timeoutMs = timeoutMs;
    return c;
}

}  // namespace

double GainFromCode(GainFamily family, uint32_t code, const GainReference& reference)
{
    const double c = double(code & 0x3FF);
    const double r = double(reference.code);
    switch (kindOf(family)) {
    case Kind::NewHardware:
    case Kind::Type5:
        return std::pow(10.0, (c - r) * kNewStep);
    case Kind::OldHardware:
        return std::pow(10.0, (c - r) * kOldStep);
    case Kind::Type4:
        // Type 4 is linear over the whole code and ignores the reference: 512 gives 2.0.
        return code / 256.0;
    case Kind::Other:
        break;
    }
    const double coarse = double((code >> 10) & 0x3F);
    return std::pow(10.0, (coarse * kCoarseStep + c * kFineStep + 3.5) / 20.0) / otherTypesBase(reference.code);
}

GainSetting GainSettingFor(GainFamily family, double g, const GainReference& reference)
{
    const int64_t r = reference.code;
    const uint32_t coarseBits = reference.coarse << 10;
    const double offset = double(reference.offset);
    switch (kindOf(family)) {
    case Kind::NewHardware:
    case Kind::Type5: {
        // With reference 300 and g 2.0, log10(g) * 20 / 0.0358 is 168.2, so d is 468 and the
        // factor really set is 10^(168 * 0.00179), about 1.9986.
        const int64_t d = std::min<int64_t>(nearest(std::log10(g) * 20.0 / 0.0358 + double(r)), 1023);
        const double set = std::pow(10.0, double(d - r) * kNewStep);
        if (kindOf(family) == Kind::Type5) {
            return {set, int32_t(nearest(set * offset)), uint32_t(d)};
        }
        // The offset is scaled by the gain really set, and the coarse bits are carried over from
        // the reference.
        return {set, int32_t(nearest(offset * set)), coarseBits | (uint32_t(d) & 0x3FF)};
    }
    case Kind::OldHardware: {
        // The reference code is the lower limit, so a factor below 1.0 gives 1.0. The max keeps
        // the upper limit from falling below the lower one.
        const int64_t d = nearestWithin(std::log10(g) * 566.57223796034 + double(r), r, std::max<int64_t>(r, 1023));
        const double set = std::pow(10.0, double(d - r) * kOldStep);
        return {set, int32_t(nearest(offset * set)), uint32_t(d) | coarseBits};
    }
    case Kind::Type4:
        return {g, 0, uint32_t(nearestWithin(g * 256.0, 0, 0xFFFF))};
    case Kind::Other:
        break;
    }
    const double c0 = otherTypesBase(reference.code);
    const double a = 20.0 * std::log10(c0 * g);
    // The fine code takes as much of the wanted dB as its limits allow and the coarse code takes
    // the rest. With reference 95 and g 10, fine stops at 512, 4.72 dB remain, coarse becomes 24
    // and the factor set is about 9.91.
    const int64_t fine = nearestWithin((a - 3.5) / kFineStep, 95, 512);
    const int64_t coarse = nearestWithin((a - double(fine) * kFineStep - 3.5) / kCoarseStep, 0, 31);
    const double set = std::pow(10.0, (double(coarse) * kCoarseStep + double(fine) * kFineStep + 3.5) / 20.0) / c0;
    return {set, int32_t(nearest(set * offset)), uint32_t(coarse << 10) | uint32_t(fine)};
}

uint16_t EncodeGainOffset(int32_t offset)
{
    // Clamping keeps the magnitude out of the sign bit: -300 becomes -255, encoded as 0x1FF.
    const int32_t clamped = std::clamp(offset, -255, 255);
    return uint16_t(clamped < 0 ? 0x100 | uint32_t(-clamped) : uint32_t(clamped));
}

int32_t DecodeGainOffset(uint16_t bits)
{
    const int32_t magnitude = bits & 0xFF;
    return (bits & 0x100) != 0 ? -magnitude : magnitude;
}

Cam1394BasicGain::Cam1394BasicGain(CamBase& camera) : camera_(camera)
{
    // Entry 1 is {1, 0} and entry 7 is {1, 256}; WriteChannels replaces the values before it sends
    // a record.
    for (int32_t i = 0; i < 2 * kChannels; ++i) {
        channels_[size_t(i)] = {i % kChannels, i < kChannels ? 0 : 256};
    }
}

GainFamily Cam1394BasicGain::Family() const
{
    return {camera_.GetType(), (guidLow(camera_.Guid()) & 0x8000) != 0};
}

bool Cam1394BasicGain::ReadPair(uint8_t registerSet, int32_t& offset, uint32_t& code)
{
    FireWireReply reply;
    // On failure the outputs stay untouched, and Initialize then keeps its earlier values.
    if (RunFireWireCommand(camera_.Guid(), gainCommand(kReadGain, registerSet, kReadTimeoutMs), reply) != 0) {
        return false;
    }
    const uint32_t answer = reply.Word(4);
    code = answer & 0xFFFF;
    offset = DecodeGainOffset(uint16_t(answer >> 16));
    return true;
}

int32_t Cam1394BasicGain::Initialize()
{
    std::lock_guard lock(mutex_);
    const GainFamily family = Family();
    const CameraGuid guid = camera_.Guid();
    // Type 4 keeps its code in the camera access library's channel 0 and has no offset.
    auto readChannel = [&](uint32_t& code) {
        int32_t record[2] = {0, 0};
        if (LUMX_Dispatch(guidLow(guid), guidHigh(guid), kGetChannelCode, record) != 0) {
            return false;
        }
        code = uint32_t(record[1]);
        return true;
    };
    int32_t offset = 0;
    uint32_t code = 0;
    if (family.type == 4 ? readChannel(code) : ReadPair(kReferenceSet, offset, code)) {
        reference_ = {offset, code & 0x3FF, (code >> 10) & 0x3F};
    }
    // The reference must be read before this, since ApplyGain converts against it. A failed write
    // is not reported here.
    if (family.type == 5) {
        ApplyGain();
        return 0;
    }
    // Clears the reference offset, so type 4 records offset 0, the same value GainSettingFor gives
    // it, and WritePair can recognise an unchanged gain.
    offset = 0;
    if (family.type == 4 ? readChannel(code) : ReadPair(kCurrentSet, offset, code)) {
        factor_ = GainFromCode(family, code, reference_);
        written_ = true;
        lastOffset_ = offset;
        lastCode_ = code;
    }
    return 0;
}

int32_t Cam1394BasicGain::SetGain(double factor)
{
    if (camera_.IsOpen() == 0) {
        return kNotOpen;
    }
    std::lock_guard lock(mutex_);
    factor_ = factor;
    return ApplyGain();
}

int32_t Cam1394BasicGain::GetGain(double* factor)
{
    if (!factor) {
        return kArgumentError;
    }
    if (camera_.IsOpen() == 0) {
        return kNotOpen;
    }
    std::lock_guard lock(mutex_);
    *factor = factor_;
    return 0;
}

int32_t Cam1394BasicGain::ApplyGain()
{
    const GainFamily family = Family();
    const GainSetting setting = GainSettingFor(family, factor_, reference_);
    // Expects mutex_ to be held. The rounded factor is stored before the write, so GetGain reports
    // it even when the write fails.
    factor_ = setting.factor;
    if (family.type == 5) {
        return WriteChannels(setting.code, setting.offset);
    }
    return WritePair(setting.offset, setting.code);
}

int32_t Cam1394BasicGain::WriteChannels(uint32_t code, int32_t offset)
{
    const CameraGuid guid = camera_.Guid();
    for (int32_t channel = 0; channel < kChannels; ++channel) {
        auto& fine = channels_[size_t(channel)];
        auto& gainOffset = channels_[size_t(kChannels + channel)];
        fine[1] = int32_t(code);
        gainOffset[1] = offset;
        // The first failure ends the loop; channels already written keep the new gain.
        if (LUMX_Dispatch(guidLow(guid), guidHigh(guid), kSetChannelCode, fine.data()) != 0 ||
            LUMX_Dispatch(guidLow(guid), guidHigh(guid), kSetChannelOffset, gainOffset.data()) != 0) {
            return kChannelWriteFailed;
        }
    }
    return 0;
}

int32_t Cam1394BasicGain::WritePair(int32_t offset, uint32_t code)
{
    // Skips camera traffic for an unchanged pair. The remembered pair is updated after a
    // successful write, so repeating a failed request sends it again.
    if (written_ && offset == lastOffset_ && code == lastCode_) {
        return 0;
    }
    const CameraGuid guid = camera_.Guid();
    bool done = false;
    if (camera_.GetType() == 4) {
        int32_t record[2] = {0, int32_t(code)};
        done = LUMX_Dispatch(guidLow(guid), guidHigh(guid), kSetChannelCode, record) == 0;
    } else {
        FireWireReply reply;
        done = RunFireWireCommand(guid, gainCommand(kWriteGain, kCurrentSet, kWriteTimeoutMs, code, offset), reply) == 0;
    }
    if (!done) {
        return kWriteFailed;
    }
    written_ = true;
    lastOffset_ = offset;
    lastCode_ = code;
    return 0;
}

}  // namespace vyk::driver
