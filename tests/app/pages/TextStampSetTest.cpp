#include "app/pages/TextStampSet.h"

#include "app/image/VykImg.h"
#include "app/pages/StampFont.h"
#include "app/shell/VykPreferences.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr std::uint32_t kRed = 0x0000FF;

VykLogFont boldFont(int height)
{
    VykLogFont font;
    font.faceName = "DejaVu Sans";
    font.height = height;
    font.weight = 700;
    return font;
}

// A set with `count` shown stamps, one per corner in turn, drawn in red.
TextStampSet shownStamps(int count)
{
    TextStampSet stamps;
    stamps.SetFont(boldFont(-16));
    stamps.SetColor(kRed);
    for (int i = 0; i < count; ++i) {
        stamps.SetText(i, "Stamp " + std::to_string(i));
        stamps.SetPosition(i, i % 4);
        stamps.SetShown(i, true);
    }
    return stamps;
}

StampPlacement captureOf(int width, int height)
{
    StampPlacement placement;
    placement.capturing = true;
    placement.captureImage = QSize(width, height);
    placement.hasImageWindow = true;
    return placement;
}

// The pixels a drawing touches, from a drawing on a transparent image: alpha per pixel.
QImage coverageOf(const TextStampSet& stamps, const StampPlacement& placement, QSize size, bool printing = true)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    stamps.Draw(painter, placement, printing);
    return image;
}

// Bounds of the non-transparent pixels.
QRect paintedBounds(const QImage& coverage)
{
    QRect bounds;
    for (int y = 0; y < coverage.height(); ++y)
        for (int x = 0; x < coverage.width(); ++x)
            if (qAlpha(coverage.pixel(x, y)) != 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Colour planes of `bits` per sample with a pattern that differs from the stamp colour.
std::unique_ptr<VykImg> patternImage(int bits, int width = 240, int height = 120)
{
    auto image = std::make_unique<VykImg>();
    EXPECT_TRUE(image->CreatePlanes(VykImg::kColourPlanes, bits, width, height));
    const unsigned top = (1u << bits) - 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                const unsigned value = (37u * x + 11u * y + 1000u * c) % top;
                std::uint8_t* row = image->GetColourRow(c, y);
                if (bits > 8) {
                    row[2 * x] = static_cast<std::uint8_t>(value);
                    row[2 * x + 1] = static_cast<std::uint8_t>(value >> 8);
                } else {
                    row[x] = static_cast<std::uint8_t>(value);
                }
            }
    image->MarkPlanesChanged();
    EXPECT_TRUE(image->UpdateBitmap());
    return image;
}

unsigned sampleOf(const VykImg& image, int c, int x, int y)
{
    const std::uint8_t* row = image.GetColourRow(c, y);
    return image.GetBytesPerSample() == 2 ? row[2 * x] | row[2 * x + 1] << 8 : row[x];
}

std::vector<std::uint8_t> planeBytes(const VykImg& image)
{
    std::vector<std::uint8_t> bytes;
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < image.GetHeight(); ++y) {
            const std::uint8_t* row = image.GetColourRow(c, y);
            bytes.insert(bytes.end(), row, row + image.GetWidth() * image.GetBytesPerSample());
        }
    return bytes;
}

std::vector<std::uint8_t> dibBytes(const VykImg& image)
{
    if (!image.GetDibBits())
        return {};
    return {image.GetDibBits(), image.GetDibBits() + image.GetDibBitsSize()};
}

TEST(TextStampSetTest, WithTheMasterSwitchOffNothingIsDrawnOrBurnt)
{
    TextStampSet stamps = shownStamps(4);
    stamps.SetEnabled(0);
    const StampPlacement placement = captureOf(240, 120);
    EXPECT_TRUE(paintedBounds(coverageOf(stamps, placement, {240, 120})).isNull());

    auto image = patternImage(16);
    const auto planes = planeBytes(*image);
    const auto dib = dibBytes(*image);
    EXPECT_EQ(stamps.BurnIntoImage(image.get(), 16, placement), 0);
    EXPECT_EQ(planeBytes(*image), planes);
    EXPECT_EQ(dibBytes(*image), dib);
}

