#include "ManagerFixtures.h"

#include "app/measure/BaseLine.h"
#include "app/measure/TextExtent.h"

namespace {

TEST(LineLabel, PlacementAboveTheSegmentAndFlippedAtTheEdge)
{
    const QSize extent(40, 10);
    const WinRect visible{0, 0, 1000, 1000};
    const struct {
        QPoint p0;
        QPoint p1;
        int textPosition;
        QRect label;
    } cases[] = {
        // Horizontal: centred above the middle, bottom on the segment.
        {{100, 200}, {300, 200}, 0, QRect(180, 190, 40, 10)},
        {{300, 200}, {100, 200}, 0, QRect(180, 190, 40, 10)},
        // Vertical: left of the middle, centred on it.
        {{200, 100}, {200, 300}, 0, QRect(160, 195, 40, 10)},
        // No length, or a text position: centred above point 0.
        {{200, 200}, {200, 200}, 0, QRect(180, 190, 40, 10)},
        {{100, 200}, {300, 260}, 1, QRect(80, 190, 40, 10)},
        // Near the top the label goes below the segment.
        {{100, 5}, {300, 5}, 0, QRect(180, 5, 40, 10)},
        // Near the left edge it goes to the right.
        {{5, 100}, {5, 300}, 0, QRect(5, 195, 40, 10)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BaseLine::LabelRect(c.p0, c.p1, extent, c.textPosition, visible), c.label)
            << c.p0.x() << "," << c.p0.y() << " - " << c.p1.x() << "," << c.p1.y();

    // Diagonal: the label's corner touches the segment on its upper side.
    const QRect diagonal = BaseLine::LabelRect({100, 300}, {300, 100}, extent, 0, visible);
    EXPECT_LT(diagonal.center().y() + diagonal.center().x(), 400);
}

using LineTest = LabelledManagerTest;

TEST_F(LineTest, APressAndReleaseMakesAFinishedLineOfNoLength)
{
    Form* seed = DrawLine({0, 0}, {10, 0});
    seed->SetLiveParam(FormParamTable::kDistance);
    window.tool = OverlayWindowIF::kShapeTool;
    Click({500, 400});
    Form* dot = manager.Forms().back().get();
    EXPECT_TRUE(dot->IsComplete());
    EXPECT_EQ(dot->Value(), 0.0f);
    float value = 1;
    EXPECT_TRUE(dot->GetParamValues({&value, 1}));
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(dot->ResultText(), "2: DST = 0 pxl");
    EXPECT_EQ(dot->BoundingRect().Width(), 1);
    EXPECT_EQ(BaseLine::LabelRect({500, 400}, {500, 400}, QSize(84, 12), 0, manager.GetView()->visible),
              QRect(458, 388, 84, 12));
}

TEST_F(LineTest, TheLastLiveParameterChosenCarriesOverToNewLines)
{
    Form* first = DrawLine({100, 100}, {200, 100});
    first->SetLiveParam(FormParamTable::kNone);
    Form* second = DrawLine({100, 200}, {200, 200});
    EXPECT_EQ(second->GetLiveParam(), FormParamTable::kNone);
    EXPECT_EQ(second->ResultText(), "2");
    second->SetLiveParam(FormParamTable::kDistance);
    Form* third = DrawLine({100, 300}, {228, 300});
    EXPECT_EQ(third->ResultText(), "3: DST = 128 pxl");
}

TEST_F(LineTest, LabelsAreDrawnWhereThePlacementSays)
{
    Form* line = DrawLine({100, 200}, {300, 200});
    line->SetLiveParam(FormParamTable::kDistance);
    line->SetFontColor(0x00FF00);
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter dc(&image);
        manager.Draw(&dc);
    }
    const QRect label = BaseLine::LabelRect({100, 200}, {300, 200}, TextExtent(QFont(), line->ResultText()), 0,
                                            manager.GetView()->visible);
    // The text starts at the label's top-left corner (its glyphs leave a little room).
    int left = image.width();
    int top = image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(0, 255, 0)) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
    EXPECT_GE(left, label.left());
    EXPECT_LE(left, label.left() + 4);
    EXPECT_GE(top, label.top());
    EXPECT_LE(top, label.top() + 8);
}

} // namespace
