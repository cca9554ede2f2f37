#pragma once

#include "app/shell/CmdProcRecords.h"
#include "app/util/RefFileStatus.h"

#include <cstdint>
#include <string>
#include <vector>

class VykCam;
struct ImgInfo;
struct puxImg;

// What pages, dialogs and windows ask of the camera controller, in the order of its table.
class VykCamCtrlIF {
public:
    virtual ~VykCamCtrlIF() = default;

    virtual bool IsCamReady() const = 0;
    virtual bool IsLive() const = 0;
    virtual int GetLiveState() const = 0;
    virtual bool IsColorCam() const = 0;
    virtual bool IsCamOpen() const = 0;
    virtual bool HasTrigger() const = 0;
    virtual bool IsScanCam() const = 0;
    virtual bool IsC24Family() const = 0;
    virtual bool IsM24Family() const = 0;
    virtual bool IsCmosCam() const = 0;
    virtual bool IsC9Cam() const = 0;
    virtual bool IsUsbCam() const = 0;
    virtual bool IsPuxSupported() const = 0;
    virtual bool GetScanModeInfo(int mode, int* shots) = 0;
    virtual bool HasShadingData() const = 0;
    virtual unsigned GetShadingFlags() const = 0;
    virtual bool IsColorLiveMode(int mode) const = 0;
    virtual bool IsColorResMode(int key) const = 0;
    virtual int GetCamTypeId() const = 0;
    virtual int GetPackSize() = 0;
    virtual int GetPixClock() = 0;
    virtual bool SetColorMode(int mode) = 0;
    virtual unsigned GetColorMatrixFlags() const = 0;
    virtual bool SetSaturation(double value) = 0;
    virtual void SetLibraryOption(bool on) = 0;
    virtual bool SetTriggerIn(int mode) = 0;
    virtual bool GetTriggerIn(int* mode) = 0;
    virtual bool SetTriggerOut(int mode) = 0;
    virtual bool GetTriggerOut(bool* on) = 0;
    virtual bool SetTriggerLevel(int mode, int level) = 0;
    virtual bool GetTriggerLevel(int* mode, int* level) = 0;
    virtual int CreateRefImg(int kind) = 0;
    virtual bool WriteRefImg(int kind, const std::string& name) = 0;
    virtual bool HasRef(int kind) const = 0;
    virtual RefFileStatus GetRefImgStatus(int kind) = 0;
    virtual std::string GetSerialNumberText() const = 0;
    virtual InfoRecord GetCamInfo(int part, std::string* text) = 0;
    virtual double GetExposureTime(bool flag) = 0;
    virtual int UpdateFirmware(VykCam* camera, int mode) = 0;
    virtual int ScanCalib(int shotFlag) = 0;
    virtual bool IsUserCalibAvailable(int shotBit) = 0;
    virtual bool InvalidateUserCalibData(int bits) = 0;
    virtual bool UpdateCalibData(int bits) = 0;
    virtual bool WriteScanPos() = 0;
    virtual bool GetScanCalibDayTime(RefFileStatus& out, int kind) = 0;
    virtual std::string GetBufferStateName(int state) const = 0;
    virtual bool ActivateCamByIndex(int index) = 0;
    virtual bool ActivateCamByGuid(uint32_t idLo, uint32_t idHi) = 0;
    virtual bool ActivateCam(VykCam* camera) = 0;
    virtual int GetModelRows() = 0;
    virtual int GetModelTimeLimit() = 0;
    virtual double GetModelFactor(int mode) = 0;
    virtual VykCam* GetActiveCam() const = 0;
    virtual VykCam* GetCamSlot(int index) const = 0;
    virtual uint64_t GetActiveGuid() const = 0;
    virtual int CountCams(int kind) const = 0;
    virtual void UpdateCamList(std::string& text, std::vector<VykCam*>& cameras) = 0;
    virtual bool StopLive() = 0;
    virtual void SetHold(bool hold) = 0;
    virtual bool IsNotHeld() const = 0;
    virtual bool GetLiveResPair(int& live, int& capture) const = 0;
    virtual bool IsScanShotMode(int kind) const = 0;
    virtual void GetAcqParams(ImgInfo& out) const = 0;
    virtual void SetAcqParams(const uint32_t* info, const void* modeRecord) = 0;
    virtual int GetBitRange(const puxImg& image, int* highest) const = 0;
    virtual bool IsSpecialSubtype() = 0;
    virtual int AwbCalibrationBright() = 0;
    virtual int AwbCalibrationDark() = 0;
};
