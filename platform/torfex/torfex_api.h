#pragma once

// The USB camera library's flat C interface as its clients see it: 77 functions, the records
// they exchange and the notification target of device arrival and removal. A call answers
// non-zero on success; TorFEX_GetLastError then tells why a call failed. Per-camera calls take
// the camera index (a byte) last, except TorFEX_InitCamera, which takes it first.

#include <stdbool.h>
#include <stdint.h>

#ifdef TORFEX_BUILDING_LIBRARY
#include "torfex_export.h"
#define TORFEX_FN TORFEX_API
#else
#define TORFEX_FN
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Failure codes (TorFEX_GetLastError). Codes with TORFEX_WARNING_FLAG are warnings: the call
// did its work, and IsNoError accepts them.
enum {
    TORFEX_OK = 0,
    TORFEX_ERR_TIMEOUT = 0x102,
    TORFEX_ERR_BAD_PARAMETER = 0x57,
    TORFEX_ERR_BUFFER_TOO_SMALL = 0x7A,
    TORFEX_ERR_DEVICE_GONE = 0x110,
    TORFEX_ERR_TRANSFER_STALLED = 521,
    TORFEX_ERR_TRANSFER_OVERRUN = 522,
    TORFEX_ERR_TRANSFER_CRC = 523,
    TORFEX_ERR_ABORTED = 1035,
    TORFEX_ERR_NOT_SUPPORTED = 1281,
    TORFEX_ERR_BUSY = 1295,
    TORFEX_ERR_NO_CAMERA = 1620,
    TORFEX_ERR_CAMERA_IN_USE = 1623,
    TORFEX_ERR_NOT_INITIALISED = 1624,
    TORFEX_WARNING_FLAG = 0x20000000
};

// Sizes of the records and their fields that clients read (byte offsets, little-endian).
enum {
    TORFEX_LIST_ENTRY_SIZE = 208,
    TORFEX_ENTRY_UNIT_ID = 8,         // u32, the low half of the camera's GUID
    TORFEX_ENTRY_PRODUCT_ID = 20,     // u16
    TORFEX_ENTRY_FIRMWARE_WORD = 32,  // u32: bits 24-31 major, 16-23 minor (u16 at 34)
    TORFEX_ENTRY_STATE_WORD = 68,     // u32: bits 24-26 the power state
    TORFEX_ENTRY_NAME = 72,           // char[32]
    TORFEX_ENTRY_PRODUCTION = 120,    // u32: bytes 2, 1, 0; byte 0 the variant letter

    TORFEX_VERSION_SIZE = 64,  // 4 serial number, 8 name (8 bytes), 16 u16 sensor code,
                               // 30/31 firmware minor/major, 34/35 CPLD, 36/37 loader
    TORFEX_STATUS_SIZE = 12,   // 0 u32 state word
    TORFEX_CONFIG_SIZE = 128,  // 0 u32 record size (128), 36/72/76 settings, 40 production word
    TORFEX_IMAGE_HEADER_SIZE = 40,  // 12/16 u32 time stamp high/low, 24 width, 28 height
    // TorFEX_GetCameraResolutionInfo: the request (s16 x, y, width, height at 0-6, u32 codes
    // at 8 and 12, u16 special code at 26) and the answer (the x and width the camera takes,
    // u16 at 24 and u32 at 28; the delivered width and height, u16 at 44 and 46).
    TORFEX_RESOLUTION_INFO_SIZE = 48
};

typedef struct TorFexCameraEntry {
    uint8_t bytes[TORFEX_LIST_ENTRY_SIZE];
} TorFexCameraEntry;

// Device notifications: on this system the "window" of TorFEX_SetDeviceNotifyMsg points at a
// TorFexNotifyTarget, whose post function the library calls on its own thread with the
// arrival or removal message, the camera's unit id (wParam) and its list index (lParam).
typedef void (*TorFexPostFunction)(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam);
typedef struct TorFexNotifyTarget {
    TorFexPostFunction post;
    void* context;
} TorFexNotifyTarget;

