/*
 * Tests the small controls of the measurement dialogs by driving them with keys, texts and direct
 * calls, then checking their state and the messages they send to their parent. A Recorder plays
 * that parent: the controls post their messages, and Take delivers the queue and empties the log,
 * so a check sees what came since the previous one. The painting functions need no window; they
 * draw into a white canvas whose pixels are read back.
 */
#include "app/measure/MeasureControls.h"

#include "app/shell/VykMsgHub.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// The dialog the controls report to.
class Recorder : public VykMsgReceiver<QWidget> {
public:
    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override
    {
        received.emplace_back(msg, wParam, lParam);
        return 0;
    }
    // What was posted since the last call.
    std::vector<std::tuple<unsigned, intptr_t, intptr_t>> Take()
    {
        // The controls post rather than send, so without this delivery the log would still be
        // empty right after a change.
        QCoreApplication::sendPostedEvents();
        return std::exchange(received, {});
    }
    std::vector<std::tuple<unsigned, intptr_t, intptr_t>> received;
};

using Messages = std::vector<std::tuple<unsigned, intptr_t, intptr_t>>;

TEST(MeasureControlsTest, NoEmptyEditKeepsBlanksOutAndReportsEmptiness)
{
    Recorder dialog;
    auto* edit = new NoEmptyEdit(&dialog);
    const intptr_t handle = reinterpret_cast<intptr_t>(edit);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Space);
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(dialog.Take(), Messages{});
    QTest::keyClick(edit, Qt::Key_A);
    // The second value is 0 for an edit that holds text and 1 for an empty one; the third is the
    // address of the edit.
    EXPECT_EQ(dialog.Take(), (Messages{{0x8001, 0, handle}}));
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Space);
    EXPECT_EQ(edit->text(), "a") << "a blank never leads";
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "");
    const Messages afterDelete = dialog.Take();
    ASSERT_FALSE(afterDelete.empty());
    // The blank and the Backspace may post more than one message, so just the last is compared: it
    // must report the empty edit.
    EXPECT_EQ(afterDelete.back(), (Messages::value_type{0x8001, 1, handle}));
}

TEST(MeasureControlsTest, FloatEditReportsItsPositiveValueAndLimitsItsText)
{
    Recorder dialog;
    auto* edit = new FloatEdit(&dialog);
    edit->setText("1");
    // A second value of 1 stands for a positive number, 0 for anything else.
    EXPECT_EQ(dialog.Take(), (Messages{{0x8002, 1, 0}})) << "the first text";
    EXPECT_EQ(edit->maxLength(), 31);
    // None of the four gives a usable positive value: "abc" is no number and 1e39 is above the
    // largest float, about 3.4e38. The four texts together must give one message, for the step
    // from "1" to "0".
    for (const char* text : {"0", "-2", "abc", "1e39"})
        edit->setText(text);
    EXPECT_EQ(dialog.Take(), (Messages{{0x8002, 0, 0}})) << "once, while the value stays non-positive";
    edit->setText(QString(40, QLatin1Char('9')));
    EXPECT_EQ(edit->text().size(), 31);
}

TEST(MeasureControlsTest, GetTrimmedWindowTextDropsTrailingWhiteSpaceOnly)
{
    QLineEdit edit;
    for (const auto& [text, trimmed] : std::vector<std::pair<QString, std::string>>{
             {"  New calibration \t ", "  New calibration"}, {" \t", ""}, {"", ""}, {"x", "x"}}) {
        // The first pair shows the rule: the two leading blanks stay, while the blank, tab and
        // blank at the end go.
        edit.setText(text);
        EXPECT_EQ(GetTrimmedWindowText(&edit), trimmed) << text.toStdString();
    }
    EXPECT_EQ(GetTrimmedWindowText(nullptr), "");
}

