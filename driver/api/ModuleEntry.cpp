// The library's load and unload steps: the driver object exists before any export runs, knows
// the folder of its own module, and takes the switches the user's other processes share.
#include "driver/api/PuxImpl.h"
#include "driver/api/SharedTraceMemory.h"
#include "platform/loader/SharedLibrary.h"

namespace {

__attribute__((constructor)) void attachModule()
{
    vyk::driver::PuxImpl* pux = vyk::driver::PuxImpl::Instance();
    if (!pux) {
        return;
    }
    pux->SetModuleHandle(vyk::platform::moduleFolder(reinterpret_cast<const void*>(&attachModule)));
    if (!vyk::driver::OpenTraceSharedMemory()) {
        pux->ReadTraceMasks();
    }
}

__attribute__((destructor)) void detachModule()
{
    vyk::driver::CloseTraceSharedMemory();
}

}  // namespace
