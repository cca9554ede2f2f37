// The library's exported functions and the simulator's control interface: each function
// records its call and forwards to the simulator.

#include "platform/torfex/Functions.h"
#include "platform/torfex/Simulator.h"
#include "platform/torfex/TorfexControl.h"
#include "platform/torfex/torfex_api.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

using vyk::torfex::Simulator;
namespace fn = vyk::torfex;

namespace {

// Implements the camera library's C interface on top of one shared simulator, plus the calls that
// set up and inspect that simulator. Each library function passes its function number, a camera
// index (-1 where none applies), its arguments as integers and a lambda with the real work to
// Simulator::call. The lambdas check pointers where needed and hand over to the simulator, which
// keeps settings, records and the last error. The control functions at the end skip that wrapper
// and reach the simulator or its call record directly. Library calls answer non-zero on success,
// while several control calls answer 0.
Simulator& sim() { return Simulator::instance(); }

// Turns an address into a number for the call record. What the pointer leads to is not read, so
// null is recorded as 0 and an output parameter shows up only as its address.
intptr_t arg(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }
// Records the 32-bit value behind a pointer instead of the address. Null gives 0, so in the record
// it looks the same as a pointer to a zero. Any other pointer must lead to at least four readable
// bytes.
intptr_t word(const void* pointer)
{
    std::uint32_t value = 0;
    if (pointer) {
        // memcpy reads the bytes without asking for an aligned address or a particular pointed-to
        // type, which matters because callers may pass a plain const void*.
        std::memcpy(&value, pointer, sizeof(value));
    }
    return static_cast<intptr_t>(value);
}
// Joins two halves into one 64-bit number. The high half is widened before the shift, since
// shifting a 32-bit value by 32 is undefined. Low 1 and high 2 give 0x200000001.
std::uint64_t id64(uint32_t low, uint32_t high) { return std::uint64_t{high} << 32 | low; }

// One row of a code-to-text table. The text points at a string literal, so nothing has to be freed
// and the pointer stays valid for the whole run.
struct CodeText {
    uint32_t code;
    const char* text;
};
// Searched from the front by lookup, so the rows need no order. When a row is added the array size
// must grow with it, or the initialiser does not compile. Codes not listed here are reported as
// "unknown error".
constexpr std::array<CodeText, 14> kErrorTexts = {{
    {TORFEX_OK, "no error"},
    {TORFEX_ERR_TIMEOUT, "time-out"},
    {TORFEX_ERR_BAD_PARAMETER, "bad parameter"},
    {TORFEX_ERR_BUFFER_TOO_SMALL, "buffer too small"},
    {TORFEX_ERR_DEVICE_GONE, "device removed"},
    {TORFEX_ERR_TRANSFER_STALLED, "transfer stalled"},
    {TORFEX_ERR_TRANSFER_OVERRUN, "transfer overrun"},
    {TORFEX_ERR_TRANSFER_CRC, "transfer checksum error"},
    {TORFEX_ERR_ABORTED, "aborted"},
    {TORFEX_ERR_NOT_SUPPORTED, "function not supported"},
    {TORFEX_ERR_BUSY, "camera busy"},
    {TORFEX_ERR_NO_CAMERA, "no such camera"},
    {TORFEX_ERR_CAMERA_IN_USE, "camera in use"},
    {TORFEX_ERR_NOT_INITIALISED, "camera not initialised"},
}};

// Keyed by the sensor code that the client passes to Sensortype2String. A code without a row is
// still answered with a text, "unknown sensor".
constexpr std::array<CodeText, 11> kSensorTexts = {{
    {0x0001, "TFX mono 1.4 MP"}, {0x0007, "TFX mono 5 MP"}, {0x4000, "TFX colour 1.4 MP"},
    {0x4001, "TFX colour 2 MP"}, {0x4007, "TFX colour 5 MP"}, {0x8001, "TFX mono 3 MP"},
    {0x8005, "TFX mono 6 MP"}, {0xC001, "TFX colour 3 MP"}, {0xC005, "TFX colour 6 MP"},
    {0xC008, "TFX colour 12 MP cooled"}, {0xC009, "TFX colour 9 MP cooled"},
}};

#ifndef TORFEX_LEAVE_OUT_PIXEL_TYPE_STRING
// The pixel types by their GigE Vision codes.
constexpr std::array<CodeText, 12> kPixelTypes = {{
    {0x01080001, "Mono8"}, {0x01080008, "BayerGR8"}, {0x01100003, "Mono10"}, {0x0110000C, "BayerGR10"},
    {0x01100005, "Mono12"}, {0x01100010, "BayerGR12"}, {0x01100011, "BayerRG12"}, {0x02180015, "BGR8Packed"},
    {0x02180021, "RGB8Planar"}, {0x02300022, "RGB10Planar"}, {0x02300023, "RGB12Planar"}, {0x82180001, "Mono8 DIB"},
}};
#endif

// Shared end of the text functions: copies the text and sets the call's outcome. The size counts
// the terminating zero, and a text that does not fit is cut and still counts as success. With size
// 8, "bad parameter" arrives as "bad par" and its terminator.
int32_t copyText(const char* text, char* out, uint32_t size)
{
    // Size 0 is refused as well as null, because there would be no room even for the terminator.
    if (!out || size == 0) {
        return sim().fail(TORFEX_ERR_BAD_PARAMETER);
    }
    // The text goes through "%s" rather than serving as the format itself, so a percent sign in a
    // table row would be copied as it stands.
    std::snprintf(out, size, "%s", text);
    return sim().succeed();
}

// Linear search that returns the first row with the code, or null when there is none. Callers
// choose what null means: a stand-by text for errors and sensors, a failure for pixel types. The
// template takes the table size from the argument, so tables of different lengths share it.
template <std::size_t N>
const char* lookup(const std::array<CodeText, N>& table, uint32_t code)
{
    for (const CodeText& row : table) {
        if (row.code == code) {
            return row.text;
        }
    }
    return nullptr;
}

// Reads a setting through the simulator's 64-bit getter and hands back the low 32 bits. The
// caller's variable is written only on success.
int32_t getValue32(int kind, uint32_t id, uint32_t* value, uint8_t camera)
{
    std::uint64_t v = 0;
    // The null test comes first and short-circuits, so the simulator is not asked when there is
    // nowhere to put the answer.
    if (!value || !sim().getValue(kind, id, &v, camera)) {
        // Only the null pointer is reported as a bad parameter here. When the simulator's getter
        // refuses, this returns plain 0 and sets no error code of its own over whatever the getter
        // left.
        return value ? 0 : sim().fail(TORFEX_ERR_BAD_PARAMETER);
    }
    *value = static_cast<uint32_t>(v);
    return 1;
}

}  // namespace

