#pragma once

#include <string_view>

// How the toolkit's classes report a system object they could not make or close: the text goes
// to standard error as it stands (no line end) and a std::logic_error carries the same text.

[[noreturn]] void TKReportFailure(std::string_view text);

// For destructors: writes the text, but throws only when no other exception is unwinding, as a
// second exception would end the program.
void TKReportCloseFailure(std::string_view text);
