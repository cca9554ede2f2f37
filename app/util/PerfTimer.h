#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The performance counter: CLOCK_MONOTONIC in nanoseconds. Tests replace the reader to drive
// time; the reader returns false when the counter cannot be read.
using PerfCounterReader = bool (*)(std::int64_t& ticks);
// Installs `reader` (nullptr: the monotonic clock) and returns the one it replaces.
PerfCounterReader SetPerfCounterReader(PerfCounterReader reader);
bool ReadPerfCounter(std::int64_t& ticks);

// Non-zero once the counter is usable; then the tick length is known. A failed call leaves the
// tick length 0 and a later call tries again.
int InitPerfTimer();
// Milliseconds per counter tick; 0 until InitPerfTimer succeeded.
double PerfMsPerTick();

// Stopwatch record: elapsed time, laps, a moving average of laps and a history of measured
// values. Each timer belongs to one thread of its owner.
struct PerfTimer {
    static constexpr int kHistorySize = 1000;

    // Reads the counter into the construction stamp.
    PerfTimer();

    void Start();
    double ElapsedMs();
    // Time since Start, also split into minutes, seconds (0..59) and milliseconds (0..999);
    // each out value is optional.
    double ElapsedParts(int* seconds, int* milliseconds, int* minutes) const;
    double Lap();

    // A moving average over `length` places (one of them spare); 0 or 1 switches it off.
    void AllocAverage(int length);
    // Frees the moving-average buffer.
    void Free();

    std::int64_t constructionStamp = 0;
    std::int64_t currentStamp = 0;
    std::int64_t lapStamp = 0;
    std::int64_t previousLapStamp = 0;
    std::int64_t startStamp = 0;
    int counterOk = 0;
    double lastElapsed = 0;
    double lastLap = 0;
    std::unique_ptr<double[]> average;
    int averageLength = 0;
    double history[kHistorySize] = {};
    int historyCount = 0;

private:
    void Record(double value);
};

// The name the timing records go by where they are freed.
using TimerRecord = PerfTimer;

// "%3i:%02i:%03i": minutes, seconds and milliseconds since the timer's Start.
std::string FormatElapsed(const PerfTimer& timer);
