#include "app/camera/VykUsbCam.h"

#include "app/camera/CPuxCtrl.h"
#include "app/camera/CamLibRecords.h"
#include "app/camera/CamText.h"
#include "app/camera/PuxBinding.h"
#include "app/util/C42Log.h"
#include "app/util/UserPrompt.h"

#include <algorithm>

namespace {

constexpr uint32_t kUsbPowerQuery = 0x55505752u;  // "UPWR"
constexpr uint32_t kPowerWordValid = 0x40000000u;
constexpr uint32_t kPowerClassMask = 0x3000000u;
constexpr uint32_t kPowerTooLow = 0x2000000u;
constexpr int kCoolingOnLevel = 10;

} // namespace

bool VykUsbCam::Connect()
{
    if (IsConnected())
        return true;
    if (!OpenAndIdentify())
        return false;
    uint32_t power = 0;
    const int32_t result = vyk::camera::pux::puxDispose(vyk::camera::IdLow(id_), vyk::camera::IdHigh(id_), &power,
                                                        kUsbPowerQuery);
    if (result == 0 && (power & kPowerWordValid)) {
        const uint32_t powerClass = power & kPowerClassMask;
        if (powerClass == kPowerTooLow) {
            // Not waited for: a camera may connect off the GUI thread while that thread waits.
            ShowPrompt({CamText(907), PromptButtons::Ok, PromptIcon::Warning, false});
        } else if (powerClass == 0 && coolingAvailable_ && (type_ == 26 || type_ == 27)) {
            const bool on = ActivateCooling(true);
            LogText(LOG_INFO, C42Log::kAllDetailBits, on ? "turn cooling on O.K." : "turn cooling on failed");
        }
    }
    return true;
}

double VykUsbCam::ComputeTiming(double ms, int /*mode*/, int /*kind*/) { return SetExposureThroughDriver(ms, 1); }

bool VykUsbCam::SetTriggerLevel(int mode, int level) { return SendTriggerLevel(mode, level, false); }

int VykUsbCam::CreateWhiteRef() { return TakeWhiteRef(true); }

bool VykUsbCam::ActivateCooling(bool on)
{
    lastError_ = 0;
    if (!coolingAvailable_ || !pux_)
        return false;
    const int32_t level = std::min(coolingLimits_[1], on ? kCoolingOnLevel : coolingLimits_[0]);
    lastError_ = pux_->SetPeltier(id_, static_cast<uint32_t>(level), on ? 1 : 0);
    if (lastError_ != 0)
        return false;
    coolingOn_ = on;
    return true;
}
