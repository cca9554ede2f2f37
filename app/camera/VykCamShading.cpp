// Shading references: their files, their names and the shading state of an acquisition.
#include "app/camera/VykCam.h"

#include "app/camera/CPuxCtrl.h"
#include "app/camera/CamText.h"
#include "app/camera/RefFileName.h"
#include "app/camera/ShadingFile.h"
#include "app/shell/VykCmdProcIF.h"

bool VykCam::WriteBlackShadingFile(const std::string& path) { return WriteShadingFile(path, false); }
bool VykCam::WriteWhiteShadingFile(const std::string& path) { return WriteShadingFile(path, true); }
bool VykCam::LoadBlackShadingFile(const std::string& path) { return LoadShadingFile(path, false); }
bool VykCam::LoadWhiteShadingFile(const std::string& path) { return LoadShadingFile(path, true); }

bool VykCam::WriteShadingFile(const std::string& path, bool white)
{
    lastError_ = 0;
    if (!DriverReady()) {
        lastError_ = kCamDriverNotReady;
        return false;
    }
    if (path.empty()) {
        lastError_ = kCamBadArgument;
        return false;
    }
    if (!(white ? whiteReady_ : blackReady_)) {
        lastError_ = kCamWrongState;
        return false;
    }
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> data;
    lastError_ = white ? pux_->GetWhiteTable(id_, &length, &data) : pux_->SaveBlackRef(id_, &length, &data);
    if (lastError_ != 0)
        return false;
    if (!vyk::camera::WriteShadingFile(path, {data.get(), length})) {
        lastError_ = kCamFileNotOpened;
        return false;
    }
    return true;
}

bool VykCam::LoadShadingFile(const std::string& path, bool white)
{
    lastError_ = 0;
    if (!DriverReady()) {
        lastError_ = kCamDriverNotReady;
        return false;
    }
    std::unique_ptr<uint8_t[]> data;
    uint32_t length = 0;
    lastError_ = vyk::camera::ReadShadingFile(path, data, length);
    if (lastError_ != 0)
        return false;
    lastError_ = white ? pux_->SetWhiteTable(id_, length, data.get()) : pux_->RestoreBlackRef(id_, length, data.get());
    return lastError_ == 0;
}

bool VykCam::PrepareAcquisitionMode(unsigned flags)
{
    VykCmdProcIF* cmdProc = CmdProc();
    if (!cmdProc)
        return false;
    const std::string folder = cmdProc->GetSubFolder();
    bool valid = true;
    const auto prepare = [&](int prefixId, const std::string& label, FilePath& path) {
        const std::string parts[] = {CamText(prefixId), GetCamTypeName(), serialNumber_};
        std::string name;
        for (const std::string& part : parts) {
            if (!vyk::camera::IsPlainRefNamePart(part)) {
                valid = false;
                return;
            }
            name += part + "_";
        }
        // Before the user has chosen a reference the label is empty: the path is still made,
        // since a new reference takes its name from it.
        if (!label.empty() && !vyk::camera::IsPlainRefNamePart(label)) {
            valid = false;
            return;
        }
        path.SetPath(folder + name + label + "." + CamText(982));
    };
    if (flags & 1)
        prepare(909, cmdProc->GetRefFileName1(nullptr), blackRefPath_);
    if (flags & 2)
        prepare(910, cmdProc->GetRefFileName2(), whiteRefPath_);
    return valid;
}

bool VykCam::ActivateRefFiles(unsigned flags)
{
    bool loaded = true;
    if (flags & 2) {
        const bool ok = LoadWhiteShadingFile(whiteRefPath_.GetFullPath());
        whiteReady_ = whiteReady_ || ok;
        loaded = loaded && ok;
    }
    if (flags & 1) {
        const bool ok = LoadBlackShadingFile(blackRefPath_.GetFullPath());
        blackReady_ = blackReady_ || ok;
        loaded = loaded && ok;
    }
    return loaded;
}

// A requested reference that is neither ready in the driver nor loadable from its file makes the
// acquisition mode fail: shading without its reference is not reported as success.
bool VykCam::CheckAcquisitionMode(unsigned flags)
{
    lastError_ = 0;
    shadingFlags_ = 0;
    if (flags == 0)
        return true;
    if (PrepareAcquisitionMode(flags))
        ActivateRefFiles(flags);
    const unsigned kind = flags & ~4u;
    if ((kind == 2 || kind == 3) && !whiteReady_)
        return false;
    if ((kind == 1 || kind == 2 || kind == 3) && !blackReady_)
        return false;
    shadingFlags_ = flags;
    return true;
}
