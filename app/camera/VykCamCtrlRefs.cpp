// The controller's reference operations on the active camera.
#include "app/camera/VykCamCtrl.h"

#include "app/camera/RefFileName.h"
#include "app/camera/VykCam.h"
#include "app/util/C42Log.h"

namespace {

constexpr int kNotReady = 20;

void Log(int level, uint32_t bits, const char* text) { C42Log::GetInstance().Write(text, level, bits); }

} // namespace

int VykCamCtrl::CreateRefImg(int kind)
{
    if (!IsReady()) {
        Log(LOG_INFO, 0x20, "CreateRefImg():               ## 'VykCamCtrl' not initialized ##");
        return kNotReady;
    }
    if (kind == 0)
        return activeCam->CreateBlackRef();
    if (kind == 1)
        return activeCam->CreateWhiteRef();
    Log(LOG_INFO, 0x20, "CreateRefImg():               ## internal error (CamCtrl-1) ##");
    return kNotReady;
}

// The label comes from the user: only a plain name is taken, so the file stays beside the
// current reference.
bool VykCamCtrl::WriteRefImg(int kind, const std::string& name)
{
    if (!IsReady()) {
        Log(LOG_INFO, 0x20, "WriteRefImg():                ## 'VykCamCtrl' not initialized ##");
        return false;
    }
    if (kind != 0 && kind != 1) {
        Log(LOG_ERROR, C42Log::kAllDetailBits, "WriteRefImg():                ## internal error (CamCtrl-1) ##");
        return false;
    }
    const bool white = kind == 1;
    FilePath renamed;
    if (!vyk::camera::RenameRefPath(white ? activeCam->GetWhiteRefPath() : activeCam->GetBlackRefPath(), name,
                                    renamed)) {
        Log(LOG_WARNING, C42Log::kAllDetailBits,
            white ? "WriteRefImg():  ## invalid white shading reference image path name ##"
                  : "WriteRefImg():  ## invalid black reference image path name ##");
        return false;
    }
    return white ? activeCam->WriteWhiteShadingFile(renamed.GetFullPath())
                 : activeCam->WriteBlackShadingFile(renamed.GetFullPath());
}
