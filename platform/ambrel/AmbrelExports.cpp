// The library's exported functions: each records its call and forwards to the simulator.
// Functions whose simulation is not there yet answer as a missing library would.

#include "platform/ambrel/Ambrel.h"
#include "platform/ambrel/AmbrelControl.h"
#include "platform/ambrel/Simulator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

using vyk::ambrel::cameraId;
using vyk::ambrel::Simulator;

namespace {

Simulator& sim() { return Simulator::instance(); }

intptr_t arg(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }
template <class F>
intptr_t fn(F function)
{
    return reinterpret_cast<intptr_t>(function);
}

// A function the simulator does not model yet: recorded, answering its default.
int32_t unmodelled(int function, uint32_t idLo, uint32_t idHi, std::initializer_list<intptr_t> args,
                   int32_t fallback = AMBR_FAILED)
{
    return sim().call(function, idLo, idHi, args, fallback, [fallback] { return fallback; });
}

}  // namespace

extern "C" {

int32_t Ambr_Init(AmbrEventCallback callback, intptr_t user)
{
    return sim().call(AMBR_FN_INIT, 0, 0, {fn(callback), user}, int32_t{AMBR_FAILED},
                      [&] { return sim().init(callback, user); });
}

int32_t Ambr_Exit(void)
{
    return sim().call(AMBR_FN_EXIT, 0, 0, {}, int32_t{AMBR_FAILED}, [] { return sim().exit(); });
}

int32_t Ambr_CanHandle(uint32_t idLo, uint32_t idHi) { return unmodelled(AMBR_FN_CAN_HANDLE, idLo, idHi, {}); }

int32_t Ambr_GetVersion(int32_t selector, AmbrVersion* version)
{
    return sim().call(AMBR_FN_GET_VERSION, 0, 0, {selector, arg(version)}, int32_t{AMBR_FAILED},
                      [&] { return sim().getVersion(selector, version); });
}

int32_t Ambr_FindCameras(uint32_t maskLo, uint32_t maskHi, int32_t* count, uint64_t* ids)
{
    return sim().call(AMBR_FN_FIND_CAMERAS, 0, 0, {maskLo, maskHi, arg(count), arg(ids)}, int32_t{AMBR_FAILED},
                      [&] { return sim().findCameras(maskLo, maskHi, count, ids); });
}

int32_t Ambr_ConnectCamera(uint32_t idLo, uint32_t idHi, AmbrConnectionCallback callback, intptr_t user)
{
    return sim().call(AMBR_FN_CONNECT_CAMERA, idLo, idHi, {fn(callback), user}, int32_t{AMBR_FAILED},
                      [&] { return sim().connectCamera(cameraId(idLo, idHi), callback, user); });
}

int32_t Ambr_ConnectLoader(uint32_t idLo, uint32_t idHi)
{
    return sim().call(AMBR_FN_CONNECT_LOADER, idLo, idHi, {}, int32_t{AMBR_FAILED},
                      [&] { return sim().connectLoader(cameraId(idLo, idHi)); });
}

int32_t Ambr_GetCameraVersion(uint32_t idLo, uint32_t idHi, AmbrVersion* version)
{
    return unmodelled(AMBR_FN_GET_CAMERA_VERSION, idLo, idHi, {arg(version)});
}

int32_t Ambr_Get1394DriverVersion(uint32_t idLo, uint32_t idHi, AmbrVersion* version)
{
    return sim().call(AMBR_FN_GET_1394_DRIVER_VERSION, idLo, idHi, {arg(version)}, int32_t{AMBR_FAILED},
                      [&] { return sim().busDriverVersion(cameraId(idLo, idHi), version); });
}

int32_t Ambr_DisconnectCamera(uint32_t idLo, uint32_t idHi)
{
    return sim().call(AMBR_FN_DISCONNECT_CAMERA, idLo, idHi, {}, int32_t{AMBR_FAILED},
                      [&] { return sim().disconnectCamera(cameraId(idLo, idHi)); });
}

int32_t Ambr_GetFPGAStatus(uint32_t idLo, uint32_t idHi, int32_t* status)
{
    return sim().call(AMBR_FN_GET_FPGA_STATUS, idLo, idHi, {arg(status)}, int32_t{AMBR_FAILED},
                      [&] { return sim().fpgaStatus(cameraId(idLo, idHi), status); });
}

int32_t Ambr_GetFPGALoadCapabilities(uint32_t idLo, uint32_t idHi, int32_t* capabilities)
{
    return unmodelled(AMBR_FN_GET_FPGA_LOAD_CAPABILITIES, idLo, idHi, {arg(capabilities)});
}

int32_t Ambr_OperateCommand(uint32_t idLo, uint32_t idHi, void* commandBlock)
{
    return sim().call(AMBR_FN_OPERATE_COMMAND, idLo, idHi, {arg(commandBlock)}, int32_t{AMBR_FAILED}, [&] {
        return sim().operateCommand(cameraId(idLo, idHi), static_cast<AmbrCommandBlock*>(commandBlock));
    });
}

int32_t Ambr_SendCommands(uint32_t idLo, uint32_t idHi, int32_t a, int32_t b, AmbrCompletionCallback callback,
                          intptr_t user)
{
    return sim().call(AMBR_FN_SEND_COMMANDS, idLo, idHi, {a, b, fn(callback), user}, int32_t{AMBR_FAILED},
                      [&] { return sim().sendCommands(cameraId(idLo, idHi), a, callback, user); });
}

int32_t Ambr_WriteDataToCamera(uint32_t idLo, uint32_t idHi, uint32_t size, void* buffer, int32_t area,
                               int32_t subArea, uint64_t* position, int32_t timeoutMs)
{
    return sim().call(AMBR_FN_WRITE_DATA_TO_CAMERA, idLo, idHi, {intptr_t(size), arg(buffer), area, subArea},
                      int32_t{AMBR_FAILED}, [&] {
                          return sim().transfer(true, cameraId(idLo, idHi), size, buffer, area, subArea, position,
                                                timeoutMs);
                      });
}

int32_t Ambr_ReadDataFromCamera(uint32_t idLo, uint32_t idHi, uint32_t size, void* buffer, int32_t area,
                                int32_t subArea, uint64_t* position, int32_t timeoutMs)
{
    return sim().call(AMBR_FN_READ_DATA_FROM_CAMERA, idLo, idHi, {intptr_t(size), arg(buffer), area, subArea},
                      int32_t{AMBR_FAILED}, [&] {
                          return sim().transfer(false, cameraId(idLo, idHi), size, buffer, area, subArea, position,
                                                timeoutMs);
                      });
}

int32_t Ambr_ConfigureFrameInterim(uint32_t idLo, uint32_t idHi, AmbrFeatureList* features)
{
    return unmodelled(AMBR_FN_CONFIGURE_FRAME_INTERIM, idLo, idHi, {arg(features)});
}

int32_t Ambr_ConfigureFrame(uint32_t idLo, uint32_t idHi, AmbrFeatureList* features)
{
    return unmodelled(AMBR_FN_CONFIGURE_FRAME, idLo, idHi, {arg(features)});
}

int32_t Ambr_ConfigureFrameEx(uint32_t idLo, uint32_t idHi, AmbrFeatureList* features, int32_t mode)
{
    return sim().call(AMBR_FN_CONFIGURE_FRAME_EX, idLo, idHi, {arg(features), mode}, int32_t{AMBR_FAILED},
                      [&] { return sim().configureFrame(cameraId(idLo, idHi), features, mode); });
}

int32_t Ambr_QueryFrame(uint32_t idLo, uint32_t idHi, AmbrFeatureList* features)
{
    return sim().call(AMBR_FN_QUERY_FRAME, idLo, idHi, {arg(features)}, int32_t{AMBR_FAILED},
                      [&] { return sim().queryFrame(cameraId(idLo, idHi), features); });
}

int32_t Ambr_OpenFrameTransfer(uint32_t idLo, uint32_t idHi, AmbrFrameTransferRequest* request)
{
    return sim().call(AMBR_FN_OPEN_FRAME_TRANSFER, idLo, idHi, {arg(request)}, int32_t{AMBR_FAILED},
                      [&] { return sim().openFrameTransfer(cameraId(idLo, idHi), request); });
}

int32_t Ambr_CloseFrameTransfer(uint32_t idLo, uint32_t idHi)
{
    return sim().call(AMBR_FN_CLOSE_FRAME_TRANSFER, idLo, idHi, {}, int32_t{AMBR_FAILED},
                      [&] { return sim().closeFrameTransfer(cameraId(idLo, idHi)); });
}

int32_t Ambr_StartAcquisition(uint32_t idLo, uint32_t idHi, AmbrAcquisition* acquisition)
{
    return sim().call(AMBR_FN_START_ACQUISITION, idLo, idHi, {arg(acquisition)}, int32_t{AMBR_FAILED},
                      [&] { return sim().startAcquisition(cameraId(idLo, idHi), acquisition); });
}

int32_t Ambr_AbortAcquisition(uint32_t idLo, uint32_t idHi)
{
    return sim().call(AMBR_FN_ABORT_ACQUISITION, idLo, idHi, {}, int32_t{AMBR_FAILED},
                      [&] { return sim().abortAcquisition(cameraId(idLo, idHi)); });
}

int32_t Ambr_InternConfig(uint32_t idLo, uint32_t idHi, int32_t key, int32_t value)
{
    return sim().call(AMBR_FN_INTERN_CONFIG, idLo, idHi, {key, value}, int32_t{AMBR_FAILED},
                      [&] { return sim().internConfig(cameraId(idLo, idHi), key, value); });
}

int32_t Ambr_GetFrameTransferMode(uint32_t idLo, uint32_t idHi)
{
    return sim().call(AMBR_FN_GET_FRAME_TRANSFER_MODE, idLo, idHi, {}, int32_t{0},
                      [&] { return sim().frameTransferMode(cameraId(idLo, idHi)); });
}

void* Ambr_Alloc_FRAME_FEATURES(int32_t count)
{
    return sim().call(AMBR_FN_ALLOC_FRAME_FEATURES, 0, 0, {count}, static_cast<void*>(nullptr),
                      [] { return static_cast<void*>(nullptr); });
}

void* Ambr_Alloc_FRAME_SEQUENCE(int32_t count)
{
    return sim().call(AMBR_FN_ALLOC_FRAME_SEQUENCE, 0, 0, {count}, static_cast<void*>(nullptr),
                      [] { return static_cast<void*>(nullptr); });
}

void* Ambr_Alloc_ACQPARA(int32_t count)
{
    return sim().call(AMBR_FN_ALLOC_ACQPARA, 0, 0, {count}, static_cast<void*>(nullptr),
                      [] { return static_cast<void*>(nullptr); });
}

void Ambr_Free(void* block)
{
    // Nothing is handed out by the allocation functions yet, so there is nothing to free.
    sim().call(AMBR_FN_FREE, 0, 0, {arg(block)}, 0, [] { return 0; });
}

int32_t Ambr_UnRegisterGenCB(uint32_t idLo, uint32_t idHi)
{
    return unmodelled(AMBR_FN_UNREGISTER_GEN_CB, idLo, idHi, {});
}

// Control interface.

void AmbrSim_Reset(void) { sim().reset(); }

void AmbrSim_SetMode(int32_t mode) { sim().setMode(mode == AMBR_SIM_MODE_NULL ? AMBR_SIM_MODE_NULL : AMBR_SIM_MODE_SIMULATOR); }

int32_t AmbrSim_AddCamera(uint32_t idLo, uint32_t idHi, int32_t colour)
{
    return sim().addCamera(cameraId(idLo, idHi), colour != 0);
}

int32_t AmbrSim_UnplugCamera(uint32_t idLo, uint32_t idHi) { return sim().unplugCamera(cameraId(idLo, idHi)); }

int32_t AmbrSim_FireEvent(int32_t type, int32_t a, int32_t b, uint32_t idLo, uint32_t idHi)
{
    return sim().fireEvent(type, a, b, cameraId(idLo, idHi));
}

int32_t AmbrSim_WaitIdle(int32_t timeoutMs) { return sim().waitIdle(timeoutMs) ? 0 : 1; }

int32_t AmbrSim_SetResult(int32_t function, int32_t nth, int32_t result)
{
    return sim().record().script(function, nth, result) ? 0 : 1;
}

void AmbrSim_ClearResults(void) { sim().record().clearScripts(); }

int32_t AmbrSim_CallCount(void) { return sim().record().count(); }

int32_t AmbrSim_GetCall(int32_t index, AmbrSimCall* call)
{
    if (!call) {
        return 1;
    }
    auto entry = sim().record().call(index);
    if (!entry) {
        return 1;
    }
    *call = *entry;
    return 0;
}

void AmbrSim_ClearCalls(void) { sim().clearLogs(); }

void AmbrSim_SetLogCapacity(int32_t entries) { sim().setLogCapacity(static_cast<std::size_t>(std::max(entries, 1))); }

int32_t AmbrSim_IsConnected(uint32_t idLo, uint32_t idHi) { return sim().isConnected(cameraId(idLo, idHi)) ? 1 : 0; }

}  // extern "C"

