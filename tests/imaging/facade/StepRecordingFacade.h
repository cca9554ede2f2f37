/*
 * Overridden operations share one path: Note appends an entry to the log, then Answer either
 * returns the preset result or runs the base class. Noting comes first, so a call that fails is
 * logged as well, and planes are seen as they were on entry. Parameter transfers are not
 * overridden and leave no entry. The helpers that read and write sets share one pair of scratch
 * buffers, which Read refills on each use.
 */
#pragma once
// A raw-processing facade that records which operation a step reached, with which code, region
// and first planes, and then answers as the real facade does (or with a chosen result). Also
// the parameter-set reads and writes the step tests compare before and after a call.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"

// Shape and address of a plane at the time of the call; the samples are not copied, so changes to
// the content cannot be seen from here. The defaults stand for a plane passed as null.
struct PlaneSeen {
    int rows = 0;
    int cols = 0;
    // Meant for comparing addresses, since the buffer belongs to the caller and may be gone when
    // the log is read.
    const unsigned short* data = nullptr;
};

// Note fills this by position, so the order of the members must match its braces.
struct FacadeCall {
    std::string operation;
    int code = 0;
    // The caller's pointer, not a copy: a region local to the step no longer exists once the step
    // returns.
    const CBereich* region = nullptr;
    // Taken over by value during the call, so it stays readable after the region is gone.
    bool regionFlag = false;
    PlaneSeen first;  // the first plane the operation reads
    PlaneSeen last;   // the first plane the operation writes (or the same plane for in-place operations)
};

class StepRecordingFacade : public ZaleqInterpolationsInterface1 {
public:
    // Gives the first two integers of set 1999 known values; tests that need others replace them
    // through SetInts.
    StepRecordingFacade()
    {
        satz1999.ints[0] = 16383;
        satz1999.ints[1] = 50;
    }

    // In order of arrival, and growing until the test clears it. If the base class calls another
    // overridden operation on this object, that inner call is logged after the outer one.
    std::vector<FacadeCall> calls;
    // When set, every recorded operation answers this instead of running.
    std::optional<int> answer;

    // Reduces the log to its names, so that one comparison covers both the number and the order of
    // the calls.
    std::vector<std::string> Operations() const
    {
        std::vector<std::string> names;
        for (const FacadeCall& call : calls)
            names.push_back(call.operation);
        return names;
    }

    // The set's integers; the first count of them when count is given (sets without a name
    // report the length of any unnamed set).
    std::vector<int> Ints(int id, int count = -1)
    {
        // The count is cut to the length the set reports: asking for 2 of 5 gives 2, asking for 9
        // of 5 gives 5. The result is a copy, so a vector taken before a step can be compared with
        // one taken after it.
        Read(id);
        return {ints_.begin(), ints_.begin() + (count >= 0 ? std::min(count, intCount_) : intCount_)};
    }
    // Works like Ints, on the floating-point half of the set.
    std::vector<double> Doubles(int id, int count = -1)
    {
        Read(id);
        return {doubles_.begin(), doubles_.begin() + (count >= 0 ? std::min(count, doubleCount_) : doubleCount_)};
    }
    void SetInts(int id, const std::vector<int>& values)
    {
        // A set is written back whole, so its current content is loaded first; integers beyond the
        // given ones and all the doubles then keep their values. The copy does not check lengths:
        // values must not be longer than the set.
        Read(id);
        std::copy(values.begin(), values.end(), ints_.begin());
        SetParameter(id, ints_.data(), doubles_.data());
    }
    void SetDoubles(int id, const std::vector<double>& values)
    {
        // The same read, change and write back, here leaving the integers as they were; the length
        // limit applies to the doubles.
        Read(id);
        std::copy(values.begin(), values.end(), doubles_.begin());
        SetParameter(id, ints_.data(), doubles_.data());
    }

