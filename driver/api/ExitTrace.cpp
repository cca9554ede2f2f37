/*
 * Writes the outcome of export calls to the debugger output once the results are known. The
 * functions look up the export's name by its trace index and print it with the result; those for
 * calls that return data add the values behind the caller's pointers or in the span of found
 * cameras. Optional pointers are tested before they are read, and nothing is stored between calls.
 */
#include "driver/api/ExitTrace.h"

#include "driver/api/TraceLine.h"
#include "driver/api/TraceNames.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace vyk::driver {

void TraceCameraExit(unsigned index, CameraGuid guid, int32_t result)
{
    TraceLine("%s(%016" PRIX64 ") : %" PRId32 "\n", TraceName(index), guid, result);
}

void TraceValueExit(unsigned index, int32_t result) { TraceLine("%s(): %" PRId32 "\n", TraceName(index), result); }

void TraceInitExit(int32_t result) { TraceLine("%s():%" PRId32 "\n", TraceName(kInit), result); }

void TraceInit2Exit(int32_t result, const uint32_t* pSuccess)
{
    TraceValueExit(kInit2, result);
    if (pSuccess) {
        TraceLine("*pSuccess=%8.8" PRIX32 "\n---\n", *pSuccess);
    }
}

void TraceVoidExit(unsigned index) { TraceLine("%s(): void\n", TraceName(index)); }

void TraceNameRefExit(int32_t result) { TraceLine("%s : %" PRId32 "\n", TraceName(kGetCameraNameRef), result); }

// The pair holds two 32-bit numbers: the low half is printed as the ticks and the high half in
// parentheses. A pair of 0x0000000200000005 prints "ticks: 5(2)".
void TraceTtExit(unsigned index, CameraGuid guid, uint64_t pair)
{
    TraceLine("%s(%016" PRIX64 ") : ticks: %" PRIu32 "(%" PRIu32 ")\n", TraceName(index), guid, uint32_t(pair),
         uint32_t(pair >> 32));
}

void TraceFindCamerasExit(int32_t result, std::span<const uint64_t> found)
{
    TraceLine("%s : %" PRId32 "   %d camera(s) found : \n", TraceName(kFindCameras), result, int(found.size()));
    for (uint64_t guid : found) {
        TraceLine("%016" PRIX64 "\n", guid);
    }
}

// The printed count is the caller's *pNumber, while the lines below it come from found, so the two
// are independent here. Without pNumber there is no count to show, and only the plain result line
// is written.
void TraceFindCamerasExExit(int32_t result, const uint32_t* pNumber, std::span<const uint64_t> found)
{
    if (!pNumber) {
        TraceValueExit(kFindCamerasEx, result);
        return;
    }
    TraceLine("%s(): %" PRIu32 " cameras found : %" PRId32 "\n", TraceName(kFindCamerasEx), *pNumber, result);
    for (uint64_t guid : found) {
        TraceLine("%016" PRIX64, guid);
    }
}

void TraceSerialNumberExit(CameraGuid guid, int32_t result, const char* text)
{
    TraceCameraExit(kGetSerialNumberString, guid, result);
    // Only a filled answer is known to be terminated.
    if (text && result == puxOK) {
        // The precision stops the output after 15 characters, even if the text is longer.
        TraceLine("%.15s \n", text);
    }
}

void TraceWhiteBalanceExit(CameraGuid guid, int32_t result, const double* red, const double* green,
                           const double* blue)
{
    TraceCameraExit(kGetCurrentWhiteBalance, guid, result);
    char text[128];
    size_t used = 0;
    // Appends one value at the end of the text. A null pointer prints its name without the star
    // and eight zeros, so red 1.5 and a null green give "*pRed= 1.50, pGreen=00000000, ".
    auto put = [&](const char* name, const double* value, const char* end) {
        const int n = value ? std::snprintf(text + used, sizeof text - used, "*%s=%5.2f%s", name, *value, end)
                            : std::snprintf(text + used, sizeof text - used, "%s=%08X%s", name, 0u, end);
        // snprintf returns the length it would have needed, which can exceed the space left.
        // Capping used at 127 keeps the remaining size at 1 or more for the next call; a negative
        // return adds nothing.
        used = std::min(sizeof text - 1, used + size_t(n > 0 ? n : 0));
    };
    put("pRed", red, ", ");
    put("pGreen", green, ", ");
    put("pBlue", blue, "\n");
    TraceLine("%s", text);
}

}  // namespace vyk::driver
