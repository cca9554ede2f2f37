#include "driver/api/EntryTrace.h"

#include "driver/api/TraceLine.h"

#include <cinttypes>

namespace vyk::driver {

namespace {

uintptr_t address(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

uintptr_t address(puxClientCallback callback) { return reinterpret_cast<uintptr_t>(callback); }

char codeCharacter(uint32_t code, int shift)
{
    const char c = static_cast<char>((code >> shift) & 0xFF);
    return c >= '0' && c <= 'z' ? c : '-';
}

void traceCallbackAndUser(puxClientCallback pCB, intptr_t userValue)
{
    TraceLine("pCB=%016" PRIXPTR "\n", address(pCB));
    TraceLine("UserValue=%" PRIdPTR " ( %16.16" PRIXPTR " )\n", userValue, static_cast<uintptr_t>(userValue));
}

}  // namespace

void TraceHandleLine(CameraGuid guid) { TraceLine("camGUID=%016" PRIX64 "\n---\n", guid); }

void TraceClosingLine() { TraceLine("--------------------------------\n"); }

void TraceInitEntry(puxClientCallback pCB, intptr_t userValue)
{
    TraceLine("puxInit(pCB,UserValue);\n");
    traceCallbackAndUser(pCB, userValue);
    TraceClosingLine();
}

void TraceInit2Entry(puxClientCallback pCB, intptr_t userValue, uint32_t options, const uint32_t* pSuccess)
{
    TraceLine("puxInit2(pCB,UserValue,options,pSuccess);\n");
    traceCallbackAndUser(pCB, userValue);
    TraceLine("options=%8.8" PRIX32 "\n", options);
    TraceLine("pSuccess=%016" PRIXPTR "\n", address(pSuccess));
    TraceClosingLine();
}

void TraceExitEntry()
{
    TraceLine("puxExit()\n");
    TraceClosingLine();
}

void TraceDisposeEntry(CameraGuid guid, const void* pV, uint32_t code)
{
    TraceLine("puxDispose(camGUID,pV,code);\n");
    TraceHandleLine(guid);
    TraceLine("pV=%016" PRIXPTR "\n", address(pV));
    const char characters[5] = {codeCharacter(code, 24), codeCharacter(code, 16), codeCharacter(code, 8),
                                codeCharacter(code, 0), '\0'};
    TraceLine("code=%8.8" PRIX32 "  ('%s')\n", code, characters);
    TraceClosingLine();
}

}  // namespace vyk::driver
