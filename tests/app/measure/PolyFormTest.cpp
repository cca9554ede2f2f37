/*
 * Checks the two outline forms, polygons clicked vertex by vertex and free forms recorded along a
 * drag. The fixture replays the gestures through the manager's mouse handlers and returns the form
 * they added; the tests then compare its four values, which are width, height, perimeter and area.
 * Further tests edit vertices, send both forms through an overlay file and place labels. The
 * minimum point distance is shared by the whole process, so the fixture sets it before each test
 * and restores it afterwards.
 */
#include "ManagerFixtures.h"
#include "MeasureFixtures.h"

#include "app/measure/FreeForm.h"
#include "app/measure/PolyForm.h"
#include "tests/platform/xml/XmlTestFiles.h"

#include <cmath>

namespace {

class PolyTest : public LabelledManagerTest {
protected:
    // The distance is process-wide and the Measure page sets it: the default here.
    PolyTest() { FreeForm::minPointDistance = 10; }
    ~PolyTest() override { FreeForm::minPointDistance = savedDistance; }

    // A polygon clicked at each vertex in turn, completed with the right button at the last.
    PolyForm& Polygon(const std::vector<QPoint>& vertices)
    {
        // The tool has to be chosen before the first press, because that press starts the form.
        window.tool = OverlayWindowIF::kShapeTool;
        window.measureTool = PolyForm::kTool;
        manager.OnLButtonDown(vertices[0], vertices[0], 0);
        manager.OnLButtonUp();
        // Leaves out the last vertex, which gets no left click: the pointer only moves there and
        // the right button completes the polygon. With two vertices the loop does not run at all.
        for (std::size_t i = 1; i + 1 < vertices.size(); ++i) {
            manager.OnMouseMove(vertices[i], vertices[i]);
            manager.OnLButtonDown(vertices[i], vertices[i], 0);
            manager.OnLButtonUp();
        }
        manager.OnMouseMove(vertices.back(), vertices.back());
        manager.OnContextMenu(vertices.back());
        // The cast is unchecked and relies on the newest form being last in the list. The
        // reference is good only while the manager keeps that form.
        return static_cast<PolyForm&>(*manager.Forms().back());
    }
    // A free form dragged through the points and released at the last.
    FreeForm& Drag(const std::vector<QPoint>& path)
    {
        window.tool = OverlayWindowIF::kShapeTool;
        window.measureTool = FreeForm::kTool;
        manager.OnLButtonDown(path[0], path[0], 0);
        // The button stays down through all the moves, and the release comes without a move of its
        // own, so the last point of the path is where the drag ends.
        for (std::size_t i = 1; i < path.size(); ++i)
            manager.OnMouseMove(path[i], path[i]);
        manager.OnLButtonUp();
        return static_cast<FreeForm&>(*manager.Forms().back());
    }
    std::vector<float> Values(Form& form)
    {
        std::vector<float> values(4);
        EXPECT_TRUE(form.GetParamValues(values));
        return values;
    }

    // Member initialisers run before the constructor body, so this holds the value from before the
    // fixture changed it.
    const int savedDistance = FreeForm::minPointDistance;
};

void ExpectValues(const std::vector<float>& got, const std::vector<float>& want, const std::string& what)
{
    // The tolerance grows with the value: 0.01 is enough for short sides, while an area of 204800
    // may be off by about 2.06, as single precision sums need.
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-2f + std::fabs(want[i]) * 1e-5f) << what << ", value " << i + 1;
}

TEST_F(PolyTest, PolygonValuesOfItsVertices)
{
    // View pixels are image pixels and lengths are pixels: the factor is the image width.
    const float root2 = std::sqrt(2.0f);
    // The triangle has sides of 640, 640 and 640 times root 2, and half of 640 * 640 is 204800.
    // Going round the other way must not make the area negative.
    const struct {
        std::vector<QPoint> vertices;
        std::vector<float> values;
        const char* what;
    } cases[] = {
        {{{100, 100}, {740, 100}, {100, 740}}, {640, 640, 640 * (2 + root2), 204800}, "triangle"},
        {{{100, 740}, {740, 100}, {100, 100}}, {640, 640, 640 * (2 + root2), 204800}, "reversed"},
        // A figure eight: the shoelace sums of its loops cancel.
        {{{100, 100}, {300, 300}, {300, 100}, {100, 300}}, {200, 200, 800 * root2 / 2 + 400, 0}, "figure eight"},
        // Completed after the first release: the side counts twice.
        {{{100, 100}, {400, 500}}, {300, 400, 1000, 0}, "two vertices"},
    };
    for (const auto& c : cases) {
        PolyForm& polygon = Polygon(c.vertices);
        EXPECT_TRUE(polygon.IsComplete()) << c.what;
        EXPECT_EQ(polygon.Points().size(), c.vertices.size()) << c.what;
        // There are as many sides as vertices because the closing side is stored too. Two vertices
        // 500 apart therefore have two sides and a perimeter of 1000.
        EXPECT_EQ(polygon.SideLengths().size(), c.vertices.size()) << c.what;
        ExpectValues(Values(polygon), c.values, c.what);
    }
}

