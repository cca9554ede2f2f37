#pragma once

// The camera classes between a scripted driver wrapper, the controller (family answers settable) and a
// command processor whose few answers the cameras ask for are settable. The driver library opens
// no camera yet, so what lies behind an open camera (type record, references, cooling, triggers)
// is scripted in the wrapper; every call that reaches it is recorded.

#include "app/camera/CPuxCtrl.h"
#include "app/camera/CamFactory.h"
#include "app/camera/VykCamCtrl.h"
#include "tests/app/camera/ScriptedCamCtrl.h"
#include "app/shell/VykCmdProc.h"
#include "app/util/C42Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class ScriptedWrapper : public CPuxCtrl {
public:
    ScriptedWrapper() { typeInfo = std::make_unique<CameraTypeInfo>(); }

    bool IsInitialized() override { return initialised; }
    int FindCameras(int* count, uint64_t* ids, bool) override
    {
        const int copied = std::min(*count, static_cast<int>(found.size()));
        std::copy(found.begin(), found.begin() + copied, ids);
        *count = copied;
        return copied;
    }
    int GetLastError(bool) override { return driverError; }
    int OpenCamera(uint64_t, CameraTypeInfo* summary) override
    {
        calls.push_back("OpenCamera");
        std::memcpy(summary, typeInfo.get(), sizeof(CameraTypeInfo));
        return openResult;
    }
    int CloseCamera(uint64_t) override { return record("CloseCamera", 0); }
    int GetSerialNumberString(uint64_t, char* text) override
    {
        std::strcpy(text, serialText.c_str());
        return record("GetSerialNumberString", serialResult);
    }
    void Exit() override
    {
        record("Exit", 0);
        if (onExit)
            onExit();
    }
    int SetAcqParams(const CPuxCamRequest& request, const CPuxImageInfo& info, int mode, int camType,
                     uint32_t us) override
    {
        lastRequest = request;
        lastInfo = info;
        lastUs = us;
        return record("SetAcqParams(" + std::to_string(mode) + "," + std::to_string(camType) + ")", acqResult);
    }
    int SetGain(uint64_t, double gain) override
    {
        gainSet = gain;
        return record("SetGain", 0);
    }
    int GetGain(uint64_t, double* gain) override
    {
        *gain = gainSet;
        return record("GetGain", 0);
    }
    int SetExposureTime(uint64_t, double* ms, bool keep) override
    {
        *ms = exposureAnswer > 0 ? exposureAnswer : *ms;
        return record(std::string("SetExposureTime(") + (keep ? "1" : "0") + ")", 0);
    }
    int Acquire(uint64_t, int count) override { return record("Acquire(" + std::to_string(count) + ")", 0); }
    void AbortAcquisition(uint64_t) override { record("AbortAcquisition", 0); }
    int ModifyLiveAcquisParams(uint64_t) override { return record("ModifyLiveAcquisParams", 0); }
    void SetRunqMode(int mode) override { record("SetRunqMode(" + std::to_string(mode) + ")", 0); }
    int GetCameraTypeRaw(uint64_t) override { return driverType; }
    int GetFirmwareVersions(uint64_t, int selector, uint32_t* words, int) override
    {
        const std::array<uint32_t, 2>& version = selector == 18 ? cameraVersion : dataVersion;
        words[0] = version[0];
        words[1] = version[1];
        return record("GetFirmwareVersions(" + std::to_string(selector) + ")",
                      selector == 18 ? cameraVersionResult : dataVersionResult);
    }
    int UpdateFirmware(uint64_t) override { return record("UpdateFirmware", updateResult); }
    int SetWhiteBalanceFromRect(uint64_t, const puxRect&) override { return record("SetWhiteBalanceFromRect", wbResult); }
    int AwbCalibrationBright(uint64_t, double* data) override
    {
        data[0] = 0.5;
        return record("AwbCalibrationBright", awbResult);
    }
    int AwbCalibrationDark(uint64_t, double* data) override
    {
        data[0] = 0.25;
        return record("AwbCalibrationDark", awbResult);
    }
    int GetBlackRef(uint64_t, puxProgressProc, intptr_t) override { return record("GetBlackRef", refResult); }
    int GetWhiteRef(uint64_t, int32_t us, puxProgressProc, intptr_t) override
    {
        return record("GetWhiteRef(" + std::to_string(us) + ")", refResult);
    }
    int SaveBlackRef(uint64_t, uint32_t* length, std::unique_ptr<uint8_t[]>* data) override
    {
        return handOut(length, data, "SaveBlackRef");
    }
    int GetWhiteTable(uint64_t, uint32_t* length, std::unique_ptr<uint8_t[]>* data) override
    {
        return handOut(length, data, "GetWhiteTable");
    }
    int RestoreBlackRef(uint64_t, uint32_t length, const void* data) override
    {
        restored.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
        return record("RestoreBlackRef", 0);
    }
    int SetWhiteTable(uint64_t, uint32_t length, const void* data) override
    {
        restored.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
        return record("SetWhiteTable", 0);
    }
    int ActivateTriggerIn(uint64_t, int32_t) override { return record("ActivateTriggerIn", 0); }
    int ActivateTriggerOut(uint64_t, const puxTriggerOut& settings) override
    {
        const auto& c = settings.condition;
        return record("ActivateTriggerOut(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," +
                          std::to_string(c[2]) + ")",
                      0);
    }
    int SetTriggerOut(uint64_t, const puxTriggerOut& settings) override
    {
        return record("SetTriggerOut(" + std::to_string(settings.condition[0]) + ")", 0);
    }
    int SetPeltier(uint64_t, uint32_t level, uint8_t on) override
    {
        return record("SetPeltier(" + std::to_string(level) + "," + std::to_string(on) + ")", coolingResult);
    }
    int ActivatePeltier(uint64_t, uint8_t on) override
    {
        return record("ActivatePeltier(" + std::to_string(on) + ")", coolingResult);
    }

    int record(const std::string& call, int result)
    {
        calls.push_back(call);
        return result;
    }
    bool called(const std::string& call) const
    {
        for (const std::string& c : calls)
            if (c == call)
                return true;
        return false;
    }

    bool initialised = true;
    int driverError = 0;
    int openResult = 0;
    int acqResult = 0;
    int refResult = 0;
    int coolingResult = 0;
    int driverType = 4;
    double gainSet = 1.0;
    double exposureAnswer = 0.0;
    std::vector<uint64_t> found;
    std::array<uint32_t, 2> cameraVersion{1, 2};
    std::array<uint32_t, 2> dataVersion{1, 2};
    int cameraVersionResult = 0;
    int dataVersionResult = 0;
    int updateResult = 0;
    int wbResult = 0;
    int awbResult = 0;
    std::string serialText = "4711";
    int serialResult = 0;
    std::unique_ptr<CameraTypeInfo> typeInfo;
    std::vector<uint8_t> reference;
    std::vector<uint8_t> restored;
    CPuxCamRequest lastRequest;
    CPuxImageInfo lastInfo;
    uint32_t lastUs = 0;
    std::vector<std::string> calls;
    std::function<void()> onExit;

