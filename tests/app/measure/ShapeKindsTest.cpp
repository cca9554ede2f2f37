/*
 * Drives the measuring forms through simulated mouse input, form elements and image output, and
 * checks the values, points, labels, hit regions and texts that result. Most cases press, move and
 * release on the shared manager, which owns the forms, and then question the form it has made.
 * Pixel expectations rest on a view 1280 pixels wide: a calibration factor is the real length of
 * that width, and without one lengths come out in pixels. Calibration and form ids persist in the
 * manager for the rest of a case, so the order of drawing decides the expected texts.
 */
#include "ManagerFixtures.h"
#include "MeasureFixtures.h"

#include "app/image/VykImg.h"
#include "app/measure/Angle.h"
#include "app/measure/Circle.h"
#include "app/measure/EllipticForm.h"
#include "app/measure/FormKinds.h"
#include "app/measure/MeasureMath.h"
#include "app/measure/RectForm.h"
#include "app/measure/Ruler.h"
#include "tests/platform/xml/XmlTestFiles.h"

#include <climits>
#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The base fixture supplies the window, which holds the chosen tool, and the manager, which
// receives the mouse events. Helpers here only shorten the calls to them.
class ShapeTest : public LabelledManagerTest {
protected:
    // Draws a form of `tool`: pressed at `press`, then at each click the pointer moves there and
    // the button is released (and pressed again before the next click).
    Form* Draw(int tool, QPoint press, std::vector<QPoint> clicks)
    {
        // Both tool settings must be in place before the first press, as the press starts the
        // form. Each release places a point: a circle or rectangle takes one click, an angle or
        // ellipse three, of which the first repeats the press position.
        window.tool = OverlayWindowIF::kShapeTool;
        window.measureTool = tool;
        manager.OnLButtonDown(press, press, 0);
        for (std::size_t i = 0; i < clicks.size(); ++i) {
            manager.OnMouseMove(clicks[i], clicks[i]);
            // The press before the loop already belongs to the first release; pressing again for
            // it would send two presses for one click.
            if (i > 0)
                manager.OnLButtonDown(clicks[i], clicks[i], 0);
            manager.OnLButtonUp();
        }
        // The newest form is the last in the list. The caller gets a bare pointer, valid only
        // while the manager keeps the form.
        return manager.Forms().back().get();
    }
    std::vector<float> Values(Form& form)
    {
        // The caller sizes the buffer, one float for each parameter. If the call fails, the
        // expectation is recorded and whatever the buffer holds still goes back to the case.
        std::vector<float> values(static_cast<std::size_t>(form.GetParamCount()));
        EXPECT_TRUE(form.GetParamValues(values));
        return values;
    }
    // Hides the base fixture's function of the same name, so that cases need not pass the manager.
    // With radians at 1, angle results change from degrees to radians.
    void Calibrate(float factor, int radians = 0) { LabelledManagerTest::Calibrate(manager, factor, radians); }
    // Takes the pixel position and leaves out the relative one, so comparisons are exact on
    // integers.
    static QPoint At(const FormPoint& p) { return QPoint(p.x, p.y); }
};

void ExpectValues(const std::vector<float>& got, const std::vector<float>& want, const std::string& what)
{
    // A fatal assertion leaves only this helper, so the calling case goes on after a size
    // mismatch. It must come first, as the loop indexes both vectors by the size of one.
    ASSERT_EQ(got.size(), want.size()) << what;
    // The tolerance grows with the expected value to allow for float rounding: 200 accepts an
    // error of 0.003, an area of 10000 about 0.1.
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-3f + std::fabs(want[i]) * 1e-5f) << what << ", value " << i + 1;
}

TEST(ShapeKinds, EachKindIsFoundByItsToolAndTypeAndTheBarByItsTypeOnly)
{
    const struct {
        int tool;
        const char* type;
    } kinds[] = {{21, "line"}, {22, "circle"}, {23, "ellipse"}, {24, "angle"}, {25, "rectangle"}};
    // The result is asserted non-null before it is dereferenced. The two lookups are compared as
    // pointers, so they must lead to the same entry and not merely to equal ones.
    for (const auto& k : kinds) {
        ASSERT_TRUE(FormKindForTool(k.tool)) << k.type;
        EXPECT_STREQ(FormKindForTool(k.tool)->typeName, k.type);
        EXPECT_EQ(FormKindForType(k.type), FormKindForTool(k.tool));
    }
    ASSERT_TRUE(FormKindForType("ruler"));
    EXPECT_EQ(FormKindForTool(0), nullptr);
    EXPECT_EQ(FormKindForTool(-1), nullptr);
}