// Configuration of the library itself (TorFEX_UpdateDllCfg).
enum { TORFEX_DLLCFG_CLIENT = 0x8000000F, TORFEX_HEARTBEAT_ID = 0x80000001 };

// Capture modes: 0 with a count (each TorFEX_GetImage takes `count` exposures: 1 a single
// snap, more a multi-shot into one buffer), 1 with count 1 a frame per trigger, 2 with count
// 0 continuous.
enum { TORFEX_CAPTURE_SEQUENCE = 0, TORFEX_CAPTURE_TRIGGERED = 1, TORFEX_CAPTURE_CONTINUOUS = 2 };

// Error handling.
TORFEX_FN uint32_t TorFEX_GetLastError(uint8_t camera);
TORFEX_FN bool IsNoError(uint32_t code);
TORFEX_FN int32_t TorFEX_GetErrorString(char* text, uint32_t size, uint32_t code);
// The library and its kernel driver.
TORFEX_FN int32_t TorFEX_UpdateDllCfg(uint32_t id, const void* value);
TORFEX_FN int32_t TorFEX_GetDllVersion(char* text, uint32_t size, uint32_t* version);
TORFEX_FN int32_t TorFEX_GetDrvVersion(char* text, uint32_t size, uint32_t* version);
TORFEX_FN int32_t TorFEX_SetDeviceNotifyMsg(void* window, uint32_t arrivalMessage, uint32_t removalMessage);
TORFEX_FN int32_t TorFEX_ClearDeviceNotifyMsg(void);
// The camera list: TorFEX_GetCameraList(null, null) answers the count; with a list it fills
// at most *capacity entries. TorFEX_GetCameraListEx answers the number of entries filled.
TORFEX_FN int32_t TorFEX_GetCameraList(TorFexCameraEntry* list, uint32_t* capacity);
TORFEX_FN int32_t TorFEX_GetCameraListEx(TorFexCameraEntry* list, uint32_t capacity);
// Connection and the camera's records.
TORFEX_FN int32_t TorFEX_InitCamera(int32_t camera, uint32_t options, uint32_t claim, uint32_t reserved1,
                                    uint32_t reserved2);
TORFEX_FN int32_t TorFEX_FreeCamera(uint8_t camera);
TORFEX_FN int32_t TorFEX_GetCameraVersion(void* record, uint8_t camera);
TORFEX_FN int32_t TorFEX_GetCameraStatus(void* record, uint8_t camera);
TORFEX_FN int32_t TorFEX_GetCameraCfg(void* record, uint8_t camera);
TORFEX_FN int32_t TorFEX_SetCameraCfgValue32(uint32_t id, uint32_t value, uint8_t camera);
TORFEX_FN int32_t TorFEX_SetCameraCfgValue64(uint32_t id, uint32_t low, uint32_t high, uint8_t camera);
TORFEX_FN int32_t TorFEX_HeartBeatCfg(uint32_t id, uint32_t value, uint8_t camera);
// Camera functions: each id is one bit of a 64-bit mask, passed as two halves.
TORFEX_FN int32_t TorFEX_GetCameraFunctions(uint64_t* mask, uint8_t camera);
TORFEX_FN int32_t TorFEX_GetFunctionCaps(uint32_t idLow, uint32_t idHigh, void* buffer, uint32_t* size,
                                         uint8_t camera);
TORFEX_FN int32_t TorFEX_GetFunction(uint32_t idLow, uint32_t idHigh, void* answer, uint32_t* answerSize,
                                     const void* parameter, uint32_t parameterSize, void* bulk, uint32_t bulkSize,
                                     uint8_t camera);
