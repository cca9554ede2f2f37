/*
 * Writes a failure text to standard error and then throws it, or only writes it while another
 * exception is unwinding.
 */
#include "Toolkit/Common/TKReport.h"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

namespace {

void writeText(std::string_view text)
{
    // Written by size, because a string_view need not end in a zero byte.
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

void TKReportFailure(std::string_view text)
{
    writeText(text);
    throw std::logic_error(std::string(text));
}

void TKReportCloseFailure(std::string_view text)
{
    if (std::uncaught_exceptions() > 0) {
        writeText(text);
        return;
    }
    TKReportFailure(text);
}
