#include "app/pages/StampFont.h"

#include "app/measure/MeasureMath.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kPointsPerInch = 72;
constexpr int kNormalWeight = 400;
constexpr int kMinWeight = 1;
constexpr int kMaxWeight = 1000;

} // namespace

QFont FontFromLogFont(const VykLogFont& record)
{
    QFont font(QString::fromStdString(record.faceName));
    if (record.height != 0)
        font.setPixelSize(std::abs(record.height));
    // Weight 0 is the record's "don't care".
    const int weight = record.weight == 0 ? kNormalWeight : std::clamp(record.weight, kMinWeight, kMaxWeight);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(record.italic != 0);
    font.setUnderline(record.underline != 0);
    font.setStrikeOut(record.strikeOut != 0);
    return font;
}

VykLogFont LogFontFromFont(const QFont& font, int dpi)
{
    VykLogFont record;
    record.faceName = font.family().toStdString();
    const int pixels = font.pixelSize() > 0 ? font.pixelSize()
                                            : MulDiv(qRound(font.pointSizeF()), dpi, kPointsPerInch);
    record.height = -pixels;
    record.weight = font.weight();
    record.italic = font.italic() ? 1 : 0;
    record.underline = font.underline() ? 1 : 0;
    record.strikeOut = font.strikeOut() ? 1 : 0;
    return record;
}
