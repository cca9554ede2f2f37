/*
 * Tests the annotations of the overlay: pointers, region annotations and text boxes. Annotate
 * creates them through the manager with mouse calls, and what goes beyond a plain form is reached
 * through QueryInterface. The fixture measures text as 6 pixels a character and 12 high, so the
 * frame of a text box can be worked out by hand. Round trips save the overlay, check it against
 * the schema and load it into a second manager.
 */
#include "ManagerFixtures.h"
#include "MeasureFixtures.h"

#include "app/measure/MarkupPointer.h"
#include "app/measure/MarkupRgn.h"
#include "app/measure/MarkupText.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

class MarkupTest : public LabelledManagerTest {
protected:
    // An annotation of `tool` pressed at `from` and released at `to`.
    Form* Annotate(int tool, QPoint from, QPoint to)
    {
        // The window tool is the same for the three kinds; annotationTool picks which one the
        // press creates.
        window.tool = OverlayWindowIF::kPointerTool;
        window.annotationTool = tool;
        manager.OnLButtonDown(from, from, 0);
        manager.OnMouseMove(to, to);
        manager.OnLButtonUp();
        return manager.Forms().back().get();
    }
    static MarkupTextIF& Text(Form& form)
    {
        return *static_cast<MarkupTextIF*>(form.QueryInterface(MarkupTextIF::kTextInterface));
    }
    // Draws on white, unselected and without a clip. The text box tests also call it just to have
    // the box drawn before they read its frame points.
    static QImage Render(Form& form)
    {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        form.Draw(painter, nullptr, false);
        return image;
    }
    // A form without the interface answers with null, as a text box does for this one, so the
    // caller must pass a pointer annotation.
    static MarkupPointerIF& Pointer(Form& form)
    {
        return *static_cast<MarkupPointerIF*>(form.QueryInterface(MarkupPointerIF::kPointerInterface));
    }
};

TEST_F(MarkupTest, APointerIsDrawnWithAHeadAtItsStartAndMeasuresNothing)
{
    Form* pointer = Annotate(MarkupPointer::kTool, {100, 100}, {300, 100});
    ASSERT_STREQ(pointer->GetTypeName(), "markup_pointer");
    EXPECT_TRUE(pointer->IsComplete());
    EXPECT_EQ(pointer->Category(), Form::kPointerAnnotation);
    EXPECT_EQ(pointer->GetId(), 1);
    EXPECT_EQ(Pointer(*pointer).GetArrows(), MarkupPointerIF::kStartHead);
    int out = 0;
    Pointer(*pointer).GetArrows(&out);
    EXPECT_EQ(out, MarkupPointerIF::kStartHead);
    float none[1];
    EXPECT_FALSE(pointer->GetParamValues(none));
    EXPECT_EQ(pointer->ResultText(), "");
    EXPECT_EQ(pointer->QueryInterface(1), nullptr);
    // The right and bottom edges are exclusive, hence 301 and 101. The region for hits is wider
    // than this rectangle and still takes a point 4 pixels below the shaft.
    EXPECT_EQ(pointer->BoundingRect(), (WinRect{100, 100, 301, 101}));
    EXPECT_TRUE(pointer->GetRegion(nullptr)->contains(QPoint(200, 104)));

    // Drawing has set kModified, so it is cleared first to see the effect of SetArrows alone.
    manager.ClearModified();
    Pointer(*pointer).SetArrows(3);
    EXPECT_EQ(manager.Flags() & FormManager::kModified, 0) << "the heads are no change of the overlay";
    EXPECT_EQ(Pointer(*pointer).GetArrows(), 3);
}

