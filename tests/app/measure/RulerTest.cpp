/*
 * Checks the scale bar: the length and ticks it chooses, how it follows the mouse, its drawing,
 * and how values from a file are corrected. A bar has three points, namely two ends on a common
 * baseline and a handle midway between them whose height above the baseline is the height of the
 * bar. Bars come from the manager's scale mode, which puts them first in the list, or from XML.
 * The calibration must be set before a bar is created, because the new bar derives its length from
 * it.
 */
#include "ManagerFixtures.h"
#include "MeasureFixtures.h"

#include "app/measure/MeasureMath.h"
#include "app/measure/Ruler.h"

#include <QImage>

#include <cmath>

namespace {

class RulerTest : public LabelledManagerTest {
protected:
    // Switching the scale mode on creates the bar if the overlay has none. The unchecked cast
    // relies on the bar standing first in the list.
    Ruler& Bar(FormManager& overlay)
    {
        overlay.SetScaleMode(true);
        return static_cast<Ruler&>(*overlay.Forms().front());
    }
};

TEST_F(RulerTest, ANewBarTakesTheLargestRoundLengthOfItsFirstHalfAndKeepsItsRightEnd)
{
    // The first bar spans 40 % to 90 % of the 1280-pixel view: half the image width.
    const struct {
        // The factor is the image width in units, so the bar may take at most half of it: 860
        // allows 430 and gives 400, 75 allows 37.5 and gives 20. The ticks split the length into
        // round parts as well: 3 ticks cut 400 into four parts of 100, 4 ticks cut 1 into five of
        // 0.2.
        float factor;
        float length;
        int ticks;
        const char* text;
    } cases[] = {
        {860, 400, 3, "400 mm"}, {3.2f, 1, 4, "1 mm"}, {1.6f, 0.5f, 4, "0.5 mm"}, {75, 20, 3, "20 mm"},
        // 40 % and 90 % of the width lie 0.49999997 apart in single precision: below 10, so 5.
        {20, 5, 4, "5 mm"},
    };
    for (const auto& c : cases) {
        // A new overlay for each factor. View, calibration and fixing are all set before the bar
        // is made, since it reads them at that moment.
        FormManager overlay{&cache, &page, nullptr};
        overlay.OnViewChanged();
        Calibrate(overlay, c.factor);
        page.scaleBarFixing = 1;
        Ruler& bar = Bar(overlay);
        EXPECT_NEAR(bar.GetLength(), c.length, c.length * 1e-5f) << c.factor;
        EXPECT_EQ(bar.GetTickCount(), c.ticks) << c.factor;
        EXPECT_EQ(bar.ResultText(), c.text);
        EXPECT_EQ(bar.GetFixing(), 1) << "new bars take the preferences' fixing";
        const std::vector<FormPoint>& p = bar.Points();
        // 90 % of 1280. Rounding the length down moves only the left end.
        EXPECT_EQ(p[1].x, 1152);
        EXPECT_EQ(p[0].y, 900);
        EXPECT_EQ(p[1].y, 900);
        EXPECT_EQ(p[2].y, 897);
        EXPECT_EQ(p[2].x, (p[0].x + p[1].x) / 2);
        EXPECT_EQ(p[0].x, static_cast<int>(std::floor(p[0].x_rel * 1280 + 0.5f)));
        // Each tick is worked out from the whole span, not from the tick before, so rounding
        // errors do not add up. n ticks make n + 1 segments.
        for (int i = 0; i < c.ticks; ++i)
            EXPECT_EQ(bar.Ticks()[static_cast<std::size_t>(i)], p[0].x + MulDiv(p[1].x - p[0].x, i + 1, c.ticks + 1));
        EXPECT_EQ(bar.GetId(), 0);
        EXPECT_EQ(bar.Category(), Form::kScaleBar);
    }
}

TEST_F(RulerTest, AnEndStopsSevenPixelsFromTheOtherUntilThePointerComesBack)
{
    Ruler& bar = Bar(manager);
    const int x0 = bar.Points()[0].x;
    const int x1 = bar.Points()[1].x;
    const int y = bar.Points()[1].y;
    // The first position is where the pointer is now, the second where it was. The end would land
    // 50 pixels left of the other one and stops 7 to its right instead.
    bar.MovePoint({x0 - 50, y}, {x1, y}, 1);
    EXPECT_EQ(bar.Points()[1].x, x0 + 7);
    bar.MovePoint({x0 - 20, y}, {x0 - 50, y}, 1);
    EXPECT_EQ(bar.Points()[1].x, x0 + 7) << "the pointer has not passed the stop yet";
    // The end is back under the pointer: the distance covered beyond the stop is not lost, or the
    // end would now be at x0 + 47.
    bar.MovePoint({x0 + 20, y}, {x0 - 20, y}, 1);
    EXPECT_EQ(bar.Points()[1].x, x0 + 20);
    EXPECT_EQ(bar.Points()[2].x, (x0 + x0 + 20) / 2);
    EXPECT_EQ(bar.ResultText(), "20 pxl");

    // Ends the drag and with it the remembered pointer distance; the next move counts from where
    // the point really is.
    bar.FreeRegions();
    // 60 pixels to the right would be x0 + 60, past the right end at x0 + 20, so the left end
    // stops 7 before it.
    bar.MovePoint({x0 + 100, y}, {x0 + 40, y}, 0);
    EXPECT_EQ(bar.Points()[0].x, x0 + 13) << "a new drag starts from the end itself";
    bar.FreeRegions();
    const int handle = bar.Points()[2].y;
    // Pulled below the baseline, the handle stops at the least height above it. The move after
    // this one starts from the pointer, not from the stop, and so reaches its full 60 pixels.
    bar.MovePoint({0, y + 40}, {0, handle}, 2);
    EXPECT_EQ(bar.Points()[2].y, y - Ruler::kMinHeight);
    bar.MovePoint({0, handle - 60}, {0, y + 40}, 2);
    EXPECT_EQ(bar.Points()[2].y, handle - 60);
    // The handle began 3 pixels above the baseline and is now 63 above it; the rectangle counts
    // this height twice and adds the pen.
    EXPECT_EQ(bar.BoundingRect().Height(), 2 * 63 + bar.GetPenWidth());
}

TEST_F(RulerTest, SetLengthCentresOnTheHandleAndIgnoresLengthsItCannotShow)
{
    Ruler& bar = Bar(manager);
    EXPECT_EQ(bar.ResultText(), "500 pxl") << "without a unit the length is whole image pixels";
    const float handle = bar.Points()[2].x_rel;
    bar.SetLength(120);
    EXPECT_EQ(bar.ResultText(), "120 pxl");
    // The ends lie equally far from the handle, so their sum is twice its position.
    EXPECT_FLOAT_EQ(bar.Points()[0].x_rel + bar.Points()[1].x_rel, 2 * handle);
    EXPECT_EQ(bar.Points()[1].x - bar.Points()[0].x, 120);
    for (float ignored : {0.0f, -5.0f}) {
        bar.SetLength(ignored);
        EXPECT_EQ(bar.ResultText(), "120 pxl") << ignored;
    }
    bar.SetLiveParam(FormParamTable::kNone);
    EXPECT_EQ(bar.ResultText(), "");

    Calibrate(manager, 1000);
    // 1 % of 1000 is 10, so the request for 0.5 is raised.
    bar.SetLength(0.5f);
    EXPECT_FLOAT_EQ(bar.GetLength(), 10) << "never below 1 % of the image width with a unit";
    Calibrate(manager, 0);
    bar.SetLength(50);
    // The value is the length as a fraction of the image width, here 10 / 1000 from before.
    // Turning 50 units into a fraction would divide by the factor, which is now 0.
    EXPECT_FLOAT_EQ(bar.Value(), 0.01f) << "a factor of 0 leaves the bar as it is";
}

// The bar drawn alone, red on white.
QImage Render(Ruler& bar)
{
    QImage image(1280, 1000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    bar.Draw(painter, nullptr, false);
    return image;
}

TEST_F(RulerTest, TheFrameFillsEveryOtherSegmentAndClosesAnOddRightEnd)
{
    Ruler& bar = Bar(manager);
    bar.SetPenColor(0x0000FF);
    const int x0 = bar.Points()[0].x;
    const int x1 = bar.Points()[1].x;
    const int y = bar.Points()[0].y;
    // Looks at a pixel on the baseline, which is red inside a filled segment and white inside an
    // open one.
    const auto filled = [&](const QImage& image, int x) { return image.pixel(x, y) == qRgb(255, 0, 0); };
    // 3 ticks make four segments, the last one open; 4 ticks make five, the last one filled. Both
    // kinds of right end are covered.
    for (int ticks : {3, 4}) {
        bar.SetTickCount(ticks);
        const QImage image = Render(bar);
        std::vector<int> edges{x0};
        edges.insert(edges.end(), bar.Ticks().begin(), bar.Ticks().end());
        edges.push_back(x1);
        for (std::size_t segment = 0; segment + 1 < edges.size(); ++segment)
            EXPECT_EQ(filled(image, (edges[segment] + edges[segment + 1]) / 2), segment % 2 == 0)
                << ticks << " ticks, segment " << segment + 1;
        // With 3 ticks this pixel is the line that closes the open segment, with 4 it belongs to
        // the filling. Either way the bar ends just before x1.
        EXPECT_TRUE(filled(image, x1 - 1)) << ticks;
        EXPECT_FALSE(filled(image, x1)) << ticks;
    }
    bar.SetFrame(0);
    const QImage open = Render(bar);
    EXPECT_TRUE(filled(open, (x0 + bar.Ticks()[0]) / 2)) << "the bar along the baseline";
    EXPECT_EQ(open.pixel(bar.Ticks()[1], y - 4), qRgb(255, 0, 0)) << "ticks reach past the bar";
    // Halfway between two ticks and only 2 pixels up there is nothing, so the bar is thinner than
    // the ticks are high.
    EXPECT_EQ(open.pixel((x0 + bar.Ticks()[0]) / 2, y - 2), qRgb(255, 255, 255));
}

TEST_F(RulerTest, FileBarsAreCorrectedAndTheirTicksCapped)
{
    const auto element = [](const std::string& xs, const std::string& ys, const std::string& own) {
        return "<form type=\"ruler\"><markers><count>3</count><x_rel>" + xs + "</x_rel><y_rel>" + ys +
               "</y_rel></markers>" + own + "</form>";
    };
    // Ticks are kept between 0 and 19, the height is at least 3 and the frame is on unless the
    // file says otherwise. A fixing of 2 is not taken over and gives 0.
    const struct {
        std::string own;
        int ticks;
        int height;
        int frame;
        int fixing;
    } cases[] = {
        {"<height>10</height><frame>0</frame><fixing>1</fixing><tick_count>25</tick_count>", 19, 10, 0, 1},
        {"<height>1</height><tick_count>0</tick_count>", 0, 3, 1, 0},
        {"<fixing>2</fixing><tick_count>-3</tick_count>", 0, 3, 1, 0},
        {"<tick_count>5</tick_count>", 5, 3, 1, 0},
        {"", 0, 3, 1, 0},
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        const XmlNode node = ParseForTest(doc, element("0.2 0.6 0", "0.5 0.5 0", c.own));
        std::unique_ptr<Form> form = Ruler::CreateFromXml(node, manager);
        ASSERT_TRUE(form) << c.own;
        auto& bar = static_cast<Ruler&>(*form);
        EXPECT_EQ(bar.GetTickCount(), c.ticks) << c.own;
        // The file puts the handle at 0, which would make the bar hundreds of pixels high. Its
        // position is worked out from the height element instead.
        EXPECT_EQ(bar.Points()[0].y - bar.Points()[2].y, c.height) << c.own;
        EXPECT_EQ(bar.GetFrame(), c.frame) << c.own;
        EXPECT_EQ(bar.GetFixing(), c.fixing) << c.own;
    }
    XmlDocument doc;
    std::unique_ptr<Form> reversed = Ruler::CreateFromXml(ParseForTest(doc, element("0.6 0.2 0", "0.5 0.7 0", "")), manager);
    ASSERT_TRUE(reversed);
    // The ends are not swapped: the left one stays at 0.6 and the right one is put a pixel beyond
    // it. The baseline takes the height of the first end, 0.5, and the 0.7 is dropped.
    EXPECT_EQ(reversed->Points()[1].x, reversed->Points()[0].x + 1);
    EXPECT_EQ(reversed->Points()[1].y, reversed->Points()[0].y);
    EXPECT_FLOAT_EQ(reversed->Points()[1].y_rel, reversed->Points()[0].y_rel);
    XmlDocument shortDoc;
    EXPECT_FALSE(Ruler::CreateFromXml(ParseForTest(shortDoc, "<form type=\"ruler\"><markers><count>2</count><x_rel>0.1 "
                                                             "0.2</x_rel><y_rel>0 0</y_rel></markers></form>"),
                                      manager));
}

TEST_F(RulerTest, TheOverlayKeepsItsBarFirstThroughDeletionsAndMoves)
{
    Ruler& bar = Bar(manager);
    EXPECT_EQ(manager.Flags() & (FormManager::kScaleExists | FormManager::kScaleShown),
              FormManager::kScaleExists | FormManager::kScaleShown);
    Form* line = DrawLine({100, 100}, {300, 100});
    EXPECT_EQ(line->GetId(), 1) << "the bar counts in the list but carries no number";
    manager.DeleteAll();
    ASSERT_EQ(manager.Forms().size(), 1u);
    EXPECT_EQ(manager.Forms().front().get(), &bar);

    // Marks the old bar, so the count of 4 below proves that it was replaced and not moved. From
    // then on the reference to it must not be used.
    bar.SetTickCount(7);
    window.modeBits |= OverlayWindowIF::kScaleMode;
    manager.MoveScale();
    ASSERT_EQ(manager.Forms().size(), 1u);
    EXPECT_EQ(static_cast<Ruler&>(*manager.Forms().front()).GetTickCount(), 4) << "a new bar at its first place";

    auto* again = static_cast<Ruler*>(manager.Forms().front().get());
    // The choice also goes to the page, where bars created later pick it up.
    again->SetFixing(1);
    EXPECT_EQ(page.scaleBarFixing, 1);
    // The cast matters: an interface base can lie at another address than the object, so the plain
    // pointer need not be what callers receive. An unknown id gives null.
    EXPECT_EQ(again->QueryInterface(RulerIF::kRulerInterface), static_cast<RulerIF*>(again));
    EXPECT_EQ(again->QueryInterface(1), nullptr);
}

} // namespace
