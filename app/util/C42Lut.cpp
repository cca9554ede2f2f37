/*
 * Holds a look-up table as a type with parameters, from which a curve object yields the 16-bit
 * entries. Each setter clears the old state and stores its own; SetCurve and UpdateTab build
 * later, and tableValid_ and curveValid_ tell whether table and curve can be used as they stand.
 * Type kTable differs: its entries are the data, so UpdateTab leaves them alone. Clear keeps count
 * and levels; SetDim changes them and resamples a valid table.
 */
#include "app/util/C42Lut.h"

#include "app/util/ErrorTable.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

double LimitParam(double v)
{
    return std::clamp(v, -C42Lut::kParamLimit, C42Lut::kParamLimit);
}

// Maps 0..1 to 0..levels - 1, rounding half up: 0.5 with 256 levels gives 127.5 + 0.5, so 128.
// There is no clamping, so value must already lie in 0..1.
std::uint16_t ToLevel(double value, int levels)
{
    return static_cast<std::uint16_t>(static_cast<int>(value * (levels - 1) + 0.5));
}

} // namespace

C42Lut::C42Lut() = default;

C42Lut::~C42Lut() = default;

C42Lut::C42Lut(const C42Lut& other)
{
    Copy(other);
}

C42Lut& C42Lut::operator=(const C42Lut& other)
{
    if (this != &other) {
        Copy(other);
    }
    return *this;
}

void C42Lut::FreeTable()
{
    table_.reset();
    tableBytes_ = 0;
    tableValid_ = false;
}

void C42Lut::FreeCurve()
{
    curve_.reset();
    curveValid_ = false;
}

void C42Lut::Clear(std::uint32_t type)
{
    FreeTable();
    FreeCurve();
    std::fill(std::begin(p_), std::end(p_), 0.0);
    d1_ = 0;
    d2_ = 0;
    type_ = type;
}

void C42Lut::Copy(const C42Lut& source)
{
    if (this == &source) {
        return;
    }
    // The size comes first because AllocTab takes the array length from count_.
    SetDim(source.count_, source.levels_);
    std::copy(std::begin(source.p_), std::end(source.p_), std::begin(p_));
    d1_ = source.d1_;
    d2_ = source.d2_;
    type_ = source.type_;
    if (source.table_) {
        if (!AllocTab()) {
            return;
        }
        std::copy_n(source.table_.get(), count_, table_.get());
    } else {
        FreeTable();
    }
    tableValid_ = source.tableValid_ && table_;
    FreeCurve();
    if (source.curve_) {
        try {
            curve_ = std::make_unique<C42Curve>();
            // The curve is set up from this object's fields, so type and parameters must be in
            // place by now; the end mode is taken over from the source separately.
            curve_->SetLut(*this);
            curve_->SetEndMode(source.curve_->GetEndMode());
            curveValid_ = source.curveValid_;
        } catch (const std::bad_alloc&) {
            ReportErrorText8(24, "('C42Lut::SetCurve()')");
            FreeCurve();
        }
    }
}

void C42Lut::Reset()
{
    if (type_ != kIdentity) {
        Clear(kIdentity);
    }
}

void C42Lut::SetTable(std::span<const std::uint16_t> entries)
{
    Clear(kTable);
    if (!AllocTab()) {
        return;
    }
    // Clear freed the old array, so this one is new and zeroed: a short input leaves zeros after
    // it, and surplus entries are dropped.
    std::copy_n(entries.begin(), std::min<std::size_t>(entries.size(), static_cast<std::size_t>(count_)), table_.get());
    tableValid_ = true;
}

void C42Lut::SetWindow(double p0, double p1, double p2, double p3)
{
    Clear(kWindow);
    p_[0] = p0;
    p_[1] = p1;
    p_[2] = p2;
    p_[3] = p3;
}

void C42Lut::SetParam1(double slope, double offset)
{
    Clear(kLine);
    d1_ = slope;
    d2_ = offset;
}

void C42Lut::SetParam2(double gamma, double model)
{
    Clear(kGamma);
    d1_ = LimitParam(gamma);
    d2_ = model;
}

void C42Lut::SetParam3(double contrast)
{
    Clear(kContrast);
    d1_ = LimitParam(contrast);
}

void C42Lut::SetParam4(double brightness)
{
    Clear(kBrightness);
    d1_ = LimitParam(brightness);
    d2_ = 0.5;
}

// Refills an existing curve object or makes one. A failed allocation leaves curve_ null, which is
// what the callers test afterwards.
void C42Lut::SetCurve()
{
    if (curveValid_) {
        return;
    }
    try {
        if (!curve_) {
            curve_ = std::make_unique<C42Curve>();
        }
        curve_->SetLut(*this);
        curveValid_ = true;
    } catch (const std::bad_alloc&) {
        ReportErrorText8(24, "('C42Lut::SetCurve()')");
        FreeCurve();
    }
}

