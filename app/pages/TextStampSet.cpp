#include "app/pages/TextStampSet.h"

#include "app/image/PlaneSamples.h"
#include "app/image/VykImg.h"
#include "app/measure/MeasureMath.h"
#include "app/pages/StampFont.h"
#include "app/shell/VykPreferences.h"
#include "app/util/WaitCursor.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kMargin = 10;
constexpr int kCorners = 4;
constexpr int kDefaultPoints = 24;
constexpr int kPointsPerInch = 72;
constexpr int kStoredHeightWithoutFont = 12;
constexpr int kInkMargin = 2;
// The 8-bit view a burn paints on: bytes R, G, B and an unused fourth, which Qt paints text on
// faster than on three-byte pixels, with the same blend.
constexpr QImage::Format kViewFormat = QImage::Format_RGBX8888;
constexpr int kViewBytes = 4;

QImage plainImage(int width, int height, QImage::Format format)
{
    return QImage(width, height, format);
}

TextStampSet::ImageFactory imageFactory = plainImage;

void requireIndex(int index)
{
    if (index < 0 || index >= TextStampSet::kCount)
        throw std::invalid_argument("text stamp index " + std::to_string(index) + " outside 0..9");
}

// The corner rectangles of an extent (w, h), each 10 pixels in from the corner's two edges,
// with the alignment that keeps the text in its corner on one line.
struct Corner {
    QRect rect;
    int flags;
};

std::array<Corner, kCorners> cornersOf(QSize extent)
{
    const int w = extent.width();
    const int h = extent.height();
    const auto rect = [](int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); };
    return {{{rect(kMargin, kMargin, w, h), Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignTop},
             {rect(0, kMargin, w - kMargin, h), Qt::TextSingleLine | Qt::AlignRight | Qt::AlignTop},
             {rect(kMargin, 0, w, h - kMargin), Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignBottom},
             {rect(0, 0, w - kMargin, h - kMargin), Qt::TextSingleLine | Qt::AlignRight | Qt::AlignBottom}}};
}

QSize extentOf(const StampPlacement& placement, bool printing)
{
    if (placement.capturing && !placement.captureImage.isEmpty())
        return placement.captureImage;
    if (printing && placement.stretched)
        return placement.visibleImage;
    return placement.displayed - QSize(1, 1);
}

// 0x00BBGGRR.
QColor colourOf(std::uint32_t colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 8 & 0xFF), static_cast<int>(colour >> 16 & 0xFF));
}

bool isCorner(int position)
{
    return position >= 0 && position < kCorners;
}

// The pixels a stamp can touch: its laid-out box joined with the ink of its glyphs on the box's
// baseline (which reaches past the box for italics, overhangs and accents), and a margin for
// the rounding of glyph positions.
QRect inkBox(const QFontMetrics& metrics, const QRect& corner, int flags, const QString& text)
{
    const QRect laid = metrics.boundingRect(corner, flags, text);
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QRect ink = metrics.boundingRect(line).translated(laid.left(), laid.top() + metrics.ascent());
    return (laid | ink).adjusted(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin);
}

// One rectangle of the image that text may touch, the stamps that reach it, the 8-bit view of
// its pixels and, for two-byte samples, the pixels under text (Format_Alpha8, non-zero there).
struct BurnArea {
    QRect rect;
    TextStampSet::Selection stamps;
    QImage view;
    QImage coverage;
};

// Row y of the area in the three planes, from the area's left edge.
template <typename Sample>
std::array<std::uint8_t*, 3> planeRows(const VykImg& image, const QRect& rect, int y)
{
    const std::size_t left = static_cast<std::size_t>(rect.x()) * sizeof(Sample);
    return {image.GetColourRow(0, rect.y() + y) + left, image.GetColourRow(1, rect.y() + y) + left,
            image.GetColourRow(2, rect.y() + y) + left};
}

// A view pixel is written and read as one little-endian word: R, G and B in its first three
// bytes, 0xFF in the unused fourth. Whole words let the compiler fill and read rows in vectors.
static_assert(std::endian::native == std::endian::little);
constexpr std::uint32_t kOpaque = 0xFF000000u;

