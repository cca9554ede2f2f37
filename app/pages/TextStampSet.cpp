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
#include <stdexcept>
#include <utility>

namespace {

constexpr int kMargin = 10;
constexpr int kCorners = 4;
constexpr int kDefaultPoints = 24;
constexpr int kPointsPerInch = 72;
constexpr int kStoredHeightWithoutFont = 12;
constexpr int kInkMargin = 2;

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

// The colour blended by coverage a over the 8-bit view v of a sample, rounded to nearest, as a
// source-over of an opaque colour with that coverage: (colour a + v (255 - a) + 127) / 255. All
// in 16 bits, which the compiler runs eight samples to a vector; the division by 255 is the
// shift form, exact for every sum the blend can give.
constexpr std::uint16_t blendOver(std::uint16_t colour, std::uint16_t a, std::uint16_t v)
{
    const auto t = static_cast<std::uint16_t>(colour * a + v * (255 - a) + 127);
    const auto u = static_cast<std::uint16_t>(t + 1 + (t >> 8));
    return static_cast<std::uint16_t>(u >> 8);
}

constexpr bool shiftFormDividesExactly()
{
    for (unsigned t = 0; t <= 255u * 255u + 127u; ++t)
        if (((t + 1 + (t >> 8)) >> 8) != t / 255)
            return false;
    return true;
}
static_assert(shiftFormDividesExactly());

// Blends one stamp's colour into the planes under its ink, the view taken as sample >> Shift.
// Only pixels with coverage change; the others keep their samples, written back as they were
// so that the loop has no branch and the compiler runs it in vectors (a shift known at compile
// time keeps it in 16-bit lanes).
template <typename Sample, int Shift>
void blendInk(VykImg& image, const TextStampInk& ink, std::uint32_t colour)
{
    using vyk::image::SampleAt;
    using vyk::image::StoreSample;
    for (int y = 0; y < ink.box.height(); ++y) {
        const auto [first, last] = ink.spans[static_cast<std::size_t>(y)];
        const std::uint8_t* coverage = ink.coverage.constScanLine(y);
        for (int c = 0; c < 3 && first < last; ++c) {
            std::uint8_t* row = image.GetColourRow(c, ink.box.top() + y) + static_cast<std::size_t>(ink.box.left()) * sizeof(Sample);
            const auto channel = static_cast<std::uint16_t>(colour >> (8 * c) & 0xFFu);
            for (int x = first; x < last; ++x) {
                const std::uint16_t a = coverage[x];
                const Sample old = SampleAt<Sample>(row, x);
                const auto view = static_cast<std::uint16_t>(old >> Shift & 0xFF);
                const auto burnt = static_cast<Sample>(blendOver(channel, a, view) << Shift);
                StoreSample(row, x, a != 0 ? burnt : old);
            }
        }
    }
}

using InkBlend = void (*)(VykImg&, const TextStampInk&, std::uint32_t);

// Two-byte samples by shift: bits up to 16 and significant bits up to 16 give 0..8.
template <std::size_t... Shift>
constexpr std::array<InkBlend, sizeof...(Shift)> wideBlends(std::index_sequence<Shift...>)
{
    return {blendInk<std::uint16_t, static_cast<int>(Shift)>...};
}
constexpr auto kWideBlends = wideBlends(std::make_index_sequence<9>());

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

bool TextStampSet::PrepareInk(std::size_t index, TextStampInk::Key key, const StampPlacement& placement) const
{
    TextStampInk& ink = ink_[index];
    if (ink.made && ink.key == key)
        return true;
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QFontMetrics metrics(key.font, &probe);
    const QRect box = inkBox(metrics, key.corner, key.flags, QString::fromStdString(texts_[index])) & key.bounds;
    QImage mask;
    std::vector<std::pair<int, int>> spans;
    QRect inked;
    if (!box.isEmpty()) {
        // The coverage of the stamp alone, drawn in white on a transparent image: its alpha.
        QImage drawn = imageFactory(box.width(), box.height(), QImage::Format_ARGB32_Premultiplied);
        mask = imageFactory(box.width(), box.height(), QImage::Format_Alpha8);
        if (drawn.isNull() || mask.isNull())
            return false;
        drawn.fill(Qt::transparent);
        {
            QPainter painter(&drawn);
            painter.translate(-box.topLeft());
            DrawIn(painter, placement, true, Qt::white, Selection().set(index));
        }
        spans.reserve(static_cast<std::size_t>(box.height()));
        for (int y = 0; y < box.height(); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
            std::uint8_t* to = mask.scanLine(y);
            int first = box.width();
            int last = 0;
            for (int x = 0; x < box.width(); ++x) {
                to[x] = static_cast<std::uint8_t>(qAlpha(from[x]));
                if (to[x] != 0) {
                    first = std::min(first, x);
                    last = x + 1;
                }
            }
            spans.emplace_back(std::min(first, last), last);
            if (first < last)
                inked |= QRect(box.left() + first, box.top() + y, last - first, 1);
        }
    }
    ink = TextStampInk{std::move(key), true, box, std::move(mask), std::move(spans), inked};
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
    // Two-byte samples keep their depth, also for an 8-bit output, where the view is taken from
    // the image's own significant bits.
    const bool wide = bytes == 2;
    const int significant = static_cast<int>(image->GetBitsPerSample());
    const int shift = bits > 8 ? bits - 8 : wide ? std::max(significant - 8, 0) : 0;

    if (!HasShownStamps()) {
        image->MarkPlanesChanged();
        return image->UpdateBitmap() ? 1 : 0;
    }
    // Every stamp's ink, and the display bitmap, is taken before a pixel changes, so a failure
    // leaves the image whole.
    const QRect bounds(0, 0, image->GetWidth(), image->GetHeight());
    const QFont font = DrawingFont();
    const std::array<Corner, kCorners> corners = cornersOf(extentOf(placement, true));
    Selection burnt;
    QRegion touched;
    for (std::size_t i = 0; i < kCount; ++i) {
        if (!shown_[i] || !isCorner(positions_[i]))
            continue;
        const Corner& corner = corners[static_cast<std::size_t>(positions_[i])];
        if (!PrepareInk(i, {texts_[i], font, corner.rect, corner.flags, bounds}, placement))
            return 0;
        burnt.set(i);
        touched += ink_[i].inked;
    }
    if (!image->DibFitsImage()) {
        image->MarkPlanesChanged();
        if (!image->UpdateBitmap())
            return 0;
    }
    // In the order of drawing: where stamps overlap, a later one blends over an earlier one.
    const InkBlend blend = wide ? kWideBlends[static_cast<std::size_t>(std::clamp(shift, 0, 8))] : blendInk<std::uint8_t, 0>;
    for (std::size_t i = 0; i < kCount; ++i)
        if (burnt[i] && !ink_[i].inked.isEmpty())
            blend(*image, ink_[i], color_);
    // Only the pixels under text changed: the display bitmap is rebuilt around them.
    bool rebuilt = true;
    for (const QRect& rect : touched)
        rebuilt = image->UpdateBitmapRect({rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1}) && rebuilt;
    return rebuilt ? 1 : 0;
}