TORFEX_FN int32_t TorFEX_SetFunction(uint32_t idLow, uint32_t idHigh, const void* record, uint32_t recordSize,
                                     void* answer, uint32_t answerSize, const void* bulk, uint32_t bulkSize,
                                     uint8_t camera);
// Capture.
TORFEX_FN int32_t TorFEX_SetCaptureMode(uint32_t mode, uint32_t count, uint8_t camera, uint32_t reserved,
                                        int32_t* started);
TORFEX_FN int32_t TorFEX_GetCaptureMode(uint32_t* mode, uint32_t* count, uint8_t camera);
// *buffer null: the library lends its buffer and header (give both back with
// TorFEX_ReleaseImage); else the frame is copied into the caller's buffer of `size` bytes,
// and its header into *header when that is set (else the header is lent). A multi-shot
// copies all its frames one after another, and their headers likewise. timeoutMs 0 waits the
// library's default.
TORFEX_FN int32_t TorFEX_GetImage(void** buffer, void** header, uint32_t size, uint8_t camera, uint32_t timeoutMs,
                                  uint32_t reserved);
TORFEX_FN int32_t TorFEX_ReleaseImage(void* buffer, void* header, uint8_t camera);
TORFEX_FN int32_t TorFEX_AbortGetImage(uint8_t camera);
// Resolution and exposure.
TORFEX_FN int32_t TorFEX_GetStandardResCaps(uint32_t* mask, uint8_t camera);
TORFEX_FN int32_t TorFEX_SetStandardRes(uint32_t resolution, uint8_t camera);
TORFEX_FN int32_t GetStandardResSize(uint32_t resolution, uint32_t* width, uint32_t* height);
TORFEX_FN int32_t TorFEX_GetCameraResolutionInfo(void* record, uint32_t size, uint8_t camera);
TORFEX_FN uint32_t GetSkipBinValue(uint32_t word, uint32_t mask, uint32_t shift);
TORFEX_FN int32_t TorFEX_SetBayerMode(uint32_t mode, uint8_t camera);
TORFEX_FN int32_t TorFEX_SetExposureTime(uint32_t* microseconds, uint8_t camera);
TORFEX_FN int32_t TorFEX_GetExposureTime(uint32_t* microseconds, uint8_t camera);
// Texts.
TORFEX_FN int32_t Sensortype2String(uint32_t sensorCode, char* text, uint32_t size);
TORFEX_FN int32_t GetPixelTypeString(uint32_t pixelType, char* text, uint32_t size);
// Feature getters and setters: each exchanges the feature's record of `size` bytes.
#define TORFEX_FEATURE_CALLS(X)                                                                      \
    X(Gain) X(AnalogGain) X(WhiteBalance) X(Gamma) X(PixelType) X(Resolution) X(ReadoutFrequency) \
    X(ReadoutOption) X(TriggerMode) X(TriggerOut) X(ColorMatrix) X(Orientation) X(Cooling)        \
    X(AutoExposure) X(MultiShot) X(BlackReference) X(WhiteReference) X(UserData)
#define TORFEX_DECLARE_FEATURE(name)                                                              \
    TORFEX_FN int32_t TorFEX_Get##name(void* record, uint32_t size, uint8_t camera);             \
    TORFEX_FN int32_t TorFEX_Set##name(const void* record, uint32_t size, uint8_t camera);
TORFEX_FEATURE_CALLS(TORFEX_DECLARE_FEATURE)
#undef TORFEX_DECLARE_FEATURE
TORFEX_FN int32_t TorFEX_GetMeasuredValue(uint32_t which, void* record, uint32_t size, uint8_t camera);
TORFEX_FN int32_t TorFEX_GetCameraCfgValue32(uint32_t id, uint32_t* value, uint8_t camera);
TORFEX_FN int32_t TorFEX_GetCameraCfgValue64(uint32_t id, uint32_t* low, uint32_t* high, uint8_t camera);
TORFEX_FN int32_t TorFEX_GetHeartBeatCfg(uint32_t id, uint32_t* value, uint8_t camera);

