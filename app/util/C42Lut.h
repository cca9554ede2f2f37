#pragma once

#include "app/util/C42Curve.h"

#include <cstdint>
#include <memory>
#include <span>

// A look-up table of unsigned 16-bit entries described by a type and its parameters. The
// table and the curve behind it are built on demand; copies are deep.
class C42Lut {
public:
    enum Type : std::uint32_t {
        kIdentity = 1,
        kTable = 2,
        kWindow = 3,
        kLine = 4,
        kGamma = 5,
        kContrast = 6,
        kBrightness = 7,
    };
    static constexpr double kParamLimit = 0.999999;

    // 256 entries, 256 levels, identity.
    C42Lut();
    C42Lut(const C42Lut& other);
    C42Lut& operator=(const C42Lut& other);
    ~C42Lut();

    void Assign(const C42Lut& source) { Copy(source); }
    void Copy(const C42Lut& source);

    // 0xFFFF for an index outside the table or when no value can be computed.
    std::uint16_t GetVal(int index);
    double GetNormVal(double x);
    // The table after UpdateTab; null when it is not valid.
    const std::uint16_t* GetTable();
    void SetDim(int count, int levels);
    bool AllocTab();
    void SetCurve();
    void UpdateTab();
    // This table followed by `second`; false when this one's levels differ from second's count.
    bool Merge(C42Lut& second);

    void Reset();
    // Type 2: the entries themselves (as many as the table has, missing ones 0).
    void SetTable(std::span<const std::uint16_t> entries);
    void SetWindow(double p0, double p1, double p2, double p3);
    void SetParam1(double slope, double offset);
    void SetParam2(double gamma, double model);
    void SetParam3(double contrast);
    void SetParam4(double brightness);

    std::uint32_t GetType() const { return type_; }
    int GetCount() const { return count_; }
    int GetLevels() const { return levels_; }
    double GetP(int i) const { return p_[i]; }
    double GetD1() const { return d1_; }
    double GetD2() const { return d2_; }
    bool IsTableValid() const { return tableValid_; }
    bool IsCurveValid() const { return curveValid_; }
    int GetTableBytes() const { return tableBytes_; }
    // The entries as they stand (valid or not); null without a table.
    const std::uint16_t* GetEntries() const { return table_.get(); }
    const C42Curve* GetCurveObject() const { return curve_.get(); }

private:
    // Frees table and curve, clears flags and parameters and stores the type.
    void Clear(std::uint32_t type);
    void FreeTable();
    void FreeCurve();
    // int(curve(i / (n - 1)) x (L - 1) + 0.5) of the current curve.
    std::uint16_t CurveEntry(int index) const;

    std::uint32_t type_ = kIdentity;
    int count_ = 256;
    int levels_ = 256;
    double p_[4] = {0, 0, 0, 0};
    double d1_ = 0;
    double d2_ = 0;
    std::unique_ptr<C42Curve> curve_;
    std::unique_ptr<std::uint16_t[]> table_;
    bool tableValid_ = false;
    bool curveValid_ = false;
    int tableBytes_ = 0;
};
