/*
 * Tests a single two-point form without a manager: result text, view conversion, hit testing,
 * moving, regions and drawing. The container supplies the view, the cache of pens and fonts and a
 * count of reported changes; the parameter record supplies unit and factor. Points are set as
 * fractions of the image width on both axes, and the form derives its pixel points from them, so
 * with a width of 1280 the fraction 100 / 1280 lands on pixel 100.
 */
#include "MeasureFixtures.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

class FormTest : public testing::Test {
protected:
    FormTest()
    {
        info.unitName = "mm";
        info.factor = 1000;
    }
    std::unique_ptr<TwoPointForm> Line(FormPoint a, FormPoint b, int id = 3)
    {
        auto form = std::make_unique<TwoPointForm>(&container, &info, id);
        form->SetRelativePoints({a, b});
        return form;
    }

    RecordingWindow window;
    TestContainer container{1280};
    FormParamInfo info;
};

TEST_F(FormTest, ResultTextOfEachUnitPower)
{
    constexpr float kHalfPi = 1.5707964f;
    // The parameter decides how often the factor applies: a length takes it once (0.75 * 2000 =
    // 1500), an area twice (0.25 * 4 * 4 = 4), an angle not at all, and 11 leaves just the id.
    // Numbers are rounded to four significant digits, so 333.33 gives 333.3 while 100 keeps its
    // zeros.
    const struct {
        int liveParam;
        float value;
        float factor;
        const char* unit;
        bool radians;
        const char* text;
    } cases[] = {
        {0, 0.5f, 1280, nullptr, false, "12: DST = 640 pxl"},
        {0, 0.75f, 2000, "mm", false, "12: DST = 1500 mm"},
        {0, 1.0f / 3, 1000, "mm", false, "12: DST = 333.3 mm"},
        {0, 0.25f, 400, "mm", false, "12: DST = 100 mm"},
        {11, 0.5f, 1000, "mm", false, "12"},
        {5, 0.25f, 4, "mm", false, "12: AR = 4 mm*mm"},
        {1, kHalfPi, 1000, "mm", false, "12: ANI = 90 \u00B0"},
        {1, kHalfPi, 1000, "mm", true, "12: ANI = 1.571 rad"},
    };
    for (const auto& c : cases) {
        FormParamInfo record;
        record.factor = c.factor;
        if (c.unit)
            record.unitName = c.unit;
        record.anglesInRadians = c.radians;
        EXPECT_EQ(FormatResultText(12, c.liveParam, c.value, record), c.text);
    }
}

TEST_F(FormTest, LiveParameterDrivesValueAndText)
{
    auto form = Line({0, 0, 0, 0}, {0, 0, 0.25f, 0});
    EXPECT_EQ(form->ResultText(), "3");
    const int modified = container.modified;
    form->SetLiveParam(FormParamTable::kDistance);
    EXPECT_FLOAT_EQ(form->Value(), 0.25f);
    EXPECT_EQ(form->ResultText(), "3: DST = 250 mm");
    EXPECT_EQ(container.modified, modified + 1);
    form->SetId(7);
    EXPECT_EQ(form->ResultText(), "7: DST = 250 mm");
}

