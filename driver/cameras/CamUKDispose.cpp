// The four-character requests of puxDispose on a USB camera.
#include "driver/cameras/CamUK.h"

#include "driver/cameras/LittleEndian.h"
#include "driver/cameras/TorfexBinding.h"

#include <algorithm>
#include <cstring>

namespace vyk::driver {

namespace {

// Answers small control requests, each named by a 32-bit code packed from four characters and
// carrying one untyped pointer. Depending on the code, that pointer is an output buffer, an input
// record, a number to read or a mere on/off flag, and its length is not passed, so the caller must
// know the layout. Dispose picks the case and mostly calls the USB library directly or goes
// through functions_ for camera functions. Several cases refresh the members version_, status_ and
// config_ on the way, and UPWR later answers from the stored status_ alone.
constexpr int32_t kNotAvailable = 3;
constexpr int32_t kNullArgument = 8;
constexpr int32_t kFailed = 31;
constexpr uint32_t kUserDataRead = 0x40000000;
constexpr uint32_t kUserDataWrite = 0x80000000;
constexpr uint32_t kUserDataBytes = 2048;
constexpr uint16_t kThreeChannelGains = 25;
constexpr uint16_t kCommonGain = 32;

// A literal of four characters has five elements with its closing zero, so a name of another
// length does not compile. Being constexpr, the result can serve as a case label.
constexpr uint32_t Code(const char (&text)[5]) { return PUX_FOURCC(text[0], text[1], text[2], text[3]); }

int32_t Answer(bool ok) { return ok ? 0 : kFailed; }

}  // namespace

// Tells by what factor the gain can still rise, never less than 1. It multiplies the room left in
// the channel gains by the ratio of the current gain to the default in the capabilities. With a
// largest gain of 4000, a channel gain of 1000, a current gain of 2000 and a default of 1000, the
// answer is 4 * 2 = 8.
int32_t CamUK::LargestGainFactor(double* out)
{
    const std::span<const uint8_t> caps = functions_.Caps(usbfn::kGain);
    // The default gain is read from bytes 6 and 7 further down, hence the minimum of 8. This test
    // comes before the null test, so without gain capabilities the answer is 31 even for a null
    // out.
    if (caps.size() < 8) {
        return kFailed;
    }
    if (!out) {
        return kNullArgument;
    }
    uint8_t record[24] = {};
    if (!ReadFunction(usbfn::kGain, record, sizeof record)) {
        return kFailed;
    }
    const uint16_t mode = le::Get16(record);
    uint32_t channel = 0;
    if (mode == kThreeChannelGains) {
        // The strongest channel reaches the limit first, so it alone sets the room left: gains of
        // 1200, 1000 and 1500 count as 1500.
        channel = std::max({le::Get32(record + 4), le::Get32(record + 8), le::Get32(record + 12)});
    } else if (mode == kCommonGain) {
        channel = le::Get32(record + 4);
    } else {
        return kFailed;
    }
    const uint16_t capsDefault = le::Get16(caps.data() + 6);
    // Either divisor 0 leaves no factor to answer.
    if (channel == 0 || capsDefault == 0) {
        return kFailed;
    }
    // The conversions to double come before the divisions, which would otherwise drop the
    // fractions.
    const double factor = double(functions_.LargestGain()) / channel *
                          (double(gainFeature_.CurrentGain()) / capsDefault);
    *out = std::max(1.0, factor);
    return 0;
}

// Answers 3 when the camera is not opened, before pV is looked at, and 31 for an unknown code.
// Where a case needs a buffer, null is refused before anything is sent to the camera.
int32_t CamUK::Dispose(void* pV, uint32_t code)
{
    if (!Opened()) {
        return kNotAvailable;
    }
    const uint8_t camera = index_.load();
    auto* bytes = static_cast<uint8_t*>(pV);
    // A null pointer reads as 0, which makes null a valid way to pass zero to USB0, USB9, USBB and
    // USNR.
    const auto word = [&] { return bytes ? le::Get32(bytes) : 0u; };
    switch (code) {
    case Code("AGCM"): return CamBase::Dispose(pV, code);
    case Code("MAXG"): return LargestGainFactor(static_cast<double*>(pV));
    case Code("TUSB"): {
        // The status goes into a scratch buffer so that this probe leaves status_ as it was. A
        // failed call still answers 0 if the last error counts as no error.
        uint8_t scratch[12] = {};
        return Answer(usb::TorFEX_GetCameraStatus(scratch, camera) || usb::IsNoError(LastError()));
    }
    case Code("UOET"):
        // The pointer itself is the switch and is not dereferenced: a pointer to a zero also turns
        // the search on.
        autoExposureFeature_.SelectMultiShotSearch(pV != nullptr);
        return 0;
    case Code("UPWR"):
        if (!bytes) {
            return kNullArgument;
        }
        // Works on the status stored last, without asking the camera, and keeps bits 24, 25 and
        // 30: 0x41000012 gives 0x41000000.
        le::Put32(bytes, le::Get32(status_.data()) & 0x43000000u);
        return 0;
    case Code("USB0"): return Answer(usb::TorFEX_HeartBeatCfg(TORFEX_HEARTBEAT_ID, word(), camera) != 0);
    case Code("USBA"): return ReadPacketRequest(pV);
    case Code("USB1"): {
        if (!bytes) {
            return kNullArgument;
        }
        // The stored records are copied out even if this read fails; only the answer tells the
        // difference. The caller's buffer needs 268 bytes: the version from 0, the status from 64,
        // the configuration from 76 and the sensor text from 204.
        const bool read = ReadRecords();
        std::memcpy(bytes, version_.data(), version_.size());
        std::memcpy(bytes + 64, status_.data(), status_.size());
        std::memcpy(bytes + 76, config_.data(), config_.size());
        char text[64] = {};
        usb::Sensortype2String(le::Get16(version_.data() + 16), text, sizeof text);
        text[sizeof text - 1] = '\0';
        std::memcpy(bytes + 204, text, sizeof text);
        return Answer(read);
    }
    case Code("USB2"):
        if (!bytes) {
            return kFailed;
        }
        usb::TorFEX_GetCameraVersion(version_.data(), camera);
        std::memcpy(bytes, version_.data(), version_.size());
        return 0;
    case Code("USB3"): {
        if (!bytes) {
            return kNullArgument;
        }
        const bool read = usb::TorFEX_GetCameraStatus(status_.data(), camera) != 0;
        std::memcpy(bytes, status_.data(), status_.size());
        return Answer(read);
    }
    case Code("USB4"): {
        if (!bytes) {
            return kNullArgument;
        }
        // The first word is set to 128 before each configuration read in this method, which
        // matches the room USB1 leaves for the record between offsets 76 and 204.
        le::Put32(config_.data(), 128);
        const bool read = usb::TorFEX_GetCameraCfg(config_.data(), camera) != 0;
        std::memcpy(bytes, config_.data(), config_.size());
        return Answer(read);
    }
    case Code("USB5"): {
        if (!bytes) {
            return kNullArgument;
        }
        // The input is read at offsets 72, 76 and 36, so it must hold at least 80 bytes. In the
        // calls below, ok stands after the call, so a failed write does not keep the later ones
        // from being tried. The closing read brings config_ in line with the camera.
        bool ok = usb::TorFEX_SetCameraCfgValue32(4, le::Get32(bytes + 72), camera) != 0;
        ok = usb::TorFEX_SetCameraCfgValue32(5, le::Get32(bytes + 76), camera) != 0 && ok;
        ok = usb::TorFEX_SetCameraCfgValue32(6, le::Get32(bytes + 36), camera) != 0 && ok;
        le::Put32(config_.data(), 128);
        ok = usb::TorFEX_GetCameraCfg(config_.data(), camera) != 0 && ok;
        return Answer(ok);
    }
    case Code("USB6"): {
        if (!bytes) {
            return kNullArgument;
        }
        // Both capabilities are read anew before the spans are taken, so the spans describe the
        // refreshed data.
        functions_.Reread(camera, usbfn::kGain);
        functions_.Reread(camera, usbfn::kAnalogGain);
        const std::span<const uint8_t> analog = functions_.Caps(usbfn::kAnalogGain);
        const std::span<const uint8_t> gain = functions_.Caps(usbfn::kGain);
        le::Put16(bytes, analog.size() >= 6 ? le::Get16(analog.data() + 4) : 0);
        le::Put16(bytes + 2, gain.size() >= 8 ? le::Get16(gain.data() + 6) : 0);
        return 0;
    }
    case Code("USB7"):
    case Code("USB8"): {
        if (!bytes) {
            return kNullArgument;
        }
        // One record serves as both request and answer when reading. In both directions the
        // caller's buffer must span the full 2048 bytes.
        uint8_t request[24] = {};
        le::Put32(request, code == Code("USB7") ? kUserDataRead : kUserDataWrite);
        uint32_t size = sizeof request;
        const bool ok = code == Code("USB7")
                            ? usb::TorFEX_GetFunction(uint32_t(usbfn::kUserData), 0, request, &size, request,
                                                      sizeof request, bytes, kUserDataBytes, camera) != 0
                            : usb::TorFEX_SetFunction(uint32_t(usbfn::kUserData), 0, request, sizeof request,
                                                      nullptr, 0, bytes, kUserDataBytes, camera) != 0;
        return Answer(ok);
    }
    case Code("USB9"): {
        if (!functions_.Has(usbfn::kUserData)) {
            return kFailed;
        }
        uint8_t record[24] = {1, uint8_t(word() != 0 ? 1 : 0)};
        return Answer(WriteFunction(usbfn::kUserData, record, sizeof record) != 0);
    }
    case Code("USBB"): {
        bool ok = usb::TorFEX_SetCameraCfgValue32(6, word(), camera) != 0;
        le::Put32(config_.data(), 128);
        ok = usb::TorFEX_GetCameraCfg(config_.data(), camera) != 0 && ok;
        return Answer(ok);
    }
    case Code("USBC"): {
        if (!bytes) {
            return kNullArgument;
        }
        // The input holds two 16-bit numbers: the analog gain first, then the base gain. A base
        // gain below 1000 leaves the present one alone; 999 is ignored, 1000 is taken.
        if (const uint16_t base = le::Get16(bytes + 2); base >= 1000) {
            gainFeature_.InitializeGain(base);
        }
        // A camera without analog gain still answers 0, since the base gain may have been all
        // there was to set; USBD, which sets nothing else, answers 31 in the same situation.
        if (!functions_.Has(usbfn::kAnalogGain)) {
            return 0;
        }
        uint8_t record[32] = {1, 1};
        le::Put16(record + 2, le::Get16(bytes));
        return Answer(WriteFunction(usbfn::kAnalogGain, record, sizeof record) != 0);
    }
    case Code("USBD"): {
        if (!bytes) {
            return kNullArgument;
        }
        if (!functions_.Has(usbfn::kAnalogGain)) {
            return kFailed;
        }
        uint8_t record[32] = {1, 1};
        le::Put16(record + 2, le::Get16(bytes));
        return Answer(WriteFunction(usbfn::kAnalogGain, record, sizeof record) != 0);
    }
    // A failed write answers 31 only if RealError() confirms it; UU64 below follows the same rule.
    case Code("USNR"): return Answer(usb::TorFEX_SetCameraCfgValue32(1, word(), camera) || !RealError());
    case Code("UU64"):
        if (!bytes) {
            return kNullArgument;
        }
        return Answer(usb::TorFEX_SetCameraCfgValue64(3, le::Get32(bytes), le::Get32(bytes + 4), camera) ||
                      !RealError());
    default: return kFailed;
    }
}

}  // namespace vyk::driver