bool C42Lut::AllocTab()
{
    // An array of the right size (512 bytes for 256 entries) is kept with its old contents; only a
    // new one starts zeroed. A count of 0 or less ends in the same error as a failed allocation.
    if (table_ && tableBytes_ == 2 * count_) {
        return true;
    }
    FreeTable();
    if (count_ > 0) {
        table_.reset(new (std::nothrow) std::uint16_t[static_cast<std::size_t>(count_)]());
    }
    if (!table_) {
        ReportErrorText8(24, "('C42Lut::AllocTab()')");
        return false;
    }
    tableBytes_ = 2 * count_;
    return true;
}

std::uint16_t C42Lut::CurveEntry(int index) const
{
    return ToLevel(curve_->Eval(UnitPosition(index, count_)), levels_);
}

void C42Lut::UpdateTab()
{
    if (tableValid_ || type_ == kTable) {
        return;
    }
    SetCurve();
    if (!curve_) {
        ReportErrorText8(24, "('C42Lut::UpdateTab()')");
        return;
    }
    if (!AllocTab()) {
        return;
    }
    for (int i = 0; i < count_; ++i) {
        table_[i] = CurveEntry(i);
    }
    tableValid_ = true;
}

const std::uint16_t* C42Lut::GetTable()
{
    UpdateTab();
    return tableValid_ ? table_.get() : nullptr;
}

std::uint16_t C42Lut::GetVal(int index)
{
    if (index < 0 || index >= count_) {
        return 0xFFFF;
    }
    if (tableValid_ && table_) {
        return table_[index];
    }
    if (type_ == kTable) {
        return 0xFFFF;
    }
    // Without a valid table this one entry is computed from the curve, and the table stays
    // unbuilt.
    SetCurve();
    if (!curve_) {
        ReportErrorText8(24, "('C42Lut::GetVal()')");
        return 0xFFFF;
    }
    return CurveEntry(index);
}

double C42Lut::GetNormVal(double x)
{
    if (type_ != kTable) {
        SetCurve();
        if (!curve_) {
            ReportErrorText8(24, "('C42Lut::GetNormVal()'  (curve))");
            return 0;
        }
        return curve_->Eval(x);
    }
    // Fewer than two levels would make the divisor below zero or negative, and the negated range
    // test also turns NaN away.
    if (!tableValid_ || !table_ || levels_ < 2 || !(x >= 0 && x <= 1)) {
        return 0;
    }
    // Interpolates linearly: for entries 0 and 255 with 256 levels, x = 0.5 gives g = 0.5, then
    // 127.5, then 0.5 after the division. At x = 1 the last entry has no successor and stands
    // alone.
    const double g = (count_ - 1) * x;
    const int i = static_cast<int>(g);
    const double f = g - i;
    const double here = table_[i];
    const double next = (x < 1 && i + 1 < count_) ? table_[i + 1] : here;
    return (f * (next - here) + here) / (levels_ - 1);
}

void C42Lut::SetDim(int count, int levels)
{
    if (count == count_ && levels == levels_) {
        return;
    }
    // The old state is needed for resampling after the buffers go. Copy calls SetDim on the new
    // object, but the snapshot taken there is of a 256 x 256 default and returns at once, so the
    // recursion ends.
    C42Lut copy;
    copy.Copy(*this);
    if (count != count_) {
        FreeTable();
        FreeCurve();
    } else {
        tableValid_ = false;
    }
    count_ = count;
    levels_ = levels;
    if (!copy.tableValid_) {
        return;
    }
    if (!AllocTab()) {
        ReportErrorText8(24, "('C42Lut::SetDim()')");
        return;
    }
    for (int i = 0; i < count_; ++i) {
        table_[i] = ToLevel(copy.GetNormVal(UnitPosition(i, count_)), levels_);
    }
    tableValid_ = true;
}

bool C42Lut::Merge(C42Lut& second)
{
    // Values of this table become indices into the second, so the sizes must agree even when one
    // side is the identity.
    if (levels_ != second.count_) {
        return false;
    }
    if (second.type_ == kIdentity) {
        return true;
    }
    if (type_ == kIdentity) {
        Copy(second);
        return true;
    }
    try {
        // The result is gathered apart because GetVal still needs this object's table or curve,
        // which Clear frees. If entry 5 holds 40 and the second's entry 40 holds 7, merged entry 5
        // is 7.
        std::vector<std::uint16_t> merged(static_cast<std::size_t>(count_));
        for (int i = 0; i < count_; ++i) {
            merged[i] = second.GetVal(GetVal(i));
        }
        const int count = count_;
        const int levels = levels_;
        Clear(kTable);
        count_ = count;
        levels_ = levels;
        if (!AllocTab()) {
            return false;
        }
        std::copy(merged.begin(), merged.end(), table_.get());
        tableValid_ = true;
    } catch (const std::bad_alloc&) {
        ReportErrorText8(24, "('C42Lut::Merge()')");
        tableValid_ = false;
    }
    return tableValid_;
}