TEST(TextStampSetTest, DrawingRestoresThePaintersStateAndLeavesItAloneWithoutStamps)
{
    for (int count : {0, 3}) {
        SCOPED_TRACE(count);
        const TextStampSet stamps = shownStamps(count);
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font("DejaVu Serif");
        font.setPixelSize(7);
        painter.setFont(font);
        painter.setPen(QPen(Qt::green, 3));
        painter.setBackgroundMode(Qt::OpaqueMode);
        stamps.Draw(painter, captureOf(200, 100));
        EXPECT_EQ(painter.font(), font);
        EXPECT_EQ(painter.pen(), QPen(Qt::green, 3));
        EXPECT_EQ(painter.backgroundMode(), Qt::OpaqueMode);
    }
}

TEST(TextStampSetTest, EachCornerKeepsTenPixelsFromItsEdges)
{
    struct Case {
        int position;
        bool right, bottom;
    };
    for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
        SCOPED_TRACE(c.position);
        TextStampSet stamps = shownStamps(1);
        stamps.SetPosition(0, c.position);
        const QRect painted = paintedBounds(coverageOf(stamps, captureOf(1000, 800), {1000, 800}));
        ASSERT_FALSE(painted.isNull());
        // The text box starts or ends at the margin; the glyphs lie just inside it.
        if (c.right) {
            EXPECT_LT(painted.right(), 990);
            EXPECT_GE(painted.right(), 980);
        } else {
            EXPECT_GE(painted.left(), 10);
            EXPECT_LE(painted.left(), 14);
        }
        if (c.bottom) {
            EXPECT_LT(painted.bottom(), 790);
            EXPECT_GE(painted.bottom(), 780);
        } else {
            EXPECT_GE(painted.top(), 10);
            EXPECT_LE(painted.top(), 16);
        }
    }
}

TEST(TextStampSetTest, ExtentFollowsCaptureThenPrintingStretchThenTheWindow)
{
    TextStampSet stamps = shownStamps(1);
    stamps.SetPosition(0, 3);
    StampPlacement placement;
    placement.hasImageWindow = true;
    placement.displayed = QSize(301, 201);
    placement.visibleImage = QSize(400, 250);
    placement.stretched = true;
    // On screen the displayed area holds; printing a stretched view takes the visible image.
    EXPECT_LT(paintedBounds(coverageOf(stamps, placement, {500, 300}, false)).right(), 290);
    const int printed = paintedBounds(coverageOf(stamps, placement, {500, 300})).right();
    EXPECT_GT(printed, 300);
    EXPECT_LT(printed, 390);
    placement.capturing = true;
    placement.captureImage = QSize(480, 280);
    EXPECT_GT(paintedBounds(coverageOf(stamps, placement, {500, 300}, false)).right(), 400);
}

TEST(TextStampSetTest, ALineBreakIsDrawnOnTheSameLine)
{
    TextStampSet broken = shownStamps(1);
    broken.SetText(0, "AB\nCD");
    TextStampSet spaced = shownStamps(1);
    spaced.SetText(0, "AB CD");
    EXPECT_EQ(coverageOf(broken, captureOf(300, 100), {300, 100}), coverageOf(spaced, captureOf(300, 100), {300, 100}));
}

struct BurnCase {
    int planeBits;
    int bits;
    unsigned fullRed; // red of a pixel the text covers fully
    bool masked;      // only text pixels may change
};

