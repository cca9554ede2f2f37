#pragma once

#include <functional>
#include <string>

// What reaches the user goes through this seam: the application shell installs a prompt that
// shows a message box on the GUI thread. Until then (and in tests) the text goes to the
// debugger output and the answer is OK.

enum class PromptButtons : int { Ok = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum class PromptIcon : int { None = 0, Error = 0x10, Question = 0x20, Warning = 0x30, Information = 0x40 };
// Pressed buttons; 0 when nothing was shown.
enum PromptAnswer : int {
    kPromptNone = 0,
    kPromptOk = 1,
    kPromptCancel = 2,
    kPromptAbort = 3,
    kPromptRetry = 4,
    kPromptIgnore = 5,
    kPromptYes = 6,
    kPromptNo = 7
};

struct PromptRequest {
    std::string text;
    PromptButtons buttons = PromptButtons::Ok;
    PromptIcon icon = PromptIcon::None;
    // False: the caller does not wait for the answer (a box asked for on another thread is
    // then shown on the GUI thread later and the call answers kPromptOk at once).
    bool wait = true;
};

using PromptHandler = std::function<int(const PromptRequest&)>;

// Installs the prompt (an empty handler restores the default). Any thread may prompt.
void SetPromptHandler(PromptHandler handler);
int ShowPrompt(const PromptRequest& request);

// Formats the text of string `formatId` with `argument` (its "%s"), shows it in a warning box
// and returns the pressed button; 0 when formatting or showing fails.
int ShowWarningText(int formatId, const std::string& argument);

// printf-style substitution of one text argument for the "%s" of `format` ("%%" gives '%');
// other conversions stay as they are, so a resource text can never read a missing argument.
std::string FormatWithText(const std::string& format, const std::string& argument);
