/*
 * Routes a four-character request either to a local answer or to PuxIF::Dispose. The local answers
 * treat pV as a block whose layout depends on the code: a 32-bit word, a word followed by text, or
 * a whole record. Those that need the block return puxErrRange when it is null.
 */
#include "driver/api/ExportDispose.h"

#include "driver/api/CameraCatalogue.h"
#include "driver/api/TraceNames.h"

#include <cstring>
#include <string_view>

namespace vyk::driver {

namespace {

constexpr size_t kTextField = 128;  // the text of FIXN, FNIX and GRTL follows the first word

// Copying bytes avoids a direct int32_t access, which would need an aligned address.
int32_t readWord(const void* pV)
{
    int32_t value;
    std::memcpy(&value, pV, sizeof value);
    return value;
}

void writeWord(void* pV, int32_t value) { std::memcpy(pV, &value, sizeof value); }

char* textField(void* pV) { return static_cast<char*>(pV) + sizeof(int32_t); }

int32_t copyTraceName(void* pV)
{
    const int32_t index = readWord(pV);
    // The index is tested while still signed, so a negative one is refused before the conversion
    // to unsigned could make it a large number.
    if (index < 0 || index >= int32_t(kTraceIndexCount)) {
        return puxErrRange;
    }
    const char* name = TraceName(unsigned(index));
    std::memcpy(textField(pV), name, std::strlen(name) + 1);
    return puxOK;
}

int32_t findTraceName(void* pV)
{
    const char* text = textField(pV);
    // The length is capped at the field size, so a text that fills all 128 bytes needs no
    // terminator.
    const int32_t index = FindTraceIndex(std::string_view(text, strnlen(text, kTextField)));
    // The word is written in both cases: after a failed search the caller finds the negative index
    // there along with puxErrRange.
    writeWord(pV, index);
    return index < 0 ? puxErrRange : puxOK;
}

// The caller's record may sit at any address: it is read and written as bytes.
int32_t copyCameraNameRef(void* pV)
{
    puxCameraNameRef ref;
    std::memcpy(&ref, pV, sizeof ref);
    const int32_t result = GetCameraNameRef(ref);
    // On failure the caller's block keeps its old content.
    if (result == puxOK) {
        std::memcpy(pV, &ref, sizeof ref);
    }
    return result;
}

// Writes a shared record that is zero apart from size and tag, then reads the masks again so that
// this instance works from the new state. The rereading happens even if the write failed, and the
// result returned is that of the write.
int32_t clearSharedTraceRecord(PuxIF& pux)
{
    TraceControlRecord record{};
    record.size = sizeof record;
    record.tag = PUX_TRACE_TAG;
    const int32_t result = pux.WriteSharedTraceRecord(&record);
    pux.ReadTraceMasks();
    return result;
}

}  // namespace

int32_t AnswerDispose(PuxIF& pux, CameraGuid guid, void* pV, uint32_t code)
{
    switch (code) {
    case PUX_FOURCC('C', 'N', 'C', 'T'):
        if (!pV) {
            return puxErrRange;
        }
        writeWord(pV, kReportedNameRefRows);
        return puxOK;
    case PUX_FOURCC('C', 'N', 'R', 'F'):
        return pV ? copyCameraNameRef(pV) : puxErrRange;
    case PUX_FOURCC('F', 'I', 'X', 'N'):
        return pV ? copyTraceName(pV) : puxErrRange;
    case PUX_FOURCC('F', 'N', 'I', 'X'):
        return pV ? findTraceName(pV) : puxErrRange;
    case PUX_FOURCC('G', 'R', 'P', 'T'):
        return pV ? pux.GetTraceRecord(static_cast<TraceControlRecord*>(pV)) : puxErrRange;
    case PUX_FOURCC('G', 'R', 'T', 'L'):
        // The title goes behind the first word, so the caller's block must have room for 4 + 128 =
        // 132 bytes.
        return pV ? pux.GetTraceWindowTitle(textField(pV), kTextField) : puxErrRange;
    case PUX_FOURCC('R', 'P', 'R', 'T'):
        return pV ? pux.SetTraceMasks(static_cast<const TraceControlRecord*>(pV)) : puxErrRange;
    case PUX_FOURCC('C', 'S', 'R', 'P'):
        return clearSharedTraceRecord(pux);
    case PUX_FOURCC('S', 'R', 'P', 'T'):
        return pux.WriteSharedTraceRecord(static_cast<const TraceControlRecord*>(pV));
    case PUX_FOURCC('F', 'X', 'V', 'I'):
        // The request is passed on with camera 0 in place of the caller's handle.
        return pux.Dispose(0, pV, code);
    case PUX_FOURCC('T', 'U', 'S', 'B'):
        // The type is queried before the request is passed on, and its result is dropped: the call
        // is made only for its effect.
        pux.GetCameraType(guid);
        return pux.Dispose(guid, pV, code);
    default:
        return pux.Dispose(guid, pV, code);
    }
}

}  // namespace vyk::driver
