#pragma once

// The application's interface to the driver library: every call takes the camera id whole and
// answers 0, a driver code + 1000 or one of the wrapper's own codes 2001..2009.

#include "driver/api/pux.h"

#include <cstdint>
#include <memory>

// What an acquisition delivers and where: sample layout and the sensor region.
struct CPuxImageInfo {
    int channels = 1;  // 1, 3 or PUX_CHANNELS_DIB
    int width = 0;
    int height = 0;
    int bits = 8;
    int left = 0;
    int top = 0;
};

// What the camera object asks of an acquisition record beyond the image info.
struct CPuxCamRequest {
    bool live = false;
    bool transferCode = false;
};

enum CPuxCode : int {
    kPuxNotAvailable = 2001,
    kPuxMaxGainFailed = 2002,
    kPuxBadArgument = 2003,
    kPuxBadRegion = 2004,
    kPuxNoMemory = 2006,
    kPuxDataVersionFailed = 2008,
    kPuxCameraVersionFailed = 2009,
};

class CPuxCtrlIF {
public:
    virtual ~CPuxCtrlIF() = default;

    virtual bool IsInitialized() = 0;
    virtual bool Init() = 0;
    virtual void Exit() = 0;
    // Answers the number of ids copied (at most *count, which receives it too), or an error code.
    virtual int FindCameras(int* count, uint64_t* ids, bool busy) = 0;
    virtual int OpenCamera(uint64_t id, CameraTypeInfo* summary) = 0;
    virtual int CloseCamera(uint64_t id) = 0;
    virtual int GetSerialNumberString(uint64_t id, char* text) = 0;
    virtual int SetAcqParams(const CPuxCamRequest& camera, const CPuxImageInfo& info, int appMode, int camType,
                             uint32_t exposureTicks) = 0;
    virtual int SetGain(uint64_t id, double gain) = 0;
    virtual int GetGain(uint64_t id, double* gain) = 0;
    virtual int GetMaxGain(uint64_t id, double* gain) = 0;
    virtual int UpdateWhiteBalance(uint64_t id, double* red, double* green, double* blue) = 0;
    virtual int SetWhiteBalanceFromRect(uint64_t id, const puxRect& rect) = 0;
    virtual int SetWhiteBalance(uint64_t id, double red, double green, double blue) = 0;
    virtual int GetCurrentWhiteBalance(uint64_t id, double* red, double* green, double* blue) = 0;
    virtual int AwbCalibrationBright(uint64_t id, double* data) = 0;
    virtual int AwbCalibrationDark(uint64_t id, double* data) = 0;
    virtual int StartAwb(uint64_t id, const double* bright, const double* dark) = 0;
    virtual int SetExposureTime(uint64_t id, double* milliseconds, bool keepBrightness) = 0;
    virtual int Acquire(uint64_t id, int count) = 0;
    virtual void AbortAcquisition(uint64_t id) = 0;
    virtual int ModifyLiveAcquisParams(uint64_t id) = 0;
    virtual int SetFrameSkip(uint64_t id, int32_t value1, int32_t value2) = 0;
    virtual int GetFrameSkip(uint64_t id, int32_t* value1, int32_t* value2) = 0;
    virtual double GammaToDriver(double value) = 0;
    virtual int ActivateGammaProcessing(uint64_t id, double value) = 0;
    virtual int SetColorBalance(uint64_t id, double red, double green, double blue) = 0;
    virtual int ActivateSaturationControl(uint64_t id, double value) = 0;
    virtual int GetFoundCount(int kind) = 0;
    virtual int GetCameraTypeRaw(uint64_t id) = 0;
    virtual int GetCameraType(uint64_t id) = 0;
    virtual int GetFirmwareVersions(uint64_t id, int selector, uint32_t* words, int camType) = 0;
    virtual int GetAcquisitionInfo(uint64_t id, uint32_t* words) = 0;
    virtual int GetImgInfo(uint64_t id, int modeKey, AcqModeProps* record) = 0;
    virtual puxImg* GetLiveBuffers() = 0;
    virtual void SetRunqMode(int mode) = 0;
    virtual int GetRunqMode() = 0;
    virtual int SetColorMode(int mode) = 0;
    virtual int GetLastError(bool clear) = 0;
    virtual bool CreateImages(const CPuxImageInfo& info) = 0;
    virtual int GetBlackRef(uint64_t id, puxProgressProc progress, intptr_t user) = 0;
    virtual int GetWhiteRef(uint64_t id, int32_t exposureTicks, puxProgressProc progress, intptr_t user) = 0;
    virtual int SaveBlackRef(uint64_t id, uint32_t* length, std::unique_ptr<uint8_t[]>* data) = 0;
    virtual int GetWhiteTable(uint64_t id, uint32_t* length, std::unique_ptr<uint8_t[]>* data) = 0;
    virtual int RestoreBlackRef(uint64_t id, uint32_t length, const void* data) = 0;
    virtual int SetWhiteTable(uint64_t id, uint32_t length, const void* data) = 0;
    virtual int ActivateTriggerIn(uint64_t id, int32_t settings) = 0;
    virtual int ActivateTriggerOut(uint64_t id, const puxTriggerOut& settings) = 0;
    virtual int SetTriggerOut(uint64_t id, const puxTriggerOut& settings) = 0;
    virtual int GetTriggerOut(uint64_t id, bool* on) = 0;
    virtual int UpdateFirmware(uint64_t id) = 0;
    virtual int SetPeltier(uint64_t id, uint32_t level, uint8_t on) = 0;
    virtual int ActivatePeltier(uint64_t id, uint8_t on) = 0;
    virtual bool IsBufferIndexValid(const puxImg* image) = 0;
    virtual bool IsBufferOverwritten(const puxImg* image) = 0;
    virtual void SetCompletionIndex(const puxImg* image) = 0;
    virtual bool SetProcessingIndex(const puxImg* image) = 0;
    virtual bool IsQueueStopped() = 0;
    virtual bool HandleLiveImageFromQueue(const puxImg* image) = 0;
    // The live frames' records: the callback keeps a copy of the driver's record and posts
    // that; a reader takes the header of a posted record through LiveHeader only.
    virtual puxImg* KeepLiveHeader(const puxImg& record) = 0;
    virtual puxImg LiveHeader(const puxImg* posted) const = 0;
};