extern "C" {

uint32_t TorFEX_GetLastError(uint8_t camera)
{
    // The camera index goes into the call record only. lastError takes no index, so the answer is
    // not selected by camera here.
    return sim().call<uint32_t>(fn::fn_TorFEX_GetLastError, camera, {}, [] { return sim().lastError(); });
}

bool IsNoError(uint32_t code)
{
    // Accepts TORFEX_OK and every code with the warning bit set. 0x20000005 passes because of that
    // bit, while 0x57 does not.
    return sim().call<bool>(fn::fn_IsNoError, -1, {static_cast<intptr_t>(code)},
                            [code] { return code == TORFEX_OK || (code & TORFEX_WARNING_FLAG) != 0; });
}

int32_t TorFEX_GetErrorString(char* text, uint32_t size, uint32_t code)
{
    // An unlisted code is not a failure: the caller gets "unknown error" and a successful call.
    // Only a null or zero-sized buffer makes it fail.
    return sim().call<int32_t>(fn::fn_TorFEX_GetErrorString, -1, {arg(text), size, static_cast<intptr_t>(code)}, [&] {
        const char* known = lookup(kErrorTexts, code);
        return copyText(known ? known : "unknown error", text, size);
    });
}

int32_t TorFEX_UpdateDllCfg(uint32_t id, const void* value)
{
    // The record holds the first 32 bits of the configuration value, so a test can check what was
    // set. The simulator receives the pointer itself.
    return sim().call<int32_t>(fn::fn_TorFEX_UpdateDllCfg, -1, {static_cast<intptr_t>(id), word(value)},
                               [&] { return sim().updateDllCfg(id, value); });
}

int32_t TorFEX_GetDllVersion(char* text, uint32_t size, uint32_t* version)
{
    // Shares its implementation with TorFEX_GetDrvVersion. The last argument picks the subject:
    // false for the library, true for the driver.
    return sim().call<int32_t>(fn::fn_TorFEX_GetDllVersion, -1, {arg(text), size, arg(version)},
                               [&] { return sim().version(text, size, version, false); });
}

int32_t TorFEX_GetDrvVersion(char* text, uint32_t size, uint32_t* version)
{
    return sim().call<int32_t>(fn::fn_TorFEX_GetDrvVersion, -1, {arg(text), size, arg(version)},
                               [&] { return sim().version(text, size, version, true); });
}

int32_t TorFEX_SetDeviceNotifyMsg(void* window, uint32_t arrivalMessage, uint32_t removalMessage)
{
    return sim().call<int32_t>(fn::fn_TorFEX_SetDeviceNotifyMsg, -1, {arg(window), arrivalMessage, removalMessage},
                               [&] { return sim().setNotify(window, arrivalMessage, removalMessage); });
}

int32_t TorFEX_ClearDeviceNotifyMsg(void)
{
    return sim().call<int32_t>(fn::fn_TorFEX_ClearDeviceNotifyMsg, -1, {}, [] { return sim().clearNotify(); });
}

int32_t TorFEX_GetCameraList(TorFexCameraEntry* list, uint32_t* capacity)
{
    // Capacity is a pointer here, so the record shows its address. TorFEX_GetCameraListEx takes it
    // by value and the record shows the number.
    return sim().call<int32_t>(fn::fn_TorFEX_GetCameraList, -1, {arg(list), arg(capacity)},
                               [&] { return sim().cameraList(list, capacity); });
}

int32_t TorFEX_GetCameraListEx(TorFexCameraEntry* list, uint32_t capacity)
{
    return sim().call<int32_t>(fn::fn_TorFEX_GetCameraListEx, -1, {arg(list), capacity},
                               [&] { return sim().cameraListEx(list, capacity); });
}

int32_t TorFEX_InitCamera(int32_t camera, uint32_t options, uint32_t claim, uint32_t reserved1, uint32_t reserved2)
{
    // The index arrives as a full int32_t here. The record files the call under its low byte, so
    // 0x102 is filed under camera 2, but the first argument and the simulator keep the whole
    // value. The options, claim and reserved words are recorded and go no further.
    return sim().call<int32_t>(fn::fn_TorFEX_InitCamera, camera & 0xFF, {camera, options, claim, reserved1, reserved2},
                               [&] { return sim().initCamera(camera); });
}

int32_t TorFEX_FreeCamera(uint8_t camera)
{
    return sim().call<int32_t>(fn::fn_TorFEX_FreeCamera, camera, {}, [&] { return sim().freeCamera(camera); });
}

int32_t TorFEX_GetCameraVersion(void* record, uint8_t camera)
{
    return sim().call<int32_t>(fn::fn_TorFEX_GetCameraVersion, camera, {arg(record)},
                               [&] { return sim().versionRecord(record, camera); });
}

int32_t TorFEX_GetCameraStatus(void* record, uint8_t camera)
{
    return sim().call<int32_t>(fn::fn_TorFEX_GetCameraStatus, camera, {arg(record)},
                               [&] { return sim().statusRecord(record, camera); });
}

int32_t TorFEX_GetCameraCfg(void* record, uint8_t camera)
{
    return sim().call<int32_t>(fn::fn_TorFEX_GetCameraCfg, camera, {arg(record)},
                               [&] { return sim().configRecord(record, camera); });
}

int32_t TorFEX_SetCameraCfgValue32(uint32_t id, uint32_t value, uint8_t camera)
{
    // Stored under the kConfig32 kind, the same one TorFEX_GetCameraCfgValue32 reads, so a value
    // set here can be read back by the same id.
    return sim().call<int32_t>(fn::fn_TorFEX_SetCameraCfgValue32, camera, {id, value},
                               [&] { return sim().setValue(Simulator::kConfig32, id, value, camera); });
}

int32_t TorFEX_SetCameraCfgValue64(uint32_t id, uint32_t low, uint32_t high, uint8_t camera)
{
    // The halves are recorded separately, as the client passed them, and joined only for the
    // simulator.
    return sim().call<int32_t>(fn::fn_TorFEX_SetCameraCfgValue64, camera, {id, low, high},
                               [&] { return sim().setValue(Simulator::kConfig64, id, id64(low, high), camera); });
}

int32_t TorFEX_HeartBeatCfg(uint32_t id, uint32_t value, uint8_t camera)
{
    // Uses a kind of its own, kHeartBeat. Its reader is TorFEX_GetHeartBeatCfg, which must keep
    // using the same kind.
    return sim().call<int32_t>(fn::fn_TorFEX_HeartBeatCfg, camera, {static_cast<intptr_t>(id), value},
                               [&] { return sim().setValue(Simulator::kHeartBeat, id, value, camera); });
}

int32_t TorFEX_GetCameraFunctions(uint64_t* mask, uint8_t camera)
{
    return sim().call<int32_t>(fn::fn_TorFEX_GetCameraFunctions, camera, {arg(mask)},
                               [&] { return sim().functions(mask, camera); });
}

int32_t TorFEX_GetFunctionCaps(uint32_t idLow, uint32_t idHigh, void* buffer, uint32_t* size, uint8_t camera)
{
    return sim().call<int32_t>(fn::fn_TorFEX_GetFunctionCaps, camera, {idLow, idHigh, arg(buffer), arg(size)},
                               [&] { return sim().functionCaps(id64(idLow, idHigh), buffer, size, camera); });
}

int32_t TorFEX_GetFunction(uint32_t idLow, uint32_t idHigh, void* answer, uint32_t* answerSize, const void* parameter,
                           uint32_t parameterSize, void* bulk, uint32_t bulkSize, uint8_t camera)
{
    // The simulator takes the arguments in another order than this interface: the bulk buffer
    // comes before the parameter. Both are a pointer with a size, so a swapped pair could compile
    // unnoticed. The lambda captures by reference and is valid only until this function returns.
    return sim().call<int32_t>(
        fn::fn_TorFEX_GetFunction, camera,
        {idLow, idHigh, arg(answer), arg(answerSize), arg(parameter), parameterSize, arg(bulk), bulkSize},
        [&] {
            return sim().getRecord(Simulator::kFunction, id64(idLow, idHigh), answer, answerSize, camera, bulk, bulkSize,
                                   parameter, parameterSize);
        });
}

int32_t TorFEX_SetFunction(uint32_t idLow, uint32_t idHigh, const void* record, uint32_t recordSize, void* answer,
                           uint32_t answerSize, const void* bulk, uint32_t bulkSize, uint8_t camera)
{
    // The answer buffer and its size are recorded but not handed to setRecord, so this call writes
    // nothing into them.
    return sim().call<int32_t>(
        fn::fn_TorFEX_SetFunction, camera,
        {idLow, idHigh, arg(record), recordSize, arg(answer), answerSize, arg(bulk), bulkSize},
        [&] { return sim().setRecord(Simulator::kFunction, id64(idLow, idHigh), record, recordSize, camera, bulk, bulkSize); });
}

int32_t TorFEX_SetCaptureMode(uint32_t mode, uint32_t count, uint8_t camera, uint32_t reserved, int32_t* started)
{
    // The reserved word appears in the record before the started pointer, unlike in the parameter
    // list only in that the camera is left out, and it is not passed to the simulator.
    return sim().call<int32_t>(fn::fn_TorFEX_SetCaptureMode, camera, {mode, count, reserved, arg(started)},
                               [&] { return sim().setCaptureMode(mode, count, camera, started); });
}

int32_t TorFEX_GetCaptureMode(uint32_t* mode, uint32_t* count, uint8_t camera)
{
    return sim().call<int32_t>(fn::fn_TorFEX_GetCaptureMode, camera, {arg(mode), arg(count)},
                               [&] { return sim().captureMode(mode, count, camera); });
}

int32_t TorFEX_GetImage(void** buffer, void** header, uint32_t size, uint8_t camera, uint32_t timeoutMs,
                        uint32_t reserved)
{
    // Buffer and header are pointers to pointers, and the record holds those outer addresses.
    // TorFEX_ReleaseImage records the inner ones, so the two entries cannot be paired by comparing
    // arguments. The reserved word is recorded only.
    return sim().call<int32_t>(fn::fn_TorFEX_GetImage, camera, {arg(buffer), arg(header), size, timeoutMs, reserved},
                               [&] { return sim().getImage(buffer, header, size, camera, timeoutMs); });
}

int32_t TorFEX_ReleaseImage(void* buffer, void* header, uint8_t camera)
{
    // The simulator gets just the two pointers. The camera index serves the record and plays no
    // part in finding the buffer.
    return sim().call<int32_t>(fn::fn_TorFEX_ReleaseImage, camera, {arg(buffer), arg(header)},
                               [&] { return sim().releaseImage(buffer, header); });
}

int32_t TorFEX_AbortGetImage(uint8_t camera)
{
    return sim().call<int32_t>(fn::fn_TorFEX_AbortGetImage, camera, {}, [&] { return sim().abortGetImage(camera); });
}

int32_t TorFEX_GetStandardResCaps(uint32_t* mask, uint8_t camera)
{
    return sim().call<int32_t>(fn::fn_TorFEX_GetStandardResCaps, camera, {arg(mask)},
                               [&] { return sim().standardResCaps(mask, camera); });
}

int32_t TorFEX_SetStandardRes(uint32_t resolution, uint8_t camera)
{
    return sim().call<int32_t>(fn::fn_TorFEX_SetStandardRes, camera, {resolution},
                               [&] { return sim().setStandardRes(resolution, camera); });
}

int32_t GetStandardResSize(uint32_t resolution, uint32_t* width, uint32_t* height)
{
    // Needs no camera, since the size comes from the resolution number alone.
    return sim().call<int32_t>(fn::fn_GetStandardResSize, -1, {resolution, arg(width), arg(height)}, [&] {
        uint32_t w = 0;
        uint32_t h = 0;
        // The size is first worked out in locals, so on a null pointer or an unknown resolution
        // neither of the caller's variables has been touched.
        if (!width || !height || !vyk::torfex::standardResolutionSize(resolution, w, h)) {
            return sim().fail(TORFEX_ERR_BAD_PARAMETER);
        }
        *width = w;
        *height = h;
        return sim().succeed();
    });
}

int32_t TorFEX_GetCameraResolutionInfo(void* record, uint32_t size, uint8_t camera)
{
    return sim().call<int32_t>(fn::fn_TorFEX_GetCameraResolutionInfo, camera, {arg(record), size},
                               [&] { return sim().resolutionInfo(record, size, camera); });
}

uint32_t GetSkipBinValue(uint32_t word, uint32_t mask, uint32_t shift)
{
    // Cuts a bit field out of a word: 0x0340 with mask 0x0F00 and shift 8 gives 3. A shift of 32
    // or more answers 0, because shifting a 32-bit value that far is undefined in C++.
    return sim().call<uint32_t>(fn::fn_GetSkipBinValue, -1, {word, mask, shift},
                                [&] { return shift < 32 ? (word & mask) >> shift : 0u; });
}

int32_t TorFEX_SetBayerMode(uint32_t mode, uint8_t camera)
{
    // The mode is kept as configuration value 0x42, so TorFEX_SetCameraCfgValue32 with that id
    // writes the same setting and TorFEX_GetCameraCfgValue32 reads it.
    return sim().call<int32_t>(fn::fn_TorFEX_SetBayerMode, camera, {mode},
                               [&] { return sim().setValue(Simulator::kConfig32, 0x42, mode, camera); });
}

int32_t TorFEX_SetExposureTime(uint32_t* microseconds, uint8_t camera)
{
    // The value is read for the record before the simulator runs. The pointer is not const, so the
    // record holds the time that was asked for even if the variable changes during the call.
    return sim().call<int32_t>(fn::fn_TorFEX_SetExposureTime, camera, {word(microseconds)},
                               [&] { return sim().setExposure(microseconds, camera); });
}

int32_t TorFEX_GetExposureTime(uint32_t* microseconds, uint8_t camera)
{
    return sim().call<int32_t>(fn::fn_TorFEX_GetExposureTime, camera, {arg(microseconds)},
                               [&] { return sim().exposure(microseconds, camera); });
}

int32_t Sensortype2String(uint32_t sensorCode, char* text, uint32_t size)
{
    // Copies the text for a known code and "unknown sensor" for others, with success in both
    // cases.
    return sim().call<int32_t>(fn::fn_Sensortype2String, -1, {sensorCode, arg(text), size}, [&] {
        const char* known = lookup(kSensorTexts, sensorCode);
        return copyText(known ? known : "unknown sensor", text, size);
    });
}

#ifndef TORFEX_LEAVE_OUT_PIXEL_TYPE_STRING
// Left out together with its table when TORFEX_LEAVE_OUT_PIXEL_TYPE_STRING is defined, so the two
// conditions have to stay alike.
int32_t GetPixelTypeString(uint32_t pixelType, char* text, uint32_t size)
{
    return sim().call<int32_t>(fn::fn_GetPixelTypeString, -1, {pixelType, arg(text), size}, [&] {
        const char* known = lookup(kPixelTypes, pixelType);
        // Unlike the error and sensor texts, an unknown pixel type is a bad parameter, and the
        // caller's buffer stays as it was.
        return known ? copyText(known, text, size) : sim().fail(TORFEX_ERR_BAD_PARAMETER);
    });
}
#endif

// The feature records: each is kept per camera under its own number, as the client set it.
#define TORFEX_DEFINE_FEATURE(name)                                                                            \
    int32_t TorFEX_Get##name(void* record, uint32_t size, uint8_t camera)                                      \
    {                                                                                                          \
        return sim().call<int32_t>(fn::fn_TorFEX_Get##name, camera, {arg(record), size}, [&] {                \
            uint32_t length = size;                                                                            \
            return sim().getRecord(Simulator::kFeature, fn::fn_TorFEX_Get##name, record, &length, camera);     \
        });                                                                                                    \
    }                                                                                                          \
    int32_t TorFEX_Set##name(const void* record, uint32_t size, uint8_t camera)                                \
    {                                                                                                          \
        return sim().call<int32_t>(fn::fn_TorFEX_Set##name, camera, {arg(record), size}, [&] {                \
            return sim().setRecord(Simulator::kFeature, fn::fn_TorFEX_Get##name, record, size, camera);        \
        });                                                                                                    \
    }
// Expands to a getter and a setter for each of the 18 listed features. Each call is recorded under
// its own function number, but both use the getter's number as the storage key. If the setter used
// its own, the getter would not find what was set. The getter passes a local copy of the size
// because getRecord wants a pointer, and a length written there is dropped.
TORFEX_FEATURE_CALLS(TORFEX_DEFINE_FEATURE)
#undef TORFEX_DEFINE_FEATURE

int32_t TorFEX_GetMeasuredValue(uint32_t which, void* record, uint32_t size, uint8_t camera)
{
    // Measured values share the kFeature kind with the feature records. Adding 0x100 keeps them
    // apart from keys below that number: a `which` of 3 is looked up as 0x103.
    return sim().call<int32_t>(fn::fn_TorFEX_GetMeasuredValue, camera, {which, arg(record), size}, [&] {
        uint32_t length = size;
        return sim().getRecord(Simulator::kFeature, 0x100u + which, record, &length, camera);
    });
}

int32_t TorFEX_GetCameraCfgValue32(uint32_t id, uint32_t* value, uint8_t camera)
{
    return sim().call<int32_t>(fn::fn_TorFEX_GetCameraCfgValue32, camera, {id, arg(value)},
                               [&] { return getValue32(Simulator::kConfig32, id, value, camera); });
}

int32_t TorFEX_GetCameraCfgValue64(uint32_t id, uint32_t* low, uint32_t* high, uint8_t camera)
{
    // Reads the value once and splits it, the reverse of id64: 0x200000001 becomes low 1 and high
    // 2.
    return sim().call<int32_t>(fn::fn_TorFEX_GetCameraCfgValue64, camera, {id, arg(low), arg(high)}, [&] {
        std::uint64_t v = 0;
        // Both pointers are needed, and they are checked before the read so that half a value is
        // never delivered.
        if (!low || !high) {
            return sim().fail(TORFEX_ERR_BAD_PARAMETER);
        }
        // As in getValue32, a refusal by the simulator is passed on as 0 without setting another
        // error code, and both outputs stay unchanged.
        if (!sim().getValue(Simulator::kConfig64, id, &v, camera)) {
            return 0;
        }
        *low = static_cast<uint32_t>(v);
        *high = static_cast<uint32_t>(v >> 32);
        return 1;
    });
}

int32_t TorFEX_GetHeartBeatCfg(uint32_t id, uint32_t* value, uint8_t camera)
{
    return sim().call<int32_t>(fn::fn_TorFEX_GetHeartBeatCfg, camera, {static_cast<intptr_t>(id), arg(value)},
                               [&] { return getValue32(Simulator::kHeartBeat, id, value, camera); });
}

// ---- Control interface ---------------------------------------------------------------------

void torfexsim_Reset(void) { sim().reset(); }

// 0 stands for "no function" and is the answer to a null name. torfexsim_CountCalls relies on the
// same meaning.
int32_t torfexsim_FunctionNumber(const char* name) { return name ? fn::functionByName(name) : 0; }

const char* torfexsim_FunctionName(int32_t number) { return fn::functionName(number); }

int32_t torfexsim_SetFault(const char* function, int32_t nth, uint32_t lastError)
{
    // Answers 0 when the fault was accepted and 1 when the name is null or the record refuses it,
    // the opposite sense to the library calls.
    return function && sim().record().script(fn::functionByName(function), nth, lastError) ? 0 : 1;
}

// Drops the scripted faults only. The recorded calls are cleared separately by
// torfexsim_ClearCalls.
void torfexsim_ClearFaults(void) { sim().record().clearScripts(); }

void torfexsim_SetListShortfall(uint32_t missing) { sim().setShortfall(missing); }

int32_t torfexsim_CallCount(void) { return sim().record().count(); }

int32_t torfexsim_GetCall(int32_t index, TorFexSimCall* call)
{
    // Yields something empty when the record has no call for this index. That case and a null
    // target both answer 1. Otherwise the entry is copied out, so the caller holds its own copy.
    const auto entry = sim().record().call(index);
    if (!entry || !call) {
        return 1;
    }
    *call = *entry;
    return 0;
}

int32_t torfexsim_CountCalls(const char* function)
{
    // A null name and an unmatched one both end as 0 here and count as no calls. A misspelt name
    // therefore looks the same as a function that was not called.
    const int number = function ? fn::functionByName(function) : 0;
    return number ? sim().record().count(number) : 0;
}

void torfexsim_ClearCalls(void) { sim().record().clearCalls(); }

// The limit is raised to at least 1 before the cast. A negative number would otherwise turn into a
// huge size_t: both 0 and -5 become 1.
void torfexsim_SetCallLogCapacity(int32_t calls) { sim().record().setCapacity(static_cast<std::size_t>(std::max(calls, 1))); }

// A null description answers -1 without reaching the simulator.
int32_t torfexsim_AddCamera(const TorFexSimCamera* camera) { return camera ? sim().addCamera(*camera) : -1; }

// Takes the camera's unit id and not the index that the per-camera library calls use.
int32_t torfexsim_UnplugCamera(uint32_t unitId) { return sim().unplugCamera(unitId); }

// Answers 0 once the simulator reports idle and 1 if it does not, so the result must not be read
// as a truth value. torfexsim_IsInitialised next to it does answer 1 for yes.
int32_t torfexsim_WaitIdle(int32_t timeoutMs) { return sim().waitIdle(timeoutMs) ? 0 : 1; }

int32_t torfexsim_IsInitialised(uint8_t camera) { return sim().isInitialised(camera) ? 1 : 0; }

int32_t torfexsim_LentCount(void) { return sim().lentCount(); }

int32_t torfexsim_BadReleases(void) { return sim().badReleases(); }

void torfexsim_SpoilNextFrame(uint8_t camera, int32_t what) { sim().spoilNextFrame(camera, what); }
// Any non-zero value counts as true, since a C caller passes an int32_t where the simulator takes
// a condition.
void torfexsim_SetStillScene(uint8_t camera, int32_t still) { sim().setStillScene(camera, still != 0); }
void torfexsim_SetFunctions(uint8_t camera, uint64_t mask) { sim().setFunctions(camera, mask); }
// The id is one 64-bit number here, while TorFEX_GetFunctionCaps takes it in halves. Id
// 0x200000001 is asked for there with low 1 and high 2.
void torfexsim_SetCapability(uint8_t camera, uint64_t id, const void* record, uint32_t size)
{
    sim().setCapability(camera, id, record, size);
}
void torfexsim_SetAnswer(uint8_t camera, uint64_t id, const void* record, uint32_t size)
{
    sim().setAnswer(camera, id, record, size);
}

void torfexsim_ScriptFrameLevels(uint8_t camera, const uint16_t* levels, uint32_t count)
{
    sim().scriptFrameLevels(camera, levels, count);
}

void torfexsim_Trigger(uint8_t camera) { sim().trigger(camera); }

}  // extern "C"
