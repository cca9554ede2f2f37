/*
 * Binds the camera driver's functions at run time and puts a set of forwarding calls in front of
 * them. Each driver function has a typed variable that starts at a default entry, is pointed into
 * the library when it loads and goes back to the default when it unloads, so a call stays possible
 * without the library. The forwarding calls that take a camera id first ask whether a synthetic
 * camera answers for it and otherwise go through the bound variable. A further driver function
 * needs a variable here and a row under its exported name.
 */
#include "camaccess/api/DriverBinding.h"

#include "camaccess/api/SyntheticCamera.h"
#include "platform/loader/SharedLibrary.h"
#include "platform/loader/SymbolBinder.h"

#include <array>
#include <atomic>

namespace vyk::lumbrix {

namespace {

// A default entry: takes the function's arguments and answers a fixed value.
template <auto Value, class R, class... A>
R answer(A...)
{
    // The value is a template argument, so one template supplies a separate entry for each
    // signature and value, and the caller gets a result of the type it expects.
    return static_cast<R>(Value);
}
template <class... A>
void* answerNull(A...)
{
    return nullptr;
}
template <class... A>
void answerNothing(A...)
{
}

// The bound pointer variables, one per name, each starting at its default entry.
template <class F>
struct Bound;
// Matches plain function pointers and keeps the default beside the current entry, so the binding
// can be put back without knowing which default it had.
template <class R, class... A>
struct Bound<R (*)(A...)> {
    using Fn = R (*)(A...);
    bool loaded = false;
    Fn fn;
    Fn fallback;
    explicit Bound(Fn defaultEntry) : fn(defaultEntry), fallback(defaultEntry) {}
};
template <auto Value, class F>
struct Fixed;
template <auto Value, class R, class... A>
struct Fixed<Value, R (*)(A...)> {
    // Spelled out with the unpacked return and argument types, so the entry has exactly the
    // pointer type F and needs no cast.
    static constexpr R (*entry)(A...) = &answer<Value, R, A...>;
};
template <auto Value, class F>
Bound<F> bound()
{
    return Bound<F>(Fixed<Value, F>::entry);
}

// decltype takes just the type of the declared function and does not use the function itself, so
// these variables follow the driver header without making the program link against the library.
Bound<decltype(&Ambr_Init)> g_Init = bound<1, decltype(&Ambr_Init)>();
Bound<decltype(&Ambr_Exit)> g_Exit = bound<1, decltype(&Ambr_Exit)>();
Bound<decltype(&Ambr_CanHandle)> g_CanHandle = bound<1, decltype(&Ambr_CanHandle)>();
Bound<decltype(&Ambr_GetVersion)> g_GetVersion = bound<1, decltype(&Ambr_GetVersion)>();
Bound<decltype(&Ambr_FindCameras)> g_FindCameras = bound<1, decltype(&Ambr_FindCameras)>();
Bound<decltype(&Ambr_ConnectCamera)> g_ConnectCamera = bound<1, decltype(&Ambr_ConnectCamera)>();
Bound<decltype(&Ambr_ConnectLoader)> g_ConnectLoader = bound<1, decltype(&Ambr_ConnectLoader)>();
Bound<decltype(&Ambr_GetCameraVersion)> g_GetCameraVersion = bound<1, decltype(&Ambr_GetCameraVersion)>();
Bound<decltype(&Ambr_Get1394DriverVersion)> g_Get1394DriverVersion = bound<1, decltype(&Ambr_Get1394DriverVersion)>();
Bound<decltype(&Ambr_DisconnectCamera)> g_DisconnectCamera = bound<1, decltype(&Ambr_DisconnectCamera)>();
Bound<decltype(&Ambr_GetFPGAStatus)> g_GetFPGAStatus = bound<1, decltype(&Ambr_GetFPGAStatus)>();
Bound<decltype(&Ambr_GetFPGALoadCapabilities)> g_GetFPGALoadCapabilities =
    bound<1, decltype(&Ambr_GetFPGALoadCapabilities)>();
Bound<decltype(&Ambr_OperateCommand)> g_OperateCommand = bound<1, decltype(&Ambr_OperateCommand)>();
Bound<decltype(&Ambr_SendCommands)> g_SendCommands = bound<1, decltype(&Ambr_SendCommands)>();
Bound<decltype(&Ambr_WriteDataToCamera)> g_WriteDataToCamera = bound<1, decltype(&Ambr_WriteDataToCamera)>();
Bound<decltype(&Ambr_ReadDataFromCamera)> g_ReadDataFromCamera = bound<1, decltype(&Ambr_ReadDataFromCamera)>();
Bound<decltype(&Ambr_ConfigureFrameInterim)> g_ConfigureFrameInterim =
    bound<1, decltype(&Ambr_ConfigureFrameInterim)>();
Bound<decltype(&Ambr_ConfigureFrame)> g_ConfigureFrame = bound<1, decltype(&Ambr_ConfigureFrame)>();
Bound<decltype(&Ambr_ConfigureFrameEx)> g_ConfigureFrameEx = bound<1, decltype(&Ambr_ConfigureFrameEx)>();
Bound<decltype(&Ambr_QueryFrame)> g_QueryFrame = bound<1, decltype(&Ambr_QueryFrame)>();
Bound<decltype(&Ambr_OpenFrameTransfer)> g_OpenFrameTransfer = bound<1, decltype(&Ambr_OpenFrameTransfer)>();
Bound<decltype(&Ambr_CloseFrameTransfer)> g_CloseFrameTransfer = bound<1, decltype(&Ambr_CloseFrameTransfer)>();
Bound<decltype(&Ambr_StartAcquisition)> g_StartAcquisition = bound<1, decltype(&Ambr_StartAcquisition)>();
Bound<decltype(&Ambr_AbortAcquisition)> g_AbortAcquisition = bound<1, decltype(&Ambr_AbortAcquisition)>();
Bound<decltype(&Ambr_InternConfig)> g_InternConfig = bound<1, decltype(&Ambr_InternConfig)>();
// Defaults to 0, unlike the integer results above, which default to 1.
Bound<decltype(&Ambr_GetFrameTransferMode)> g_GetFrameTransferMode = bound<0, decltype(&Ambr_GetFrameTransferMode)>();
// The allocators default to null and Ambr_Free to doing nothing, so without the library callers
// get no block and handing null back has no effect.
Bound<decltype(&Ambr_Alloc_FRAME_FEATURES)> g_Alloc_FRAME_FEATURES(&answerNull<std::int32_t>);
Bound<decltype(&Ambr_Alloc_FRAME_SEQUENCE)> g_Alloc_FRAME_SEQUENCE(&answerNull<std::int32_t>);
Bound<decltype(&Ambr_Alloc_ACQPARA)> g_Alloc_ACQPARA(&answerNull<std::int32_t>);
Bound<decltype(&Ambr_Free)> g_Free(&answerNothing<void*>);
Bound<decltype(&Ambr_UnRegisterGenCB)> g_UnRegisterGenCB = bound<1, decltype(&Ambr_UnRegisterGenCB)>();

template <class F>
platform::BindRow row(Bound<F>& b, const char* name)
{
    // Passes the addresses of the flag and the pointer, so binding through a row changes the
    // global variable itself. The row type is the same for each signature, which lets functions of
    // different types share one array.
    return platform::bindRow(&b.loaded, &b.fn, b.fallback, name);
}

// The rows in the order of the library's interface.
std::array<platform::BindRow, 31> rows()
{
    // Built afresh on each call, which works because the rows refer to the same globals. The name
    // must be the exported symbol, and the array size must grow with the list, or the extra row
    // does not compile.
    return {row(g_Init, "Ambr_Init"),
            row(g_Exit, "Ambr_Exit"),
            row(g_CanHandle, "Ambr_CanHandle"),
            row(g_GetVersion, "Ambr_GetVersion"),
            row(g_FindCameras, "Ambr_FindCameras"),
            row(g_ConnectCamera, "Ambr_ConnectCamera"),
            row(g_ConnectLoader, "Ambr_ConnectLoader"),
            row(g_GetCameraVersion, "Ambr_GetCameraVersion"),
            row(g_Get1394DriverVersion, "Ambr_Get1394DriverVersion"),
            row(g_DisconnectCamera, "Ambr_DisconnectCamera"),
            row(g_GetFPGAStatus, "Ambr_GetFPGAStatus"),
            row(g_GetFPGALoadCapabilities, "Ambr_GetFPGALoadCapabilities"),
            row(g_OperateCommand, "Ambr_OperateCommand"),
            row(g_SendCommands, "Ambr_SendCommands"),
            row(g_WriteDataToCamera, "Ambr_WriteDataToCamera"),
            row(g_ReadDataFromCamera, "Ambr_ReadDataFromCamera"),
            row(g_ConfigureFrameInterim, "Ambr_ConfigureFrameInterim"),
            row(g_ConfigureFrame, "Ambr_ConfigureFrame"),
            row(g_ConfigureFrameEx, "Ambr_ConfigureFrameEx"),
            row(g_QueryFrame, "Ambr_QueryFrame"),
            row(g_OpenFrameTransfer, "Ambr_OpenFrameTransfer"),
            row(g_CloseFrameTransfer, "Ambr_CloseFrameTransfer"),
            row(g_StartAcquisition, "Ambr_StartAcquisition"),
            row(g_AbortAcquisition, "Ambr_AbortAcquisition"),
            row(g_InternConfig, "Ambr_InternConfig"),
            row(g_GetFrameTransferMode, "Ambr_GetFrameTransferMode"),
            row(g_Alloc_FRAME_FEATURES, "Ambr_Alloc_FRAME_FEATURES"),
            row(g_Alloc_FRAME_SEQUENCE, "Ambr_Alloc_FRAME_SEQUENCE"),
            row(g_Alloc_ACQPARA, "Ambr_Alloc_ACQPARA"),
            row(g_Free, "Ambr_Free"),
            row(g_UnRegisterGenCB, "Ambr_UnRegisterGenCB")};
}

platform::SharedLibrary& library()
{
    // Built on first use and kept for the life of the program, so load, unload and the loaded
    // check work on one handle.
    static platform::SharedLibrary handle;
    return handle;
}

constexpr const char* kDriverLibraryFile = "libambrel.so";

}  // namespace

int LoadCameraDriverLibrary()
{
    // Puts the defaults back before the old library is replaced. If opening then fails, the
    // variables are already at their defaults and the answer is 0.
    UnloadCameraDriverLibrary();
    // The function's own address tells the loader which module to look beside.
    library() = platform::SharedLibrary::openBeside(reinterpret_cast<const void*>(&LoadCameraDriverLibrary),
                                                    kDriverLibraryFile);
    if (!library()) {
        return 0;
    }
    const auto table = rows();
    return platform::bindSymbols(library(), table);
}

void UnloadCameraDriverLibrary()
{
    const auto table = rows();
    // Comes before the unload, so that no variable is left pointing into code that is gone. The
    // variables are plain pointers, so call this while no driver call is running.
    platform::resetBindings(table);
    library().unload();
}

bool CameraDriverLibraryLoaded() { return library().isLoaded(); }

namespace {

// Not owned here: the camera must stay alive until another pointer has been stored and calls that
// already fetched it have returned. Atomic, since routing may change while other threads forward
// calls.
std::atomic<SyntheticCamera*> g_synthetic{nullptr};

// The synthetic camera when it answers for this id.
SyntheticCamera* synthetic(std::uint32_t idLo, std::uint32_t idHi)
{
    // Both conditions count: a synthetic id with no camera routed gives null, and the call then
    // goes to the driver library like one for a real camera.
    return SyntheticCamera::IsSyntheticId(idLo, idHi) ? g_synthetic.load() : nullptr;
}

}  // namespace

// Storing null turns the routing off; disconnecting through DisconnectCamera does not.
void RouteSyntheticCamera(SyntheticCamera* camera) { g_synthetic.store(camera); }

namespace ambr {

// Calls without a camera id cannot be routed and go straight to the bound entry.
std::int32_t Init(AmbrEventCallback callback, intptr_t user) { return g_Init.fn(callback, user); }
std::int32_t Exit() { return g_Exit.fn(); }
std::int32_t GetVersion(std::int32_t selector, AmbrVersion* version) { return g_GetVersion.fn(selector, version); }
std::int32_t FindCameras(std::uint32_t maskLo, std::uint32_t maskHi, std::int32_t* count, std::uint64_t* ids)
{
    // The list comes from the driver alone, so the synthetic camera's id is not added to it.
    return g_FindCameras.fn(maskLo, maskHi, count, ids);
}
std::int32_t ConnectCamera(std::uint32_t idLo, std::uint32_t idHi, AmbrConnectionCallback callback, intptr_t user)
{
    if (SyntheticCamera* camera = synthetic(idLo, idHi)) {
        // The callback and user value are not handed to the synthetic camera; the return value
        // carries the outcome.
        return camera->DriverConnect();
    }
    return g_ConnectCamera.fn(idLo, idHi, callback, user);
}
// The synthetic camera has no boot loader.
std::int32_t ConnectLoader(std::uint32_t idLo, std::uint32_t idHi)
{
    return synthetic(idLo, idHi) ? AMBR_NO_CAMERA : g_ConnectLoader.fn(idLo, idHi);
}
std::int32_t Get1394DriverVersion(std::uint32_t idLo, std::uint32_t idHi, AmbrVersion* version)
{
    return synthetic(idLo, idHi) ? AMBR_FAILED : g_Get1394DriverVersion.fn(idLo, idHi, version);
}
std::int32_t DisconnectCamera(std::uint32_t idLo, std::uint32_t idHi)
{
    return synthetic(idLo, idHi) ? AMBR_OK : g_DisconnectCamera.fn(idLo, idHi);
}
std::int32_t GetFPGAStatus(std::uint32_t idLo, std::uint32_t idHi, std::int32_t* status)
{
    if (SyntheticCamera* camera = synthetic(idLo, idHi)) {
        return camera->DriverFpgaStatus(status);
    }
    return g_GetFPGAStatus.fn(idLo, idHi, status);
}
std::int32_t OperateCommand(std::uint32_t idLo, std::uint32_t idHi, void* commandBlock)
{
    if (SyntheticCamera* camera = synthetic(idLo, idHi)) {
        return camera->DriverCommand(commandBlock);
    }
    return g_OperateCommand.fn(idLo, idHi, commandBlock);
}
// The synthetic camera takes no command lists.
std::int32_t SendCommands(std::uint32_t idLo, std::uint32_t idHi, std::int32_t a, std::int32_t b,
                          AmbrCompletionCallback callback, intptr_t user)
{
    return synthetic(idLo, idHi) ? AMBR_FAILED : g_SendCommands.fn(idLo, idHi, a, b, callback, user);
}
// Writes to the synthetic camera are taken and have no effect.
std::int32_t WriteDataToCamera(std::uint32_t idLo, std::uint32_t idHi, std::uint32_t size, void* buffer,
                               std::int32_t area, std::int32_t subArea, std::uint64_t* position, std::int32_t timeoutMs)
{
    if (synthetic(idLo, idHi)) {
        return AMBR_OK;
    }
    return g_WriteDataToCamera.fn(idLo, idHi, size, buffer, area, subArea, position, timeoutMs);
}
std::int32_t ReadDataFromCamera(std::uint32_t idLo, std::uint32_t idHi, std::uint32_t size, void* buffer,
                                std::int32_t area, std::int32_t subArea, std::uint64_t* position, std::int32_t timeoutMs)
{
    if (SyntheticCamera* camera = synthetic(idLo, idHi)) {
        // Sub-area, position and timeout are dropped: the synthetic camera gets size, buffer and
        // area, and the caller's position is left as it was.
        return camera->DriverRead(size, buffer, area);
    }
    return g_ReadDataFromCamera.fn(idLo, idHi, size, buffer, area, subArea, position, timeoutMs);
}
std::int32_t ConfigureFrameEx(std::uint32_t idLo, std::uint32_t idHi, AmbrFeatureList* features, std::int32_t mode)
{
    if (SyntheticCamera* camera = synthetic(idLo, idHi)) {
        // The features and the mode are not passed, so the synthetic camera's answer cannot depend
        // on the frame asked for here.
        return camera->DriverConfigureFrame();
    }
    return g_ConfigureFrameEx.fn(idLo, idHi, features, mode);
}
std::int32_t QueryFrame(std::uint32_t idLo, std::uint32_t idHi, AmbrFeatureList* features)
{
    if (SyntheticCamera* camera = synthetic(idLo, idHi)) {
        return camera->DriverQueryFrame(features);
    }
    return g_QueryFrame.fn(idLo, idHi, features);
}
std::int32_t OpenFrameTransfer(std::uint32_t idLo, std::uint32_t idHi, AmbrFrameTransferRequest* request)
{
    if (SyntheticCamera* camera = synthetic(idLo, idHi)) {
        return camera->DriverOpenFrameTransfer(request);
    }
    return g_OpenFrameTransfer.fn(idLo, idHi, request);
}
std::int32_t CloseFrameTransfer(std::uint32_t idLo, std::uint32_t idHi)
{
    if (SyntheticCamera* camera = synthetic(idLo, idHi)) {
        // Closing and aborting both end in Abort, so a client that does one after the other
        // reaches it twice.
        camera->Abort();
        return AMBR_OK;
    }
    return g_CloseFrameTransfer.fn(idLo, idHi);
}
std::int32_t StartAcquisition(std::uint32_t idLo, std::uint32_t idHi, AmbrAcquisition* acquisition)
{
    if (SyntheticCamera* camera = synthetic(idLo, idHi)) {
        return camera->DriverStartAcquisition(acquisition);
    }
    return g_StartAcquisition.fn(idLo, idHi, acquisition);
}
std::int32_t AbortAcquisition(std::uint32_t idLo, std::uint32_t idHi)
{
    if (SyntheticCamera* camera = synthetic(idLo, idHi)) {
        camera->Abort();
        return AMBR_OK;
    }
    return g_AbortAcquisition.fn(idLo, idHi);
}
std::int32_t InternConfig(std::uint32_t idLo, std::uint32_t idHi, std::int32_t key, std::int32_t value)
{
    return synthetic(idLo, idHi) ? AMBR_OK : g_InternConfig.fn(idLo, idHi, key, value);
}
// The synthetic camera has no transfer modes to switch.
std::int32_t GetFrameTransferMode(std::uint32_t idLo, std::uint32_t idHi)
{
    // The -1 differs from the 0 that the default entry gives when the library is not loaded.
    return synthetic(idLo, idHi) ? -1 : g_GetFrameTransferMode.fn(idLo, idHi);
}

}  // namespace ambr

}  // namespace vyk::lumbrix
