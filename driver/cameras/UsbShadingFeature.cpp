/*
 * Computes, saves, restores and switches on the black and white references kept in the camera,
 * along with the host's own blocks for colour cameras. Computing or restoring a reference records
 * its size in blackSize_ or whiteSize_, and saving needs that size to be nonzero. A client asks
 * for the length first, provides a buffer of that length and passes it to save or restore; these
 * three steps rely on the same layout, with the host block in front when there is one.
 * ApplyCorrection then decides per acquisition whether the camera applies its references.
 */
#include "driver/cameras/UsbShadingFeature.h"

#include "driver/cameras/CamUK.h"
#include "driver/cameras/LittleEndian.h"
#include "driver/cameras/TorfexBinding.h"
#include "driver/cameras/UsbCapabilities.h"
#include "driver/cameras/UsbReferenceRecords.h"

namespace vyk::driver {

namespace {

constexpr int32_t kRefused = 31;
constexpr uint32_t kReferenceExposure = 1000000;
constexpr uint32_t kReferenceFrames = 16;
constexpr uint32_t kBlackBufferCode = 4096;
constexpr uint32_t kWhiteBufferCode = 8192;
constexpr uint32_t kTypeWithoutBlackCorrection = 10;

}  // namespace

bool UsbShadingFeature::Command(uint32_t command, uint32_t second, uint32_t third)
{
    const UsbReferenceCommand record = MakeUsbReferenceCommand(command, second, third);
    return camera_.WriteFunction(usbfn::kReferences, record.data(), uint32_t(record.size())) != 0;
}

// With an empty bulk span only the size is fetched; with a span the reference bytes go there too.
// On failure size is left untouched.
bool UsbShadingFeature::Read(uint32_t command, uint32_t& size, std::span<uint8_t> bulk)
{
    const UsbReferenceCommand parameter = MakeUsbReferenceCommand(command);
    UsbReferenceCommand answer{};
    uint32_t answerSize = uint32_t(answer.size());
    if (!usb::TorFEX_GetFunction(uint32_t(usbfn::kReferences), 0, answer.data(), &answerSize, parameter.data(),
                                 uint32_t(parameter.size()), bulk.empty() ? nullptr : bulk.data(),
                                 uint32_t(bulk.size()), camera_.CameraIndex())) {
        return false;
    }
    size = UsbReferenceAnswerSize(answer);
    return true;
}

// The length, save and restore methods all ask here, because the answer decides whether the camera
// part starts at offset 0 or behind the host block. A buffer saved under one answer does not fit
// the other.
bool UsbShadingFeature::HostBlocks()
{
    return camera_.Colour() && camera_.lumxFeature_.Prepare() == 0;
}

int32_t UsbShadingFeature::GetBlackRef(puxProgressProc procedure, intptr_t user)
{
    camera_.ReleaseSlots();
    camera_.SetProgressProcedure(procedure, user);
    // Cleared before the computation, so that after a failure Save refuses instead of using the
    // size of an earlier reference.
    blackSize_.store(0);
    if (procedure) {
        const int32_t type = camera_.GetType();
        camera_.SetProgressDuration(type == 15 || type == 16 ? 20000 : 10000);
        camera_.StartProgress();
    }
    int32_t result = 0;
    uint32_t size = 0;
    // The read runs only if the compute command succeeded, so the error looked up below belongs to
    // whichever step failed. The empty span makes it a query for the size alone.
    if (!Command(kComputeBlack, kReferenceFrames, kReferenceExposure) || !Read(kReadBlack, size, {})) {
        result = UsbBlackReferenceError(camera_.LastError());
    } else {
        blackSize_.store(size);
        // The host block follows only once the camera's own reference stands, and its result
        // becomes the result of the call.
        if (camera_.Colour()) {
            result = camera_.lumxFeature_.ComputeBlackReference(kReferenceExposure);
        }
    }
    camera_.StopProgress();
    return result;
}

int32_t UsbShadingFeature::GetWhiteRef(int32_t exposure, puxProgressProc procedure, intptr_t user)
{
    uint32_t applied = uint32_t(exposure);
    // The exposure has to be set before the compute command, which for white carries only the
    // frame count; the black command carries its exposure as third word.
    camera_.ApplyExposure(applied);
    camera_.SetProgressProcedure(procedure, user);
    if (procedure) {
        // Multiplied in 64 bits, since exposures above 858993459 would overflow 32 bits. An
        // exposure of 200000 gives a duration of 1000.
        camera_.SetProgressDuration(uint32_t(uint64_t{applied} * 5 / 1000));
        camera_.StartProgress();
    }
    camera_.ReleaseSlots();
    int32_t result = 0;
    uint32_t size = 0;
    // The size is asked for as soon as the reference is computed, because Save later relies on the
    // stored value.
    if (!Command(kComputeWhite, kReferenceFrames) || !Read(kReadWhite, size, {})) {
        result = UsbWhiteReferenceError(camera_.LastError());
    } else {
        whiteSize_.store(size);
        if (camera_.Colour()) {
            result = camera_.lumxFeature_.ComputeWhiteReference(applied);
        }
    }
    camera_.StopProgress();
    return result;
}

int32_t UsbShadingFeature::ReferenceLength(bool black, uint32_t* length)
{
    if (!length) {
        return 8;
    }
    // Without a known sensor size no length can be given, and the client's variable stays
    // unwritten.
    const auto sensor = UsbReferenceSensorSize(camera_.Functions().Caps(usbfn::kResolution));
    if (!sensor) {
        return kRefused;
    }
    uint32_t host = 0;
    if (HostBlocks()) {
        host = black ? camera_.lumxFeature_.BlackSize() : camera_.lumxFeature_.WhiteSize();
    }
    *length = UsbReferenceLength(sensor->width, sensor->height, host);
    return 0;
}

int32_t UsbShadingFeature::GetBlackRefLength(uint32_t* length)
{
    return ReferenceLength(true, length);
}

int32_t UsbShadingFeature::GetWhiteRefLength(uint32_t* length)
{
    return ReferenceLength(false, length);
}

int32_t UsbShadingFeature::Save(bool black, uint8_t* buffer)
{
    if (!buffer) {
        return 8;
    }
    uint32_t offset = 0;
    auto& lumx = camera_.lumxFeature_;
    if (HostBlocks()) {
        // The host block goes to the start of the buffer; its error is returned before the camera
        // is asked for anything.
        if (const int32_t result = black ? lumx.CopyBlackOut(buffer) : lumx.CopyWhiteOut(buffer); result != 0) {
            return result;
        }
        offset = black ? lumx.BlackSize() : lumx.WhiteSize();
    }
    const uint32_t size = (black ? blackSize_ : whiteSize_).load();
    // A size of 0 means that no reference has been computed or restored through this object yet,
    // or that the last black computation failed.
    if (size == 0) {
        return kRefused;
    }
    // The caller's buffer has the reference length: a camera reference larger than it holds
    // is refused, not written past its end.
    const auto sensor = UsbReferenceSensorSize(camera_.Functions().Caps(usbfn::kResolution));
    if (!sensor || size > UsbReferenceCapacity(sensor->width, sensor->height)) {
        return kRefused;
    }
    uint32_t answered = 0;
    // The camera bytes go behind the space left for the two words. A failed read is an error only
    // if RealError confirms it.
    if (!Read(black ? kReadBlack : kReadWhite, answered, {buffer + offset + 8, size}) && camera_.RealError()) {
        return kRefused;
    }
    // Size and tag are written last, so a refused read does not leave a freshly tagged block
    // behind.
    const std::span<uint8_t> words(buffer + offset, 8);
    le::Put32(words.data() + 0, size);
    le::Put32(words.data() + 4, black ? kBlackTag : kWhiteTag);
    return 0;
}

int32_t UsbShadingFeature::SaveBlackRef(void* buffer)
{
    return Save(true, static_cast<uint8_t*>(buffer));
}

int32_t UsbShadingFeature::GetWhiteTable(void* buffer)
{
    return Save(false, static_cast<uint8_t*>(buffer));
}

int32_t UsbShadingFeature::Restore(bool black, const uint8_t* buffer)
{
    if (!buffer) {
        return 8;
    }
    uint32_t offset = 0;
    auto& lumx = camera_.lumxFeature_;
    if (HostBlocks()) {
        // The host block is taken from the start of the buffer, and its size then tells where the
        // camera part begins.
        if (const int32_t result = black ? lumx.CopyBlackIn(buffer) : lumx.CopyWhiteIn(buffer); result != 0) {
            return result;
        }
        offset = black ? lumx.BlackSize() : lumx.WhiteSize();
    }
    const std::span<const uint8_t> words(buffer + offset, 8);
    const uint32_t size = le::Get32(words.data());
    // The buffer's size is not known: its size word may not ask for more than a buffer of the
    // reference length can hold.
    const auto sensor = UsbReferenceSensorSize(camera_.Functions().Caps(usbfn::kResolution));
    if (!sensor || size > UsbReferenceCapacity(sensor->width, sensor->height)) {
        return kRefused;
    }
    // The tag keeps a black reference from being loaded as a white one and the other way round,
    // before anything is sent to the camera.
    if (le::Get32(words.data() + 4) != (black ? kBlackTag : kWhiteTag)) {
        return kRefused;
    }
    const UsbReferenceCommand record =
        MakeUsbReferenceCommand(black ? kWriteBlack : kWriteWhite, black ? kBlackBufferCode : kWhiteBufferCode);
    // The bulk data starts behind the two words and is exactly as long as the size word says. As
    // in Save, a failed call counts only if RealError confirms it.
    if (!usb::TorFEX_SetFunction(uint32_t(usbfn::kReferences), 0, record.data(), uint32_t(record.size()), nullptr, 0,
                                 buffer + offset + 8, size, camera_.CameraIndex()) &&
        camera_.RealError()) {
        return kRefused;
    }
    (black ? blackSize_ : whiteSize_).store(size);
    return 0;
}

int32_t UsbShadingFeature::RestoreBlackRef(const void* buffer)
{
    return Restore(true, static_cast<const uint8_t*>(buffer));
}

int32_t UsbShadingFeature::SetWhiteTable(const void* buffer)
{
    return Restore(false, static_cast<const uint8_t*>(buffer));
}

int32_t UsbShadingFeature::ApplyCorrection(const puxAcquisParams& params, bool hostTakesIt)
{
    // A camera without the reference function has nothing to switch, which counts as success.
    if (!camera_.Functions().Has(usbfn::kReferences)) {
        return 0;
    }
    // When the host takes the correction, both flags are false and the camera's own correction is
    // switched off below. Type 10 never gets the black flag.
    const bool black = !hostTakesIt && params.buseblackref && camera_.GetType() != int32_t(kTypeWithoutBlackCorrection);
    const bool white = !hostTakesIt && params.busewhiteref;
    // Both references give the word 8 + 4 = 12, white alone gives 4. With neither, the off command
    // is still sent, so a correction left on by an earlier acquisition does not carry over.
    const bool written =
        black || white ? Command(kCorrectionOn, (black ? 8 : 0) + (white ? 4 : 0)) : Command(kCorrectionOff);
    // A failed write with no error code recorded still returns 0.
    return !written && camera_.LastError() != 0 ? kRefused : 0;
}

}  // namespace vyk::driver
