#pragma once
// The binning offsets of the column correction of binned images, put back however the
// correction ends.
#include "imaging/defects/BlemishKorrektur2.h"

namespace gravimund {

class OffsetsKept {
public:
    explicit OffsetsKept(BlemishKorrektur2& correction)
        : correction_(correction), row_(correction.rowOffset), column_(correction.columnOffset)
    {
    }
    OffsetsKept(const OffsetsKept&) = delete;
    OffsetsKept& operator=(const OffsetsKept&) = delete;
    ~OffsetsKept()
    {
        correction_.rowOffset = row_;
        correction_.columnOffset = column_;
    }

private:
    BlemishKorrektur2& correction_;
    int row_;
    int column_;
};

}  // namespace gravimund
