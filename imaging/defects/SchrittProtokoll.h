#pragma once
// The step log of a defect search: an own time table (on the heap, as the tables are large) that
// copies with its object, and entries "name : rows columns pending count" with the monitor's
// pending pixels and count.
#include <cstdio>
#include <memory>

#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/CTimeTable.h"

namespace gravimund::defects {

class SchrittProtokoll {
public:
    SchrittProtokoll() : table_(std::make_unique<CTimeTable>()) {}
    SchrittProtokoll(const SchrittProtokoll& other) : table_(std::make_unique<CTimeTable>(*other.table_)) {}
    SchrittProtokoll& operator=(const SchrittProtokoll& other)
    {
        *table_ = *other.table_;
        step_ = other.step_;
        return *this;
    }

    CTimeTable* Table() const { return table_.get(); }
    void Reset()
    {
        table_->Reset();
        step_ = 0;
    }
    void Add(const char* name, int rows, int columns, const AblaufUeberwachung* monitor)
    {
        char entry[CTimeTable::kNameLength];
        std::snprintf(entry, sizeof entry, "%s : %d %d %d %d", name, rows, columns,
                      monitor != nullptr ? monitor->pixelRemainder : 0, monitor != nullptr ? monitor->count : 0);
        table_->AddEintrag(step_++, entry);
    }
    void Append(const SchrittProtokoll& other) { table_->AddTimeTable(*other.table_); }

private:
    std::unique_ptr<CTimeTable> table_;
    int step_ = 0;
};

} // namespace gravimund::defects
