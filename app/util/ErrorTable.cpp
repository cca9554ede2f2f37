#include "app/util/ErrorTable.h"

#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"
#include "platform/debug/DebugOutput.h"

#include <atomic>

namespace {

std::atomic<int>& LastError()
{
    static std::atomic<int> code{0};
    return code;
}

const ErrorTableEntry& FindEntry(int code)
{
    for (const ErrorTableEntry& entry : ErrorTable) {
        if (entry.code == code || entry.code == 25) {
            return entry;
        }
    }
    return ErrorTable.back();
}

} // namespace

void ReportErrorMessage(ErrorMessage& message, const std::string& extra)
{
    if (message.text.empty()) {
        const ErrorTableEntry& entry = FindEntry(message.code);
        if (entry.stringId != 0) {
            message.text = LoadAppString(entry.stringId);
        }
        // An id that no string table holds keeps the built-in text.
        if (message.text.empty()) {
            message.text = entry.defaultText;
        }
        if (!extra.empty()) {
            message.text += "\n" + extra;
        }
        if (message.text.empty()) {
            message.text = LoadAppString(IDS_ERR_NO_FURTHER_INFO);
        }
    }
    if (message.severity & kErrorToDebugOutput) {
        vyk::platform::debugOutput("-- " + message.text + " (Ident: " + std::to_string(message.code) + ") --\n");
    }
    if (message.severity & kErrorMessageBox) {
        PromptRequest request;
        request.text = message.text;
        request.wait = false;
        ShowPrompt(request);
    }
}

namespace {

void Report(int severity, int code, const std::string& extra)
{
    SetLastErrorCode(code);
    ErrorMessage message;
    message.code = code;
    message.severity = severity;
    ReportErrorMessage(message, extra);
}

} // namespace

void ReportError(int severity, int code)
{
    if (severity == kErrorStoreOnly) {
        SetLastErrorCode(code);
        return;
    }
    Report(severity, code, std::string());
}

void ReportErrorCode4(int code)
{
    Report(kErrorTextOnly, code, std::string());
}

void ReportErrorCode8(int code)
{
    Report(kErrorMessageBox, code, std::string());
}

void ReportErrorText8(int code, const std::string& extra)
{
    Report(kErrorMessageBox, code, extra);
}

void SetLastErrorCode(int code)
{
    LastError().store(code);
}

void ClearLastErrorCode()
{
    LastError().store(0);
}

int GetLastErrorCode()
{
    return LastError().load();
}

const char* GetErrorDefaultText(int code)
{
    return FindEntry(code).defaultText;
}