TEST(TextStampSetTest, BurnChangesOnlyTextPixelsAtTheSamplesDepth)
{
    const BurnCase cases[] = {
        {16, 16, 65280, true}, // the 16-bit TIFF output
        {16, 8, 65280, true},  // BMP, JPEG or TWAIN output of a 16-bit camera keeps its samples
        {12, 8, 4080, true},
        {8, 16, 255, false},   // depth clamped to the one-byte samples
        {8, 8, 255, false},
    };
    for (const BurnCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.planeBits) + "/" + std::to_string(c.bits));
        const TextStampSet stamps = shownStamps(6);
        const StampPlacement placement = captureOf(240, 120);
        auto image = patternImage(c.planeBits);
        auto before = patternImage(c.planeBits);
        ASSERT_EQ(stamps.BurnIntoImage(image.get(), c.bits, placement), 1);
        EXPECT_EQ(image->GetBytesPerSample(), c.planeBits > 8 ? 2 : 1);
        const QImage coverage = coverageOf(stamps, placement, {240, 120});
        int full = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 240; ++x) {
                const int alpha = qAlpha(coverage.pixel(x, y));
                if (alpha == 0) {
                    for (int ch = 0; ch < 3; ++ch)
                        ASSERT_EQ(sampleOf(*image, ch, x, y), sampleOf(*before, ch, x, y)) << x << "," << y;
                }
                if (alpha == 255) {
                    ++full;
                    ASSERT_EQ(sampleOf(*image, 0, x, y), c.fullRed);
                    ASSERT_EQ(sampleOf(*image, 1, x, y), 0u);
                }
            }
        EXPECT_GT(full, 50);
        // The display bitmap shows the burnt planes.
        ASSERT_NE(image->GetDibBits(), nullptr);
        EXPECT_FALSE(image->ArePlanesChanged());
    }
}

void storeSample(VykImg& image, int c, int x, int y, unsigned value)
{
    std::uint8_t* row = image.GetColourRow(c, y);
    if (image.GetBytesPerSample() == 2) {
        row[2 * x] = static_cast<std::uint8_t>(value);
        row[2 * x + 1] = static_cast<std::uint8_t>(value >> 8);
    } else {
        row[x] = static_cast<std::uint8_t>(value);
    }
}

// The plain burn the fast one must match: stamp by stamp in index order, its coverage drawn
// over the whole frame, and the colour blended by that coverage over the 8-bit view of every
// sample (rounded to nearest); the display bitmap rebuilt from all planes.
void plainBurn(const TextStampSet& stamps, VykImg& image, int bits, const StampPlacement& placement)
{
    const int bytes = image.GetBytesPerSample();
    bits = std::min(bits, 8 * bytes);
    const int significant = static_cast<int>(image.GetBitsPerSample());
    const int shift = bits > 8 ? bits - 8 : bytes == 2 ? std::max(significant - 8, 0) : 0;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    for (int i = 0; i < TextStampSet::kCount; ++i) {
        if (!stamps.IsShown(i))
            continue;
        TextStampSet alone = stamps;
        for (int k = 0; k < TextStampSet::kCount; ++k)
            alone.SetShown(k, k == i);
        alone.SetColor(0xFFFFFF);
        const QImage coverage = coverageOf(alone, placement, {width, height});
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned a = static_cast<unsigned>(qAlpha(coverage.pixel(x, y)));
                if (a == 0)
                    continue;
                for (int c = 0; c < 3; ++c) {
                    const unsigned colour = stamps.Color() >> (8 * c) & 0xFF;
                    const unsigned v = sampleOf(image, c, x, y) >> shift & 0xFF;
                    storeSample(image, c, x, y, (colour * a + v * (255 - a) + 127) / 255 << shift);
                }
            }
    }
    image.MarkPlanesChanged();
    ASSERT_TRUE(image.UpdateBitmap());
}

