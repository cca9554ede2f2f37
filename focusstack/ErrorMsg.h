#pragma once
// The text of a focus stack's last failure: local time stamp, code part, German text.
#include <string>

namespace Kandolib {

class CErrorMsg {
public:
    CErrorMsg() = default;
    virtual ~CErrorMsg() = default;

    // Replaces the message and returns code.
    int Set(int code, const std::string& text);
    std::string GetMessage() const { return message_; }

private:
    std::string message_;
};

// Records the failure when there is a sink; the code either way.
inline int ReportFailure(CErrorMsg* sink, int code, const std::string& text)
{
    return sink ? sink->Set(code, text) : code;
}

// printf into a string, bounded by the text's own length.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Kandolib
