#pragma once

// The simulator's own control interface for tests: it scripts cameras, faults, arrivals and
// removals, and reads back the record of calls. Clients of the USB camera library never call
// it; a test loads the same libtorfex.so that the client loaded and drives it through these.

#include <stdint.h>

#include "torfex_export.h"

#ifdef __cplusplus
extern "C" {
#endif

// One recorded call: the function's number (its place in the library's table, from 1), the
// camera index it named (-1 when none), up to nine arguments as passed (a pointer to a value
// the library reads, such as TorFEX_UpdateDllCfg's, is recorded as the value), the calling
// thread and the call's place in the sequence.
typedef struct TorFexSimCall {
    int32_t Function;
    int32_t Camera;
    intptr_t Args[9];
    uint64_t Thread;
    uint64_t Order;
} TorFexSimCall;

// A camera to plug in. A camera's index is its place in the order of plugging.
typedef struct TorFexSimCamera {
    uint32_t UnitId;
    uint16_t ProductId;
    uint16_t SensorCode;     // 0: the product id
    uint8_t FirmwareMajor;
    uint8_t FirmwareMinor;
    uint32_t StateWord;      // list word 68 and status word: bits 24-26 the power state
    uint32_t Production;     // bytes 2, 1, 0 printed in the serial text; byte 0 the variant letter
} TorFexSimCamera;

// Back to the state after loading (the configuration file applied again): no client, no
// notification target, no faults, an empty call record.
TORFEX_API void torfexsim_Reset(void);
// The number of a function by name (0 when unknown) and the name of a number (null).
TORFEX_API int32_t torfexsim_FunctionNumber(const char* name);
TORFEX_API const char* torfexsim_FunctionName(int32_t number);
// The nth call (from 1 since the last reset; 0 every call) of a function fails with lastError
// instead of doing its work. 0, or 1 for an unknown function.
TORFEX_API int32_t torfexsim_SetFault(const char* function, int32_t nth, uint32_t lastError);
TORFEX_API void torfexsim_ClearFaults(void);
// TorFEX_GetCameraListEx fills `missing` entries fewer than the list holds.
TORFEX_API void torfexsim_SetListShortfall(uint32_t missing);
TORFEX_API int32_t torfexsim_CallCount(void);
// Copies call number index (0 the oldest); 0, or 1 when there is none.
TORFEX_API int32_t torfexsim_GetCall(int32_t index, TorFexSimCall* call);
// How many calls of a function are recorded.
TORFEX_API int32_t torfexsim_CountCalls(const char* function);
TORFEX_API void torfexsim_ClearCalls(void);
// The call record keeps only the newest `calls` (at least 1; 65536 after a reset); the nth-call
// faults count every call.
TORFEX_API void torfexsim_SetCallLogCapacity(int32_t calls);
// Plugs a camera in and reports its arrival to the notification target: its list index, or
// -1 when its unit id is taken.
TORFEX_API int32_t torfexsim_AddCamera(const TorFexSimCamera* camera);
// Unplugs a camera and reports the removal: the list leaves it out, its index keeps its place
// (until the reset) and its calls fail with TORFEX_ERR_DEVICE_GONE. 0, or 1 when no camera
// plugged in has the unit id.
TORFEX_API int32_t torfexsim_UnplugCamera(uint32_t unitId);
// Waits until every notification was delivered: 0, or 1 after the time-out.
TORFEX_API int32_t torfexsim_WaitIdle(int32_t timeoutMs);
// 1 when a client initialised the camera of that list index.
TORFEX_API int32_t torfexsim_IsInitialised(uint8_t camera);
// Buffers and headers lent by TorFEX_GetImage and not given back yet.
TORFEX_API int32_t torfexsim_LentCount(void);
// Releases of something not lent (released twice, or never lent) since the reset.
TORFEX_API int32_t torfexsim_BadReleases(void);
// The camera's next frame comes without header (what 1) or, when lent, without buffer (2).
TORFEX_API void torfexsim_SpoilNextFrame(uint8_t camera, int32_t what);
// Non-zero `still`: the camera's scene stands still from its next frame on, without drift and
// with the same noise in every frame, so that frames of the same exposure and gain are the same.
TORFEX_API void torfexsim_SetStillScene(uint8_t camera, int32_t still);

// The functions of a camera (its list index): the 64-bit mask, and the capability record of
// one function id (size 0: the default record again).
TORFEX_API void torfexsim_SetFunctions(uint8_t camera, uint64_t mask);
TORFEX_API void torfexsim_SetCapability(uint8_t camera, uint64_t id, const void* record, uint32_t size);
// What TorFEX_GetFunction answers for a function id instead of the record set last (null: the
// record set last again). Without one, the references (id 0x40) answer as a camera keeps them:
// computed or written black and white references, read back with their size at offset 12; and
// the gains (id 0x4) answer the channel gains last set (selection 25) or a common gain (32).
// TorFEX_SetFunction keeps its bulk data per function id, and a read with a bulk buffer gets it
// back.
TORFEX_API void torfexsim_SetAnswer(uint8_t camera, uint64_t id, const void* record, uint32_t size);
// The camera's next frames have every sample at these levels (one frame per level; bytes are
// limited to 255). The first of them is the scene a white balance measures: below 5 % of full
// scale it fails as too dark (521), above 95 % as too bright (522).
TORFEX_API void torfexsim_ScriptFrameLevels(uint8_t camera, const uint16_t* levels, uint32_t count);
// A camera in triggered capture takes a frame.
TORFEX_API void torfexsim_Trigger(uint8_t camera);

#ifdef __cplusplus
}
#endif