TEST(TextStampSetTest, BurningOnlyTheTextBoxesMatchesBurningTheWholeFrame)
{
    enum class Bitmap { kCurrent, kStale, kMissing };
    struct Case {
        const char* name;
        int planeBits, bits;
        int width, height;
        // The extent the corners are laid in; larger than the image sends stamps off its edges.
        int extentWidth, extentHeight;
        int stamps;
        bool italic;
        // A large regular face instead of the small bold one.
        bool large;
        // The display bitmap before the burn.
        Bitmap bitmap;
    };
    const Case cases[] = {
        {"16-bit, all corners, overlapping", 16, 16, 241, 123, 241, 123, 10, false, false, Bitmap::kCurrent},
        {"16-bit written as 8 bits, large", 16, 8, 641, 223, 641, 223, 10, false, true, Bitmap::kCurrent},
        {"12-bit written as 8 bits, italic", 12, 8, 199, 101, 199, 101, 7, true, false, Bitmap::kCurrent},
        {"8-bit, large", 8, 8, 641, 223, 641, 223, 10, false, true, Bitmap::kCurrent},
        {"8-bit, italic, off the right and bottom edges", 8, 8, 151, 77, 197, 103, 10, true, false, Bitmap::kCurrent},
        {"16-bit, off the edges of a tiny image", 16, 16, 31, 17, 31, 17, 4, false, false, Bitmap::kCurrent},
        {"16-bit, italic, large, off the right and bottom edges", 16, 16, 351, 177, 497, 203, 10, true, true, Bitmap::kCurrent},
        {"16-bit, planes changed before", 16, 16, 241, 123, 241, 123, 5, false, false, Bitmap::kStale},
        {"8-bit, planes changed before", 8, 8, 241, 123, 241, 123, 5, false, false, Bitmap::kStale},
        {"16-bit without a bitmap", 16, 16, 241, 123, 241, 123, 5, false, false, Bitmap::kMissing},
        {"8-bit without a bitmap", 8, 8, 241, 123, 241, 123, 5, false, false, Bitmap::kMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextStampSet stamps = shownStamps(c.stamps);
        VykLogFont font = boldFont(c.large ? -40 : -15);
        font.weight = c.large ? 400 : 700;
        font.italic = c.italic ? 1 : 0;
        stamps.SetFont(font);
        // Stamps of one corner differ in length, so their boxes overlap only partly.
        for (int i = 0; i < c.stamps; ++i)
            stamps.SetText(i, "Wj" + std::string(static_cast<std::size_t>(i), 'M') + " " + std::to_string(i));
        // Accents above capitals, a descender and a line break drawn as a space.
        stamps.SetText(1, "\u00c5\u00c9 gy\nf\u0142 \u0174");
        const StampPlacement placement = captureOf(c.extentWidth, c.extentHeight);
        auto fast = patternImage(c.planeBits, c.width, c.height);
        auto plain = patternImage(c.planeBits, c.width, c.height);
        for (VykImg* image : {fast.get(), plain.get()}) {
            if (c.bitmap == Bitmap::kStale) {
                image->GetColourRow(1, c.height / 2)[0] ^= 0x5A;
                image->MarkPlanesChanged();
            }
            if (c.bitmap == Bitmap::kMissing)
                image->FreeBitmap();
        }
        const auto before = planeBytes(*fast);
        ASSERT_EQ(stamps.BurnIntoImage(fast.get(), c.bits, placement), 1);
        plainBurn(stamps, *plain, c.bits, placement);
        EXPECT_NE(planeBytes(*fast), before);
        EXPECT_EQ(planeBytes(*fast), planeBytes(*plain));
        EXPECT_EQ(dibBytes(*fast), dibBytes(*plain));
        EXPECT_FALSE(fast->ArePlanesChanged());
    }
}

// A set burns many images in turn and keeps what it laid out; a change of a text, the font,
// a corner or the extent between burns must show in the next one.
TEST(TextStampSetTest, ASetKeptBetweenBurnsFollowsEveryChange)
{
    struct Step {
        const char* name;
        void (*change)(TextStampSet&, StampPlacement&);
    };
    const Step steps[] = {
        {"first burn", [](TextStampSet&, StampPlacement&) {}},
        {"the same set again", [](TextStampSet&, StampPlacement&) {}},
        {"a longer text", [](TextStampSet& s, StampPlacement&) { s.SetText(2, "Stamp 2 now much longer"); }},
        {"a shorter text", [](TextStampSet& s, StampPlacement&) { s.SetText(2, "S"); }},
        {"a larger font", [](TextStampSet& s, StampPlacement&) { s.SetFont(boldFont(-24)); }},
        {"another corner", [](TextStampSet& s, StampPlacement&) { s.SetPosition(0, 3); }},
        {"a stamp hidden", [](TextStampSet& s, StampPlacement&) { s.SetShown(1, false); }},
        {"another colour", [](TextStampSet& s, StampPlacement&) { s.SetColor(0x00FF00); }},
        {"a smaller extent", [](TextStampSet&, StampPlacement& p) { p.captureImage = QSize(180, 90); }},
    };
    for (int planeBits : {16, 8}) {
        TextStampSet stamps = shownStamps(6);
        StampPlacement placement = captureOf(241, 123);
        for (const Step& step : steps) {
            SCOPED_TRACE(std::to_string(planeBits) + " bits, " + step.name);
            step.change(stamps, placement);
            auto kept = patternImage(planeBits, 241, 123);
            auto plain = patternImage(planeBits, 241, 123);
            ASSERT_EQ(stamps.BurnIntoImage(kept.get(), planeBits, placement), 1);
            plainBurn(stamps, *plain, planeBits, placement);
            EXPECT_EQ(planeBytes(*kept), planeBytes(*plain));
            EXPECT_EQ(dibBytes(*kept), dibBytes(*plain));
        }
    }
}

// The burn blends by coverage itself rather than through Qt's glyph painting; on an 8-bit image
// both must change the same samples, and the blended edges may differ by a rounding step at
// most (on this fixture, overlaps included, none of the 11176 changed samples differs).
TEST(TextStampSetTest, ABurnIsWithinARoundingStepOfQtsOwnPainting)
{
    TextStampSet stamps = shownStamps(10);
    VykLogFont font = boldFont(-22);
    font.italic = 1;
    stamps.SetFont(font);
    stamps.SetColor(0x3080F0);
    const StampPlacement placement = captureOf(401, 157);
    auto image = patternImage(8, 401, 157);
    QImage painted(401, 157, QImage::Format_RGB888);
    for (int y = 0; y < 157; ++y)
        for (int x = 0; x < 401; ++x)
            for (int c = 0; c < 3; ++c)
                painted.scanLine(y)[3 * x + c] = static_cast<std::uint8_t>(sampleOf(*image, c, x, y));
    const QImage original = painted.copy();
    {
        QPainter painter(&painted);
        stamps.Draw(painter, placement, true);
    }
    ASSERT_EQ(stamps.BurnIntoImage(image.get(), 8, placement), 1);
    int changed = 0;
    int differing = 0;
    for (int y = 0; y < 157; ++y)
        for (int x = 0; x < 401; ++x)
            for (int c = 0; c < 3; ++c) {
                const int ours = static_cast<int>(sampleOf(*image, c, x, y));
                const int qts = painted.constScanLine(y)[3 * x + c];
                const int was = original.constScanLine(y)[3 * x + c];
                ASSERT_LE(std::abs(ours - qts), 2) << x << "," << y << " channel " << c;
                ASSERT_EQ(ours != was, qts != was) << x << "," << y << " channel " << c;
                changed += qts != was ? 1 : 0;
                differing += ours != qts ? 1 : 0;
            }
    EXPECT_GT(changed, 1000);
    EXPECT_LE(differing, changed / 20);
}

QImage failingImage(int, int, QImage::Format)
{
    return QImage();
}

TEST(TextStampSetTest, AFailedBurnLeavesPlanesAndBitmapAsTheyWere)
{
    const TextStampSet stamps = shownStamps(4);
    auto image = patternImage(16);
    const auto planes = planeBytes(*image);
    const auto dib = dibBytes(*image);

    TextStampSet::SetImageFactory(failingImage);
    EXPECT_EQ(stamps.BurnIntoImage(image.get(), 16, captureOf(240, 120)), 0);
    TextStampSet::SetImageFactory(nullptr);
    EXPECT_EQ(planeBytes(*image), planes);
    EXPECT_EQ(dibBytes(*image), dib);

    StampPlacement withoutWindow = captureOf(240, 120);
    withoutWindow.hasImageWindow = false;
    EXPECT_EQ(stamps.BurnIntoImage(image.get(), 16, withoutWindow), 0);
    EXPECT_EQ(dibBytes(*image), dib);

    VykImg empty;
    EXPECT_EQ(stamps.BurnIntoImage(&empty, 8, captureOf(240, 120)), 0);
    EXPECT_EQ(stamps.BurnIntoImage(nullptr, 8, captureOf(240, 120)), 0);
}

TEST(TextStampSetTest, IndexesOutsideTheTenAreRefused)
{
    TextStampSet stamps;
    for (int index : {-1, 10}) {
        EXPECT_THROW(stamps.SetText(index, "x"), std::invalid_argument);
        EXPECT_THROW(stamps.IsShown(index), std::invalid_argument);
        EXPECT_THROW(stamps.SetPosition(index, 1), std::invalid_argument);
    }
}

TEST(TextStampSetTest, WithoutAFontArialIsReportedAndHeightTwelveStored)
{
    TextStampSet stamps;
    EXPECT_EQ(stamps.GetLogFont(96).faceName, "Arial");
    EXPECT_EQ(stamps.GetLogFont(96).height, -32);
    EXPECT_EQ(stamps.GetLogFont(120).height, -40);
    VykPreferences preferences;
    stamps.StoreToPreferences(preferences);
    EXPECT_EQ(preferences.stampFont.faceName, "Arial");
    EXPECT_EQ(preferences.stampFont.height, 12);
    EXPECT_EQ(preferences.stampFont.weight, 0);
    stamps.SetFont(boldFont(-20));
    EXPECT_EQ(stamps.GetLogFont(96), boldFont(-20));
}

TEST(TextStampSetTest, FontRecordAndQtFontTranslateBothWays)
{
    VykLogFont record = boldFont(-32);
    record.italic = 1;
    const QFont font = FontFromLogFont(record);
    EXPECT_EQ(font.pixelSize(), 32);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(LogFontFromFont(font, 96), record);
    QFont points("DejaVu Sans", 24);
    EXPECT_EQ(LogFontFromFont(points, 96).height, -32);
}

void append32(std::string& bytes, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i) & 0xFF));
}

