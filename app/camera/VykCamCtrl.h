#pragma once

#include "app/camera/VykResModeInfo.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

class VykCmdProcIF;

// The camera controller. Stand-in until the real camera-control code is built: it records what the command
// processor asks and answers the command processor and the camera objects with settable values; it loads no
// camera library.
class VykCamCtrl {
public:
    explicit VykCamCtrl(VykCmdProcIF* cmdProc) : cmdProc_(cmdProc) {}

    bool Init();
    bool Exit();
    bool IsCamReady() const { return camReady; }
    bool IsLayerReady() const { return layerReady; }
    int GetResMode() const { return resMode; }
    void SetCamName(const std::string& name);
    bool PrepareAcqMode(int mode);
    VykCmdProcIF* GetCmdProc() const { return cmdProc_; }
    bool IsUsbCam() const { return usbCam; }
    int GetShadingFlags() const { return shadingFlags; }
    // The driver's acquisition information (five words) and the mode record of the current mode.
    void SetAcqParams(const uint32_t* info, const void* modeRecord);

    // What the camera objects ask.
    bool IsColorCam() const { return colorCam; }
    bool IsScanCam() const { return scanCam; }
    unsigned GetColorMatrixFlags() const { return colorMatrixFlags; }
    // Acquisition mode codes whose images are colour images.
    static bool IsColorResMode(int acqModeCode);
    int GetLiveInterpolation() const { return liveInterpolation; }
    int GetClockSetting() const { return clockSetting; }
    // The controller's colour matrix; null without a driver wrapper or an active camera.
    double* GetColorMatrix() { return hasColorMatrix ? colorMatrix.data() : nullptr; }
    bool GetSerialNumber(std::string& text, uint64_t id);
    // The command processor's resolution-mode record of `key` (the empty row for an unknown key).
    bool GetResModeInfo(int key, VykResModeInfo& out) const;

    bool initAnswer = true;
    bool camReady = false;
    bool layerReady = false;
    int resMode = 0;
    bool usbCam = false;
    int shadingFlags = 0;
    bool colorCam = false;
    bool scanCam = false;
    unsigned colorMatrixFlags = 0x10;
    int liveInterpolation = 0;
    int clockSetting = 0;
    bool hasColorMatrix = false;
    std::array<double, 9> colorMatrix{};
    bool serialReadable = true;
    std::string serialNumber = "0815";
    std::map<int, VykResModeInfo> resModes;

private:
    VykCmdProcIF* cmdProc_;
};