TEST_F(MarkupTest, WingsAreAnEighthOfTheShaft36DegreesOff)
{
    // Rounded to whole pixels, 100 + 8.09 and 100 + 5.88 give (108, 106). Left and right turn with
    // the shaft: reversed, the left wing is at (180 - 8.09, 100 - 5.88), or (172, 94).
    const struct {
        QPoint tip, tail, left, right;
    } cases[] = {
        // 80 long: wings of 10 at ±36 degrees: (10 cos 36, ±10 sin 36) = (8.09, ±5.88).
        {{100, 100}, {180, 100}, {108, 106}, {108, 94}},
        {{180, 100}, {100, 100}, {172, 94}, {172, 106}},
        {{100, 100}, {100, 180}, {94, 108}, {106, 108}},
        // No length: the wings are points at the tip.
        {{50, 60}, {50, 60}, {50, 60}, {50, 60}},
    };
    for (const auto& c : cases) {
        QPoint left, right;
        MarkupPointer::Wings(c.tip, c.tail, left, right);
        EXPECT_EQ(left, c.left) << c.tail.x() << "," << c.tail.y();
        EXPECT_EQ(right, c.right) << c.tail.x() << "," << c.tail.y();
    }
}

TEST_F(MarkupTest, PointerModesFromFilesAndTheirHeads)
{
    // 0 draws no head and 3 one at both ends. A missing, unreadable or out of range mode does not
    // refuse the form but gives 1, the head at the start.
    const struct {
        std::string own;
        int arrows;
    } cases[] = {{"", 1}, {"<pointer_mode>0</pointer_mode>", 0}, {"<pointer_mode>3</pointer_mode>", 3},
                 {"<pointer_mode>7</pointer_mode>", 1}, {"<pointer_mode>-1</pointer_mode>", 1},
                 {"<pointer_mode>x</pointer_mode>", 1}};
    for (const auto& c : cases) {
        XmlDocument doc;
        const XmlNode node = ParseForTest(doc, "<form type=\"markup_pointer\"><markers><count>2</count><x_rel>0.1 0.2"
                                               "</x_rel><y_rel>0.1 0.1</y_rel></markers>" + c.own + "</form>");
        std::unique_ptr<Form> read = MarkupPointer::CreateFromXml(node, manager);
        ASSERT_TRUE(read) << c.own;
        EXPECT_EQ(Pointer(*read).GetArrows(), c.arrows) << c.own;
    }
    XmlDocument shortDoc;
    EXPECT_FALSE(MarkupPointer::CreateFromXml(
        ParseForTest(shortDoc, "<form type=\"markup_pointer\"><markers><count>1</count><x_rel>0.1</x_rel><y_rel>0.1"
                               "</y_rel></markers></form>"),
        manager));

    // Heads at both ends, drawn red on white.
    Form* pointer = Annotate(MarkupPointer::kTool, {100, 100}, {180, 100});
    pointer->SetPenColor(0x0000FF);
    const auto render = [&] {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        pointer->Draw(painter, nullptr, false);
        return image;
    };
    const QRgb red = qRgb(255, 0, 0);
    QImage start = render();
    // The shaft is 80 long as in the wing table, so the head at the start has a wing end at (108,
    // 106), and one at the far end would reach (172, 106).
    EXPECT_EQ(start.pixel(108, 106), red);
    EXPECT_NE(start.pixel(172, 106), red);
    Pointer(*pointer).SetArrows(3);
    QImage both = render();
    EXPECT_EQ(both.pixel(108, 106), red);
    EXPECT_EQ(both.pixel(172, 106), red);
    Pointer(*pointer).SetArrows(0);
    EXPECT_NE(render().pixel(108, 106), red) << "a bare line";
}