TEST(TextStampSetTest, AProfileCarriesTheStampsInTheirByteLayout)
{
    TextStampSet stamps = shownStamps(2);
    stamps.SetText(1, "");
    stamps.SetPosition(1, 3);
    stamps.SetText(9, "\u00e4z");
    stamps.SetColor(0x00123456);
    stamps.SetEnabled(0);
    VykPreferences saved;
    saved.SetDefaults();
    stamps.StoreToPreferences(saved);
    const auto path = std::filesystem::path(testing::TempDir()) / "stamps.vkp";
    saved.filePath = path.string();
    ASSERT_TRUE(saved.Save());

    // Shown, position, UTF-16 length and units per stamp; then the font, colour and switch.
    std::string group;
    append32(group, 1);
    append32(group, 0);
    append32(group, 7);
    for (char ch : std::string("Stamp 0")) {
        group.push_back(ch);
        group.push_back('\0');
    }
    append32(group, 1);
    append32(group, 3);
    append32(group, 0);
    for (int i = 2; i < 9; ++i)
        for (int k = 0; k < 3; ++k)
            append32(group, 0);
    append32(group, 0);
    append32(group, 0);
    append32(group, 2);
    group += std::string("\xe4\0z\0", 4);
    for (std::int32_t value : {-16, 0, 0, 0, 700})
        append32(group, value);
    group += std::string(8, '\0');
    std::string face(64, '\0');
    const std::string name = "DejaVu Sans";
    for (std::size_t i = 0; i < name.size(); ++i)
        face[2 * i] = name[i];
    group += face;
    append32(group, 0x00123456);
    append32(group, 0);
    std::ifstream in(path, std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(file.find(group), std::string::npos);

    VykPreferences read;
    read.filePath = path.string();
    ASSERT_TRUE(read.Load(false));
    TextStampSet back;
    back.LoadFromPreferences(read);
    for (int i = 0; i < TextStampSet::kCount; ++i) {
        EXPECT_EQ(back.Text(i), stamps.Text(i));
        EXPECT_EQ(back.IsShown(i), stamps.IsShown(i));
        EXPECT_EQ(back.Position(i), stamps.Position(i));
    }
    EXPECT_EQ(back.GetLogFont(96), stamps.GetLogFont(96));
    EXPECT_EQ(back.Color(), 0x00123456u);
    EXPECT_EQ(back.Enabled(), 0);

    // A face that fills all 32 units keeps room for its terminator: 31 are read.
    std::string wide;
    for (int i = 0; i < 32; ++i)
        wide += std::string("W\0", 2);
    std::string patched = file;
    patched.replace(patched.find(face), face.size(), wide);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << patched;
    ASSERT_TRUE(read.Load(false));
    EXPECT_EQ(read.stampFont.faceName, std::string(31, 'W'));
}

} // namespace
