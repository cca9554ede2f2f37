#pragma once
// The building blocks shared by the edge-weighted noise, sharpening and edge-smoothing filters:
// their work planes, the low-pass and mean choices, the two mixing rules and the time-table
// entries. Failures inside a run travel as int exceptions (2 for a work plane that cannot be
// made); the mixing rules return their codes instead.
#include <cstdio>
#include <initializer_list>

#include "imaging/base/CI2Matrix.h"

class CBereich;
class CBereich_Offset;
class CTimeTable;

namespace gravimund::filters {

// A plane the filter owns for one run: a copy starts empty, and the block is released with the
// object.
class WorkPlane : public CI2Matrix {
public:
    WorkPlane() = default;
    WorkPlane(const WorkPlane&) : CI2Matrix() {}
    WorkPlane& operator=(const WorkPlane&) { return *this; }
    ~WorkPlane() override { Clear(); }

    // A zeroed block of rows x cols; raises 2 when it cannot be allocated.
    void Make(int newRows, int newCols);
};

// Both planes exist, hold data and have one size.
bool SameSize(const CI2Matrix* a, const CI2Matrix* b);
bool AllSameSize(std::initializer_list<const CI2Matrix*> planes);

// Keeps the row and column counts of planes and puts them back when it goes, so that planes a
// run has turned leave it in their own shape.
class ShapeKeeper {
public:
    explicit ShapeKeeper(std::initializer_list<CI2Matrix*> planes);
    ShapeKeeper(const ShapeKeeper&) = delete;
    ShapeKeeper& operator=(const ShapeKeeper&) = delete;
    ~ShapeKeeper();

private:
    struct Shape {
        CI2Matrix* plane;
        int rows;
        int cols;
    };
    Shape shapes_[6];
    int count_ = 0;
};

// The region of the whole plane (kept when there is none); the Bayer offset stays.
void SetRegion(CBereich_Offset& region, const CI2Matrix* plane);

// The parameter check, the body and the filter's release of its work planes, also when the body
// raises: 0 or the raised code.
template <class Filter, class Body>
int GuardedRun(Filter& f, Body body)
{
    try {
        f.ParameterInitUndCheck();
        body();
    } catch (int code) {
        f.ParameterExit();
        return code;
    }
    f.ParameterExit();
    return 0;
}

// The noise filters' low-pass: type 1 the Gauss mean, any other the box mean of half-width size;
// a size of 0 or less copies.
void LowPass(int type, int size, CI2Matrix* src, CI2Matrix* dst);
// The Gauss or the box mean of size n.
void Mean(bool gauss, int n, CI2Matrix* src, CI2Matrix* dst);

// Where structure < threshold: (D·O + (T − D)·S) / T, else O, written over smooth. 0; 1 when orig
// and smooth differ in size, 2 when the structure plane does (nothing written).
int MixA(const CI2Matrix* orig, CI2Matrix* smooth, const CI2Matrix* structure, int threshold);
// O where either structure exceeds its threshold, else the mix of the smaller ratio D / T (O for
// a zero divisor). Codes as MixA.
int MixB(const CI2Matrix* orig, CI2Matrix* smooth, const CI2Matrix* structureA, int thresholdA,
         const CI2Matrix* structureB, int thresholdB);
// The two pixel rules, formed in 64 bits so that large thresholds cannot overflow.
int MixAPixel(int o, int s, int d, int t);
int MixBPixel(int o, int s, int da, int ta, int db, int tb);
// ⌊√(colour² + green²)⌋, at most INT32_MAX.
int CombinedThreshold(int colour, int green);

// Rows of the region as the time tables count them.
int RegionRows(const CBereich& region);
// Adds "text : rows rows 0 0 " under step, which then goes on by one; nothing without a table.
void AddStep(CTimeTable* table, int& step, const char* text, int rows);

// printf into a step text of 80 characters.
struct StepText {
    template <class... Args>
    explicit StepText(const char* format, Args... args)
    {
        std::snprintf(text, sizeof text, format, args...);
    }
    char text[80];
};

// 2^shift as a log shows it; shifts that leave an int show INT32_MAX.
int PowerOfTwo(int shift);

}  // namespace gravimund::filters
