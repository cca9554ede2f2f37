#pragma once
// A fixed-size log of time-stamped processing steps. Algorithms clear it when a job starts and
// add one entry per step; facades merge the tables of the algorithms they ran. Copies copy the
// whole table. Time stamps are milliseconds of the monotonic clock: only differences between
// entries mean something.
#include <cstdint>

#include "gravimund_export.h"

class GRAVIMUND_API CTimeTable {
public:
    static constexpr int kCapacity = 2000;
    static constexpr int kNameLength = 80;

    CTimeTable();
    CTimeTable(const CTimeTable&) = default;
    CTimeTable& operator=(const CTimeTable&) = default;
    virtual ~CTimeTable();

    // All operations return 0.
    int Reset();
    // Appends one entry stamped now; text is cut to 79 characters. The table keeps its first
    // 1999 entries, and once full every further entry replaces slot 1999.
    int AddEintrag(int stepNumber, const char* text);
    // Appends the other table's entries unchanged, as far as there is room.
    int AddTimeTable(const CTimeTable& other);
    // Milliseconds between the first and the last entry; 0 with fewer than two entries.
    int GetAktDifTime(double& milliseconds) const;
    // Time stamp of the last entry; 0 when the table is empty.
    int GetAktTime(double& milliseconds) const;
    // Time stamp of an entry; 0 outside the entries.
    int GetTime(int index, double& milliseconds) const;

    int capacity;
    int count;
    int32_t stepNumbers[kCapacity];
    double times[kCapacity];
    char names[kCapacity][kNameLength];
};