TEST_F(PolyTest, VertexCommandsKeepTheSidesInStep)
{
    PolyForm& polygon = Polygon({{100, 100}, {740, 100}, {740, 740}, {100, 740}});
    const std::vector<float> square = Values(polygon);
    // No vertex has been hit yet, and both commands need one to act on.
    FormMenuStates nothingHit;
    polygon.UpdateContextMenu(nothingHit);
    EXPECT_FALSE(nothingHit.IsEnabled(PolyForm::kDuplicatePoint));
    EXPECT_FALSE(nothingHit.IsEnabled(PolyForm::kDeletePoint));

    // A near miss by 1 and 2 pixels still finds the vertex. The hit is remembered and the commands
    // below work on it, so the test must come first.
    ASSERT_EQ(polygon.HitTestPoint({741, 102}), 1);
    polygon.OnContextCommand(PolyForm::kDuplicatePoint);
    EXPECT_EQ(polygon.Points().size(), 5u);
    // The hit moves on to the second of the two equal vertices, so a drag that follows would pull
    // them apart.
    EXPECT_EQ(polygon.HitVertex(), 2);
    ExpectValues(Values(polygon), square, "a duplicate adds a side of no length");

    ASSERT_EQ(polygon.HitTestPoint({100, 100}), 0);
    FormMenuStates hit;
    polygon.UpdateContextMenu(hit);
    EXPECT_TRUE(hit.IsEnabled(PolyForm::kDeletePoint));
    polygon.OnContextCommand(PolyForm::kDeletePoint);
    // Deleting shifts the indices, so the old hit is dropped and the next command needs a new one.
    EXPECT_EQ(polygon.HitVertex(), -1);
    ASSERT_EQ(polygon.Points().size(), 4u);
    // Left: (740,100) twice, (740,740), (100,740): a right triangle.
    ExpectValues(Values(polygon), {640, 640, 640 * (2 + std::sqrt(2.0f)), 204800}, "vertex 0 deleted");

    XmlDocument doc;
    // 0.390625 * 1280 is 500 for both coordinates: y is relative to the image width as well.
    std::unique_ptr<Form> read = PolyForm::CreateFromXml(
        ParseForTest(doc, "<form type=\"polygon\"><markers><count>1</count><x_rel>0.390625</x_rel><y_rel>0.390625"
                          "</y_rel></markers></form>"),
        manager);
    ASSERT_TRUE(read);
    auto& single = static_cast<PolyForm&>(*read);
    ASSERT_EQ(single.Points().size(), 1u);
    ASSERT_EQ(single.HitTestPoint({500, 500}), 0);
    FormMenuStates alone;
    single.UpdateContextMenu(alone);
    EXPECT_FALSE(alone.IsEnabled(PolyForm::kDeletePoint));
    // The last vertex stays even when the command arrives directly, without the disabled menu
    // entry in between.
    single.OnContextCommand(PolyForm::kDeletePoint);
    EXPECT_EQ(single.Points().size(), 1u);

    // Takes the new position first and the old one second. Vertex 2 goes from y 740 to 900, so the
    // sides are 0, 800, the slanted one of 640 by 160, and the closing 640 times root 2; the area
    // is 800 * 640 / 2.
    polygon.MovePoint({740, 900}, {740, 740}, 2);
    ExpectValues(Values(polygon), {640, 800, 800 + std::hypot(640.0f, 160.0f) + 640 * std::sqrt(2.0f), 256000}, "moved");
}

