/*
 * Turns a size in thousandths of the image height into a pixel font. Create keeps the size in
 * size_ and overwrites the description's height with the pixels from HeightFor; Rescale repeats
 * that step from size_, so repeated zooming adds no rounding error. Both end in Build, which makes
 * the QFont from the description and marks the object as created.
 */
#include "app/measure/FontEx.h"

#include <QFontDatabase>
#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Pixel sizes beyond this are never a sensible overlay font and only make the rasteriser
// spend time; the description keeps the true height.
constexpr int kMaxPixelSize = 4096;

std::string CutFaceName(const std::string& name)
{
    QString face = QString::fromStdString(name);
    if (face.size() > FontEx::kMaxFaceName) {
        // The limit counts UTF-16 units, so the cut moves one back when it would split a surrogate
        // pair.
        qsizetype keep = FontEx::kMaxFaceName;
        if (face.at(keep - 1).isHighSurrogate())
            --keep;
        face.truncate(keep);
    }
    return face.toStdString();
}

} // namespace

int FontEx::HeightFor(int size, int imageHeight, float zoom)
{
    // Size 20 at image height 500 and zoom 1 gives floor(10 + 0.5) = 10, returned as -10. The
    // clamp comes before the cast because converting a double outside the int range is undefined.
    const double pixels = std::floor(static_cast<double>(imageHeight) * size * zoom / 1000.0 + 0.5);
    constexpr double limit = std::numeric_limits<int>::max();
    return -static_cast<int>(std::clamp(pixels, -limit, limit));
}

FontEx FontEx::BuiltInDefault()
{
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    FontDescription description;
    description.height = kDefaultSize;
    description.weight = system.weight();
    description.italic = system.italic();
    description.faceName = system.family().toStdString();
    FontEx font;
    font.Create(description, 500, 1.0f);
    return font;
}

bool FontEx::Create(const FontDescription& description, int imageHeight, float zoom)
{
    description_ = description;
    description_.faceName = CutFaceName(description.faceName);
    size_ = description.height;
    description_.height = HeightFor(size_, imageHeight, zoom);
    Build();
    return true;
}

bool FontEx::Rescale(int imageHeight, float zoom)
{
    if (!created_)
        return false;
    description_.height = HeightFor(size_, imageHeight, zoom);
    Build();
    return true;
}

void FontEx::Reset()
{
    *this = FontEx();
}

void FontEx::Build()
{
    QFont font(QString::fromStdString(description_.faceName));
    // Qt needs a pixel size above zero, so height 0 becomes 1.
    const long long pixels = std::llabs(static_cast<long long>(description_.height));
    font.setPixelSize(static_cast<int>(std::clamp(pixels, 1LL, static_cast<long long>(kMaxPixelSize))));
    font.setWeight(description_.weight == 0 ? QFont::Normal
                                            : static_cast<QFont::Weight>(std::clamp(description_.weight, 1, 1000)));
    font.setItalic(description_.italic);
    font.setUnderline(description_.underline);
    font.setStrikeOut(description_.strikeOut);
    font_ = font;
    created_ = true;
}
