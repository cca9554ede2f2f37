#pragma once
// Calls received by the stand-ins that hold the places of classes still to be written, so that
// tests can see which object the facade reached and with which values. Each thread keeps its own
// log: facades on different threads share nothing through it.
#include <initializer_list>
#include <string>
#include <vector>

namespace gravimund {

class StandInLog {
public:
    // Appends "function v1 v2 ...".
    static void Record(const std::string& function, std::initializer_list<long long> values = {});
    static const std::vector<std::string>& Entries();
    static void Clear();
};

// What a stand-in's GetParameter reports: 0 at each of the positions of its parameter set.
void ReportZeros(int* ints, int intCount, double* doubles, int doubleCount);

}  // namespace gravimund