namespace {

using vyk::ambrel::SimCamera;

template <class Change>
int32_t changeCamera(uint32_t idLo, uint32_t idHi, Change&& change)
{
    return sim().changeCamera(cameraId(idLo, idHi), std::forward<Change>(change)) ? 0 : AMBR_NO_CAMERA;
}

}  // namespace

extern "C" {

int32_t AmbrSim_SetFpgaStatus(uint32_t idLo, uint32_t idHi, int32_t status, uint32_t bytes)
{
    return changeCamera(idLo, idHi, [&](SimCamera& camera) {
        camera.fpgaStatus = status;
        camera.fpgaBytes = bytes;
    });
}

int32_t AmbrSim_SetMemory(uint32_t idLo, uint32_t idHi, int32_t area, int32_t subArea, const void* data, uint32_t size)
{
    if (size > 0 && !data) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    return changeCamera(idLo, idHi, [&](SimCamera& camera) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        camera.memory[{area, subArea}].assign(bytes, bytes + size);
    });
}

int32_t AmbrSim_GetMemory(uint32_t idLo, uint32_t idHi, int32_t area, int32_t subArea, void* data, uint32_t capacity,
                          uint32_t* size)
{
    if ((capacity > 0 && !data) || !size) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    return changeCamera(idLo, idHi, [&](SimCamera& camera) {
        const std::vector<uint8_t>& bytes = camera.memory[{area, subArea}];
        *size = static_cast<uint32_t>(bytes.size());
        if (!bytes.empty() && capacity > 0) {
            std::memcpy(data, bytes.data(), std::min<std::size_t>(capacity, bytes.size()));
        }
    });
}

