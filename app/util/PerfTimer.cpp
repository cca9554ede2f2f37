/*
 * Measures time as differences of counter ticks, scaled by a factor that all timers share. The
 * factor is 0 until InitPerfTimer succeeds, and until then the measured times are 0. ElapsedMs
 * counts from construction, ElapsedParts from Start, and Lap from the previous Lap or Start, so
 * Start has to come before the last two. ElapsedMs and Lap also record their values in the
 * history.
 */
#include "app/util/PerfTimer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

bool ReadMonotonic(std::int64_t& ticks)
{
    timespec now{};
    if (::clock_gettime(CLOCK_MONOTONIC, &now) != 0) {
        return false;
    }
    // Seconds and nanoseconds join into one count: 2 s and 5 ns give 2000000005.
    ticks = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    return true;
}

std::atomic<PerfCounterReader>& Reader()
{
    // Made on first use, so a timer constructed during static initialisation elsewhere already
    // finds a valid reader.
    static std::atomic<PerfCounterReader> reader{&ReadMonotonic};
    return reader;
}

std::atomic<double>& MsPerTick()
{
    static std::atomic<double> value{0.0};
    return value;
}

// The counter counts nanoseconds whatever the clock's resolution.
constexpr double kTicksPerSecond = 1e9;

} // namespace

PerfCounterReader SetPerfCounterReader(PerfCounterReader reader)
{
    return Reader().exchange(reader ? reader : &ReadMonotonic);
}

bool ReadPerfCounter(std::int64_t& ticks)
{
    return Reader().load()(ticks);
}

int InitPerfTimer()
{
    static std::atomic<int> result{0};
    if (result.load() != 0) {
        return result.load();
    }
    std::int64_t probe = 0;
    if (!ReadPerfCounter(probe)) {
        MsPerTick().store(0.0);
        return 0;
    }
    // The factor is 0.000001, so 1500000 ticks are 1.5 ms. It is stored before the result, so a
    // thread that sees the result 1 also sees the factor.
    MsPerTick().store(1000.0 / kTicksPerSecond);
    result.store(1);
    return 1;
}

double PerfMsPerTick()
{
    return MsPerTick().load();
}

PerfTimer::PerfTimer()
{
    counterOk = ReadPerfCounter(constructionStamp) ? 1 : 0;
}

void PerfTimer::Start()
{
    std::fill(std::begin(history), std::end(history), 0.0);
    historyCount = 0;
    if (average) {
        average[0] = 0;
    }
    counterOk = ReadPerfCounter(previousLapStamp) ? 1 : 0;
    startStamp = previousLapStamp;
}

void PerfTimer::Record(double value)
{
    if (historyCount < kHistorySize - 1) {
        history[historyCount++] = value;
    } else {
        historyCount = 0;
    }
}

double PerfTimer::ElapsedMs()
{
    // When the counter cannot be read, the previous elapsed time is recorded and returned again.
    if (ReadPerfCounter(currentStamp)) {
        lastElapsed = static_cast<double>(currentStamp - constructionStamp) * PerfMsPerTick();
    }
    Record(lastElapsed);
    return lastElapsed;
}

double PerfTimer::ElapsedParts(int* seconds, int* milliseconds, int* minutes) const
{
    std::int64_t now = 0;
    ReadPerfCounter(now);
    const double elapsed = static_cast<double>(now - startStamp) * PerfMsPerTick();
    // Rounded once before splitting, so the parts agree with each other: 61234.6 ms becomes 61235,
    // which gives 1 minute, 1 second and 235 ms.
    const auto ms = static_cast<long long>(std::llround(elapsed));
    const long long wholeMinutes = ms / 60000;
    if (minutes) {
        *minutes = static_cast<int>(wholeMinutes);
    }
    if (seconds) {
        *seconds = static_cast<int>(ms / 1000 - wholeMinutes * 60);
    }
    if (milliseconds) {
        *milliseconds = static_cast<int>(ms % 1000);
    }
    return elapsed;
}

double PerfTimer::Lap()
{
    ReadPerfCounter(lapStamp);
    lastLap = static_cast<double>(lapStamp - previousLapStamp) * PerfMsPerTick();
    previousLapStamp = lapStamp;
    double result = lastLap;
    if (average && averageLength > 1) {
        double sum = 0;
        int positive = 0;
        // Shifts the older laps down one place and sums those above 0; places still at 0 have not
        // been filled and do not count. With length 4, laps of 10 and 20 ms give 10 and then (10 +
        // 20) / 2 = 15, and later results cover the latest three laps.
        for (int i = 0; i < averageLength - 2; ++i) {
            average[i] = average[i + 1];
            if (average[i] > 0) {
                sum += average[i];
                ++positive;
            }
        }
        average[averageLength - 2] = lastLap;
        result = (sum + lastLap) / (positive + 1);
    }
    // The history receives the lap itself, even when the caller gets the average.
    Record(lastLap);
    return result;
}

void PerfTimer::AllocAverage(int length)
{
    if (length <= 0) {
        Free();
        return;
    }
    // make_unique zeroes the places, which Lap relies on to tell unfilled ones.
    average = std::make_unique<double[]>(static_cast<std::size_t>(length));
    averageLength = length;
}

void PerfTimer::Free()
{
    average.reset();
    averageLength = 0;
}

std::string FormatElapsed(const PerfTimer& timer)
{
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
    timer.ElapsedParts(&seconds, &milliseconds, &minutes);
    char text[48];
    std::snprintf(text, sizeof text, "%3i:%02i:%03i", minutes, seconds, milliseconds);
    return text;
}
