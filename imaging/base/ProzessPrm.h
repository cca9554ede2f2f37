#pragma once
// A named parameter record: key integers (OPrm), integer parameters (IPrm) and double
// parameters (DPrm). The record owns its three arrays; copies are deep. Keys compare element by
// element; the first two play the roles of a first and a second key in two-key lookups.
#include "gravimund_export.h"

class GRAVIMUND_API ProzessPrm {
public:
    static constexpr int kNameSize = 256;

    ProzessPrm() = default;
    ProzessPrm(const ProzessPrm& other);
    ProzessPrm& operator=(const ProzessPrm& other);
    virtual ~ProzessPrm();

    // Releases the arrays, empties the name, counts 0. Returns 0.
    int Clear();
    // Clear, then copies of the three arrays (a count of 0 still allocates an empty array) and
    // of the name, cut at 255 characters. A null array with a positive count gives zeros.
    // Returns 0.
    int Init(int keyCount, const int* keys, int intCount, const int* ints, int doubleCount, const double* doubles,
             const char* name);
    // A deep copy of the other record; nothing for the record itself. Returns 0.
    int Init(const ProzessPrm& other);
    // Replaces the keys by keyCount zeros; integers, doubles and name stay. Returns 0.
    int CreateOPrm(int keyCount);
    // Returns 0.
    int GetLen(int& keyCount, int& intCount, int& doubleCount) const;
    // Copies the arrays and the name into the caller's buffers, sized after GetLen. Returns 0.
    int GetPrm(int* keys, int* ints, double* doubles, char* name) const;
    // At the first key position where the two differ (over the shorter key count): true when
    // this record's key is the greater; false when all compared keys are equal.
    bool GreaterThanO(const ProzessPrm& other) const;

    char name[kNameSize] = {};
    int oPrmLen = 0;
    int iPrmLen = 0;
    int dPrmLen = 0;
    int* oPrm = nullptr;
    int* iPrm = nullptr;
    double* dPrm = nullptr;
};

// A node of the parameter-record list, holding a deep copy of its record.
class GRAVIMUND_API ProzessPrmKnoten {
public:
    ProzessPrmKnoten(const ProzessPrm& record, ProzessPrmKnoten* next, ProzessPrmKnoten* previous);
    ProzessPrmKnoten(const ProzessPrmKnoten&) = default;
    ProzessPrmKnoten& operator=(const ProzessPrmKnoten&) = default;
    virtual ~ProzessPrmKnoten();

    ProzessPrm record;
    ProzessPrmKnoten* next = nullptr;
    ProzessPrmKnoten* previous = nullptr;
};
