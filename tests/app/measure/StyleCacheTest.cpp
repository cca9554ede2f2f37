/*
 * Checks how forms share fonts through their container's cache, and how pens and fonts are read
 * from XML elements. Setting a font on a form also makes it the default for later forms, so the
 * default counts as a user of a cache entry beside the forms themselves. Forms refer to the
 * container and the parameter info, which must therefore outlive them. Rescaling works on the
 * cached entries, so the forms using them see the new heights without being set again.
 */
#include "MeasureFixtures.h"

#include "app/measure/StyleXml.h"

namespace {

// The size is relative to the image's height, in thousandths, so with height 1000 and zoom 1 it
// equals the pixel height.
ShareableFont MadeFont(const std::string& face, int size, int weight, bool italic, int charSet, bool underline = false)
{
    FontDescription d;
    d.faceName = face;
    d.height = size;
    d.weight = weight;
    d.italic = italic;
    d.charSet = charSet;
    d.underline = underline;
    FontEx font;
    font.Create(d, 1000, 1.0f);
    ShareableFont holder;
    holder.Set(font);
    return holder;
}

class StyleCacheTest : public testing::Test {
protected:
    RecordingWindow window;
    TestContainer container{1280};
    FormParamInfo info;
};

TEST_F(StyleCacheTest, EqualFontsShareOneEntryUnderlineAside)
{
    // Both forms start on the built-in default entry. It survives the first SetFont because the
    // second form still uses it, and goes with the second, which finds the equal font already
    // cached.
    TwoPointForm a(&container, &info, 1);
    TwoPointForm b(&container, &info, 2);
    const std::size_t before = container.cache.FontCount();
    ASSERT_TRUE(a.SetFont(MadeFont("DejaVu Sans", 30, 700, true, 1)));
    ASSERT_TRUE(b.SetFont(MadeFont("DejaVu Sans", 30, 700, true, 1, true)));
    EXPECT_TRUE(a.GetFont()->SharesWith(*b.GetFont()));
    EXPECT_EQ(container.cache.FontCount(), before) << "the built-in default entry went, the new one came";

    // Each font differs from the shared one in a single attribute: size, weight, italic, character
    // set, or just the case of the face name. The count stays at 2 because the second form's
    // previous entry is dropped each time.
    const struct {
        ShareableFont font;
    } others[] = {
        {MadeFont("DejaVu Sans", 31, 700, true, 1)}, {MadeFont("DejaVu Sans", 30, 400, true, 1)},
        {MadeFont("DejaVu Sans", 30, 700, false, 1)}, {MadeFont("DejaVu Sans", 30, 700, true, 2)},
        {MadeFont("dejavu Sans", 30, 700, true, 1)},
    };
    for (const auto& other : others) {
        ASSERT_TRUE(b.SetFont(other.font));
        EXPECT_FALSE(a.GetFont()->SharesWith(*b.GetFont()));
        EXPECT_EQ(container.cache.FontCount(), 2u);
    }
}

TEST_F(StyleCacheTest, EntriesGoWithTheirLastUse)
{
    // Held by pointer so that each form can be destroyed at a chosen moment and the entry count
    // checked in between.
    auto a = std::make_unique<TwoPointForm>(&container, &info, 1);
    ASSERT_TRUE(a->SetFont(MadeFont("DejaVu Sans", 40, 400, false, 0)));
    auto b = std::make_unique<TwoPointForm>(&container, &info, 2);
    EXPECT_TRUE(b->GetFont()->SharesWith(*a->GetFont())) << "a new form takes the default font";
    ASSERT_TRUE(b->SetFont(MadeFont("DejaVu Serif", 40, 400, false, 0)));
    ASSERT_EQ(container.cache.FontCount(), 2u);
    a.reset();
    EXPECT_EQ(container.cache.FontCount(), 1u) << "nothing uses the first font any more";
    b.reset();
    EXPECT_EQ(container.cache.FontCount(), 1u) << "the default font still uses the second";
    EXPECT_EQ(container.styleChanges.front(), GdiObjectCntOutIF::kDefaultFont);
}

TEST_F(StyleCacheTest, FontsFollowImageHeightAndZoom)
{
    // 20 thousandths of a height of 1000 are 20 pixels, times 0.5 gives 10; the sign is negative,
    // which on Windows marks a character height. Results too large for int are held at -INT_MAX.
    EXPECT_EQ(FontEx::HeightFor(20, 1000, 0.5f), -10);
    EXPECT_EQ(FontEx::HeightFor(20, 1000, 2.0f), -40);
    EXPECT_EQ(FontEx::HeightFor(INT_MAX, INT_MAX, 16.0f), -INT_MAX);
    TwoPointForm form(&container, &info, 1);
    container.cache.RescaleFonts(1000, 0.5f);
    EXPECT_EQ(form.GetFont()->Get().Description().height, -10);
    EXPECT_EQ(form.GetFont()->Get().Font().pixelSize(), 10);
    // Zoom is applied to the stored size and not to the current height: going from 0.5 to 2 gives
    // 40, where scaling the current 10 would give 20.
    container.cache.RescaleFonts(1000, 2.0f);
    EXPECT_EQ(form.GetFont()->Get().Description().height, -40);
    EXPECT_EQ(form.GetFont()->Get().Size(), 20);
}

TEST_F(StyleCacheTest, PenAndFontElements)
{
    // Colour and width must both be present, and the width must be a number in range. A refused
    // element leaves the pen uncreated.
    const struct {
        const char* element;
        bool read;
    } pens[] = {
        {"<pen><color>255</color><width>3</width></pen>", true},
        {"<pen><color>255</color><width>x</width></pen>", false},
        {"<pen><color>255</color></pen>", false},
        {"<pen><width>3</width></pen>", false},
        {"<pen><color>255</color><width>-2</width></pen>", false},
        {"<pen><color>255</color><width>2000000000</width></pen>", false},
    };
    for (const auto& c : pens) {
        XmlDocument doc;
        PenEx pen;
        EXPECT_EQ(ReadPenXml(pen, ParseForTest(doc, c.element)), c.read) << c.element;
        EXPECT_EQ(pen.IsCreated(), c.read);
    }

    // Colour is handled apart from the font: when missing or unreadable it becomes 0 without
    // failing the element, and it is stored even if the font is refused. The data need all four
    // numbers: size, weight, italic and character set.
    const struct {
        const char* element;
        bool read;
        COLORREF colour;
    } fonts[] = {
        {"<font><color>65280</color><facename>Serif</facename><data>30 700 1 2</data></font>", true, 65280},
        {"<font><color>green</color><facename>Serif</facename><data>30 700 1 2</data></font>", true, 0},
        {"<font><facename>Serif</facename><data>30 700 1 2</data></font>", true, 0},
        {"<font><color>1</color><data>30 700 1 2</data></font>", false, 1},
        {"<font><color>1</color><facename>Serif</facename><data>30 700 1</data></font>", false, 1},
    };
    for (const auto& c : fonts) {
        XmlDocument doc;
        FontEx font;
        // Starting from 7, which no case expects, shows that the colour is written every time.
        COLORREF colour = 7;
        EXPECT_EQ(ReadFontXml(colour, font, ParseForTest(doc, c.element)), c.read) << c.element;
        EXPECT_EQ(colour, c.colour) << c.element;
        if (c.read) {
            EXPECT_EQ(font.Size(), 30);
            EXPECT_EQ(font.Description().height, -15);
            EXPECT_EQ(font.Description().weight, 700);
            EXPECT_TRUE(font.Description().italic);
            EXPECT_EQ(font.Description().charSet, 2);
        }
    }
}

TEST_F(StyleCacheTest, FaceNamesKeepThirtyOneCharacters)
{
    FontDescription d;
    // The limit matches the Windows font structure, whose face name has 32 characters including
    // the terminator.
    d.faceName = std::string(40, 'f');
    FontEx font;
    font.Create(d, 500, 1.0f);
    EXPECT_EQ(font.Description().faceName, std::string(31, 'f'));
}

} // namespace
