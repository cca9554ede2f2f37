#pragma once

// The binding of the outside FireWire camera library: 31 names looked up when the library is
// initialised, each with a default entry that answers as if the library were missing. The
// thunks below call through the bound pointers; before loading and after unloading they
// answer with the defaults. Operations on the synthetic camera's id never reach the driver
// library: the synthetic camera answers them, once it is routed.

#include "platform/ambrel/Ambrel.h"

#include <cstdint>

namespace vyk::lumbrix {

// Loads libambrel.so from the folder of this library (found from one of its own symbols) and
// binds the 31 names; returns how many resolved, 0 when nothing could be loaded. A library
// loaded before is unloaded first. There is no fallback to a bare name, the current folder
// or the library search path.
int LoadCameraDriverLibrary();
// Unloads the library and puts every name back to its default entry.
void UnloadCameraDriverLibrary();
bool CameraDriverLibraryLoaded();

class SyntheticCamera;
// The synthetic camera that answers for its id from now on (null: none).
void RouteSyntheticCamera(SyntheticCamera* camera);

namespace ambr {

std::int32_t Init(AmbrEventCallback callback, intptr_t user);
std::int32_t Exit();
std::int32_t GetVersion(std::int32_t selector, AmbrVersion* version);
std::int32_t FindCameras(std::uint32_t maskLo, std::uint32_t maskHi, std::int32_t* count, std::uint64_t* ids);
std::int32_t ConnectCamera(std::uint32_t idLo, std::uint32_t idHi, AmbrConnectionCallback callback, intptr_t user);
std::int32_t ConnectLoader(std::uint32_t idLo, std::uint32_t idHi);
std::int32_t Get1394DriverVersion(std::uint32_t idLo, std::uint32_t idHi, AmbrVersion* version);
std::int32_t DisconnectCamera(std::uint32_t idLo, std::uint32_t idHi);
std::int32_t GetFPGAStatus(std::uint32_t idLo, std::uint32_t idHi, std::int32_t* status);
std::int32_t OperateCommand(std::uint32_t idLo, std::uint32_t idHi, void* commandBlock);
std::int32_t SendCommands(std::uint32_t idLo, std::uint32_t idHi, std::int32_t a, std::int32_t b,
                          AmbrCompletionCallback callback, intptr_t user);
std::int32_t WriteDataToCamera(std::uint32_t idLo, std::uint32_t idHi, std::uint32_t size, void* buffer,
                               std::int32_t area, std::int32_t subArea, std::uint64_t* position, std::int32_t timeoutMs);
std::int32_t ReadDataFromCamera(std::uint32_t idLo, std::uint32_t idHi, std::uint32_t size, void* buffer,
                                std::int32_t area, std::int32_t subArea, std::uint64_t* position, std::int32_t timeoutMs);
std::int32_t ConfigureFrameEx(std::uint32_t idLo, std::uint32_t idHi, AmbrFeatureList* features, std::int32_t mode);
std::int32_t QueryFrame(std::uint32_t idLo, std::uint32_t idHi, AmbrFeatureList* features);
std::int32_t OpenFrameTransfer(std::uint32_t idLo, std::uint32_t idHi, AmbrFrameTransferRequest* request);
std::int32_t CloseFrameTransfer(std::uint32_t idLo, std::uint32_t idHi);
std::int32_t StartAcquisition(std::uint32_t idLo, std::uint32_t idHi, AmbrAcquisition* acquisition);
std::int32_t AbortAcquisition(std::uint32_t idLo, std::uint32_t idHi);
std::int32_t InternConfig(std::uint32_t idLo, std::uint32_t idHi, std::int32_t key, std::int32_t value);
std::int32_t GetFrameTransferMode(std::uint32_t idLo, std::uint32_t idHi);

}  // namespace ambr

}  // namespace vyk::lumbrix
