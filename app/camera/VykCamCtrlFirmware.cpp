// The controller's firmware update of driver-route cameras.
#include "app/camera/VykCamCtrl.h"

#include "app/camera/CPuxCtrl.h"
#include "app/camera/CamText.h"
#include "app/camera/VykCam.h"
#include "app/dialogs/FirmwareQuestion.h"
#include "app/shell/VykCmdProc.h"
#include "app/shell/VykFrameIF.h"
#include "app/shell/VykPreferences.h"
#include "app/util/C42Log.h"
#include "app/util/ErrorTable.h"
#include "app/util/UserPrompt.h"

#include <array>
#include <cinttypes>
#include <cstdio>

namespace {

constexpr int kFirmwareFailed = 6;
constexpr int kCameraVersions = 18;
constexpr int kDataVersions = 34;
constexpr int kUpToDate = 1;
constexpr int kUpdate = 2;
constexpr int kRejected = 3;

void Log(int level, const std::string& text) { C42Log::GetInstance().Write(text, level, C42Log::kAllDetailBits); }

// Major and minor as one 64-bit value, the major word high.
uint64_t Version(const uint32_t (&words)[5]) { return static_cast<uint64_t>(words[0]) << 32 | words[1]; }

// The main frame shows the download's progress; there is none before the program opened it.
VykFrameIF* MainFrame(VykCmdProcIF* cmdProc)
{
    const auto* processor = dynamic_cast<VykCmdProc*>(cmdProc);
    return processor ? processor->GetMainFrame() : nullptr;
}

} // namespace

int VykCamCtrl::UpdateFirmware(VykCam* camera, int mode)
{
    if (!camera)
        camera = activeCam;
    CPuxCtrl* pux = CPuxCtrl::GetInstance();
    if (!IsReady() || !camera || !pux || !pux->IsInitialized() || !IsPuxRouteCam(camera->GetId()))
        return 0;
    Log(LOG_DETAIL, "UpdateFirmware():             -- Initializing OK --");
    const uint64_t id = camera->GetId();
    bool upToDate = mode < 0;
    if (mode == 0) {
        uint32_t inCamera[5] = {};
        uint32_t inData[5] = {};
        if (pux->GetFirmwareVersions(id, kCameraVersions, inCamera, camera->GetType()) != 0) {
            char line[160];
            std::snprintf(line, sizeof line,
                          "UpdateFirmware() USB:          ## 'm_pPuxIF->GetVersionn()' failed (camera GUID: %" PRIu64
                          ") ##",
                          id);
            Log(LOG_WARNING, line);
            return 0;
        }
        if (pux->GetFirmwareVersions(id, kDataVersions, inData, camera->GetType()) != 0) {
            ReportError(kErrorMessageBox, kFirmwareFailed);
            Log(LOG_ERROR, "UpdateFirmware():             ## error reading HEX-File version for firmware download ##");
            return 0;
        }
        upToDate = Version(inCamera) >= Version(inData);
    }
    if (upToDate) {
        Log(LOG_INFO, "UpdateFirmware():             -- camera firmaware up to date --");
        camera->SetFirmwareState(kUpToDate);
        return 1;
    }
    if (camera->GetFirmwareState() == kRejected) {
        Log(LOG_INFO, "UpdateFirmware():             -- firmaware update forced, but was rejected "
                      "(CAM_FRM_UPDATE_LATER) --");
        return 1;
    }
    if (camera->GetFirmwareState() != kUpdate) {
        Log(LOG_INFO, "UpdateFirmware():             -- CAM_FRM_UPDATE --");
        // The two options: whether a decision is remembered, and that decision.
        std::array<bool, 2>& options = cmdProc_->GetPreferences().firmwareUpdateOptions;
        if (!options[0]) {
            const FirmwareChoice choice = askFirmwareUpdate ? askFirmwareUpdate() : AskFirmwareUpdate();
            options[0] = choice.dontAskAgain;
            options[1] = choice.update;
        }
        camera->SetFirmwareState(options[1] ? kUpdate : kRejected);
        if (!options[1])
            return 1;
    }
    VykFrameIF* frame = MainFrame(cmdProc_);
    if (frame)
        frame->ShowFirmwareUpdate();
    Log(LOG_INFO, "UpdateFirmware():             -- Updating Firmware --");
    const int result = pux->UpdateFirmware(id);
    if (frame)
        frame->HideFirmwareUpdate();
    if (result != 0) {
        Log(LOG_INFO, "UpdateFirmware(): USB             -- Download Firmware Failed! --");
        ReportError(kErrorMessageBox, kFirmwareFailed);
        return 0;
    }
    if (camera->GetType() >= 15 && camera->GetType() <= 27) {
        Log(LOG_INFO, "UpdateFirmware(): USB             -- Download Firmware OK --");
        ShowPrompt({CamText(5035), PromptButtons::Ok, PromptIcon::None});
    }
    return 2;
}
