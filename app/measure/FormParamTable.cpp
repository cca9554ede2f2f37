/*
 * Turns a measured value from relative units into the text shown for a form. The unit power of the
 * chosen parameter decides the conversion: angles ignore the length factor, lengths take it once
 * and areas twice.
 */
#include "app/measure/FormParamTable.h"

#include "app/measure/CLocaleFormat.h"
#include "app/measure/MeasureMath.h"
#include "app/util/StringLookup.h"

#include <QString>

#include <cmath>

namespace {

constexpr int kFirstNameString = 435;
constexpr int kPowers[FormParamTable::kCount] = {1, 0, 0, 0, 1, 2, 1, 1, 1, 1, 1};
constexpr int kPixelUnitString = 275;

} // namespace

FormParamTable::FormParamTable()
{
    for (int i = 0; i < kCount; ++i) {
        QString name = QString::fromStdString(LoadAppString(kFirstNameString + i));
        // Lengths count UTF-16 units. If the third unit opens a surrogate pair, the cut falls
        // before it, since half a pair is no character.
        if (name.size() > 3)
            name.truncate(name.at(2).isHighSurrogate() ? 2 : 3);
        names_[i] = name.toStdString();
    }
}

const std::string& FormParamTable::Name(int index) const
{
    static const std::string none;
    return IsParam(index) ? names_[index] : none;
}

int FormParamTable::Power(int index) const
{
    return IsParam(index) ? kPowers[index] : 0;
}

std::string UnitNameOf(const FormParamInfo& info)
{
    return info.unitName ? *info.unitName : LoadAppString(kPixelUnitString);
}

std::string FormatResultText(int id, int liveParam, float value, const FormParamInfo& info)
{
    if (!FormParamTable::IsParam(liveParam))
        return FormatC("%d", id);
    const std::string unitName = UnitNameOf(info);
    std::string unit;
    switch (info.table.Power(liveParam)) {
    case 0:
        if (info.anglesInRadians) {
            unit = "rad";
        } else {
            // Angles arrive in radians, so half of pi is shown as 90 degrees.
            value = value * 180.0f / kSinglePi;
            unit = "\u00B0";
        }
        break;
    case 1:
        unit = unitName;
        value *= info.factor;
        break;
    default:
        unit = unitName + "*" + unitName;
        // An area scales with the square of the factor: with factor 100, 0.25 becomes 2500.
        value *= info.factor;
        value *= info.factor;
        break;
    }
    return FormatC("%d: %s = %.4G %s", id, info.table.Name(liveParam).c_str(), static_cast<double>(value), unit.c_str());
}