TEST(ShapeKinds, MulDivRoundsHalfAwayFromZeroAndAnswersZeroForNoDivisor)
{
    // 5*1/2 is 2.5 and gives 3, and -2.5 gives -3, so rounding is symmetric about zero.
    // INT_MAX*2/2 must come back unchanged, which needs a product wider than int, while INT_MAX*4
    // and INT_MIN*4 do not fit the result and stop at the limit of their own sign.
    const struct {
        int a, b, c, result;
    } cases[] = {{5, 1, 2, 3},   {-5, 1, 2, -3},         {5, -1, 2, -3},         {-5, 1, -2, 3},     {7, 2, 3, 5},
                 {7, 1, 0, 0},   {INT_MAX, 2, 2, INT_MAX}, {INT_MAX, 4, 1, INT_MAX}, {INT_MIN, 4, 1, INT_MIN}, {640, 3, 4, 480}};
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

TEST_F(ShapeTest, CircleValuesFromTheDiameter)
{
    // The two points are the ends of a diameter. In the last row they lie 60 and 80 pixels apart,
    // a diameter of 100, so the radius is 50 about (230, 240), and the box runs from 180 to 280
    // and from 190 to 290. Right and bottom are exclusive, hence 281 and 291, and a circle of
    // radius 0 still covers one pixel.
    const struct {
        QPoint a, b;
        float r;
        WinRect bounds;
    } cases[] = {
        {{100, 100}, {300, 100}, 100, {100, 0, 301, 201}},
        {{300, 300}, {300, 300}, 0, {300, 300, 301, 301}},
        {{200, 200}, {260, 280}, 50, {180, 190, 281, 291}},
    };
    for (const auto& c : cases) {
        Form* circle = Draw(Circle::kTool, c.a, {c.b});
        EXPECT_TRUE(circle->IsComplete());
        ExpectValues(Values(*circle), {c.r, 2 * kPi * c.r, kPi * c.r * c.r}, "circle");
        EXPECT_EQ(circle->BoundingRect(), c.bounds) << c.a.x() << "," << c.a.y();
    }

    // The diameter of 64 pixels is 64/1280 of the width, so 50 mm at a factor of 1000, and the
    // radius is 25 mm. The id in the text is 4 because three circles were drawn before.
    Calibrate(1000);
    Form* circle = Draw(Circle::kTool, {100, 100}, {{164, 100}});
    ExpectValues(Values(*circle), {25, 2 * kPi * 25, kPi * 625}, "calibrated");
    EXPECT_EQ(circle->ResultText(), "4: RDS = 25 mm");
    circle->SetLiveParam(5);
    EXPECT_EQ(circle->ResultText(), "4: AR = 1963 mm*mm");
    // Without a live parameter the text shrinks to the id alone, and the radius is no longer
    // computed for it.
    circle->SetLiveParam(FormParamTable::kNone);
    // The arguments are the new position, the old one and the index of the point. The diameter
    // doubles to 128 pixels, or 100 mm, so a stale radius would still read 25.
    circle->MovePoint({228, 100}, {164, 100}, 1);
    EXPECT_NEAR(Values(*circle)[0], 50, 1e-3f) << "a radius marked not computed is computed again";
    EXPECT_EQ(circle->ResultText(), "4");
    // The choice carries over to the circles drawn next, in other tests too.
    circle->SetLiveParam(6);
}

TEST_F(ShapeTest, CircleAndEllipseLabelsSitAboveTheCentreMarkOrBelowItAtTheTop)
{
    // The mark reaches 3 pixels either side of the centre, so it starts at 197. The label takes
    // the width of the bounds, 201, and ends right above the mark: 197 - 12 = 185.
    const WinRect visible{0, 0, 1000, 800};
    const WinRect bounds{100, 100, 301, 301};
    const QRect mark = Circle::CentreMark({200, 200});
    EXPECT_EQ(mark, QRect(197, 197, 7, 7));
    EXPECT_EQ(Circle::MarkLabelRect({100, 200}, bounds, mark, 12, 0, visible), QRect(100, 185, 201, 12));
    // With 1 in place of 0 the label is not placed by the mark: the given point comes back with an
    // empty size.
    EXPECT_EQ(Circle::MarkLabelRect({100, 200}, bounds, mark, 12, 1, visible), QRect(100, 200, 0, 0));
    // The mark now starts at 5 - 3 = 2, and a label above it would start at -10, outside the view.
    // It goes below instead, at 2 + 7 = 9.
    const QRect nearTop = Circle::CentreMark({200, 5});
    EXPECT_EQ(Circle::MarkLabelRect({100, 5}, bounds, nearTop, 12, 0, visible).top(), 9);
}

TEST_F(ShapeTest, RectangleValuesDoNotDependOnTheDragDirection)
{
    // A factor equal to the view's width makes one pixel one millimetre, so the values can be read
    // straight from the coordinates.
    Calibrate(1280);
    Form* down = Draw(RectForm::kTool, {100, 100}, {{300, 150}});
    Form* up = Draw(RectForm::kTool, {300, 150}, {{100, 100}});
    Form* dot = Draw(RectForm::kTool, {500, 500}, {{500, 500}});
    ExpectValues(Values(*down), {200, 50, 10000}, "down");
    ExpectValues(Values(*up), {200, 50, 10000}, "up");
    ExpectValues(Values(*dot), {0, 0, 0}, "dot");
    EXPECT_EQ(dot->BoundingRect(), (WinRect{500, 500, 501, 501}));
    EXPECT_EQ(down->BoundingRect(), up->BoundingRect());
    EXPECT_EQ(down->ResultText(), "1: WD = 200 mm");

    // Point 2 shares its x with point 0 and its y with point 1, so moving it drags one coordinate
    // of each along. Point 3, the opposite corner, stays at (300, 100), and the sides become 300 -
    // 80 = 220 and 170 - 100 = 70.
    down->MovePoint({80, 170}, {100, 150}, 2);
    const std::vector<FormPoint>& p = down->Points();
    EXPECT_EQ(At(p[0]), QPoint(80, 100));
    EXPECT_EQ(At(p[1]), QPoint(300, 170));
    EXPECT_EQ(At(p[3]), QPoint(300, 100));
    EXPECT_FLOAT_EQ(p[0].x_rel, p[2].x_rel);
    EXPECT_FLOAT_EQ(p[1].y_rel, p[2].y_rel);
    ExpectValues(Values(*down), {220, 70, 15400}, "moved");

    // Only the first two points of the element count. The stored 0.9 values of the other two
    // contradict them and are replaced by corners derived from points 0 and 1: (0.1, 0.2) and
    // (0.3, 0.1).
    XmlDocument doc;
    const XmlNode node = ParseForTest(doc, "<form type=\"rectangle\"><markers><count>4</count><x_rel>0.1 0.3 0.9 0.9"
                                           "</x_rel><y_rel>0.1 0.2 0.9 0.9</y_rel></markers></form>");
    std::unique_ptr<Form> read = RectForm::CreateFromXml(node, manager);
    ASSERT_TRUE(read);
    EXPECT_FLOAT_EQ(read->Points()[2].x_rel, 0.1f);
    EXPECT_FLOAT_EQ(read->Points()[2].y_rel, 0.2f);
    EXPECT_FLOAT_EQ(read->Points()[3].x_rel, 0.3f);
    EXPECT_FLOAT_EQ(read->Points()[3].y_rel, 0.1f);
}

TEST_F(ShapeTest, RectangleLabelTakesTheFirstPlaceInView)
{
    const QSize extent(60, 12);
    const WinRect visible{0, 0, 1000, 800};
    // In the first row the middle of 100 and 301 is 200, less half the label's width gives 170,
    // and the label lies inside the top edge. At the bottom edge its top is 201 - 12 = 189. The
    // small rectangle grows by 60 and 12 on each side, to 40..191 across and from 88 down, which
    // centres the label at 85.
    const struct {
        WinRect bounds;
        QRect label;
    } cases[] = {
        {{100, 100, 301, 201}, QRect(170, 100, 60, 12)},
        // At the top edge it goes to the bottom edge.
        {{100, -5, 301, 201}, QRect(170, 189, 60, 12)},
        // Smaller than its label: the places of the rectangle grown by the label's size.
        {{100, 100, 131, 106}, QRect(85, 88, 60, 12)},
        // No place at the top, the bottom nor the left: at the right, vertically centred.
        {{-5, -5, 301, 805}, QRect(241, 394, 60, 12)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RectForm::LabelRect({7, 7}, c.bounds, extent, 0, visible), c.label) << c.bounds.top;
    // With 1 in place of 0 the given point is kept as the label's top left corner, whatever the
    // bounds are.
    EXPECT_EQ(RectForm::LabelRect({7, 9}, {100, 100, 301, 201}, extent, 1, visible), QRect(7, 9, 60, 12));
}

TEST_F(ShapeTest, AngleIsSignedByTheTurnOnScreenAndIgnoresTheCalibration)
{
    // The inner angle turns from the first leg to the second about the vertex, counterclockwise on
    // screen being positive although y grows downwards: from the right leg to the upper one is 90.
    // The outer angle goes the other way round, so it has the opposite sign and the two magnitudes
    // add up to 360. A leg of length zero gives an inner angle of 0.
    const struct {
        QPoint p0, vertex, p2;
        float inner, outer;
    } cases[] = {
        {{100, 100}, {100, 100}, {200, 50}, 0, 360},
        {{200, 100}, {100, 100}, {100, 100}, 0, 360},
        {{50, 100}, {100, 100}, {150, 100}, 180, -180},
        {{150, 100}, {100, 100}, {200, 100}, 0, 360},
        {{200, 100}, {100, 100}, {100, 0}, 90, -270},
        {{200, 100}, {100, 100}, {100, 200}, -90, 270},
        {{200, 200}, {100, 200}, {0, 100}, 135, -225},
    };
    // Factor 0 stands for the uncalibrated pass and has to come first, since a calibration stays
    // in the manager afterwards.
    for (float factor : {0.0f, 1000.0f}) {
        if (factor > 0)
            Calibrate(factor);
        for (const auto& c : cases) {
            // The first click repeats the starting point because the first release only fixes the
            // first end; the vertex and the second end take a release each.
            Form* angle = Draw(Angle::kTool, c.p0, {c.p0, c.vertex, c.p2});
            ASSERT_TRUE(angle->IsComplete());
            ExpectValues(Values(*angle), {c.inner, c.outer}, "angle");
        }
    }
    Calibrate(1000, 1);
    Form* right = Draw(Angle::kTool, {200, 100}, {{200, 100}, {100, 100}, {100, 0}});
    ExpectValues(Values(*right), {kPi / 2, -1.5f * kPi}, "radians");
    // The id depends on how many angles the loops above have drawn, so it is cut from the text
    // itself and only the rest is pinned down.
    EXPECT_EQ(right->ResultText(), right->ResultText().substr(0, right->ResultText().find(':')) + ": ANI = 1.571 rad");
}

TEST_F(ShapeTest, AngleIsPlacedOnePointPerReleaseAndItsArcFollowsTheShorterLeg)
{
    window.tool = OverlayWindowIF::kShapeTool;
    window.measureTool = Angle::kTool;
    manager.OnLButtonDown({100, 100}, {100, 100}, 0);
    manager.OnMouseMove({120, 110}, {120, 110});
    // The unfinished form is reached through CurrentForm, which turns null once the last point is
    // placed. The pointer stays usable after that because the manager still holds the form.
    auto* angle = static_cast<Angle*>(manager.CurrentForm());
    ASSERT_TRUE(angle);
    EXPECT_EQ(At(angle->Points()[0]), QPoint(120, 110)) << "the first end follows until the first release";
    EXPECT_EQ(angle->Points()[1].x, Angle::kNotPlaced);
    EXPECT_EQ(angle->GetRegion(nullptr), nullptr);
    manager.OnLButtonUp();
    float values[2] = {};
    EXPECT_FALSE(angle->GetParamValues(values)) << "no values before the second end is placed";
    // This click fixes the vertex at (300, 110), so the first leg is 180 pixels long and stays the
    // longer one in the arc cases below.
    manager.OnMouseMove({300, 110}, {300, 110});
    manager.OnLButtonDown({300, 110}, {300, 110}, 0);
    manager.OnLButtonUp();
    EXPECT_FALSE(angle->IsComplete());

    // The radius is half the shorter leg rounded down, but at least 10, and legs under 16 pixels
    // get no arc. So 16 gives 10 instead of 8, and 41 gives 20.
    const struct {
        int shorterLeg;
        int radius;
    } arcs[] = {{15, 0}, {16, 10}, {20, 10}, {21, 10}, {40, 20}, {41, 20}};
    // Moving without a button pressed is enough to update the radius, as the second end follows
    // the pointer until it is placed.
    for (const auto& a : arcs) {
        const QPoint end(300, 110 - a.shorterLeg);
        manager.OnMouseMove(end, end);
        EXPECT_EQ(angle->ArcRadius(), a.radius) << a.shorterLeg;
    }
    manager.OnLButtonDown({300, 69}, {300, 69}, 0);
    manager.OnLButtonUp();
    EXPECT_TRUE(angle->IsComplete());
    EXPECT_EQ(manager.CurrentForm(), nullptr);
    EXPECT_EQ(angle->ResultText(), "1: ANI = -90 \u00B0") << "from the left leg to the upper one: clockwise";
    // The shorter leg is 41 pixels, so the arc has radius 20, and its middle lies 20 * 0.707, or
    // 14 pixels, left of and above the vertex. The mirrored point at the lower right lies on the
    // same circle but not between the legs.
    ASSERT_TRUE(angle->GetRegion(nullptr));
    EXPECT_TRUE(angle->GetRegion(nullptr)->contains(QPoint(200, 110))) << "on the first leg";
    EXPECT_TRUE(angle->GetRegion(nullptr)->contains(QPoint(300 - 14, 110 - 14))) << "on the arc";
    EXPECT_FALSE(angle->GetRegion(nullptr)->contains(QPoint(300 + 14, 110 + 14))) << "the arc's circle outside the angle";
    EXPECT_FALSE(angle->GetRegion(nullptr)->contains(QPoint(250, 80)));
}

TEST_F(ShapeTest, CircleRingIsHitAlongTheOutlineWithinAPixel)
{
    Form* circle = Draw(Circle::kTool, {300, 400}, {{500, 400}});
    const QRegion* region = circle->GetRegion(nullptr);
    ASSERT_TRUE(region);
    // Pen width 1: a band of 11 pixels about the outline, from 96 to 106 pixels off the centre;
    // checked a pixel inside its edges, as the platforms' elliptic regions differ by one.
    for (int d : {-105, -100, -97, 97, 100, 104})
        EXPECT_TRUE(region->contains(QPoint(400, 400 + d))) << d;
    for (int d : {-108, -94, 94, 107})
        EXPECT_FALSE(region->contains(QPoint(400, 400 + d))) << d;
    // The diameter itself can be hit too. These points are about 50 pixels from the centre, far
    // inside the ring, so only the band along the diameter can contain them; 7 pixels off the line
    // is already outside it.
    for (int dy : {-4, 0, 4})
        EXPECT_TRUE(region->contains(QPoint(350, 400 + dy))) << "the diameter's band " << dy;
    EXPECT_FALSE(region->contains(QPoint(350, 400 + 7)));
}

TEST_F(ShapeTest, EllipseValuesAndOrientation)
{
    // The first two points are the ends of one axis, and the third counts only by its distance
    // from that axis. In the fifth row the centre is (200, 200) and the third point lies 20 left
    // and 20 up, square to the axis, so the minor semi-axis is 20 * sqrt(2). Degrees follow the
    // major axis, positive when it rises to the right.
    const struct {
        QPoint a, b, extent;
        float major, minor, degrees;
    } cases[] = {
        // Three clicks without moving.
        {{400, 400}, {400, 400}, {400, 400}, 0, 0, 0},
        {{100, 200}, {300, 200}, {200, 150}, 100, 50, 0},
        // Equal semi-axes: the second is the major one.
        {{100, 200}, {300, 200}, {200, 100}, 100, 100, -90},
        {{200, 100}, {200, 300}, {250, 200}, 100, 50, -90},
        {{100, 300}, {300, 100}, {180, 180}, 100 * std::sqrt(2.0f), 20 * std::sqrt(2.0f), 45},
        {{100, 100}, {300, 300}, {180, 220}, 100 * std::sqrt(2.0f), 20 * std::sqrt(2.0f), -45},
    };
    for (const auto& c : cases) {
        Form* ellipse = Draw(EllipticForm::kTool, c.a, {c.a, c.b, c.extent});
        ASSERT_TRUE(ellipse->IsComplete());
        ExpectValues(Values(*ellipse), {c.major, c.minor, c.degrees, kPi * c.major * c.minor}, "ellipse");
    }
    // Form 1 is the second row above, with semi-axes 100 and 50 about (200, 200). The third point
    // becomes one end of the minor axis, and the fourth is its mirror image through the centre.
    auto& lying = static_cast<EllipticForm&>(*manager.Forms()[1]);
    EXPECT_EQ(At(lying.Points()[2]), QPoint(200, 150));
    EXPECT_EQ(At(lying.Points()[3]), QPoint(200, 250));
    EXPECT_EQ(lying.BoundingRect(), (WinRect{100, 150, 301, 251}));
    // The first curve runs from one end of the major axis to an end of the minor one. Its first
    // control point lies straight above the start, so the outline leaves that end parallel to the
    // minor axis.
    EXPECT_EQ(lying.BezierPoints()[0], QPoint(100, 200));
    EXPECT_EQ(lying.BezierPoints()[3], QPoint(200, 150));
    EXPECT_EQ(lying.BezierPoints()[1], QPoint(100, 173)) << "k times the conjugate semi-axis vector";

    // A turned ellipse's extent lies beyond the box of its axis ends.
    Form* turned = manager.Forms()[4].get();
    // For the fifth row the half-width is sqrt(100*100 + 20*20), about 102, against 100 for the
    // axis ends. The right bound is exclusive, so it is compared with maxX + 1.
    const WinRect& b = turned->BoundingRect();
    int minX = INT_MAX, maxX = INT_MIN;
    for (const FormPoint& p : turned->Points()) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    EXPECT_LT(b.left, minX);
    EXPECT_GT(b.right, maxX + 1);
}

TEST_F(ShapeTest, EllipseAxesStayPerpendicularWhenAnEndMovesOrAFileDisagrees)
{
    // Moving point 0 turns the major axis to run from (100, 100) to (300, 200). The minor axis
    // must then be rebuilt about the new centre (200, 150), square to the major one and still 100
    // pixels long.
    Form* ellipse = Draw(EllipticForm::kTool, {100, 200}, {{100, 200}, {300, 200}, {200, 150}});
    ellipse->MovePoint({100, 100}, {100, 200}, 0);
    const std::vector<FormPoint>& p = ellipse->Points();
    // Both relative coordinates use the same scale, 1280 pixels to 1, which is why a plain dot
    // product can test the right angle and one factor turns the length back into pixels.
    const float ax = p[1].x_rel - p[0].x_rel, ay = p[1].y_rel - p[0].y_rel;
    const float bx = p[3].x_rel - p[2].x_rel, by = p[3].y_rel - p[2].y_rel;
    EXPECT_NEAR(ax * bx + ay * by, 0, 1e-6f) << "perpendicular";
    EXPECT_NEAR((p[2].x_rel + p[3].x_rel) / 2, (p[0].x_rel + p[1].x_rel) / 2, 1e-6f) << "centred";
    EXPECT_NEAR((p[2].y_rel + p[3].y_rel) / 2, (p[0].y_rel + p[1].y_rel) / 2, 1e-6f);
    EXPECT_NEAR(std::sqrt(bx * bx + by * by) * 1280, 100, 1e-2f) << "of its length";

    XmlDocument doc;
    // The fourth stored point does not fit the other three. It is replaced by the third one
    // mirrored through the centre (0.2, 0.2), which gives (0.2, 0.25).
    const XmlNode node = ParseForTest(doc, "<form type=\"ellipse\"><markers><count>4</count><x_rel>0.1 0.3 0.2 0.5"
                                           "</x_rel><y_rel>0.2 0.2 0.15 0.5</y_rel></markers></form>");
    std::unique_ptr<Form> read = EllipticForm::CreateFromXml(node, manager);
    ASSERT_TRUE(read);
    EXPECT_FLOAT_EQ(read->Points()[3].x_rel, 0.2f);
    EXPECT_FLOAT_EQ(read->Points()[3].y_rel, 0.25f);
    // An ellipse element needs all four points, even though the last can be derived; with three
    // the reader returns null.
    XmlDocument shortDoc;
    EXPECT_FALSE(EllipticForm::CreateFromXml(
        ParseForTest(shortDoc, "<form type=\"ellipse\"><markers><count>3</count><x_rel>0.1 0.3 0.2</x_rel><y_rel>0.2 "
                               "0.2 0.15</y_rel></markers></form>"),
        manager));
}

TEST_F(ShapeTest, EllipseIsHitAlongItsOutlineAndItsMajorAxis)
{
    // The centre is (400, 400) with semi-axes 200 and 100. (300, 400) is hit as part of the major
    // axis, while (400, 320) on the minor axis and (300, 340) in the interior are not.
    Form* ellipse = Draw(EllipticForm::kTool, {200, 400}, {{200, 400}, {600, 400}, {400, 300}});
    const QRegion* region = ellipse->GetRegion(nullptr);
    ASSERT_TRUE(region);
    // Within a pixel of the band's edges, 5 pixels either side of the outline.
    for (QPoint hit : {QPoint(400, 300), QPoint(400, 296), QPoint(400, 304), QPoint(200, 400), QPoint(196, 400),
                       QPoint(400, 500), QPoint(300, 400)})
        EXPECT_TRUE(region->contains(hit)) << hit.x() << "," << hit.y();
    for (QPoint miss : {QPoint(400, 292), QPoint(400, 320), QPoint(192, 400), QPoint(300, 340)})
        EXPECT_FALSE(region->contains(miss)) << miss.x() << "," << miss.y();

    // Semi-axes of 3 and 2 pixels are smaller than the band's half-width of 5, so there is no
    // inner outline left to cut out.
    Form* narrow = Draw(EllipticForm::kTool, {700, 400}, {{700, 400}, {706, 400}, {703, 398}});
    const QRegion* small = narrow->GetRegion(nullptr);
    ASSERT_TRUE(small);
    EXPECT_TRUE(small->contains(QPoint(703, 400))) << "a collapsed inner outline leaves the whole shape";

    // Both ends move along the segment by n pixels, outwards when n is positive. For (10, 5) and 2
    // the step is (1.79, 0.89), rounded to (2, 1). Shrinking 3 pixels by 2 at each end would make
    // the ends cross, so they meet in one point. A segment of length zero has no direction: it
    // stays as it was and the result is false.
    const struct {
        QPoint a, b;
        int n;
        QPoint a2, b2;
        bool result;
    } stretches[] = {
        {{0, 0}, {10, 0}, 2, {-2, 0}, {12, 0}, true},
        {{10, 0}, {0, 0}, 2, {12, 0}, {-2, 0}, true},
        {{0, 0}, {0, 10}, -2, {0, 2}, {0, 8}, true},
        {{0, 0}, {10, 5}, 2, {-2, -1}, {12, 6}, true},
        {{0, 0}, {3, 0}, -2, {1, 0}, {1, 0}, true},
        {{4, 4}, {4, 4}, 2, {4, 4}, {4, 4}, false},
    };
    for (const auto& s : stretches) {
        QPoint a = s.a, b = s.b;
        EXPECT_EQ(EllipticForm::StretchSegment(a, b, s.n), s.result);
        EXPECT_EQ(a, s.a2) << s.b.x() << "," << s.b.y() << " by " << s.n;
        EXPECT_EQ(b, s.b2) << s.b.x() << "," << s.b.y() << " by " << s.n;
    }
}

TEST_F(ShapeTest, EveryKindGoesThroughTheOverlayFileAndBack)
{
    Calibrate(1000);
    manager.SetScaleMode(true);
    // Scale mode puts the bar at the front of the list, which makes the cast valid. Its tick count
    // is set explicitly so that the check at the end tests a chosen value.
    static_cast<Ruler&>(*manager.Forms().front()).SetTickCount(5);
    Draw(Circle::kTool, {100, 100}, {{200, 150}});
    Draw(RectForm::kTool, {300, 300}, {{420, 380}});
    Draw(Angle::kTool, {600, 100}, {{600, 100}, {500, 200}, {650, 260}});
    Draw(EllipticForm::kTool, {700, 500}, {{700, 500}, {900, 600}, {780, 520}});
    const std::unique_ptr<FormManager> read = SavedAndLoaded(VYK_OVERLAY_SCHEMA);
    const FormManager& loaded = *read;
    // The counts must agree before both lists are indexed together.
    ASSERT_EQ(loaded.Forms().size(), manager.Forms().size());
    for (std::size_t i = 0; i < manager.Forms().size(); ++i) {
        Form& original = *manager.Forms()[i];
        Form& back = *loaded.Forms()[i];
        EXPECT_STREQ(back.GetTypeName(), original.GetTypeName());
        EXPECT_EQ(back.GetId(), original.GetId());
        ASSERT_EQ(back.Points().size(), original.Points().size());
        for (std::size_t k = 0; k < back.Points().size(); ++k)
            EXPECT_EQ(At(back.Points()[k]), At(original.Points()[k])) << original.GetTypeName() << " point " << k;
        EXPECT_EQ(back.ResultText(), original.ResultText());
        // Values are compared only for forms that have parameters.
        if (original.GetParamCount() > 0)
            ExpectValues(Values(back), Values(original), original.GetTypeName());
    }
    EXPECT_EQ(static_cast<Ruler&>(*loaded.Forms().front()).GetTickCount(), 5);
    EXPECT_EQ(static_cast<Ruler&>(*loaded.Forms().front()).GetFixing(), 0);
}

TEST_F(ShapeTest, EveryKindMergesIntoAnEightBitImage)
{
    // A 320 x 250 image: a quarter of the view.
    const struct {
        // The probe is in image pixels, so view positions are divided by four. The circle's centre
        // (640, 500) and radius 400 become (160, 125) and 100, which puts its rightmost point at
        // (260, 125).
        int tool;
        QPoint press;
        std::vector<QPoint> clicks;
        QPoint probe;
    } cases[] = {
        {Circle::kTool, {240, 500}, {{1040, 500}}, {260, 125}},
        {RectForm::kTool, {100, 100}, {{1100, 900}}, {25, 160}},
        {Angle::kTool, {1200, 600}, {{1200, 600}, {200, 600}, {200, 100}}, {120, 150}},
        {EllipticForm::kTool, {200, 500}, {{200, 500}, {1000, 500}, {600, 300}}, {150, 75}},
        // The scale bar's upper frame line.
        {0, {}, {}, {255, 223}},
    };
    for (const auto& c : cases) {
        manager.RemoveAllForms();
        Form* form = nullptr;
        // Tool 0 stands for the bar, which no mouse tool draws; switching on scale mode creates
        // it.
        if (c.tool) {
            form = Draw(c.tool, c.press, c.clicks);
        } else {
            manager.SetScaleMode(true);
            form = manager.Forms().front().get();
        }
        // The low byte of a COLORREF is red, so a drawn pixel must read 0xFF in plane 0 and 0x00
        // in plane 1.
        form->SetPenColor(0x0000FF);
        form->SetPenWidth(4);
        VykImg image;
        ASSERT_TRUE(image.CreatePlanes(VykImg::kColourPlanes, 8, 320, 250));
        for (int ch = 0; ch < 3; ++ch)
            for (int y = 0; y < 250; ++y)
                std::fill_n(image.GetColourRow(ch, y), 320, 0x40);
        // The planes were written directly through their row pointers, so the image has to be told
        // before anything is rendered from it.
        image.MarkPlanesChanged();
        ASSERT_EQ(FormManager::RenderToBitmap(&manager, &image, 8, true), 1) << c.tool;
        EXPECT_EQ(image.GetColourRow(0, c.probe.y())[c.probe.x()], 0xFF) << c.tool;

        EXPECT_EQ(image.GetColourRow(1, c.probe.y())[c.probe.x()], 0x00) << c.tool;
        // None of the shapes reaches this pixel near the top edge, so it shows that merging leaves
        // the rest of the image as it was.
        EXPECT_EQ(image.GetColourRow(0, 5)[160], 0x40) << c.tool;
    }
}

} // namespace
