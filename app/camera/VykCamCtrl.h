#pragma once

#include <cstdint>
#include <string>

class VykCmdProcIF;

// The camera controller. Stand-in until the real camera-control code is built: it records what the command
// processor asks and answers with settable values; it loads no camera library.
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

    bool initAnswer = true;
    bool camReady = false;
    bool layerReady = false;
    int resMode = 0;
    bool usbCam = false;
    int shadingFlags = 0;

private:
    VykCmdProcIF* cmdProc_;
};