TEST_F(MarkupTest, RegionAnnotationsHaveNoGeometryAndGoThroughTheFile)
{
    Form* elliptic = Annotate(MarkupRgnElliptic::kTool, {100, 100}, {200, 200});
    Form* polygonal = Annotate(MarkupRgnPoly::kTool, {300, 100}, {400, 200});
    // The dragged positions are not kept: these annotations have no points, so there is nothing to
    // hit or mark, yet they count as complete.
    for (Form* region : {elliptic, polygonal}) {
        EXPECT_TRUE(region->IsComplete());
        EXPECT_EQ(region->Category(), Form::kRegionAnnotation);
        EXPECT_TRUE(region->Points().empty());
        EXPECT_EQ(region->GetRegion(nullptr), nullptr);
        EXPECT_EQ(region->GetMarkerRegion(nullptr), nullptr);
        EXPECT_EQ(region->GetDialogId(), 0);
    }
    EXPECT_EQ(elliptic->GetDisplayName(), "Elliptic region");
    EXPECT_EQ(polygonal->GetDisplayName(), "Polygonal region");
    Annotate(MarkupPointer::kTool, {100, 300}, {300, 400});
    const std::unique_ptr<FormManager> loaded = SavedAndLoaded(VYK_OVERLAY_SCHEMA);
    ASSERT_EQ(loaded->Forms().size(), 3u);
    EXPECT_STREQ(loaded->Forms()[0]->GetTypeName(), "markup_elliptic");
    EXPECT_STREQ(loaded->Forms()[1]->GetTypeName(), "markup_poly");
    EXPECT_EQ(Pointer(*loaded->Forms()[2]).GetArrows(), MarkupPointerIF::kStartHead);
    EXPECT_EQ(loaded->Forms()[2]->Points()[1].x, 300);
}

TEST_F(MarkupTest, ATextBoxShowsItsTextOnOneLineAtTheClickWhateverWasDragged)
{
    // "Please insert text." is 19 characters: 114 x 12 with the fixture's measure.
    const struct {
        QPoint from, to;
    } cases[] = {{{100, 100}, {100, 100}}, {{100, 100}, {300, 200}}, {{100, 100}, {20, 30}}};
    for (const auto& c : cases) {
        Form* box = Annotate(MarkupText::kTool, c.from, c.to);
        ASSERT_STREQ(box->GetTypeName(), "markup_text");
        EXPECT_EQ(box->Category(), Form::kTextAnnotation);
        EXPECT_EQ(Text(*box).GetText(), "Please insert text.");
        EXPECT_EQ(box->QueryInterface(MarkupPointerIF::kPointerInterface), nullptr);
        EXPECT_EQ(box->GetDialogId(), 353);
        EXPECT_EQ(box->GetDisplayName(), "Annotation");
        Render(*box);
        const std::vector<FormPoint>& p = box->Points();
        ASSERT_EQ(p.size(), 4u);
        // The click is the bottom-left of the text, and the frame adds 5 pixels at the sides and 2
        // above and below: x from 100 - 5 to 100 + 114 + 5, y from 100 - 12 - 2 to 100 + 2.
        EXPECT_EQ(QPoint(p[0].x, p[0].y), QPoint(95, 86)) << c.to.x();
        EXPECT_EQ(QPoint(p[1].x, p[1].y), QPoint(219, 102)) << c.to.x();
        EXPECT_EQ(QPoint(p[2].x, p[2].y), QPoint(95, 102)) << "the frame's bottom-left below the click";
        EXPECT_EQ(QPoint(p[3].x, p[3].y), QPoint(219, 86));
        EXPECT_TRUE(box->GetRegion(nullptr)->contains(QPoint(219, 95))) << "the hit band follows the frame";
    }
}