int32_t AmbrSim_SetLoader(uint32_t idLo, uint32_t idHi, const AmbrSimLoader* loader)
{
    if (!loader) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    return changeCamera(idLo, idHi, [&](SimCamera& camera) { camera.bootLoader.configure(*loader); });
}

int32_t AmbrSim_GetLoader(uint32_t idLo, uint32_t idHi, AmbrSimLoader* loader)
{
    if (!loader) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    return changeCamera(idLo, idHi, [&](SimCamera& camera) { *loader = camera.bootLoader.config(); });
}

int32_t AmbrSim_SetCommandFault(uint32_t idLo, uint32_t idHi, int32_t code, int32_t kind, int32_t value)
{
    return changeCamera(idLo, idHi, [&](SimCamera& camera) { camera.bootLoader.setFault(code, kind, value); });
}

int32_t AmbrSim_SetRegisters(uint32_t idLo, uint32_t idHi, const AmbrSimRegisters* registers)
{
    if (!registers) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    return changeCamera(idLo, idHi, [&](SimCamera& camera) { camera.registers.setState(*registers); });
}

int32_t AmbrSim_GetRegisters(uint32_t idLo, uint32_t idHi, AmbrSimRegisters* registers)
{
    if (!registers) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    return changeCamera(idLo, idHi, [&](SimCamera& camera) { *registers = camera.registers.state(); });
}

