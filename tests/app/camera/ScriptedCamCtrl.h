#pragma once

// The controller with the family answers the camera classes and the driver wrapper ask made
// settable: a test sets them when no active camera of that kind can be connected. Unset, the
// controller answers from its active camera. The serial number is scripted, since the cameras
// under test sit in no slot of the controller.

#include "app/camera/VykCamCtrl.h"

#include <optional>
#include <string>

class ScriptedCamCtrl : public VykCamCtrl {
public:
    using VykCamCtrl::VykCamCtrl;

    bool IsColorCam() const override { return colorCam.value_or(VykCamCtrl::IsColorCam()); }
    bool IsUsbCam() const override { return usbCam.value_or(VykCamCtrl::IsUsbCam()); }
    unsigned GetShadingFlags() const override { return shadingFlags.value_or(VykCamCtrl::GetShadingFlags()); }
    unsigned GetColorMatrixFlags() const override
    {
        if (!colorCam)
            return VykCamCtrl::GetColorMatrixFlags();
        return *colorCam ? colorMatrixFlags : 0;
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
    bool serialReadable = true;
    std::string serialNumber = "0815";
};
