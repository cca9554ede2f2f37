// The request codes of puxDispose that a FireWire camera answers.
#include "driver/cameras/Cam1394Basic.h"

#include "driver/cameras/LumxBinding.h"

#include <cstring>

namespace vyk::driver {

namespace {

constexpr int32_t kNullArgument = 8;

constexpr uint32_t kDefaultMatrixCode = PUX_FOURCC('A', 'G', 'C', 'M');
constexpr uint32_t kBorderCode = PUX_FOURCC('B', 'R', 'D', 'R');
constexpr uint32_t kConfigWord0Code = PUX_FOURCC('C', 'F', 'G', '0');
constexpr uint32_t kConfigWord1Code = PUX_FOURCC('C', 'F', 'G', '1');
constexpr uint32_t kDelayCode = PUX_FOURCC('D', 'L', 'A', 'Y');
constexpr uint32_t kGainCode = PUX_FOURCC('G', 'A', 'I', 'N');
constexpr uint32_t kInfoRecordCode = PUX_FOURCC('I', 'R', 'E', 'C');
constexpr uint32_t kDorvaCode = PUX_FOURCC('D', 'V', 'A', '0');
constexpr uint32_t kSignalGetCode = PUX_FOURCC('S', 'F', 'G', '0');
constexpr uint32_t kSignalSetCode = PUX_FOURCC('S', 'F', 'S', '0');

constexpr int32_t kDispatchBorder = 11;
constexpr int32_t kDispatchInfoRecord = 51;
constexpr int32_t kDispatchFirstTable = 43;
constexpr int32_t kDispatchSecondTable = 47;
constexpr int32_t kDispatchSignalGet = 52;
constexpr int32_t kDispatchSignalSet = 56;

constexpr size_t kSignalRecordBytes = 12;
constexpr size_t kSignalRecords = 3;

// These requests carry the number in the pointer value itself, so it is never dereferenced; only
// the low 32 bits are kept.
uint32_t Number(const void* value) { return uint32_t(reinterpret_cast<uintptr_t>(value)); }

}  // namespace

// Sends three consecutive 12-byte records, at offsets 0, 12 and 24, under the same dispatch code.
// The caller's buffer must therefore hold 36 bytes. Library results are not passed on.
int32_t Cam1394Basic::DisposeSignalGroups(const void* value, int32_t firstCode)
{
    // A null value would hand the library pointers derived from null.
    if (!value) {
        return kNullArgument;
    }
    for (size_t i = 0; i < kSignalRecords; ++i) {
        auto* record = const_cast<uint8_t*>(static_cast<const uint8_t*>(value) + i * kSignalRecordBytes);
        LUMX_Dispatch(guidLow_, guidHigh_, firstCode, record);
    }
    return 0;
}

int32_t Cam1394Basic::DisposeDorva(void* value, uint32_t code)
{
    if (!value) {
        return kNullArgument;
    }
    // The offset from the base code holds two choices: its lowest bit picks the table, and offsets
    // below 2 copy in. Offset 3, for example, copies the second table, rows 4 to 7, out to the
    // caller.
    const size_t table = (code - kDorvaCode) & 1;
    const bool copyIn = code - kDorvaCode < 2;
    auto* bytes = static_cast<uint8_t*>(value);
    // Held over all four rows, so that a reader does not get a table half replaced by another
    // thread.
    std::lock_guard lock(parameterMutex_);
    for (size_t i = 0; i < 4; ++i) {
        SignalRow& row = signalRows_[table * 4 + i];
        if (copyIn) {
            std::memcpy(row.data(), bytes + i * sizeof(SignalRow), sizeof(SignalRow));
            const int32_t first = table == 0 ? kDispatchFirstTable : kDispatchSecondTable;
            // Each row has its own dispatch code: 43 to 46 for the first table, 47 to 50 for the
            // second. Row 2 of the second table goes out as 49.
            LUMX_Dispatch(guidLow_, guidHigh_, first + int32_t(i), row.data());
        } else {
            std::memcpy(bytes + i * sizeof(SignalRow), row.data(), sizeof(SignalRow));
        }
    }
    return 0;
}

int32_t Cam1394Basic::Dispose(void* pV, uint32_t code)
{
    // The three code families are matched as ranges before the switch, since the offset within a
    // family selects the operation. Here offsets 0 to 3 become dispatch codes 52 to 55, and for
    // the set family below 56 to 59.
    if (code >= kSignalGetCode && code < kSignalGetCode + 4) {
        return DisposeSignalGroups(pV, kDispatchSignalGet + int32_t(code - kSignalGetCode));
    }
    if (code >= kSignalSetCode && code < kSignalSetCode + 4) {
        return DisposeSignalGroups(pV, kDispatchSignalSet + int32_t(code - kSignalSetCode));
    }
    if (code >= kDorvaCode && code < kDorvaCode + 4) {
        return DisposeDorva(pV, code);
    }
    switch (code) {
    case 0: {
        // Only modes 0 and 2 are let through to the library, and any library failure is reduced to
        // error 8.
        const uint32_t mode = Number(pV);
        if (mode != 0 && mode != 2) {
            return kNullArgument;
        }
        return LUMX_SetTransferMode(guidLow_, guidHigh_, int32_t(mode)) != 0 ? kNullArgument : 0;
    }
    // Only the low four bits count: 0x12 is stored as 2.
    case 1: errorPolicy_.store(Number(pV) & 0xF); return 0;
    case kDefaultMatrixCode: return GetDefaultColorMatrix(static_cast<double*>(pV));
    case kBorderCode: {
        // The library takes the border by address, so the number needs a local variable to point
        // at.
        uint32_t border = Number(pV);
        return LUMX_Dispatch(guidLow_, guidHigh_, kDispatchBorder, &border) != 0 ? kNullArgument : 0;
    }
    case kConfigWord0Code: GetScanIF()->SetConfigWord0(Number(pV)); return 0;
    case kConfigWord1Code: GetScanIF()->SetConfigWord1(Number(pV)); return 0;
    case kDelayCode: frameDelayMs_.store(Number(pV)); return 0;
    case kGainCode: {
        const int32_t type = GetType();
        // Gain is answered only for these four types; on any other the request fails like an
        // unknown code.
        if (type == 2 || type == 3 || type == 19 || type == 20) {
            return GetGainIF()->GetGain(static_cast<double*>(pV));
        }
        return kNullArgument;
    }
    case kInfoRecordCode:
        if (!pV) {
            return kNullArgument;
        }
        // The library works directly on the caller's record, and the request reports 0 whatever
        // the library returns.
        LUMX_Dispatch(guidLow_, guidHigh_, kDispatchInfoRecord, pV);
        return 0;
    default: return kNullArgument;
    }
}

}  // namespace vyk::driver