private:
    int handOut(uint32_t* length, std::unique_ptr<uint8_t[]>* data, const char* call)
    {
        *length = static_cast<uint32_t>(reference.size());
        *data = std::make_unique<uint8_t[]>(reference.size());
        std::memcpy(data->get(), reference.data(), reference.size());
        return record(call, 0);
    }
};

// The command processor's answers that the camera classes read.
class ScriptedCmdProc : public VykCmdProc {
public:
    bool IsBusy() override { return busy; }
    bool IsSnapOnly() override { return snapOnly; }
    bool IsSlowMode() override { return slowMode; }
    bool IsCamCtrlFlagSet() override { return timingScale; }
    int GetLiveRes() override { return liveRes; }
    int GetCaptureRes() override { return captureRes; }
    bool GetResModeInfo(int key, VykResModeInfo& out) override
    {
        const auto row = resModes.find(key);
        out = row != resModes.end() ? row->second : VykResModeInfo{};
        return row != resModes.end();
    }
    intptr_t SendMsg(int target, unsigned msg, intptr_t wParam, intptr_t lParam) override
    {
        return onSend ? onSend(target, msg, wParam, lParam) : VykCmdProc::SendMsg(target, msg, wParam, lParam);
    }

    bool busy = false;
    bool snapOnly = false;
    bool slowMode = false;
    bool timingScale = false;
    int liveRes = 0;
    int captureRes = 0;
    std::map<int, VykResModeInfo> resModes;
    std::function<intptr_t(int, unsigned, intptr_t, intptr_t)> onSend;
};

// The text of the log file "vyk.log" in `folder`.
inline std::string ReadLogText(const std::filesystem::path& folder)
{
    std::ifstream in(folder / "vyk.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CamFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VYK_SHARED_DATA", (temp / "shared").c_str(), 1);
        std::filesystem::create_directories(temp / "shared");
        C42Log::GetInstance().Open((temp / "vyk.log").string(), "T", "V", 6);
        CPuxCtrl::SetInstance(&wrapper);
        wrapper.typeInfo->SensorX = 1360;
        wrapper.typeInfo->SensorY = 1024;
        wrapper.typeInfo->BitDepth = 12;
        wrapper.typeInfo->ColorMask = 2;
    }
    void TearDown() override { CPuxCtrl::SetInstance(nullptr); }

    // A camera of `type` whose owner is the controller stand-in.
    std::unique_ptr<VykCam> Camera(int type, uint64_t id = 0x0000044C00140001ull)
    {
        auto camera = MakeCamera(id, type);
        camera->SetController(&controller);
        return camera;
    }
    std::string LogText() const { return ReadLogText(temp.path()); }

    vyk::test::TempFolder temp;
    ScriptedWrapper wrapper;
    ScriptedCmdProc cmdProc;
    ScriptedCamCtrl controller{&cmdProc};
};
