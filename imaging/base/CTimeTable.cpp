/*
 * Logs time-stamped steps in fixed arrays, with count as the next slot to write. The getters look
 * only at entries below count.
 */
#include "imaging/base/CTimeTable.h"

#include <chrono>
#include <cstring>

namespace {

double NowMilliseconds()
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double, std::milli>(sinceStart).count();
}

}  // namespace

CTimeTable::CTimeTable() : capacity(kCapacity), count(0) {}

CTimeTable::~CTimeTable() = default;

int CTimeTable::Reset()
{
    count = 0;
    return 0;
}

int CTimeTable::AddEintrag(int stepNumber, const char* text)
{
    const double now = NowMilliseconds();
    // AddTimeTable can leave count at 2000; stepping back keeps the write inside the arrays.
    if (count >= capacity)
        count = capacity - 1;
    stepNumbers[count] = stepNumber;
    times[count] = now;
    // A null text becomes an empty name, and the limit leaves room for the terminator.
    const size_t length = text ? strnlen(text, kNameLength - 1) : 0;
    std::memcpy(names[count], text ? text : "", length);
    names[count][length] = '\0';
    ++count;
    // After 1999 entries the next one lands in slot 1999 and count returns to 1999, so the
    // following one overwrites it.
    if (count == capacity)
        count = capacity - 1;
    return 0;
}

int CTimeTable::AddTimeTable(const CTimeTable& other)
{
    int n = other.count;
    // With 1990 entries and 30 to add, only the first 10 are taken. Fixing n beforehand also lets
    // a table be added to itself.
    if (count + n > capacity)
        n = capacity - count;
    for (int i = 0; i < n; ++i) {
        stepNumbers[count] = other.stepNumbers[i];
        times[count] = other.times[i];
        std::memcpy(names[count], other.names[i], kNameLength);
        ++count;
    }
    return 0;
}

int CTimeTable::GetAktDifTime(double& milliseconds) const
{
    milliseconds = count < 2 ? 0.0 : times[count - 1] - times[0];
    return 0;
}

int CTimeTable::GetAktTime(double& milliseconds) const
{
    milliseconds = count < 1 ? 0.0 : times[count - 1];
    return 0;
}

int CTimeTable::GetTime(int index, double& milliseconds) const
{
    milliseconds = index < 0 || index >= count ? 0.0 : times[index];
    return 0;
}
