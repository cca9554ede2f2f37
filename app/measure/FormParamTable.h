#pragma once

#include <optional>
#include <string>

// The eleven measured parameters: short names (at most three characters, from the string
// table) and unit powers (0 angle, 1 length, 2 area). Index kNone is no parameter.
class FormParamTable {
public:
    static constexpr int kCount = 11;
    static constexpr int kNone = 11;
    static constexpr int kDistance = 0;

    FormParamTable();

    static bool IsParam(int index) { return index >= 0 && index < kCount; }
    // Empty for an index that is no parameter.
    const std::string& Name(int index) const;
    int Power(int index) const;

private:
    std::string names_[kCount];
};

// What the forms of an overlay measure in: the table, the factor that turns relative lengths
// into the unit, the unit's name (none: image pixels) and the angle unit.
struct FormParamInfo {
    FormParamTable table;
    float factor = 100.0f;
    std::optional<std::string> unitName;
    bool anglesInRadians = false;
};

// The unit's name, or "pxl" (string 275) for lengths in image pixels.
std::string UnitNameOf(const FormParamInfo& info);

// The result line "id: name = value unit" of a form's live parameter, or the id alone for no
// parameter; `value` is in relative units.
std::string FormatResultText(int id, int liveParam, float value, const FormParamInfo& info);
