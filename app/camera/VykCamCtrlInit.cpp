// Start-up and shut-down of the camera controller: both camera libraries and the driver wrapper.
#include "app/camera/VykCamCtrl.h"

#include "app/camera/CPuxCtrl.h"
#include "app/camera/CamLibRecords.h"
#include "app/camera/LumxBinding.h"
#include "app/camera/PuxBinding.h"
#include "app/camera/VykCam.h"
#include "app/camera/VykCamCB.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/C42Log.h"
#include "app/util/UserPrompt.h"
#include "platform/loader/SharedLibrary.h"

#include <chrono>
#include <thread>

namespace {

void Detail(const std::string& text, uint32_t bits = C42Log::kAllDetailBits)
{
    C42Log::GetInstance().Write(text, LOG_DETAIL, bits);
}

void Pause50ms() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

struct InitReport {
    const char* log;
    const char* message;  // null: no message
};

// The outcome by the start-up state: the camera access library's steps 0..3, plus 4 when the
// driver wrapper came up.
InitReport ReportOf(int state)
{
    if (state >= 0 && state <= 3)
        return {"Init():                       ## error during initialization ('m_pPuxIF->Init()' failed (ev. TorFex-DLL "
                "missing?)) ##",
                "Error during initialization ('m_pPuxIF->Init()' failed (ev. TorFex-DLL missing?))"};
    switch (state) {
    case 4:
        return {"Init():                       ## error while searching for 'LumbriX.dll' ##",
                "Error while searching for 'LumbriX.dll'"};
    case 5:
        return {"Init():                       ## failed to load 'LumbriX.dll' (search path: '%s') ##",
                "Failed to load 'LumbriX.dll' (search path: '%s')"};
    case 6:
        return {"Init():                       ## error during initialization ('LUMX_Init()' failed) ##",
                "Error during initialization ('LUMX_Init()' failed)"};
    case 7: return {"Init():                       -- 'LumbriX.dll' successful loaded, 'LUMX_Init()' ok --", nullptr};
    default: return {"Init():                       ## unknown internal error ##", "Unknown internal error"};
    }
}

std::string WithPath(const char* text, const std::string& path)
{
    std::string out = text;
    if (const size_t at = out.find("%s"); at != std::string::npos)
        out.replace(at, 2, path);
    return out;
}

} // namespace

bool VykCamCtrl::Init()
{
    const std::string folder = cmdProc_ && cmdProc_->IsTwainMode() ? cmdProc_->GetTwainFolder()
                                                                   : vyk::platform::programFolder().string();
    const std::string searchPath = folder.empty() ? std::string() : folder + "/" +
                                                                        vyk::platform::linuxLibraryFileName("LumbriX.dll");
    int state = 0;
    if (!folder.empty()) {
        state = 1;
        if (vyk::camera::LoadLumxLibrary(folder.c_str()) == vyk::camera::kLumxNameCount) {
            state = 2;
            vyk::camera::lumx::LUMX_SetApiVersion(0);
            lastError_ = vyk::camera::lumx::LUMX_Init(&VykCamCB::callback_init, reinterpret_cast<intptr_t>(this));
            if (lastError_ == 0)
                state = 3;
        }
        const int count = vyk::camera::LoadPuxLibrary(folder.c_str());
        Detail("Init():                       " + folder + "/" + vyk::platform::linuxLibraryFileName("Puxorin.dll"));
        Detail("Init():                       Load Puxorin.dll  Count = " + std::to_string(count) + " :");
        if (count == vyk::camera::kPuxNameCount) {
            CPuxCtrl* wrapper = CPuxCtrl::Create();
            if (wrapper->Init()) {
                wrapper->SetOwner(this);
                state += 4;
            }
        }
    }
    const InitReport report = ReportOf(state);
    C42Log::GetInstance().Write(WithPath(report.log, searchPath), report.message ? LOG_ERROR : LOG_DETAIL,
                                C42Log::kAllDetailBits);
    if (report.message)
        ShowPrompt({WithPath(report.message, searchPath), PromptButtons::Ok, PromptIcon::None});
    const int cameraState = state >= 4 ? state - 4 : state;
    return cameraState == 3;
}

bool VykCamCtrl::Exit()
{
    if (activeCam) {
        Detail("Exit():                       StopAcquisition", 0x4000);
        StopAcquisition();
        Pause50ms();
    }
    Detail("Exit():                       lock...");
    const std::lock_guard teardown(lock_);
    Detail("Exit():                       locked");
    int32_t none = 0;
    vyk::camera::lumx::LUMX_Dispatch(0, 0, vyk::camera::kDispatchExitFlag, &none);
    if (activeCam)
        activeCam->ActivateCooling(false);
    lastError_ = vyk::camera::lumx::LUMX_Exit();
    Detail("Exit():                       ...unlocked");
    if (activeCam) {
        Detail("Exit():                       disconecting - try close cam");
        activeCam->Disconnect();
    }
    DisconnectAll();
    Pause50ms();
    vyk::camera::UnloadLumxLibrary();
    CPuxCtrl* wrapper = CPuxCtrl::GetInstance();
    if (wrapper && wrapper->IsInitialized()) {
        Detail("Exit():                       disconecting");
        wrapper->Exit();
        Pause50ms();
        vyk::camera::ResetPuxTable();
        vyk::camera::FreePuxLibrary();
    }
    return true;
}
