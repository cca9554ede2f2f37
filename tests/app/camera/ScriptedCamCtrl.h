#pragma once

// The controller with the family answers the camera classes and the driver wrapper ask made
// settable: a test sets them when no active camera of that kind can be connected. Unset, the
// controller answers from its active camera. The serial number is scripted, since the cameras
// under test sit in no slot of the controller.

#include "app/camera/VykCamCtrl.h"

#include <optional>
#include <string>
#include <vector>

class ScriptedCamCtrl : public VykCamCtrl {
public:
    using VykCamCtrl::VykCamCtrl;

    bool IsColorCam() const override { return colorCam.value_or(VykCamCtrl::IsColorCam()); }
    bool IsUsbCam() const override { return usbCam.value_or(VykCamCtrl::IsUsbCam()); }
    bool IsPuxSupported() const override { return puxSupported.value_or(VykCamCtrl::IsPuxSupported()); }
    bool HasShadingData() const override { return shadingData.value_or(VykCamCtrl::HasShadingData()); }
    unsigned GetShadingFlags() const override { return shadingFlags.value_or(VykCamCtrl::GetShadingFlags()); }
    unsigned GetColorMatrixFlags() const override
    {
        if (!colorCam)
            return VykCamCtrl::GetColorMatrixFlags();
        return *colorCam ? colorMatrixFlags : 0;
    }

    // What the command processor's colour settings hand over, kept.
    bool SetSaturation(double value) override
    {
        saturations.push_back(value);
        return true;
    }
    bool SetGamma(double value) override
    {
        gammas.push_back(value);
        return VykCamCtrl::SetGamma(value);
    }
    void SetColorMatrixFlags(unsigned request) override
    {
        matrixRequests.push_back(request);
        VykCamCtrl::SetColorMatrixFlags(request);
    }
    bool SetColorMode(int mode) override
    {
        colorModes.push_back(mode);
        return VykCamCtrl::SetColorMode(mode);
    }

    bool GetSerialNumber(std::string& text, uint64_t) override
    {
        if (serialReadable)
            text = serialNumber;
        return serialReadable;
    }

    std::optional<bool> colorCam;
    std::optional<bool> usbCam;
    std::optional<unsigned> shadingFlags;
    std::optional<bool> puxSupported;
    std::optional<bool> shadingData;
    std::vector<double> saturations;
    std::vector<double> gammas;
    std::vector<unsigned> matrixRequests;
    std::vector<int> colorModes;
    bool serialReadable = true;
    std::string serialNumber = "0815";
};