TEST_F(MarkupTest, AMovedCornerGivesTheTextAreaAndLongTextWrapsInsideIt)
{
    Form* box = Annotate(MarkupText::kTool, {100, 100}, {100, 100});
    Render(*box);
    // The motion (81, 98) takes the bottom-right corner from (219, 102) to (300, 200), and the
    // neighbouring corners follow. Without the margins the frame from (95, 86) leaves 205 - 10 =
    // 195 by 114 - 4 = 110 for the text, with its anchor at (95 + 5, 200 - 2).
    box->MovePoint({300, 200}, {219, 102}, 1);
    auto& text = static_cast<MarkupText&>(*box);
    EXPECT_EQ(text.Anchor(), QPoint(100, 198));
    EXPECT_EQ(text.Area(), QSize(195, 110));
    EXPECT_EQ(QPoint(box->Points()[3].x, box->Points()[2].y), QPoint(300, 200)) << "corner rules";

    Text(*box).SetText("wrap wrap wrap wrap wrap wrap wrap wrap wrap wrap wrap wrap wrap wrap wrap");
    box->SetFontColor(0x000000);
    const QImage image = Render(*box);
    const auto inked = [&](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (image.pixel(x, y) == qRgb(0, 0, 0))
                    return true;
        return false;
    };
    // Glyphs are painted with the real font, so the line height comes from its metrics and not
    // from the fixture's 12 pixels. The text area starts at y 198 - 110 = 88.
    const int lineHeight = QFontMetrics(box->GetFont()->Get().Font()).height();
    EXPECT_TRUE(inked(100, 88, 295, 88 + lineHeight)) << "the first line";
    EXPECT_TRUE(inked(100, 88 + lineHeight, 295, 198)) << "the text wraps onto further lines";
    EXPECT_FALSE(inked(296, 88, 299, 198)) << "and stays inside the area (the frame is at 299)";
    EXPECT_EQ(QPoint(box->Points()[1].x, box->Points()[1].y), QPoint(300, 200)) << "the frame stays where it was";
}

TEST_F(MarkupTest, TheTextIsTheOverlaysChangeAndGoesThroughTheFile)
{
    Form* box = Annotate(MarkupText::kTool, {100, 100}, {100, 100});
    Render(*box);
    manager.ClearModified();
    Text(*box).SetText("Nucleus & <membrane>");
    EXPECT_NE(manager.Flags() & FormManager::kModified, 0);
    std::string out;
    EXPECT_EQ(Text(*box).GetText(&out), "Nucleus & <membrane>");
    EXPECT_EQ(out, "Nucleus & <membrane>");

    const std::unique_ptr<FormManager> loaded = SavedAndLoaded(VYK_OVERLAY_SCHEMA);
    ASSERT_EQ(loaded->Forms().size(), 1u);
    auto& read = static_cast<MarkupText&>(*loaded->Forms()[0]);
    EXPECT_EQ(read.GetText(), "Nucleus & <membrane>");
    EXPECT_EQ(read.Anchor(), QPoint(100, 100));
    // 114 is still the width of the first text, 19 * 6. The new one would measure 20 * 6 = 120,
    // but the box was not drawn again before saving, and the file holds the frame points.
    EXPECT_EQ(read.Area(), QSize(114, 12));

    // Two opposite corners are enough; fewer points are refused; an empty element keeps no text.
    XmlDocument doc;
    std::unique_ptr<Form> two = MarkupText::CreateFromXml(
        ParseForTest(doc, "<form type=\"markup_text\"><markers><count>2</count><x_rel>0.1 0.3</x_rel><y_rel>0.1 0.2"
                          "</y_rel></markers><markup_text></markup_text></form>"),
        manager);
    ASSERT_TRUE(two);
    ASSERT_EQ(two->Points().size(), 4u);
    // Points 0 and 1 are opposite corners; the other two are derived, point 2 from the x of 0 and
    // the y of 1.
    EXPECT_EQ(two->Points()[2].x, two->Points()[0].x);
    EXPECT_EQ(two->Points()[2].y, two->Points()[1].y);
    EXPECT_EQ(static_cast<MarkupText&>(*two).GetText(), "");
    // Index 3 exists because of the derived corners, so a box read with two points can be dragged
    // by it.
    two->MovePoint({5, 5}, {0, 0}, 3);
    XmlDocument shortDoc;
    EXPECT_FALSE(MarkupText::CreateFromXml(
        ParseForTest(shortDoc, "<form type=\"markup_text\"><markers><count>1</count><x_rel>0.1</x_rel><y_rel>0.1"
                               "</y_rel></markers><markup_text>x</markup_text></form>"),
        manager));
}

} // namespace