template <typename Sample>
void fillView(const VykImg& image, BurnArea& area, int shift)
{
    using vyk::image::SampleAt;
    const int width = area.rect.width();
    for (int y = 0; y < area.rect.height(); ++y) {
        const auto rows = planeRows<Sample>(image, area.rect, y);
        std::uint8_t* view = area.view.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = (SampleAt<Sample>(rows[0], x) >> shift & 0xFFu) |
                                        (SampleAt<Sample>(rows[1], x) >> shift & 0xFFu) << 8 |
                                        (SampleAt<Sample>(rows[2], x) >> shift & 0xFFu) << 16 | kOpaque;
            std::memcpy(view + kViewBytes * x, &pixel, sizeof pixel);
        }
    }
}

// Masked: only pixels the text covered, at the plane's depth. Otherwise every pixel of the
// area, which gives pixels without text their own values back.
template <typename Sample>
void writeBack(VykImg& image, const BurnArea& area, int shift)
{
    using vyk::image::SampleAt;
    using vyk::image::StoreSample;
    const bool masked = !area.coverage.isNull();
    const int width = area.rect.width();
    for (int y = 0; y < area.rect.height(); ++y) {
        const auto rows = planeRows<Sample>(image, area.rect, y);
        const std::uint8_t* view = area.view.constScanLine(y);
        const std::uint8_t* coverage = masked ? area.coverage.constScanLine(y) : nullptr;
        for (int c = 0; c < 3; ++c) {
            std::uint8_t* row = rows[static_cast<std::size_t>(c)];
            for (int x = 0; x < width; ++x) {
                std::uint32_t pixel;
                std::memcpy(&pixel, view + kViewBytes * x, sizeof pixel);
                const auto burnt = static_cast<Sample>((pixel >> (8 * c) & 0xFFu) << shift);
                // Unchanged samples are written back as they were, which keeps the loop free of branches.
                StoreSample(row, x, masked && coverage[x] == 0 ? SampleAt<Sample>(row, x) : burnt);
            }
        }
    }
}

// Marks in the area's coverage the pixels under the text of one stamp.
void addTouched(BurnArea& area, const TextStampInk& ink)
{
    const QRect both = area.rect & ink.box;
    const int width = both.width();
    for (int y = both.top(); y <= both.bottom(); ++y) {
        const std::uint8_t* from = ink.touched.constScanLine(y - ink.box.top()) + (both.left() - ink.box.left());
        std::uint8_t* to = area.coverage.scanLine(y - area.rect.top()) + (both.left() - area.rect.left());
        for (int x = 0; x < width; ++x)
            to[x] |= from[x];
    }
}

} // namespace

TextStampSet::ImageFactory TextStampSet::SetImageFactory(ImageFactory factory)
{
    const ImageFactory previous = imageFactory == plainImage ? nullptr : imageFactory;
    imageFactory = factory ? factory : plainImage;
    return previous;
}

void TextStampSet::SetText(int index, std::string text)
{
    requireIndex(index);
    texts_[static_cast<std::size_t>(index)] = std::move(text);
}

const std::string& TextStampSet::Text(int index) const
{
    requireIndex(index);
    return texts_[static_cast<std::size_t>(index)];
}

void TextStampSet::SetShown(int index, bool shown)
{
    requireIndex(index);
    shown_[static_cast<std::size_t>(index)] = shown;
}

bool TextStampSet::IsShown(int index) const
{
    requireIndex(index);
    return shown_[static_cast<std::size_t>(index)];
}

void TextStampSet::SetPosition(int index, int position)
{
    requireIndex(index);
    positions_[static_cast<std::size_t>(index)] = position;
}

int TextStampSet::Position(int index) const
{
    requireIndex(index);
    return positions_[static_cast<std::size_t>(index)];
}

bool TextStampSet::HasShownStamps() const
{
    return std::find(shown_.begin(), shown_.end(), true) != shown_.end();
}

