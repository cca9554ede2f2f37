#include "imaging/facade/StandInLog.h"

namespace gravimund {

namespace {

std::vector<std::string>& ThreadLog()
{
    thread_local std::vector<std::string> log;
    return log;
}

}  // namespace

void StandInLog::Record(const std::string& function, std::initializer_list<long long> values)
{
    std::string entry = function;
    for (const long long value : values)
        entry += ' ' + std::to_string(value);
    ThreadLog().push_back(std::move(entry));
}

const std::vector<std::string>& StandInLog::Entries()
{
    return ThreadLog();
}

void StandInLog::Clear()
{
    ThreadLog().clear();
}

}  // namespace gravimund

namespace gravimund {

void ReportZeros(int* ints, int intCount, double* doubles, int doubleCount)
{
    for (int i = 0; ints != nullptr && i < intCount; ++i)
        ints[i] = 0;
    for (int i = 0; doubles != nullptr && i < doubleCount; ++i)
        doubles[i] = 0.0;
}

}  // namespace gravimund