    // The mosaic counts as the plane read and red as the first plane written. The qualified call
    // below goes straight to the base class; an unqualified one would come back here without end.
    int Interpolate(int code, CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* red, CI2Matrix* green,
                    CI2Matrix* blue) override
    {
        Note("Interpolate", code, region, mosaic, red);
        return Answer([&] { return ZaleqInterpolationsInterface1::Interpolate(code, region, mosaic, red, green, blue); });
    }
    // A preset answer replaces this result too, although it is a border width and not a status;
    // operations that depend on the width would then work with that number.
    int GetMaxRand(int code) override
    {
        Note("GetMaxRand", code, nullptr, nullptr, nullptr);
        return Answer([&] { return ZaleqInterpolationsInterface1::GetMaxRand(code); });
    }
    // Only the first plane of each triple is logged, so swapped green and blue planes do not show
    // in the record.
    int SiebMoireFilter(int code, CBereich_Offset* region, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* outR,
                        CI2Matrix* outG, CI2Matrix* outB) override
    {
        Note("SiebMoireFilter", code, region, r, outR);
        return Answer([&] { return ZaleqInterpolationsInterface1::SiebMoireFilter(code, region, r, g, b, outR, outG, outB); });
    }
    int BPMoireFilter(int code, CBereich_Offset* region, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* outR,
                      CI2Matrix* outG, CI2Matrix* outB) override
    {
        Note("BPMoireFilter", code, region, r, outR);
        return Answer([&] { return ZaleqInterpolationsInterface1::BPMoireFilter(code, region, r, g, b, outR, outG, outB); });
    }
    // There is no region in this operation, so the entry has a null region and a false flag.
    int SigmaMoireFilter(int code, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* outR, CI2Matrix* outG,
                         CI2Matrix* outB) override
    {
        Note("SigmaMoireFilter", code, nullptr, r, outR);
        return Answer([&] { return ZaleqInterpolationsInterface1::SigmaMoireFilter(code, r, g, b, outR, outG, outB); });
    }
    int FarbGlaettung(int code, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* outR, CI2Matrix* outG,
                      CI2Matrix* outB) override
    {
        Note("FarbGlaettung", code, nullptr, r, outR);
        return Answer([&] { return ZaleqInterpolationsInterface1::FarbGlaettung(code, r, g, b, outR, outG, outB); });
    }
    int RauschFilter(int code, CBereich_Offset* region, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* outR,
                     CI2Matrix* outG, CI2Matrix* outB) override
    {
        Note("RauschFilter", code, region, r, outR);
        return Answer([&] { return ZaleqInterpolationsInterface1::RauschFilter(code, region, r, g, b, outR, outG, outB); });
    }
    int RauschFilter2(int code, CBereich_Offset* region, CI2Matrix* in, CI2Matrix* out) override
    {
        Note("RauschFilter2", code, region, in, out);
        return Answer([&] { return ZaleqInterpolationsInterface1::RauschFilter2(code, region, in, out); });
    }
    int RauschFilterBayermask(int code, CBereich_Offset* region, CI2Matrix* in, CI2Matrix* out) override
    {
        Note("RauschFilterBayermask", code, region, in, out);
        return Answer([&] { return ZaleqInterpolationsInterface1::RauschFilterBayermask(code, region, in, out); });
    }
    int SchaerfeFilter(int code, CBereich_Offset* region, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* outR,
                       CI2Matrix* outG, CI2Matrix* outB) override
    {
        Note("SchaerfeFilter", code, region, r, outR);
        return Answer([&] { return ZaleqInterpolationsInterface1::SchaerfeFilter(code, region, r, g, b, outR, outG, outB); });
    }
    // Works in place, so the same plane is logged as read and written. The region comes as the
    // plain base type, and its flag is only seen if the object really is a CBereich_Offset.
    int FarbRauschTiefwertFilter(int code, CBereich* region, CI2Matrix* first, CI2Matrix* second,
                                 CI2Matrix* third) override
    {
        Note("FarbRauschTiefwertFilter", code, region, first, first);
        return Answer([&] { return ZaleqInterpolationsInterface1::FarbRauschTiefwertFilter(code, region, first, second, third); });
    }
    // The level is passed on but not logged; a test that depends on it has to look at the samples.
    int RGBDynamikanpassung(int code, int level, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) override
    {
        Note("RGBDynamikanpassung", code, nullptr, r, r);
        return Answer([&] { return ZaleqInterpolationsInterface1::RGBDynamikanpassung(code, level, r, g, b); });
    }
    int Destitch(int code, CI2Matrix* plane) override
    {
        Note("Destitch", code, nullptr, plane, plane);
        return Answer([&] { return ZaleqInterpolationsInterface1::Destitch(code, plane); });
    }
    // The type takes the place of the code in the log, and the list is left out of it.
    int BlinkerSucheBereich(int type, CI2Matrix* image, CBlemishPixel2* list) override
    {
        Note("BlinkerSucheBereich", type, nullptr, image, image);
        return Answer([&] { return ZaleqInterpolationsInterface1::BlinkerSucheBereich(type, image, list); });
    }
    int BlemishKorrektur(int type, CI2Matrix* image, CBlemishPixel2* list) override
    {
        Note("BlemishKorrektur", type, nullptr, image, image);
        return Answer([&] { return ZaleqInterpolationsInterface1::BlemishKorrektur(type, image, list); });
    }
    // The Bayer offset is not logged, so a wrong offset shows only in the sampled planes.
    int RGBAbtastung(int code, int bayerOffset, CI2Matrix* mosaic, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) override
    {
        Note("RGBAbtastung", code, nullptr, mosaic, r);
        return Answer([&] { return ZaleqInterpolationsInterface1::RGBAbtastung(code, bayerOffset, mosaic, r, g, b); });
    }
    int GaussKastenGlaettung(int code, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* outR, CI2Matrix* outG,
                             CI2Matrix* outB) override
    {
        Note("GaussKastenGlaettung", code, nullptr, r, outR);
        return Answer([&] { return ZaleqInterpolationsInterface1::GaussKastenGlaettung(code, r, g, b, outR, outG, outB); });
    }
    int VorschauAbtastung(int code, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, CI2Matrix* outR, CI2Matrix* outG,
                          CI2Matrix* outB) override
    {
        Note("VorschauAbtastung", code, nullptr, r, outR);
        return Answer([&] { return ZaleqInterpolationsInterface1::VorschauAbtastung(code, r, g, b, outR, outG, outB); });
    }

private:
    // A null plane becomes an empty entry, so a step that passes null can still be recorded.
    static PlaneSeen Seen(const CI2Matrix* plane)
    {
        return plane == nullptr ? PlaneSeen{} : PlaneSeen{plane->rows, plane->cols, plane->data};
    }
    void Note(const char* operation, int code, const CBereich* region, const CI2Matrix* first, const CI2Matrix* last)
    {
        // The cast gives null both for a missing region and for one without an offset, and either
        // case leaves the flag false.
        const auto* withOffset = dynamic_cast<const CBereich_Offset*>(region);
        calls.push_back({operation, code, region, withOffset != nullptr && withOffset->flag != 0, Seen(first), Seen(last)});
    }
    // Tests whether an answer is present, not its value, so a preset 0 also suppresses the
    // operation. The base call arrives as a lambda and has no effect unless it is run here.
    template <class Run>
    int Answer(Run run)
    {
        return answer ? *answer : run();
    }
    // Asks for the lengths first, because GetParameter writes into the buffers without being told
    // their size.
    void Read(int id)
    {
        GetParameterLen(id, &intCount_, &doubleCount_);
        // At least one element, so that data() points to real storage even when the set has no
        // integers.
        ints_.assign(static_cast<std::size_t>(std::max(intCount_, 1)), 0);
        doubles_.assign(static_cast<std::size_t>(std::max(doubleCount_, 1)), 0.0);
        GetParameter(id, ints_.data(), doubles_.data());
    }

    // The lengths as reported; the buffers can be one element longer than a length of 0 says, so
    // results are cut by these counts and not by the vector sizes.
    int intCount_ = 0;
    int doubleCount_ = 0;
    std::vector<int> ints_;
    std::vector<double> doubles_;
};
