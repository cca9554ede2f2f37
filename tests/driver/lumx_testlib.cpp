// A camera access library that exports only ten of its names, for the binding tests: the fault
// of a library that lacks names, and a LUMX_Init that fails on request, which the real library
// cannot be made to show. Its test controls carry their own prefix.
#include "camaccess/api/Lumbrix.h"

#include <atomic>

namespace {

std::atomic<int32_t> initResult{0};
std::atomic<int32_t> apiVersion{-1};
std::atomic<LumxEventCallback> eventCallback{nullptr};
std::atomic<intptr_t> eventUser{0};

}  // namespace

extern "C" {

int32_t LUMX_SetApiVersion(int32_t version)
{
    apiVersion = version;
    return 0;
}

int32_t LUMX_Init(LumxEventCallback callback, intptr_t user)
{
    eventCallback = callback;
    eventUser = user;
    return initResult;
}

int32_t LUMX_Exit(void)
{
    eventCallback = nullptr;
    return 0;
}

int32_t LUMX_FindCameras(uint32_t, uint32_t, int32_t* count, uint64_t* ids)
{
    ids[0] = 0x00044C0000140001ull;
    *count = 1;
    return 0;
}

int32_t LUMX_IsConnected(uint32_t, uint32_t) { return 0; }
int32_t LUMX_CloseCamera(uint32_t, uint32_t) { return 0; }
int32_t LUMX_ConnectLoader(uint32_t, uint32_t) { return 0; }
int32_t LUMX_SetAwbBitDepth(int32_t bits) { return bits; }
int32_t LUMX_SetAwbMatrix(const double* matrix) { return matrix ? 0 : 2; }
int32_t LUMX_SetAwbBlackOffset(int32_t offset) { return offset; }

__attribute__((visibility("default"))) void lumxTestSetInitResult(int32_t result) { initResult = result; }
__attribute__((visibility("default"))) int32_t lumxTestApiVersion() { return apiVersion; }

__attribute__((visibility("default"))) void lumxTestFireEvent(int32_t type, uint32_t idLo, uint32_t idHi)
{
    if (LumxEventCallback callback = eventCallback) {
        callback(type, eventUser, 5, 7, idLo, idHi);
    }
}

}  // extern "C"
