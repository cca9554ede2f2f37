#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

// What the program decides from its command line and environment before it opens a window:
// --help prints the options and ends the program with 0; without a window system it says so in
// one line and ends with 1. Everything else goes on to the application (Qt's own options too).
struct CommandLineOutcome {
    std::optional<int> exitCode;  // set when the program ends here
};

// `variable` answers an environment variable, null when unset.
CommandLineOutcome CheckCommandLine(int argc, const char* const* argv,
                                    const std::function<const char*(const char*)>& variable, std::ostream& out,
                                    std::ostream& err);