QImage Canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TEST(MeasureControlsTest, ColorButtonFaceIsTheInsetColourOrQuestionMarks)
{
    const QRect rect(0, 0, 40, 24);
    for (const bool pushed : {false, true}) {
        QImage image = Canvas(40, 24);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter dc(&image);
            // The colour has red in its lowest byte, so 0x0000FF must come out as qRgb(255, 0, 0).
            ColorButton::PaintFace(dc, rect, 0x0000FF, pushed);
        }
        const int s = pushed ? 1 : 0;
        // On the 40 by 24 face the colour covers x 4 to 34 and y 4 to 18. The checks take two
        // opposite corners and the pixels just outside them; a pushed face moves everything by one
        // pixel right and down, so its first corner is (5, 5).
        EXPECT_EQ(image.pixel(4 + s, 4 + s), qRgb(255, 0, 0)) << pushed;
        EXPECT_EQ(image.pixel(34 + s, 18 + s), qRgb(255, 0, 0)) << pushed;
        EXPECT_EQ(image.pixel(3 + s, 4 + s), qRgb(255, 255, 255)) << pushed;
        EXPECT_EQ(image.pixel(35 + s, 18 + s), qRgb(255, 255, 255)) << pushed;
        EXPECT_EQ(image.pixel(34 + s, 19 + s), qRgb(255, 255, 255)) << pushed;
    }
    QImage none = Canvas(40, 24);
    {
        QPainter dc(&none);
        ColorButton::PaintFace(dc, rect, kNoColor, false);
    }
    int ink = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            ink += none.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(ink, 0) << "no common colour shows text";
    EXPECT_EQ(none.pixel(4, 4), qRgb(255, 255, 255)) << "and no colour rectangle";

    Recorder dialog;
    auto* button = new ColorButton(&dialog);
    // Setting a colour from code posts nothing, whereas Choose does: the check below expects a
    // single message.
    button->SetColor(kNoColor);
    button->Choose(0x00FF00);
    EXPECT_EQ(button->Color(), 0x00FF00u);
    EXPECT_EQ(dialog.Take(), (Messages{{0x8003, 0x00FF00, reinterpret_cast<intptr_t>(button)}}));
}

TEST(MeasureControlsTest, LineWidthItemsDrawTheirBarAndOutOfRangeWidthsOnlyTheFocus)
{
    const QRect rect(0, 0, 80, 20);
    const auto render = [&](int width, bool focus) {
        QImage image = Canvas(80, 20);
        QPainter dc(&image);
        LineWidthBox::PaintItem(dc, rect, width, focus);
        return image;
    };
    // Counts the black pixels in one column, which is the thickness of a bar that crosses it:
    // width 4 must give 4 rows at column 60.
    const auto blackRows = [](const QImage& image, int x) {
        int rows = 0;
        for (int y = 0; y < image.height(); ++y)
            rows += image.pixel(x, y) == qRgb(0, 0, 0);
        return rows;
    };
    for (const int width : {1, 4, 15})
        EXPECT_EQ(blackRows(render(width, false), 60), width) << width;
    const QImage focusOnly = render(0, true);
    // Widths 1 to 15 are drawn; 0 and 16 lie just outside that range. Without the focus they must
    // leave the canvas blank, with it they must all look alike.
    for (const int width : {0, 16, -1}) {
        EXPECT_EQ(render(width, false), Canvas(80, 20)) << width;
        EXPECT_EQ(render(width, true), focusOnly) << width;
    }
    EXPECT_NE(focusOnly, Canvas(80, 20));

    LineWidthBox box;
    const QFontMetrics metrics(box.font());
    const QSize size = box.ItemSize(metrics);
    EXPECT_GE(size.height(), 19);
    EXPECT_EQ(size.width(), metrics.size(Qt::TextSingleLine, "1").width() + 40);
    // A far larger font must not change the answer, because the box keeps the size from its first
    // call.
    EXPECT_EQ(box.ItemSize(QFontMetrics(QFont("DejaVu Sans", 40))), size) << "measured once";
}

} // namespace
