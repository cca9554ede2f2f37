#include "app/util/UserPrompt.h"

#include "app/util/StringLookup.h"
#include "platform/debug/DebugOutput.h"

#include <exception>
#include <mutex>

namespace {

struct PromptSeam {
    std::mutex mutex;
    PromptHandler handler;
};

PromptSeam& Seam()
{
    static PromptSeam seam;
    return seam;
}

int DefaultPrompt(const PromptRequest& request)
{
    vyk::platform::debugOutput(request.text + "\n");
    return kPromptOk;
}

} // namespace

void SetPromptHandler(PromptHandler handler)
{
    std::lock_guard lock(Seam().mutex);
    Seam().handler = std::move(handler);
}

int ShowPrompt(const PromptRequest& request)
{
    PromptHandler handler;
    {
        std::lock_guard lock(Seam().mutex);
        handler = Seam().handler;
    }
    return handler ? handler(request) : DefaultPrompt(request);
}

std::string FormatWithText(const std::string& format, const std::string& argument)
{
    std::string out;
    out.reserve(format.size() + argument.size());
    bool used = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                out.push_back('%');
                ++i;
                continue;
            }
            if (format[i + 1] == 's' && !used) {
                out += argument;
                used = true;
                ++i;
                continue;
            }
        }
        out.push_back(format[i]);
    }
    return out;
}

int ShowWarningText(int formatId, const std::string& argument)
{
    try {
        PromptRequest request;
        request.text = FormatWithText(LoadAppString(formatId), argument);
        request.icon = PromptIcon::Warning;
        return ShowPrompt(request);
    } catch (const std::exception&) {
        return kPromptNone;
    }
}