int32_t AmbrSim_SetReply(uint32_t idLo, uint32_t idHi, int32_t code, int32_t selector, const void* reply, int32_t size)
{
    if (size < 0 || size > AMBR_REPLY_BYTES) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    return changeCamera(idLo, idHi, [&](SimCamera& camera) {
        if (!reply) {
            camera.replies.erase({code, selector});
            return;
        }
        const auto* bytes = static_cast<const uint8_t*>(reply);
        camera.replies[{code, selector}].assign(bytes, bytes + size);
    });
}

int32_t AmbrSim_SetFeatures(uint32_t idLo, uint32_t idHi, int32_t count, const AmbrSimFeature* features)
{
    if (count < 0 || (count > 0 && !features)) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    return changeCamera(idLo, idHi, [&](SimCamera& camera) {
        std::vector<vyk::ambrel::SimFeature> table;
        for (int32_t i = 0; i < count; ++i) {
            const AmbrSimFeature& f = features[i];
            table.push_back({f.Id, f.Minimum, f.Maximum, f.Mask, f.Value});
        }
        camera.setFeatures(std::move(table));
    });
}

int32_t AmbrSim_SetConfigWords(uint32_t idLo, uint32_t idHi, int32_t count, const int32_t* words)
{
    if (count < 0 || (count > 0 && !words)) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    return changeCamera(idLo, idHi, [&](SimCamera& camera) { camera.configWords.assign(words, words + count); });
}