TEST_F(PolyTest, FreeFormKeepsPointsTheMinimumDistanceApart)
{
    // The distance is the horizontal plus the vertical step. The straight line for 9 and 1 is only
    // about 9.06 and would fall short of 10, while 4 and 3 add up to 7 and do. In the second case
    // the area is half of 9 * 50 - 1 * 9, which is 220.5.
    const struct {
        std::vector<QPoint> path;
        std::size_t points;
        std::vector<float> values;
    } cases[] = {
        // Below the distance: two points, the side counted there and back.
        {{{100, 100}, {104, 103}}, 2, {4, 3, 10, 0}},
        // 9 right and 1 down is the distance: a point; the follower goes at the release.
        {{{100, 100}, {109, 101}, {109, 150}}, 3, {9, 50, std::sqrt(82.0f) + 49 + std::sqrt(2581.0f), 220.5f}},
        {{{100, 100}, {200, 100}, {200, 200}, {100, 200}}, 4, {100, 100, 400, 10000}},
        {{{100, 100}, {100, 200}, {200, 200}, {200, 100}}, 4, {100, 100, 400, 10000}},
    };
    for (const auto& c : cases) {
        FreeForm& form = Drag(c.path);
        EXPECT_TRUE(form.IsComplete());
        EXPECT_EQ(form.Points().size(), c.points) << c.path.back().x();
        ExpectValues(Values(form), c.values, "free form");
        // The start lies exactly on the outline and is still no hit: a free form offers no single
        // points to drag and has no markers.
        EXPECT_EQ(form.HitTestPoint({100, 100}), -1);
        EXPECT_EQ(form.GetMarkerRegion(nullptr), nullptr);
    }
    FreeForm& moved = static_cast<FreeForm&>(*manager.Forms().back());
    moved.MoveBy({110, 100}, {100, 100});
    EXPECT_EQ(moved.Points()[0].x, 110);
    // The perimeter is kept as a fraction of the image width, so moving leaves it alone. 400 /
    // 1280 is 0.3125, which binary numbers hold exactly, hence the comparison without tolerance.
    EXPECT_EQ(moved.Perimeter(), 400.0 / 1280);

    window.tool = OverlayWindowIF::kShapeTool;
    window.measureTool = FreeForm::kTool;
    // Pressed but not released, so the form is still recording. The release at the end closes it
    // before the fixture is taken down.
    manager.OnLButtonDown({500, 500}, {500, 500}, 0);
    float values[4];
    EXPECT_FALSE(manager.CurrentForm()->GetParamValues(values)) << "no values while recording";
    manager.OnLButtonUp();
}

TEST_F(PolyTest, OutlinesGoThroughTheOverlayFileAndBack)
{
    Polygon({{100, 100}, {740, 100}, {100, 740}});
    Drag({{800, 100}, {900, 100}, {900, 200}});
    // Owns the second manager; the reference below is valid only as long as this is.
    const std::unique_ptr<FormManager> read = SavedAndLoaded(VYK_OVERLAY_SCHEMA);
    const FormManager& loaded = *read;
    ASSERT_EQ(loaded.Forms().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_STREQ(loaded.Forms()[i]->GetTypeName(), manager.Forms()[i]->GetTypeName());
        ExpectValues(Values(*loaded.Forms()[i]), Values(*manager.Forms()[i]), manager.Forms()[i]->GetTypeName());
    }
    XmlDocument doc;
    // An outline without points is refused, while the single point above was accepted.
    EXPECT_FALSE(PolyForm::CreateFromXml(
        ParseForTest(doc, "<form type=\"polygon\"><markers><count>0</count><x_rel></x_rel><y_rel></y_rel></markers></form>"),
        manager));
}

TEST_F(PolyTest, LabelsSitInsideOrAboveSmallOutlines)
{
    const QSize extent(60, 12);
    // The label is centred when the outline is wide enough: (100 + 301) / 2 - 30 is 170 and (100 +
    // 201) / 2 - 6 is 144. The second outline is 31 wide, too narrow for 60, so the label goes on
    // top at 100 - 12 = 88. With 1 as the last argument the outline does not count: the label is
    // centred below the given point, at 40 - 30 = 10.
    EXPECT_EQ(BasePolyForm::LabelRect({0, 0}, {100, 100, 301, 201}, extent, 0), QRect(170, 144, 60, 12));
    EXPECT_EQ(BasePolyForm::LabelRect({0, 0}, {100, 100, 131, 201}, extent, 0), QRect(85, 88, 60, 12));
    EXPECT_EQ(BasePolyForm::LabelRect({40, 50}, {100, 100, 301, 201}, extent, 1), QRect(10, 50, 60, 12));
}

} // namespace
