#pragma once
// Common part of the stand-ins for the algorithm classes that later work replaces: a class name
// for the call log, the maximum grey value that the facade writes before a run, and an own step
// timing table where the real class keeps one (on the heap, as the tables are large).
#include <initializer_list>
#include <memory>
#include <string>

#include "gravimund_export.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/facade/StandInLog.h"

namespace gravimund {

class GRAVIMUND_API StandInObject {
public:
    enum class Table { None, Own };

    StandInObject(const char* name, int maxGrey, Table table = Table::None)
        : maxGrey(maxGrey), name_(name), timeTable_(table == Table::Own ? std::make_unique<CTimeTable>() : nullptr)
    {
    }
    StandInObject(const StandInObject& other)
        : maxGrey(other.maxGrey), name_(other.name_),
          timeTable_(other.timeTable_ ? std::make_unique<CTimeTable>(*other.timeTable_) : nullptr)
    {
    }
    StandInObject& operator=(const StandInObject& other)
    {
        if (this != &other) {
            maxGrey = other.maxGrey;
            name_ = other.name_;
            timeTable_ = other.timeTable_ ? std::make_unique<CTimeTable>(*other.timeTable_) : nullptr;
        }
        return *this;
    }
    virtual ~StandInObject() = default;

    CTimeTable* GetZeitTabelle() { return timeTable_.get(); }

    int maxGrey;

protected:
    void Log(const char* function, std::initializer_list<long long> values = {}) const
    {
        StandInLog::Record(std::string(name_) + "::" + function, values);
    }

private:
    const char* name_;
    std::unique_ptr<CTimeTable> timeTable_;
};

// A stand-in whose parameters are an int and a double array of a parameter set: SetParameter
// logs the call, GetParameter reports 0 at the set's positions.
template <int IntCount, int DoubleCount>
class ParameterStandIn : public StandInObject {
public:
    using StandInObject::StandInObject;

    int SetParameter(int* ints, double* doubles)
    {
        Log("SetParameter", {ints != nullptr ? ints[0] : 0, doubles != nullptr});
        return 0;
    }
    int GetParameter(int* ints, double* doubles)
    {
        ReportZeros(ints, IntCount, doubles, DoubleCount);
        return 0;
    }
};

}  // namespace gravimund
