#pragma once

// The simulator's own control interface for tests: it scripts cameras, events and faults and
// reads back the record of calls. Clients of the camera library never call it; a test loads
// the same libambrel.so that the client loaded and drives it through these names.

#include <stdint.h>

#include "ambrel_export.h"
#include "platform/ambrel/Ambrel.h"

#ifdef __cplusplus
extern "C" {
#endif

// The library's functions, numbered in the order of its interface.
enum AmbrSimFunction {
    AMBR_FN_INIT = 1,
    AMBR_FN_EXIT,
    AMBR_FN_CAN_HANDLE,
    AMBR_FN_GET_VERSION,
    AMBR_FN_FIND_CAMERAS,
    AMBR_FN_CONNECT_CAMERA,
    AMBR_FN_CONNECT_LOADER,
    AMBR_FN_GET_CAMERA_VERSION,
    AMBR_FN_GET_1394_DRIVER_VERSION,
    AMBR_FN_DISCONNECT_CAMERA,
    AMBR_FN_GET_FPGA_STATUS,
    AMBR_FN_GET_FPGA_LOAD_CAPABILITIES,
    AMBR_FN_OPERATE_COMMAND,
    AMBR_FN_SEND_COMMANDS,
    AMBR_FN_WRITE_DATA_TO_CAMERA,
    AMBR_FN_READ_DATA_FROM_CAMERA,
    AMBR_FN_CONFIGURE_FRAME_INTERIM,
    AMBR_FN_CONFIGURE_FRAME,
    AMBR_FN_CONFIGURE_FRAME_EX,
    AMBR_FN_QUERY_FRAME,
    AMBR_FN_OPEN_FRAME_TRANSFER,
    AMBR_FN_CLOSE_FRAME_TRANSFER,
    AMBR_FN_START_ACQUISITION,
    AMBR_FN_ABORT_ACQUISITION,
    AMBR_FN_INTERN_CONFIG,
    AMBR_FN_GET_FRAME_TRANSFER_MODE,
    AMBR_FN_ALLOC_FRAME_FEATURES,
    AMBR_FN_ALLOC_FRAME_SEQUENCE,
    AMBR_FN_ALLOC_ACQPARA,
    AMBR_FN_FREE,
    AMBR_FN_UNREGISTER_GEN_CB,
    AMBR_FN_COUNT = AMBR_FN_UNREGISTER_GEN_CB
};

// Null mode answers every function with the result a missing library would give; simulator
// mode (the default) presents scriptable cameras.
enum { AMBR_SIM_MODE_NULL = 0, AMBR_SIM_MODE_SIMULATOR = 1 };

// One recorded call: which function, the camera id it named (0/0 when none), up to four
// further arguments as passed, the calling thread and the call's place in the sequence.
typedef struct AmbrSimCall {
    int32_t Function;
    uint32_t IdLo;
    uint32_t IdHi;
    intptr_t Args[4];
    uint64_t Thread;
    uint64_t Order;
} AmbrSimCall;

// Back to the state after loading (the configuration file applied again): no client, no
// scripted results, an empty call record. Stops the event thread.
AMBREL_API void AmbrSim_Reset(void);
AMBREL_API void AmbrSim_SetMode(int32_t mode);
// Adds a camera (plugged in); announces it with event 2 when a client is registered.
AMBREL_API int32_t AmbrSim_AddCamera(uint32_t idLo, uint32_t idHi, int32_t colour);
// Removes a camera (unplugged); announces it with event 3 when a client is registered.
AMBREL_API int32_t AmbrSim_UnplugCamera(uint32_t idLo, uint32_t idHi);
// Queues an event for the registered client, delivered on the simulator's event thread.
AMBREL_API int32_t AmbrSim_FireEvent(int32_t type, int32_t a, int32_t b, uint32_t idLo, uint32_t idHi);
// Waits until every queued event was delivered; 0, or 1 after the time-out.
AMBREL_API int32_t AmbrSim_WaitIdle(int32_t timeoutMs);
// The nth call (counted from 1 since the last reset) of a function returns result instead of
// doing its work; nth 0 scripts every call. Returns 0, or 1 for an unknown function.
AMBREL_API int32_t AmbrSim_SetResult(int32_t function, int32_t nth, int32_t result);
AMBREL_API void AmbrSim_ClearResults(void);
AMBREL_API int32_t AmbrSim_CallCount(void);
// Copies recorded call number index (0 the oldest); 0, or 1 when there is none.
AMBREL_API int32_t AmbrSim_GetCall(int32_t index, AmbrSimCall* call);
AMBREL_API void AmbrSim_ClearCalls(void);
// The call record and each log below keep only their newest `entries` (at least 1; 65536
// after a reset).
AMBREL_API void AmbrSim_SetLogCapacity(int32_t entries);
AMBREL_API int32_t AmbrSim_IsConnected(uint32_t idLo, uint32_t idHi);

// ---- Camera state: FPGA, memory, command replies, frame features ------------------------
// The calls below name a camera on the bus and answer 0, or 13 when there is none.

// FPGA status 0 (empty), 1 (not loadable) or 2 (loaded). A write of a complete bitstream to
// area 2 sets it to 2; `bytes` is that size (0: any write to area 2 completes it).
AMBREL_API int32_t AmbrSim_SetFpgaStatus(uint32_t idLo, uint32_t idHi, int32_t status, uint32_t bytes);
// Replaces the contents of a memory area; command 37 reports their size.
AMBREL_API int32_t AmbrSim_SetMemory(uint32_t idLo, uint32_t idHi, int32_t area, int32_t subArea, const void* data,
                                     uint32_t size);
// Copies at most capacity bytes of an area; *size becomes the area's size.
AMBREL_API int32_t AmbrSim_GetMemory(uint32_t idLo, uint32_t idHi, int32_t area, int32_t subArea, void* data,
                                     uint32_t capacity, uint32_t* size);
// The reply (at most AMBR_REPLY_BYTES) to a command code with a selector, -1 for every
// selector; a null reply removes it. Commands without a reply echo their code with status 0.
AMBREL_API int32_t AmbrSim_SetReply(uint32_t idLo, uint32_t idHi, int32_t code, int32_t selector, const void* reply,
                                    int32_t size);

typedef struct AmbrSimFeature {
    int32_t Id;
    int32_t Minimum;
    int32_t Maximum;
    int32_t Mask;
    int32_t Value;  // every set starts with it
} AmbrSimFeature;
AMBREL_API int32_t AmbrSim_SetFeatures(uint32_t idLo, uint32_t idHi, int32_t count, const AmbrSimFeature* features);
// The configuration words the query with selector 0x10000000 answers.
AMBREL_API int32_t AmbrSim_SetConfigWords(uint32_t idLo, uint32_t idHi, int32_t count, const int32_t* words);
// The value of a feature in a set; 5 for an unknown feature or set.
AMBREL_API int32_t AmbrSim_GetFeatureValue(uint32_t idLo, uint32_t idHi, int32_t set, int32_t id, int32_t* value);
// Pretends a frame transfer is open (mode >= 0) or closed (-1).
AMBREL_API int32_t AmbrSim_SetFrameTransferMode(uint32_t idLo, uint32_t idHi, int32_t mode);
// The frame size in bytes that Ambr_OpenFrameTransfer reports for every entry.
AMBREL_API int32_t AmbrSim_SetFrameSize(uint32_t idLo, uint32_t idHi, uint32_t bytes);
// Ambr_StartAcquisition of this camera waits so long (ms) before it does its work.
AMBREL_API int32_t AmbrSim_SetStartHold(uint32_t idLo, uint32_t idHi, int32_t milliseconds);
// The record of the camera's last accepted Ambr_StartAcquisition and whether that acquisition
// still runs (until an abort or the frame transfer's close); 1 when none was accepted.
AMBREL_API int32_t AmbrSim_GetAcquisition(uint32_t idLo, uint32_t idHi, AmbrAcquisition* acquisition,
                                          int32_t* running);
// Frames of a started acquisition come from a thread of the simulator: every registered
// buffer in turn receives the content bytes (as many as fit), then the frame's statuses are
// reported (default 2, 3, 4, 5; count 0 restores them), then the thread waits the pace (ms;
// 0 for bursts). No frame callback runs after Ambr_AbortAcquisition, Ambr_CloseFrameTransfer
// or the camera's disconnect has returned.
AMBREL_API int32_t AmbrSim_SetFrameStatuses(uint32_t idLo, uint32_t idHi, const int32_t* statuses, int32_t count);
AMBREL_API int32_t AmbrSim_SetFramePace(uint32_t idLo, uint32_t idHi, int32_t milliseconds);
// Frames of the following acquisitions: count (-1 without end) in place of the record's frame
// count; 0 goes back to the record's.
AMBREL_API int32_t AmbrSim_SetFrameCount(uint32_t idLo, uint32_t idHi, int32_t count);
// Frames of the following acquisitions (on 1) go one per AmbrSim_RequestFrame, as a scanning
// camera's shots go once the client triggers them; requests made before a start count for it.
AMBREL_API int32_t AmbrSim_SetFramesPerRequest(uint32_t idLo, uint32_t idHi, int32_t on);
AMBREL_API int32_t AmbrSim_RequestFrame(uint32_t idLo, uint32_t idHi);
AMBREL_API int32_t AmbrSim_SetFrameContent(uint32_t idLo, uint32_t idHi, const void* data, uint32_t size);
// Size 0 drops the contents. One more content: frame n of an acquisition receives content n
// modulo their count. Without contents an image frame is a header of 20 words (12 bits, frame
// number n + 1, the exposure ticks of its set) followed by the scene at that exposure and the
// current gain.
AMBREL_API int32_t AmbrSim_AddFrameContent(uint32_t idLo, uint32_t idHi, const void* data, uint32_t size);
// Non-zero `still`: from the next frame on the scene of unscripted frames stands still, without
// drift and with the same noise in every frame, so that frames of one exposure and gain are
// alike whenever they are taken; 0 lets it drift again.
AMBREL_API int32_t AmbrSim_SetStillScene(uint32_t idLo, uint32_t idHi, int32_t still);
// 0 once the running acquisition reported `count` frames, 1 after the time-out or without one.
AMBREL_API int32_t AmbrSim_WaitFrames(uint32_t idLo, uint32_t idHi, int32_t count, int32_t timeoutMs);
// The frames the running acquisition reported so far; -1 without one.
AMBREL_API int32_t AmbrSim_FramesReported(uint32_t idLo, uint32_t idHi);
// Calls the connected camera's connection callback on the simulator's thread; its result is
// kept for AmbrSim_LastConnectionResult once AmbrSim_WaitIdle has returned.
AMBREL_API int32_t AmbrSim_FireConnectionEvent(uint32_t idLo, uint32_t idHi, int32_t event, int32_t word);
AMBREL_API int32_t AmbrSim_LastConnectionResult(void);

// ---- Boot loader and firmware upload ----------------------------------------------------
// Command 251 starts a camera's loader and drops its connection; 250 (from the loader) and
// 12 (from the application) restart the application. After each the camera is away for
// RebootMs (and, with NeedsBusReset, until Ambr_InternConfig(id, 0, 0x42525354)); while its
// loader runs only Ambr_ConnectLoader connects it. The loader answers 225 (version fields
// and the signature from byte 12), 244 (the loader id in bytes 4 to 7), 242, 240, 245, 243,
// 246 and 241 (a flash write: count in byte 2, address low half in block bytes 4 and 5, bits
// 16 to 23 in the sub-code, 24 to 31 in the selector, data from block byte 6); the
// application answers 26, 12 and 1; both answer 33 with the firmware id in byte 22.
typedef struct AmbrSimLoader {
    int32_t RebootMs;
    int32_t NeedsBusReset;
    uint8_t Major;  // reply bytes 4 and 5 of command 225
    uint8_t Minor;
    uint8_t Month;
    uint8_t Day;
    uint16_t Year;
    char Signature[4];  // reply bytes 12 to 15 of command 225, "1394"
    uint32_t LoaderId;
    int32_t FirmwareId;
} AmbrSimLoader;
AMBREL_API int32_t AmbrSim_SetLoader(uint32_t idLo, uint32_t idHi, const AmbrSimLoader* loader);
// The loader's settings, to change a few of them.
AMBREL_API int32_t AmbrSim_GetLoader(uint32_t idLo, uint32_t idHi, AmbrSimLoader* loader);

// A command code of one camera answers with a fault until the kind NONE clears it: a driver
// result (value), a wrong echo (reply byte 0 = value) or a status byte (reply byte 1 = value).
enum { AMBR_SIM_FAULT_NONE = 0, AMBR_SIM_FAULT_DRIVER = 1, AMBR_SIM_FAULT_ECHO = 2, AMBR_SIM_FAULT_STATUS = 3 };
AMBREL_API int32_t AmbrSim_SetCommandFault(uint32_t idLo, uint32_t idHi, int32_t code, int32_t kind, int32_t value);

// The registers that commands change and read back: the control byte of command 79 (four 2-bit
// fields, 1 off and 2 on: trigger output, scanning unit, cooling, spare; all off at first), the
// gain pairs of register sets 1 (current) and 2 (reference) of commands 81 and 82, and the
// Peltier of command 3 (on, and the value byte).
typedef struct AmbrSimGainPair {
    uint16_t Code;
    uint16_t Offset;
} AmbrSimGainPair;
typedef struct AmbrSimRegisters {
    uint8_t Control;
    AmbrSimGainPair Gain[2];
    uint8_t PeltierOn;
    uint8_t PeltierValue;
    // The scanning unit's position (command 23; 255, 255 at power-up).
    uint16_t ScanX;
    uint16_t ScanY;
} AmbrSimRegisters;
AMBREL_API int32_t AmbrSim_SetRegisters(uint32_t idLo, uint32_t idHi, const AmbrSimRegisters* registers);
AMBREL_API int32_t AmbrSim_GetRegisters(uint32_t idLo, uint32_t idHi, AmbrSimRegisters* registers);

// ---- Logs, cleared with the call record -------------------------------------------------

// Every memory read and write with the arguments the call record leaves out.
typedef struct AmbrSimTransfer {
    int32_t Write;
    uint32_t IdLo;
    uint32_t IdHi;
    uint32_t Size;
    int32_t Area;
    int32_t SubArea;
    uint64_t Position;  // as passed, before the transfer
    int32_t TimeoutMs;
} AmbrSimTransfer;
AMBREL_API int32_t AmbrSim_TransferCount(void);
AMBREL_API int32_t AmbrSim_GetTransfer(int32_t index, AmbrSimTransfer* transfer);

// Every command block as sent (the reply pointer left out).
typedef struct AmbrSimCommand {
    uint32_t IdLo;
    uint32_t IdHi;
    uint8_t Code;
    uint8_t SubCode;
    uint8_t Parameter;
    uint8_t Selector;
    uint8_t Parameters[28];
    uint32_t TimeoutMs;
} AmbrSimCommand;
AMBREL_API int32_t AmbrSim_CommandCount(void);
AMBREL_API int32_t AmbrSim_GetCommand(int32_t index, AmbrSimCommand* command);

// Every feature list handed to Ambr_QueryFrame or Ambr_ConfigureFrameEx, as it came in.
typedef struct AmbrSimFramePiece {
    int32_t Function;  // AMBR_FN_QUERY_FRAME or AMBR_FN_CONFIGURE_FRAME_EX
    uint32_t IdLo;
    uint32_t IdHi;
    int32_t Mode;      // the configuration word of Ambr_ConfigureFrameEx
    AmbrFeatureList List;
} AmbrSimFramePiece;
AMBREL_API int32_t AmbrSim_FramePieceCount(void);
AMBREL_API int32_t AmbrSim_GetFramePiece(int32_t index, AmbrSimFramePiece* piece);

// Every flash write the boot loaders took (command 241), by address and length.
typedef struct AmbrSimFlashWrite {
    uint32_t IdLo;
    uint32_t IdHi;
    uint32_t Address;
    uint32_t Length;
    uint8_t Data[26];
} AmbrSimFlashWrite;
AMBREL_API int32_t AmbrSim_FlashWriteCount(void);
AMBREL_API int32_t AmbrSim_GetFlashWrite(int32_t index, AmbrSimFlashWrite* write);

#ifdef __cplusplus
}
#endif
