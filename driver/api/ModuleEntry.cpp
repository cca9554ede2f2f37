// The library's attach step, run when the library is loaded: the driver object exists before
// any export runs, and knows the folder of its own module.
#include "driver/api/PuxImpl.h"
#include "platform/loader/SharedLibrary.h"

namespace {

__attribute__((constructor)) void attachModule()
{
    if (vyk::driver::PuxImpl* pux = vyk::driver::PuxImpl::Instance()) {
        pux->SetModuleHandle(vyk::platform::moduleFolder(reinterpret_cast<const void*>(&attachModule)));
    }
}

}  // namespace
