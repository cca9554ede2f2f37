#include "app/util/XAssertion.h"

#include "app/util/XDebugLogFile.h"

#include <cstdlib>

void ReportAssertion(const XAssertion& assertion, const char* sourceFile, int line)
{
    XDebugLogFile* log = XDebugLogFile::Instance();
    if (!log) {
        std::exit(1);
    }
    log->WriteText(std::string(sourceFile) + "(" + std::to_string(line) + ") : Assertion failed (" + assertion.what() +
                   ")\n");
}

void TKAssertionFailed(const char* expression, const char* sourceFile, int line)
{
    const XAssertion assertion(expression);
    ReportAssertion(assertion, sourceFile, line);
    throw assertion;
}
