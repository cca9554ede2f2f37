#pragma once

#include "app/camera/VykCamCtrl.h"
#include "tests/app/shell/ScriptedCmdProc.h"

#include <QObject>

#include <string>
#include <vector>

// A camera controller whose model answers are scripted, for pages that read them without a
// connected camera.
class PageCamCtrl : public VykCamCtrl {
public:
    using VykCamCtrl::VykCamCtrl;
    int GetCamTypeId() const override { return camType; }
    bool IsUsbCam() const override { return usb; }
    bool IsPuxSupported() const override { return pux; }
    int GetModelRows() override { return maximumGain; }
    int GetModelTimeLimit() override { return timeLimit; }
    double GetModelFactor(int) override { return minimum; }
    // Negative: no active camera.
    double GetExposureTime(bool) override { return exposureTime; }

    int camType = 0;
    bool usb = false;
    bool pux = false;
    int maximumGain = 20;
    int timeLimit = 100000;
    double minimum = 0.1;
    double exposureTime = -1;
};

// The real command processor with the operations the pages call that are still standing in
// made scriptable and recorded.
class PageCmdProc : public ScriptedCmdProc {
public:
    using VykCmdProc::GetCaptureExposure;
    QObject* GetWnd(int id, bool evenWithoutWindow) override
    {
        return id == 1 && imageWindow ? &imageWindowObject : ScriptedCmdProc::GetWnd(id, evenWithoutWindow);
    }
    double GetCaptureExposure(double* reference) override
    {
        if (reference)
            *reference = referenceExposure;
        return captureExposure;
    }
    int GetGainMode() override { return gainKind; }
    double GetExposure() override { return exposure; }
    bool SetExposure(double milliseconds) override
    {
        calls.push_back("SetExposure");
        exposure = milliseconds;
        return true;
    }
    double GetGain() override { return gain; }
    bool SetGain(double value) override
    {
        calls.push_back("SetGain(" + std::to_string(static_cast<int>(value)) + ")");
        gain = value;
        return true;
    }
    bool IsReady() override { return true; }
    bool IsAutoExposureAllowed() override { return continuous; }
    void SetContinuousAutoExposure(bool on) override
    {
        calls.push_back(on ? "SetContinuousAutoExposure(1)" : "SetContinuousAutoExposure(0)");
        continuous = on;
    }
    void SetRegionAutoExposure(bool on) override
    {
        calls.push_back(on ? "SetRegionAutoExposure(1)" : "SetRegionAutoExposure(0)");
    }
    bool AutoExposure() override
    {
        calls.push_back("AutoExposure");
        return false;
    }
    int GetExposureScale() override { return scale; }
    void SetExposureScale(int value) override { scale = value; }
    int GetColorPreset() override { return preset; }
    void ToggleGreyDisplay(bool on) override { calls.push_back(on ? "SetGreyDisplay(1)" : "SetGreyDisplay(0)"); }
    bool SetColorBalance(double red, double green, double blue, unsigned flags) override
    {
        calls.push_back("SetColorBalance(" + std::to_string(static_cast<int>(red)) + "," +
                        std::to_string(static_cast<int>(green)) + "," + std::to_string(static_cast<int>(blue)) + "," +
                        std::to_string(flags) + ")");
        balance[0] = red;
        balance[1] = green;
        balance[2] = blue;
        return true;
    }
    void GetColorBalance(double& red, double& green, double& blue) override
    {
        red = balance[0];
        green = balance[1];
        blue = balance[2];
    }
    bool SetDisplayParam(int kind, double value) override
    {
        calls.push_back("SetDisplayParam(" + std::to_string(kind) + "," + std::to_string(value) + ")");
        return true;
    }
    bool SetPuxSdkIndex(int index, bool) override
    {
        calls.push_back("SetPuxSdkIndex(" + std::to_string(index) + ")");
        return true;
    }
    int GetPuxSdkIndex() override { return puxSdkIndex; }
    bool IsTwainMode() override { return twain; }
    std::string GetProjectFolder() override { return project; }
    void SetProjectFolder(const std::string& text) override { project = text; }

    double exposure = 100;
    double gain = 1;
    bool continuous = false;
    bool imageWindow = true;
    QObject imageWindowObject;
    double captureExposure = 10;
    double referenceExposure = 10;
    int gainKind = 0;
    int scale = 1;
    int preset = 1;
    double balance[3] = {};
    int puxSdkIndex = 1;
    bool twain = false;
};
