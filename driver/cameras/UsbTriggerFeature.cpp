/*
 * Finds the camera's output and input trigger lines and sets them up by writing 12-byte line
 * records through the trigger function. The public calls check their arguments, look the line up
 * by its flag bit, and send a record built by the helpers of UsbTriggerLines. Each line index is
 * kept in an atomic after the first successful search, with -1 for a line not found so far.
 */
#include "driver/cameras/UsbTriggerFeature.h"

#include "driver/cameras/CamUK.h"
#include "driver/cameras/TorfexBinding.h"
#include "driver/cameras/UsbCapabilities.h"

namespace vyk::driver {

namespace {

constexpr uint32_t kTriggerId = uint32_t(usbfn::kTrigger);

}  // namespace

// Only the index matters in the request record; the camera's answer overwrites record, and any
// non-zero library result counts as success.
bool UsbTriggerFeature::ReadLine(uint16_t index, UsbLineRecord& record)
{
    const UsbLineRecord parameter = EncodeUsbLine({index, 0, 0, 0});
    uint32_t size = uint32_t(record.size());
    return usb::TorFEX_GetFunction(kTriggerId, 0, record.data(), &size, parameter.data(), uint32_t(parameter.size()),
                                   nullptr, 0, camera_.CameraIndex()) != 0;
}

bool UsbTriggerFeature::WriteLine(const UsbLineValues& values)
{
    const UsbLineRecord record = EncodeUsbLine(values);
    return camera_.WriteFunction(usbfn::kTrigger, record.data(), uint32_t(record.size())) != 0;
}

// A line that has the flag but does not answer is passed over. Only a success is cached, so after
// a failed search the next call asks the camera again.
std::optional<uint16_t> UsbTriggerFeature::FindLine(uint8_t flag, std::atomic<int32_t>& cache)
{
    if (const int32_t cached = cache.load(); cached >= 0) {
        return uint16_t(cached);
    }
    const std::vector<uint8_t> lines = UsbTriggerLineFlags(camera_.Functions().Caps(usbfn::kTrigger));
    for (size_t i = 0; i < lines.size(); ++i) {
        UsbLineRecord record{};
        if ((lines[i] & flag) != 0 && ReadLine(uint16_t(i), record)) {
            cache.store(int32_t(i));
            return uint16_t(i);
        }
    }
    return std::nullopt;
}

// The condition pair is checked before the camera, so a bad pair answers 8 even where there is no
// trigger function. A camera without that function or without an output line answers 0 and nothing
// is written.
int32_t UsbTriggerFeature::ActivateTriggerOut(const puxTriggerOut* out)
{
    if (!out) {
        return 31;
    }
    const std::optional<int> mode = UsbTriggerOutMode(out->condition[0], out->condition[1]);
    if (!mode) {
        return 8;
    }
    if (!camera_.Functions().Has(usbfn::kTrigger)) {
        return 0;
    }
    const std::optional<uint16_t> line = FindLine(kTriggerOutputLine, outputLine_);
    if (!line) {
        return 0;
    }
    UsbLineRecord current{};
    ReadLine(*line, current);
    WriteLine(UsbTriggerOutActivation(*line, *mode));
    return 0;
}

// Takes only 0 and 1. Unlike the activation, a missing output line is a failure here.
int32_t UsbTriggerFeature::WriteState(uint32_t state)
{
    if (state > 1) {
        return 8;
    }
    const std::optional<uint16_t> line = FindLine(kTriggerOutputLine, outputLine_);
    if (!line || !WriteLine(UsbTriggerOutState(*line, state))) {
        return 8;
    }
    state_.store(state);
    return 0;
}

int32_t UsbTriggerFeature::SetTriggerOut(const puxTriggerOut* out)
{
    return out ? WriteState(out->condition[0]) : 8;
}

int32_t UsbTriggerFeature::GetTriggerOut(puxTriggerOut* out)
{
    if (!out || WriteState(0) != 0) {
        return 8;
    }
    // The successful WriteState above has filled outputLine_, so the cached index is not -1 here.
    UsbLineRecord record{};
    if (!ReadLine(uint16_t(outputLine_.load()), record)) {
        return 8;
    }
    out->condition[0] = DecodeUsbLine(record).second;
    return 0;
}

// A closed camera or a type other than 0, 3 and 4 answers 0 and leaves the earlier type in place.
int32_t UsbTriggerFeature::ActivateTriggerIn(int32_t type)
{
    if (!camera_.IsOpen()) {
        return 0;
    }
    if (type != 0 && type != 3 && type != 4) {
        return 0;
    }
    // Stored before the line search, so InputType() reports the new type even when no input line
    // is found.
    inputType_.store(type);
    if (const std::optional<uint16_t> line = FindLine(kTriggerInputLine, inputLine_)) {
        WriteLine(UsbTriggerInType(*line, type));
    }
    return 0;
}

}  // namespace vyk::driver
