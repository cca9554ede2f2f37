#pragma once

#include <stdexcept>
#include <string>

// A failed check of the toolkit: a programming error carrying the failed expression.
class XAssertion : public std::logic_error {
public:
    explicit XAssertion(const std::string& expression) : std::logic_error(expression) {}
};

// Writes "<source>(<line>) : Assertion failed (<expression>)\n" to the toolkit's debug log;
// without a debug log the process ends with exit code 1.
void ReportAssertion(const XAssertion& assertion, const char* sourceFile, int line);

// Builds the assertion, reports it and throws it.
[[noreturn]] void TKAssertionFailed(const char* expression, const char* sourceFile, int line);