int32_t AmbrSim_GetFeatureValue(uint32_t idLo, uint32_t idHi, int32_t set, int32_t id, int32_t* value)
{
    if (!value || set < 0 || set >= SimCamera::kFeatureSets) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    int32_t result = AMBR_ILLEGAL_PARAMETER;
    const int32_t found = changeCamera(idLo, idHi, [&](SimCamera& camera) {
        for (std::size_t i = 0; i < camera.features.size(); ++i) {
            if (camera.features[i].id == id) {
                *value = camera.sets[static_cast<std::size_t>(set)][i];
                result = AMBR_OK;
            }
        }
    });
    return found != 0 ? found : result;
}

int32_t AmbrSim_SetFrameTransferMode(uint32_t idLo, uint32_t idHi, int32_t mode)
{
    return changeCamera(idLo, idHi, [&](SimCamera& camera) { camera.transferMode = mode < 0 ? -1 : mode; });
}

int32_t AmbrSim_SetFrameSize(uint32_t idLo, uint32_t idHi, uint32_t bytes)
{
    return changeCamera(idLo, idHi, [&](SimCamera& camera) { camera.frameBytes = bytes; });
}

int32_t AmbrSim_SetStartHold(uint32_t idLo, uint32_t idHi, int32_t milliseconds)
{
    return changeCamera(idLo, idHi, [&](SimCamera& camera) { camera.startHoldMs = std::max(0, milliseconds); });
}

int32_t AmbrSim_GetAcquisition(uint32_t idLo, uint32_t idHi, AmbrAcquisition* acquisition, int32_t* running)
{
    if (!acquisition || !running) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    int32_t result = AMBR_FAILED;
    const int32_t found = changeCamera(idLo, idHi, [&](SimCamera& camera) {
        if (camera.started) {
            *acquisition = camera.acquisition;
            *running = camera.acquiring ? 1 : 0;
            result = AMBR_OK;
        }
    });
    return found != 0 ? found : result;
}

int32_t AmbrSim_SetFrameStatuses(uint32_t idLo, uint32_t idHi, const int32_t* statuses, int32_t count)
{
    if (count < 0 || (count > 0 && !statuses)) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    return changeCamera(idLo, idHi, [&](SimCamera& camera) {
        camera.frames.statuses = count == 0 ? vyk::ambrel::FrameScript{}.statuses
                                            : std::vector<int32_t>(statuses, statuses + count);
    });
}