// Every name of the library in table order, X(name) for each: the 37 its clients call, then
// the feature getters and setters and the remaining configuration getters.
#define TORFEX_CLIENT_NAMES(X)                                                                            \
    X(TorFEX_GetLastError) X(IsNoError) X(TorFEX_GetErrorString) X(TorFEX_UpdateDllCfg)                   \
    X(TorFEX_GetDllVersion) X(TorFEX_GetDrvVersion) X(TorFEX_SetDeviceNotifyMsg)                          \
    X(TorFEX_ClearDeviceNotifyMsg) X(TorFEX_GetCameraList) X(TorFEX_GetCameraListEx)                      \
    X(TorFEX_InitCamera) X(TorFEX_FreeCamera) X(TorFEX_GetCameraVersion) X(TorFEX_GetCameraStatus)        \
    X(TorFEX_GetCameraCfg) X(TorFEX_SetCameraCfgValue32) X(TorFEX_SetCameraCfgValue64)                    \
    X(TorFEX_HeartBeatCfg) X(TorFEX_GetCameraFunctions) X(TorFEX_GetFunctionCaps) X(TorFEX_GetFunction)   \
    X(TorFEX_SetFunction) X(TorFEX_SetCaptureMode) X(TorFEX_GetCaptureMode) X(TorFEX_GetImage)            \
    X(TorFEX_ReleaseImage) X(TorFEX_AbortGetImage) X(TorFEX_GetStandardResCaps) X(TorFEX_SetStandardRes)  \
    X(GetStandardResSize) X(TorFEX_GetCameraResolutionInfo) X(GetSkipBinValue) X(TorFEX_SetBayerMode)     \
    X(TorFEX_SetExposureTime) X(TorFEX_GetExposureTime) X(Sensortype2String) X(GetPixelTypeString)
#define TORFEX_MORE_NAMES(X)                                                                              \
    X(TorFEX_GetGain) X(TorFEX_SetGain) X(TorFEX_GetAnalogGain) X(TorFEX_SetAnalogGain)                   \
    X(TorFEX_GetWhiteBalance) X(TorFEX_SetWhiteBalance) X(TorFEX_GetGamma) X(TorFEX_SetGamma)             \
    X(TorFEX_GetPixelType) X(TorFEX_SetPixelType) X(TorFEX_GetResolution) X(TorFEX_SetResolution)         \
    X(TorFEX_GetReadoutFrequency) X(TorFEX_SetReadoutFrequency) X(TorFEX_GetReadoutOption)                \
    X(TorFEX_SetReadoutOption) X(TorFEX_GetTriggerMode) X(TorFEX_SetTriggerMode) X(TorFEX_GetTriggerOut)  \
    X(TorFEX_SetTriggerOut) X(TorFEX_GetColorMatrix) X(TorFEX_SetColorMatrix) X(TorFEX_GetOrientation)    \
    X(TorFEX_SetOrientation) X(TorFEX_GetCooling) X(TorFEX_SetCooling) X(TorFEX_GetAutoExposure)          \
    X(TorFEX_SetAutoExposure) X(TorFEX_GetMultiShot) X(TorFEX_SetMultiShot) X(TorFEX_GetBlackReference)   \
    X(TorFEX_SetBlackReference) X(TorFEX_GetWhiteReference) X(TorFEX_SetWhiteReference)                   \
    X(TorFEX_GetUserData) X(TorFEX_SetUserData) X(TorFEX_GetMeasuredValue) X(TorFEX_GetCameraCfgValue32)  \
    X(TorFEX_GetCameraCfgValue64) X(TorFEX_GetHeartBeatCfg)
#define TORFEX_NAMES(X) TORFEX_CLIENT_NAMES(X) TORFEX_MORE_NAMES(X)

#ifdef __cplusplus
}
#endif