void TextStampSet::SetFont(const VykLogFont& font)
{
    record_ = font;
    font_.reset();
}

VykLogFont TextStampSet::GetLogFont(int dpi) const
{
    if (record_)
        return *record_;
    VykLogFont arial;
    arial.faceName = "Arial";
    arial.height = -MulDiv(kDefaultPoints, dpi, kPointsPerInch);
    return arial;
}

QFont TextStampSet::DrawingFont() const
{
    // Without a font of its own the set draws with the application's default GUI font.
    if (!record_)
        return QFont();
    if (!font_)
        font_ = FontFromLogFont(*record_);
    return *font_;
}

void TextStampSet::LoadFromPreferences(const VykPreferences& preferences)
{
    for (std::size_t i = 0; i < kCount; ++i) {
        const PrefTextStamp& stamp = preferences.textStamps[i];
        shown_[i] = stamp.shown == 1;
        positions_[i] = stamp.position;
        texts_[i] = stamp.text;
    }
    color_ = static_cast<std::uint32_t>(preferences.stampWords[0]);
    enabled_ = preferences.stampWords[1];
    SetFont(preferences.stampFont);
}

void TextStampSet::StoreToPreferences(VykPreferences& preferences) const
{
    for (std::size_t i = 0; i < kCount; ++i) {
        PrefTextStamp& stamp = preferences.textStamps[i];
        stamp.shown = shown_[i] ? 1 : 0;
        stamp.position = positions_[i];
        stamp.text = texts_[i];
    }
    preferences.stampWords[0] = static_cast<std::int32_t>(color_);
    preferences.stampWords[1] = enabled_;
    if (record_) {
        preferences.stampFont = *record_;
    } else {
        preferences.stampFont = VykLogFont{};
        preferences.stampFont.faceName = "Arial";
        preferences.stampFont.height = kStoredHeightWithoutFont;
        preferences.stampFont.weight = 0;
    }
}

void TextStampSet::Draw(QPainter& painter, const StampPlacement& placement, bool printing) const
{
    DrawIn(painter, placement, printing, colourOf(color_), Selection().set());
}

void TextStampSet::DrawIn(QPainter& painter, const StampPlacement& placement, bool printing, const QColor& colour,
                          Selection stamps) const
{
    if (enabled_ == 0)
        return;
    bool prepared = false;
    std::array<Corner, kCorners> corners;
    for (std::size_t i = 0; i < kCount; ++i) {
        if (!shown_[i] || !isCorner(positions_[i]) || !stamps[i])
            continue;
        if (!prepared) {
            painter.save();
            painter.setFont(DrawingFont());
            painter.setPen(colour);
            painter.setBackgroundMode(Qt::TransparentMode);
            corners = cornersOf(extentOf(placement, printing));
            prepared = true;
        }
        const Corner& corner = corners[static_cast<std::size_t>(positions_[i])];
        painter.drawText(corner.rect, corner.flags, QString::fromStdString(texts_[i]));
    }
    if (prepared)
        painter.restore();
}

bool TextStampSet::PrepareInk(std::size_t index, TextStampInk::Key key, const StampPlacement& placement, bool touched) const
{
    TextStampInk& ink = ink_[index];
    if (!ink.made || !(ink.key == key)) {
        QImage probe(1, 1, kViewFormat);
        const QFontMetrics metrics(key.font, &probe);
        const QRect box = inkBox(metrics, key.corner, key.flags, QString::fromStdString(texts_[index])) & key.bounds;
        ink = TextStampInk{std::move(key), true, box, {}};
    }
    if (!touched || !ink.touched.isNull() || ink.box.isEmpty())
        return true;
    // The coverage of the stamp alone: where stamps overlap, a pixel is under text when it is
    // under the text of any of them.
    const QSize size = ink.box.size();
    QImage coverage = imageFactory(size.width(), size.height(), QImage::Format_ARGB32_Premultiplied);
    QImage mask = imageFactory(size.width(), size.height(), QImage::Format_Alpha8);
    if (coverage.isNull() || mask.isNull())
        return false;
    coverage.fill(Qt::transparent);
    {
        QPainter painter(&coverage);
        painter.translate(-ink.box.topLeft());
        DrawIn(painter, placement, true, Qt::white, Selection().set(index));
    }
    for (int y = 0; y < size.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
        std::uint8_t* to = mask.scanLine(y);
        for (int x = 0; x < size.width(); ++x)
            to[x] = qAlpha(from[x]) != 0 ? 0xFF : 0;
    }
    ink.touched = std::move(mask);
    return true;
}