int32_t AmbrSim_SetFramePace(uint32_t idLo, uint32_t idHi, int32_t milliseconds)
{
    return changeCamera(idLo, idHi, [&](SimCamera& camera) { camera.frames.paceMs = std::max(0, milliseconds); });
}

int32_t AmbrSim_SetStillScene(uint32_t idLo, uint32_t idHi, int32_t still)
{
    return changeCamera(idLo, idHi, [&](SimCamera& camera) { camera.stillScene = still != 0; });
}

int32_t AmbrSim_SetFrameCount(uint32_t idLo, uint32_t idHi, int32_t count)
{
    return changeCamera(idLo, idHi, [&](SimCamera& camera) { camera.frames.frameCount = count; });
}

int32_t AmbrSim_SetFramesPerRequest(uint32_t idLo, uint32_t idHi, int32_t on)
{
    return changeCamera(idLo, idHi, [&](SimCamera& camera) { camera.frames.perRequest = on != 0; });
}

int32_t AmbrSim_RequestFrame(uint32_t idLo, uint32_t idHi)
{
    return sim().requestFrame(cameraId(idLo, idHi)) ? 0 : AMBR_NO_CAMERA;
}

int32_t AmbrSim_SetFrameContent(uint32_t idLo, uint32_t idHi, const void* data, uint32_t size)
{
    if (size > 0 && !data) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    return changeCamera(idLo, idHi, [&](SimCamera& camera) {
        camera.frames.contents.clear();
        if (size > 0) {
            camera.frames.contents.emplace_back(bytes, bytes + size);
        }
    });
}

int32_t AmbrSim_AddFrameContent(uint32_t idLo, uint32_t idHi, const void* data, uint32_t size)
{
    if (size > 0 && !data) {
        return AMBR_ILLEGAL_PARAMETER;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    return changeCamera(idLo, idHi,
                        [&](SimCamera& camera) { camera.frames.contents.emplace_back(bytes, bytes + size); });
}

int32_t AmbrSim_WaitFrames(uint32_t idLo, uint32_t idHi, int32_t count, int32_t timeoutMs)
{
    const std::shared_ptr<vyk::ambrel::FrameSource> source = sim().frameSource(cameraId(idLo, idHi));
    return source && source->waitFrames(count, timeoutMs) ? 0 : 1;
}

int32_t AmbrSim_FramesReported(uint32_t idLo, uint32_t idHi)
{
    const std::shared_ptr<vyk::ambrel::FrameSource> source = sim().frameSource(cameraId(idLo, idHi));
    return source ? source->framesReported() : -1;
}

int32_t AmbrSim_FireConnectionEvent(uint32_t idLo, uint32_t idHi, int32_t event, int32_t word)
{
    return sim().fireConnectionEvent(cameraId(idLo, idHi), event, word);
}

int32_t AmbrSim_LastConnectionResult(void) { return sim().lastConnectionResult(); }

int32_t AmbrSim_TransferCount(void) { return sim().transfers.count(); }
int32_t AmbrSim_GetTransfer(int32_t index, AmbrSimTransfer* transfer) { return sim().transfers.get(index, transfer) ? 0 : 1; }
int32_t AmbrSim_CommandCount(void) { return sim().commands.count(); }
int32_t AmbrSim_GetCommand(int32_t index, AmbrSimCommand* command) { return sim().commands.get(index, command) ? 0 : 1; }
int32_t AmbrSim_FramePieceCount(void) { return sim().framePieces.count(); }
int32_t AmbrSim_FlashWriteCount(void) { return sim().flashWrites.count(); }
int32_t AmbrSim_GetFlashWrite(int32_t index, AmbrSimFlashWrite* write) { return sim().flashWrites.get(index, write) ? 0 : 1; }
int32_t AmbrSim_GetFramePiece(int32_t index, AmbrSimFramePiece* piece)
{
    return sim().framePieces.get(index, piece) ? 0 : 1;
}

}  // extern "C"
