#pragma once

// The FireWire camera library's flat interface as its clients see it: 31 functions, the
// records they exchange and the callbacks they make. Camera ids travel as two 32-bit halves,
// low half first; user values and objects handed back to callbacks are pointer-sized.

#include <stdint.h>

#include "ambrel_export.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 4)

// Version data of selector 0 (this library) and 1 (the bus driver), and of camera versions.
typedef struct AmbrVersion {
    int32_t Major;
    int32_t Minor;
    int32_t Year;
    int32_t Month;
    int32_t Day;
    char Text[128];
} AmbrVersion;

// Feature list of a frame query or configuration: Count pairs {feature id, value} follow.
enum { AMBR_MAX_FEATURES = 100 };
typedef struct AmbrFeaturePair {
    int32_t Id;
    int32_t Value;
} AmbrFeaturePair;
typedef struct AmbrFeatureList {
    int32_t Count;
    int32_t Selector;  // a query selector (0x0B000000 ids, 0x01000000 minimum, ...) or a set index 0..39
    AmbrFeaturePair Pairs[AMBR_MAX_FEATURES];
} AmbrFeatureList;

// One frame buffer the client registers; a frame is reported as a pointer to its record.
typedef struct AmbrFrameInfo {
    void* Buffer;
    uint32_t Size;
} AmbrFrameInfo;

// Driver frame statuses reported to an acquisition's callback.
enum {
    AMBR_FRAME_IDLE = 1,
    AMBR_FRAME_EXPOSURE_START = 2,
    AMBR_FRAME_TRANSFER_START = 3,
    AMBR_FRAME_END_SENSOR = 4,
    AMBR_FRAME_TRANSFER_END = 5,
    AMBR_FRAME_TRANSFER_ABORTED = 6,
    AMBR_FRAME_TRANSFER_ERROR = 7,
    AMBR_FRAME_SENSOR_RESET = 8,
    AMBR_FRAME_BLOCK0 = 32,
    AMBR_FRAME_BLOCK20 = 52
};

// The frame callback; a data transfer reports a pointer to its AmbrDataRecord in place of the
// frame.
typedef void (*AmbrFrameCallback)(int32_t status, intptr_t user, AmbrFrameInfo* frame);

// What a data transfer delivered: where the data lie and how many bytes.
typedef struct AmbrDataRecord {
    void* Data;
    uint32_t Length;
} AmbrDataRecord;

// The frame-transfer request: Count entries, one per frame-feature set a frame can use; the
// second word of an entry belongs to the library, which also fills in the frame size.
enum { AMBR_MAX_TRANSFER_ENTRIES = 40 };
typedef struct AmbrFrameTransferEntry {
    int32_t SetIndex;
    int32_t DriverWord;
    uint32_t FrameSize;  // bytes of one frame of this set
} AmbrFrameTransferEntry;
typedef struct AmbrFrameTransferRequest {
    int32_t Count;
    AmbrFrameTransferEntry Entries[AMBR_MAX_TRANSFER_ENTRIES];
} AmbrFrameTransferRequest;

// What an acquisition start hands to the library.
typedef struct AmbrAcquisition {
    int32_t BufferCount;
    AmbrFrameInfo** Frames;  // BufferCount registered buffers
    int32_t FrameCount;      // frames to acquire, -1 continuous
    int32_t Flags;
    AmbrFrameCallback Callback;
    intptr_t User;
    int32_t Sequence[AMBR_MAX_TRANSFER_ENTRIES];  // frame-feature set index of each frame in turn
} AmbrAcquisition;

// A camera command and where its reply goes. The reply starts with the command code echoed
// in byte 0 and a status byte 1 that is 0 on success; a reply buffer holds AMBR_REPLY_BYTES.
enum { AMBR_REPLY_BYTES = 64 };
typedef struct AmbrCommandBlock {
    uint8_t Code;
    uint8_t SubCode;
    uint8_t Parameter;  // for command 37 the memory area
    uint8_t Selector;
    uint8_t Parameters[28];
    uint8_t* Reply;
    uint32_t TimeoutMs;
    uint32_t Zero;
} AmbrCommandBlock;

#pragma pack(pop)

// Events: type 2 a camera arrived, 3 a camera left; a and b are the library's words.
typedef void (*AmbrEventCallback)(int32_t type, intptr_t user, int32_t a, int32_t b, uint32_t idLo, uint32_t idHi);
// Transfer event of a connected camera; the result is handed back to the library.
typedef int32_t (*AmbrConnectionCallback)(int32_t event, intptr_t user, int32_t word);
// Called once a command list was sent.
typedef void (*AmbrCompletionCallback)(int32_t done, intptr_t user, int32_t word);