int TextStampSet::BurnIntoImage(VykImg* image, int bits, const StampPlacement& placement) const
{
    if (enabled_ == 0 || !image || !image->PreparePlanes())
        return 0;
    WaitCursor wait;
    const int bytes = image->GetBytesPerSample();
    if (!placement.hasImageWindow || (bytes != 1 && bytes != 2))
        return 0;
    bits = std::min(bits, 8 * bytes);
    // Two-byte samples keep their depth: only text pixels change, also for an 8-bit output,
    // where the view is taken from the image's own significant bits.
    const bool masked = bytes == 2;
    const int significant = static_cast<int>(image->GetBitsPerSample());
    const int shift = bits > 8 ? bits - 8 : masked ? std::max(significant - 8, 0) : 0;

    if (!HasShownStamps()) {
        image->MarkPlanesChanged();
        return image->UpdateBitmap() ? 1 : 0;
    }
    // Only the boxes the text can touch are rendered, each with the stamps that reach it; every
    // other pixel keeps its value. Every work image, and the display bitmap, is taken before a
    // pixel changes, so a failure leaves the image whole.
    const QRect bounds(0, 0, image->GetWidth(), image->GetHeight());
    const QFont font = DrawingFont();
    const std::array<Corner, kCorners> corners = cornersOf(extentOf(placement, true));
    Selection burnt;
    QRegion touched;
    for (std::size_t i = 0; i < kCount; ++i) {
        if (!shown_[i] || !isCorner(positions_[i]))
            continue;
        const Corner& corner = corners[static_cast<std::size_t>(positions_[i])];
        if (!PrepareInk(i, {texts_[i], font, corner.rect, corner.flags, bounds}, placement, masked))
            return 0;
        burnt.set(i);
        touched += ink_[i].box;
    }

    if (!image->DibFitsImage()) {
        image->MarkPlanesChanged();
        if (!image->UpdateBitmap())
            return 0;
    }
    std::vector<BurnArea> areas;
    for (const QRect& rect : touched) {
        BurnArea area{rect, {}, imageFactory(rect.width(), rect.height(), kViewFormat), {}};
        if (masked)
            area.coverage = imageFactory(rect.width(), rect.height(), QImage::Format_Alpha8);
        if (area.view.isNull() || (masked && area.coverage.isNull()))
            return 0;
        for (std::size_t i = 0; i < kCount; ++i)
            area.stamps[i] = burnt[i] && ink_[i].box.intersects(rect);
        areas.push_back(std::move(area));
    }

    const bool wide = bytes == 2;
    for (BurnArea& area : areas) {
        wide ? fillView<std::uint16_t>(*image, area, shift) : fillView<std::uint8_t>(*image, area, shift);
        {
            QPainter painter(&area.view);
            painter.translate(-area.rect.topLeft());
            DrawIn(painter, placement, true, colourOf(color_), area.stamps);
        }
        if (masked) {
            area.coverage.fill(0);
            for (std::size_t i = 0; i < kCount; ++i)
                if (area.stamps[i])
                    addTouched(area, ink_[i]);
        }
        wide ? writeBack<std::uint16_t>(*image, area, shift) : writeBack<std::uint8_t>(*image, area, shift);
    }
    // Only the areas changed: the display bitmap is rebuilt there.
    bool rebuilt = true;
    for (const BurnArea& area : areas)
        rebuilt = image->UpdateBitmapRect({area.rect.left(), area.rect.top(), area.rect.right() + 1, area.rect.bottom() + 1}) && rebuilt;
    return rebuilt ? 1 : 0;
}