TEST_F(FormTest, MarkerSquaresReachThreeLeftAndFourRight)
{
    auto form = Line({0, 0, 100.0f / 1280, 100.0f / 1280}, {0, 0, 200.0f / 1280, 100.0f / 1280});
    ASSERT_EQ(form->Points()[0].x, 100);
    // The points lie at (100, 100) and (200, 100). A marker takes x from 97 up to but not
    // including 104, and y likewise; (150, 100) is on the line but on no marker.
    const struct {
        QPoint p;
        int index;
    } cases[] = {
        {{97, 100}, 0}, {{100, 97}, 0}, {{103, 103}, 0}, {{104, 100}, -1}, {{100, 104}, -1}, {{96, 100}, -1},
        {{197, 97}, 1}, {{150, 100}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(form->HitTestPoint(c.p), c.index) << c.p.x() << "," << c.p.y();

    // The clip ends at x 150, so the marker of the second point drops out of the region.
    const QRegion clip(0, 0, 150, 150);
    const QRegion* markers = form->GetMarkerRegion(&clip);
    ASSERT_NE(markers, nullptr);
    EXPECT_TRUE(markers->contains(QPoint(97, 97)));
    EXPECT_FALSE(markers->contains(QPoint(104, 100)));
    EXPECT_FALSE(markers->contains(QPoint(200, 100)));

    // A form without points has no markers: the region is null and no index matches, even at (0,
    // 0).
    TwoPointForm empty(&container, &info);
    EXPECT_EQ(empty.GetMarkerRegion(nullptr), nullptr);
    EXPECT_EQ(empty.HitTestPoint({0, 0}), -1);
}

TEST_F(FormTest, NegativeStyleValuesChangeNothing)
{
    auto form = Line({0, 0, 0, 0}, {0, 0, 0.5f, 0});
    form->SetPenWidth(3);
    form->SetPenColor(0x0000FF);
    form->SetTextPosition(2);
    const int modified = container.modified;
    // Negative numbers and kNoColor mean leave as it is, so none of these calls may report a
    // change.
    form->SetTextPosition(-1);
    form->SetPenWidth(-1);
    form->SetPenColor(kNoColor);
    EXPECT_EQ(form->GetTextPosition(), 2);
    EXPECT_EQ(form->GetPenWidth(), 3);
    EXPECT_EQ(form->GetPenColor(), 0x0000FFu);
    EXPECT_EQ(container.modified, modified);
    EXPECT_TRUE(form->Pen().SharesWith(container.cache.DefaultPen()));
}

TEST_F(FormTest, ViewConversionsAndTheScaleless)
{
    FormView view;
    view.scale = 640;
    view.offsetX = -100;
    view.offsetY = 20;
    // The rounding offsets are the plain offsets plus 0.5: 0.5 * 640 - 99.5 = 220.5 is cut to 220,
    // and the way back gives (220 + 100) / 640 = 0.5.
    view.roundX = -99.5f;
    view.roundY = 20.5f;
    FormPoint p{0, 0, 0.5f, 0.25f};
    Form::ToView(p, view);
    EXPECT_EQ(p.x, 220);
    EXPECT_EQ(p.y, 180);
    Form::ToRelative(p, view);
    EXPECT_FLOAT_EQ(p.x_rel, 0.5f);
    EXPECT_FLOAT_EQ(p.y_rel, 0.25f);

    // Dividing 320 and 160 by this scale would give 3.2e12 and 1.6e12; both come out as 1e10, so
    // the result is limited.
    view.scale = 1e-10f;
    Form::ToRelative(p, view);
    EXPECT_EQ(p.x_rel, 1e10f);
    EXPECT_EQ(p.y_rel, 1e10f);
    // 1e10 * 1e30 is too large for a float, and C++ defines no result for converting such a value
    // to int, so it has to be limited first.
    view.scale = 1e30f;
    Form::ToView(p, view);
    EXPECT_GT(p.x, 0);
}

TEST_F(FormTest, MovingTheFormKeepsItsValueMovingAPointDoesNot)
{
    auto form = Line({0, 0, 0, 0}, {0, 0, 0.25f, 0});
    form->SetLiveParam(FormParamTable::kDistance);
    form->MoveBy({10, 10}, {0, 0});
    EXPECT_FLOAT_EQ(form->Value(), 0.25f);
    EXPECT_EQ(form->Points()[0].x, 10);
    EXPECT_FLOAT_EQ(form->Points()[0].y_rel, 10.0f / 1280);
    EXPECT_EQ(form->BoundingRect().left, 10);

    // The two positions give a motion, not a target: point 1 goes from 330 by 320 to 650, and (650
    // - 10) / 1280 = 0.5.
    form->MovePoint({330, 10}, {10, 10}, 1);
    EXPECT_FLOAT_EQ(form->Value(), 0.5f);
    EXPECT_EQ(form->ResultText(), "3: DST = 500 mm");
    // Index 2 is past the last point of this form, and the call changes nothing.
    form->MovePoint({0, 0}, {10, 10}, 2);
    EXPECT_FLOAT_EQ(form->Value(), 0.5f);
}

TEST_F(FormTest, BandRegionFollowsThePenWidthInEitherDirection)
{
    auto form = Line({0, 0, 100.0f / 1280, 100.0f / 1280}, {0, 0, 200.0f / 1280, 150.0f / 1280});
    const FormPoint a = form->Points()[0];
    const FormPoint b = form->Points()[1];
    const QRegion forward = form->MakeBandRegion(a, b, nullptr);
    EXPECT_EQ(forward, form->MakeBandRegion(b, a, nullptr));
    EXPECT_TRUE(forward.contains(QPoint(150, 125)));
    EXPECT_TRUE(forward.contains(QPoint(95, 95)));
    EXPECT_FALSE(forward.contains(QPoint(150, 100)));
    const QRegion clip(0, 0, 120, 120);
    EXPECT_FALSE(form->MakeBandRegion(a, b, &clip).contains(QPoint(150, 125)));

    // (150, 140) lies 15 pixels below the segment, about 13.4 at right angles to it, and so within
    // half of a 41 pixel pen.
    form->SetPenWidth(41);
    EXPECT_TRUE(form->MakeBandRegion(a, b, nullptr).contains(QPoint(150, 140)));
    const FormPoint up{0, 0, 0, 0};
    FormPoint upRight{300, -200, 0, 0};
    EXPECT_EQ(form->MakeBandRegion(up, upRight, nullptr), form->MakeBandRegion(upRight, up, nullptr));
    EXPECT_TRUE(form->MakeBandRegion(up, upRight, nullptr).contains(QPoint(150, -100)));
}

TEST_F(FormTest, DrawnFormsShareTheDefaultFontEntry)
{
    auto first = std::make_unique<TwoPointForm>(&container, &info, 1);
    ASSERT_EQ(container.cache.FontCount(), 1u);
    EXPECT_EQ(first->GetFont()->Get().Size(), FontEx::kDefaultSize);
    EXPECT_EQ(first->GetFont()->Get().Description().height, -20);
    auto second = std::make_unique<TwoPointForm>(&container, &info, 2);
    EXPECT_TRUE(second->GetFont()->SharesWith(*first->GetFont()));
    first.reset();
    second.reset();
    EXPECT_EQ(container.cache.FontCount(), 1u) << "the default font keeps its entry";
}

TEST_F(FormTest, SelectedFormsDrawTheirMarkersOutsideTheShape)
{
    auto form = Line({0, 0, 10.0f / 1280, 10.0f / 1280}, {0, 0, 30.0f / 1280, 10.0f / 1280});
    form->SetPenColor(0x0000FF);
    form->SetPenWidth(3);
    form->SetSelected(true);
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRegion clip(0, 0, 40, 20);
    {
        QPainter dc(&image);
        dc.setClipRegion(clip);
        form->Draw(dc, &clip, true);
    }
    // The marker of the point at (10, 10) is a hollow square starting at (7, 7): its corner is
    // red, the pixel inside white. The pen of width 3 covers y 9 to 11 but leaves out the marker.
    EXPECT_EQ(image.pixel(7, 7), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(8, 8), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(20, 10), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(20, 11), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(12, 11), qRgb(255, 255, 255)) << "the shape does not cover the marker";

    QImage untouched(40, 20, QImage::Format_RGB32);
    untouched.fill(Qt::white);
    // The painter itself has no clip here, so a blank image shows that Draw skips a form outside
    // the region it is given.
    const QRegion elsewhere(0, 0, 5, 5);
    QPainter dc(&untouched);
    form->Draw(dc, &elsewhere, true);
    dc.end();
    EXPECT_EQ(untouched.pixel(20, 10), qRgb(255, 255, 255));
}

} // namespace