// Result codes the library produces.
enum {
    AMBR_OK = 0,
    AMBR_FAILED = 1,
    AMBR_ILLEGAL_PARAMETER = 5,
    AMBR_ALREADY_CONNECTED = 12,
    AMBR_NO_CAMERA = 13,
    AMBR_NOT_INITIALISED = 14
};

AMBREL_API int32_t Ambr_Init(AmbrEventCallback callback, intptr_t user);
AMBREL_API int32_t Ambr_Exit(void);
AMBREL_API int32_t Ambr_CanHandle(uint32_t idLo, uint32_t idHi);
AMBREL_API int32_t Ambr_GetVersion(int32_t selector, AmbrVersion* version);
AMBREL_API int32_t Ambr_FindCameras(uint32_t maskLo, uint32_t maskHi, int32_t* count, uint64_t* ids);
AMBREL_API int32_t Ambr_ConnectCamera(uint32_t idLo, uint32_t idHi, AmbrConnectionCallback callback, intptr_t user);
AMBREL_API int32_t Ambr_ConnectLoader(uint32_t idLo, uint32_t idHi);
AMBREL_API int32_t Ambr_GetCameraVersion(uint32_t idLo, uint32_t idHi, AmbrVersion* version);
AMBREL_API int32_t Ambr_Get1394DriverVersion(uint32_t idLo, uint32_t idHi, AmbrVersion* version);
AMBREL_API int32_t Ambr_DisconnectCamera(uint32_t idLo, uint32_t idHi);
AMBREL_API int32_t Ambr_GetFPGAStatus(uint32_t idLo, uint32_t idHi, int32_t* status);
AMBREL_API int32_t Ambr_GetFPGALoadCapabilities(uint32_t idLo, uint32_t idHi, int32_t* capabilities);
AMBREL_API int32_t Ambr_OperateCommand(uint32_t idLo, uint32_t idHi, void* commandBlock);
AMBREL_API int32_t Ambr_SendCommands(uint32_t idLo, uint32_t idHi, int32_t a, int32_t b,
                                     AmbrCompletionCallback callback, intptr_t user);
AMBREL_API int32_t Ambr_WriteDataToCamera(uint32_t idLo, uint32_t idHi, uint32_t size, void* buffer,
                                          int32_t area, int32_t subArea, uint64_t* position, int32_t timeoutMs);
AMBREL_API int32_t Ambr_ReadDataFromCamera(uint32_t idLo, uint32_t idHi, uint32_t size, void* buffer,
                                           int32_t area, int32_t subArea, uint64_t* position, int32_t timeoutMs);
AMBREL_API int32_t Ambr_ConfigureFrameInterim(uint32_t idLo, uint32_t idHi, AmbrFeatureList* features);
AMBREL_API int32_t Ambr_ConfigureFrame(uint32_t idLo, uint32_t idHi, AmbrFeatureList* features);
AMBREL_API int32_t Ambr_ConfigureFrameEx(uint32_t idLo, uint32_t idHi, AmbrFeatureList* features, int32_t mode);
AMBREL_API int32_t Ambr_QueryFrame(uint32_t idLo, uint32_t idHi, AmbrFeatureList* features);
AMBREL_API int32_t Ambr_OpenFrameTransfer(uint32_t idLo, uint32_t idHi, AmbrFrameTransferRequest* request);
AMBREL_API int32_t Ambr_CloseFrameTransfer(uint32_t idLo, uint32_t idHi);
AMBREL_API int32_t Ambr_StartAcquisition(uint32_t idLo, uint32_t idHi, AmbrAcquisition* acquisition);
AMBREL_API int32_t Ambr_AbortAcquisition(uint32_t idLo, uint32_t idHi);
AMBREL_API int32_t Ambr_InternConfig(uint32_t idLo, uint32_t idHi, int32_t key, int32_t value);
AMBREL_API int32_t Ambr_GetFrameTransferMode(uint32_t idLo, uint32_t idHi);
AMBREL_API void* Ambr_Alloc_FRAME_FEATURES(int32_t count);
AMBREL_API void* Ambr_Alloc_FRAME_SEQUENCE(int32_t count);
AMBREL_API void* Ambr_Alloc_ACQPARA(int32_t count);
AMBREL_API void Ambr_Free(void* block);
AMBREL_API int32_t Ambr_UnRegisterGenCB(uint32_t idLo, uint32_t idHi);

#ifdef __cplusplus
}
#endif
