#pragma once

// The update simulator's control interface for tests: scripted installation results and the
// record of calls. The product never calls it.

#include <stdint.h>

#include "torwip_export.h"

#ifdef __cplusplus
extern "C" {
#endif

// One recorded call: the function (1-5, the library's order), up to three arguments, and for
// an installation the entry's sensor code and kind and the identity's serial number.
typedef struct TorWipSimCall {
    int32_t Function;
    intptr_t Args[3];
    int32_t EntrySensor;
    int32_t EntryKind;
    uint32_t Serial;
    uint64_t Thread;
    uint64_t Order;
} TorWipSimCall;

TORWIP_API void torwipsim_Reset(void);
// The nth installation (from 1; 0 every one) answers `result` instead of installing.
TORWIP_API int32_t torwipsim_SetInstallResult(int32_t nth, int32_t result);
TORWIP_API int32_t torwipsim_CallCount(void);
TORWIP_API int32_t torwipsim_GetCall(int32_t index, TorWipSimCall* call);

#ifdef __cplusplus
}
#endif
