// The measurement dialogs inside a Measure page, offscreen: which dialog a form gets, how it
// shows and changes the form, and how the page replaces and closes it.
#include "app/measure/AddCalibrationDlg.h"
#include "app/measure/CPropertyMeasure.h"
#include "app/measure/DrawingStyleDlg.h"
#include "app/measure/FontDlgEx.h"
#include "app/measure/FormDlg.h"
#include "app/measure/FormPropertiesIF.h"
#include "app/measure/MarkupFormDlgs.h"
#include "app/measure/MarkupIF.h"
#include "app/measure/MeasureControls.h"
#include "app/measure/MeasureDialogs.h"
#include "app/measure/RulerDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A form as its dialogs see it, with the scale bar's and the annotations' interfaces.
class FakeForm : public FormPropertiesIF, public RulerIF, public MarkupTextIF, public MarkupPointerIF {
public:
    // The dialogs write parameter 11 when radio button 511 is clicked or a selection's parameter
    // is cleared, so a form made without a third argument starts in that state.
    FakeForm(int dialogId, int id, int liveParam = 11) : dialogId(dialogId), id(id), liveParam(liveParam) {}

    // Reports success but stores nothing; GetFont goes on returning null, which the style panel
    // shows as an empty font text.
    bool SetFont(const ShareableFont&) override { return true; }
    const ShareableFont* GetFont() override { return nullptr; }
    void SetFontColor(COLORREF c) override { textColor = c; }
    COLORREF GetFontColor() override { return textColor; }
    void SetPenWidth(int w) override { penWidth = w; }
    int GetPenWidth() override { return penWidth; }
    void SetPenColor(COLORREF c) override { penColor = c; }
    COLORREF GetPenColor() override { return penColor; }
    int GetTextPosition() override { return 0; }
    void SetTextPosition(int) override {}
    int GetLiveParam() override { return liveParam; }
    void SetLiveParam(int param) override { liveParam = param; }
    int GetId() override { return id; }
    int GetDialogId() override { return dialogId; }
    void* QueryInterface(int which) override
    {
        // With several base classes each interface has its own address inside the object. The cast
        // must therefore come before the conversion to void*, since the caller turns the pointer
        // straight back into the interface it asked for; a plain this would give it the wrong one.
        // Unknown numbers give null.
        switch (which) {
        case RulerIF::kRulerInterface: return static_cast<RulerIF*>(this);
        case MarkupTextIF::kTextInterface: return static_cast<MarkupTextIF*>(this);
        case MarkupPointerIF::kPointerInterface: return static_cast<MarkupPointerIF*>(this);
        default: return nullptr;
        }
    }
    // The bar ignores lengths not above 0.
    float GetLength() override { return length; }
    void SetLength(float l) override
    {
        if (l > 0)
            length = l;
    }
    int GetTickCount() override { return ticks; }
    void SetTickCount(int t) override { ticks = t; }
    int GetFrame() override { return 1; }
    void SetFrame(int) override {}
    int GetFixing() override { return 0; }
    void SetFixing(int) override {}
    std::string GetUnitName() override { return "mm"; }
    void SetOutIF(RulerOutIF* o) override { out = o; }
    std::string GetText(std::string* copy) override
    {
        // The text goes out both ways, as the result and through the pointer; a null pointer just
        // skips the copy.
        if (copy)
            *copy = text;
        return text;
    }
    void SetText(const std::string& t) override { text = t; }
    int GetArrows(int* copy) override
    {
        if (copy)
            *copy = arrows;
        return arrows;
    }
    void SetArrows(int bits) override { arrows = bits; }

    int dialogId, id, liveParam;
    COLORREF textColor = 0, penColor = 0x0000FF;
    int penWidth = 2;
    float length = 10;
    int ticks = 4;
    RulerOutIF* out = nullptr;
    std::string text = "Nucleus";
    // Bit 1 is the head at the start, bit 2 the head at the end, so 3 means both.
    int arrows = 1;
};

// Gives every test a fresh page inside a plain parent widget. Show goes through the page's model,
// so dialogs are opened, reused and replaced by the same code as in the program, and Open looks up
// what is open afterwards.
class MeasureDialogsTest : public testing::Test {
protected:
    MeasureDialogsTest() { page.Create(&parent); }
    ExtraMeasureDlg* Open()
    {
        // The cast gives null both when no dialog is open and when the open one is held by another
        // kind of handle, so callers can compare the result with nullptr in either case.
        const auto* handle = dynamic_cast<const MeasureDialogHandle*>(page.Model().Dialog());
        return handle ? handle->Dialog() : nullptr;
    }
    ExtraMeasureDlg* Show(FakeForm& form)
    {
        page.Model().ShowFormDialog(&form);
        return Open();
    }

    // Declared before the page so that it is destroyed after it; the page's window is created
    // inside this widget.
    QWidget parent;
    CPropertyMeasure page;
};

TEST_F(MeasureDialogsTest, EachDialogIdGetsItsDialogAtThePagesDialogTop)
{
    // Each row holds a dialog id, the parameter the form starts with, and the radio buttons the
    // dialog must have. The starting parameter has to be among those buttons, because the check
    // below looks for the one that belongs to it.
    const struct {
        int dialogId;
        int liveParam;
        std::vector<int> radios;
    } cases[] = {
        {210, 0, {500, 511}},           {468, 6, {506, 504, 505, 511}},      {469, 11, {509, 510, 505, 511}},
        {940, 4, {509, 510, 504, 505, 511}}, {941, 2, {501, 502, 511}}, {942, 3, {508, 507, 503, 505, 511}},
        {950, 5, {509, 510, 504, 505, 511}},
    };
    for (const auto& c : cases) {
        FakeForm form(c.dialogId, 3, c.liveParam);
        // Calls the factory directly, past the model, so nothing is left open on the page. The
        // handle is declared after the form and so goes first at the end of each pass, while the
        // form it shows still exists.
        const std::unique_ptr<MeasureDialogHandle> handle = CreateFormDialog(&form, page);
        ASSERT_TRUE(handle) << c.dialogId;
        ExtraMeasureDlg* dialog = handle->Dialog();
        EXPECT_EQ(handle->TemplateId(), c.dialogId);
        EXPECT_EQ(dialog->parentWidget(), page.Window());
        EXPECT_EQ(dialog->pos(), QPoint(0, page.DialogTop()));
        EXPECT_EQ(dialog->Item<QLabel>(FormDlg::kNumber)->text(), "3");
        for (const int id : c.radios)
            ASSERT_NE(dialog->Item<QRadioButton>(id), nullptr) << c.dialogId << " " << id;
        // A radio button's id is 500 plus its parameter: dialog 468 with parameter 6 must have 506
        // checked.
        EXPECT_TRUE(dialog->Item<QRadioButton>(500 + c.liveParam)->isChecked()) << c.dialogId;
        // Button 511 is in every row, so the same click works for each dialog and must write 11
        // back to the form.
        dialog->Item<QRadioButton>(511)->click();
        EXPECT_EQ(form.liveParam, 11) << c.dialogId;
        EXPECT_NE(dynamic_cast<FormDlg*>(dialog)->Style(), nullptr);
    }
    const struct {
        int dialogId;
        // A lambda without captures converts to a plain function pointer, which lets each row
        // carry its own type test.
        bool (*is)(ExtraMeasureDlg*);
    } kinds[] = {
        {211, [](ExtraMeasureDlg* d) { return dynamic_cast<RulerDlg*>(d) != nullptr; }},
        {303, [](ExtraMeasureDlg* d) { return dynamic_cast<MultiFormDlg*>(d) != nullptr; }},
        {353, [](ExtraMeasureDlg* d) { return dynamic_cast<MarkupTextFormDlg*>(d) != nullptr; }},
        {354, [](ExtraMeasureDlg* d) { return dynamic_cast<MarkupPointerFormDlg*>(d) != nullptr; }},
    };
    for (const auto& k : kinds) {
        FakeForm form(k.dialogId, 1);
        const std::unique_ptr<MeasureDialogHandle> handle = CreateFormDialog(&form, page);
        ASSERT_TRUE(handle) << k.dialogId;
        EXPECT_TRUE(k.is(handle->Dialog())) << k.dialogId;
    }
    // Ids without a dialog give an empty handle and not a default dialog, so a caller has to test
    // the result before using it.
    for (const int none : {267, 0, 212}) {
        FakeForm form(none, 1);
        EXPECT_FALSE(CreateFormDialog(&form, page)) << none;
    }
}

TEST_F(MeasureDialogsTest, ASameKindIsShownInTheOpenDialogAnotherReplacesIt)
{
    FakeForm circle(468, 1, 6), other(468, 7, 5), line(210, 2, 0);
    // A QPointer turns null when its dialog is deleted, which is how the test can see the
    // replacement below without touching a dead object.
    const QPointer<ExtraMeasureDlg> first = Show(circle);
    ASSERT_TRUE(first);
    // Both forms have dialog id 468, so the open dialog is kept and merely filled anew: the number
    // becomes 7 and the radio button 505, for parameter 5.
    EXPECT_EQ(Show(other), first.data());
    EXPECT_EQ(first->Item<QLabel>(FormDlg::kNumber)->text(), "7");
    EXPECT_TRUE(first->Item<QRadioButton>(505)->isChecked());
    ExtraMeasureDlg* replaced = Show(line);
    // No events are processed after Show, so the old dialog must already be deleted when the call
    // returns.
    EXPECT_TRUE(first.isNull()) << "the circle's dialog is gone";
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->TemplateId(), 210);
    page.Model().OnRefreshFormDialog();
    // Gives a queued close, if there were one, the chance to run before the dialog is looked up.
    QCoreApplication::processEvents();
    EXPECT_EQ(Open(), replaced) << "the main window's Enter leaves a form's dialog alone";
    // A null form means that nothing is selected and closes the dialog.
    page.Model().ShowFormDialog(nullptr);
    EXPECT_EQ(Open(), nullptr);
}

TEST_F(MeasureDialogsTest, ClearingTheSelectionsParameterDisablesTheButton)
{
    FakeForm selection(303, 0, 4);
    ExtraMeasureDlg* dialog = Show(selection);
    auto* clear = dialog->Item<QPushButton>(MultiFormDlg::kClearButton);
    // Parameter 4 is a real one, so there is something to clear; the click writes 11 and the
    // button must then disable itself.
    ASSERT_TRUE(clear->isEnabled());
    clear->click();
    EXPECT_EQ(selection.liveParam, 11);
    EXPECT_FALSE(clear->isEnabled());
}

TEST_F(MeasureDialogsTest, TheScaleBarsLengthIsParsedOnEnterAndItsOldLengthShownOtherwise)
{
    FakeForm bar(211, 0, 0);
    auto* dialog = dynamic_cast<RulerDlg*>(Show(bar));
    ASSERT_NE(dialog, nullptr);
    // The dialog registers itself with the bar to hear of its changes. It has to take itself out
    // again when it closes, as the end of this test checks, or the bar would keep a pointer to a
    // deleted dialog.
    EXPECT_EQ(bar.out, dialog);
    auto* edit = dialog->Item<QLineEdit>(RulerDlg::kLength);
    EXPECT_EQ(edit->text(), "10");
    EXPECT_EQ(dialog->Item<QLineEdit>(RulerDlg::kUnit)->text(), "mm");
    EXPECT_TRUE(dialog->Item<QCheckBox>(RulerDlg::kShowLength)->isChecked());
    // The rows build on each other: a refused text must leave the length of the row before. So
    // "abc", "-3" and "1e39", which is too large for a float, all keep 12.5 and bring that text
    // back, while " 7mm" is read up to its unit and gives 7. The last row fixes the form of small
    // numbers, with a capital E.
    const struct {
        const char* typed;
        float length;
        const char* shown;
    } cases[] = {{"12.5", 12.5f, "12.5"}, {"abc", 12.5f, "12.5"}, {"-3", 12.5f, "12.5"}, {"1e39", 12.5f, "12.5"},
                 {" 7mm", 7.0f, "7"}, {"1e-05", 1e-5f, "1E-05"}};
    for (const auto& c : cases) {
        edit->setText(c.typed);
        page.Model().OnRefreshFormDialog();
        EXPECT_FLOAT_EQ(bar.length, c.length) << c.typed;
        EXPECT_EQ(edit->text(), c.shown) << c.typed;
    }
    auto* ticks = dialog->Item<QComboBox>(RulerDlg::kTicks);
    EXPECT_EQ(ticks->count(), 20);
    // The index equals the tick count, except that index 0, labelled "1", stands for a count of 0.
    EXPECT_EQ(ticks->currentIndex(), 4);
    // Emits the signal a user's choice would give; setting the current index from code would not
    // emit it.
    ticks->activated(0);
    EXPECT_EQ(bar.ticks, 0) << "entry \"1\" is no subdivision";
    page.Model().ShowFormDialog(nullptr);
    EXPECT_EQ(bar.out, nullptr) << "the dialog leaves the bar";
}

TEST_F(MeasureDialogsTest, EnterAppliesTheAnnotationsTextAndEscClosesItsDialog)
{
    FakeForm text(353, 4);
    ExtraMeasureDlg* dialog = Show(text);
    auto* edit = dialog->Item<QLineEdit>(MarkupTextFormDlg::kText);
    EXPECT_EQ(edit->text(), "Nucleus");
    edit->setText("Membrane");
    // The key goes to the dialog and not to the edit, so the text must be taken over by the
    // dialog's own handling of Enter, which must not close it.
    QTest::keyClick(dialog, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(text.text, "Membrane");
    EXPECT_EQ(Open(), dialog) << "the dialog stays";
    edit->setText("Cell");
    page.Model().OnRefreshFormDialog();
    EXPECT_EQ(text.text, "Cell") << "the main window's Enter applies it too";
    QTest::keyClick(dialog, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(Open(), nullptr);

    FakeForm pointer(354, 5);
    dialog = Show(pointer);
    dialog->Item<QCheckBox>(MarkupPointerFormDlg::kEndHead)->click();
    // The form starts with 1, the start head. Ticking the end head gives 1 + 2 = 3, and unticking
    // the start head then leaves 2.
    EXPECT_EQ(pointer.arrows, 3);
    dialog->Item<QCheckBox>(MarkupPointerFormDlg::kStartHead)->click();
    EXPECT_EQ(pointer.arrows, 2);
    EXPECT_FALSE(dialog->Item<QCheckBox>(MarkupPointerFormDlg::kStartHead)->isChecked());
}

TEST_F(MeasureDialogsTest, TheStylePanelShowsNoCommonColourAndTakesAChosenOne)
{
    FakeForm selection(303, 0);
    // These are the values a mixed selection reports: kNoColor for differing colours and 0 for
    // differing widths.
    selection.penColor = kNoColor;
    selection.penWidth = 0;
    auto* dialog = dynamic_cast<FormDlg*>(Show(selection));
    DrawingStyleDlg* style = dialog->Style();
    auto* line = style->Item<ColorButton>(DrawingStyleDlg::kLineColor);
    EXPECT_EQ(line->Color(), kNoColor);
    // Without a common line colour there is nothing to copy to the font. The font's colour is 0,
    // which is a real black, so the opposite button stays enabled.
    EXPECT_FALSE(style->Item<QPushButton>(DrawingStyleDlg::kAsForLine)->isEnabled());
    EXPECT_TRUE(style->Item<QPushButton>(DrawingStyleDlg::kAsForFont)->isEnabled());
    // Entry i stands for width i + 1, so width 0 has no entry and the box shows none. The same
    // shift makes the choice of entry 0 below set width 1.
    EXPECT_EQ(style->Item<QComboBox>(DrawingStyleDlg::kWidthBox)->currentIndex(), -1);
    EXPECT_EQ(style->Item<QComboBox>(DrawingStyleDlg::kWidthBox)->count(), 15);
    EXPECT_EQ(style->Item<QLineEdit>(DrawingStyleDlg::kFontText)->text(), "") << "no common font";

    line->Choose(0x00FF00);
    // The button tells the panel through a posted message, so the form's colour does not change
    // until the queue is delivered.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(selection.penColor, 0x00FF00u);
    EXPECT_TRUE(style->Item<QPushButton>(DrawingStyleDlg::kAsForLine)->isEnabled());
    style->Item<QPushButton>(DrawingStyleDlg::kAsForLine)->click();
    EXPECT_EQ(selection.textColor, 0x00FF00u);
    style->Item<QComboBox>(DrawingStyleDlg::kWidthBox)->activated(0);
    EXPECT_EQ(selection.penWidth, 1);
}

TEST_F(MeasureDialogsTest, FontsAreDescribedInPerCentOfTheImageHeight)
{
    const FontDescription bold{20, 700, true, false, false, 0, "DejaVu Sans"};
    FontEx font;
    // The height is given against an image height of 1000, so 24 reads as 2.4 % and 5 below as 0.5
    // %. Weight 700 adds "bold", while 400 adds nothing.
    ASSERT_TRUE(font.Create({24, 700, true, false, false, 0, "DejaVu Sans"}, 1000, 1.0f));
    EXPECT_EQ(DrawingStyleState::DescribeFont(&font), "DejaVu Sans, 2.4 %, bold, italic");
    ASSERT_TRUE(font.Create({5, 400, false, false, false, 0, "DejaVu Sans"}, 1000, 1.0f));
    EXPECT_EQ(DrawingStyleState::DescribeFont(&font), "DejaVu Sans, 0.5 %");
    EXPECT_EQ(DrawingStyleState::DescribeFont(nullptr), "");

    // A loaded size is brought into the range 1 to 1000: 5000 becomes 1000, 0 and -3 become 1, and
    // 24 stays.
    for (const auto& [loaded, shown] : std::vector<std::pair<int, int>>{{5000, 1000}, {0, 1}, {-3, 1}, {24, 24}})
        EXPECT_EQ(FontDlgEx::ShownSize(loaded), shown) << loaded;
    FontDlgEx dialog(bold, nullptr);
    // The controls carry their numeric id as object name, which is what makes them findable here.
    auto* size = dialog.findChild<QSpinBox*>(QString::number(FontDlgEx::kSizeEdit));
    ASSERT_NE(size, nullptr);
    size->setValue(0);
    EXPECT_EQ(size->value(), 1) << "0 is refused";
    size->setValue(1001);
    EXPECT_EQ(size->value(), 1000) << "1001 is refused";
    const FontDescription chosen = dialog.Chosen();
    EXPECT_EQ(chosen.weight, 700);
    EXPECT_TRUE(chosen.italic);
    // The height comes from the spin box, last held at 1000, and not from the 20 the dialog was
    // opened with; weight and italic pass through unchanged.
    EXPECT_EQ(chosen.height, 1000);
}

TEST_F(MeasureDialogsTest, TheCalibrationDialogEnablesOkByNameLineAndLength)
{
    page.Model().OnAddCalibration();
    QPointer<ExtraMeasureDlg> open = Open();
    auto* dialog = dynamic_cast<AddCalibrationDlg*>(open.data());
    ASSERT_NE(dialog, nullptr);
    // The edits post messages about their first texts; they must arrive before the state of the OK
    // button means anything.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog->Item<QLineEdit>(AddCalibrationDlg::kName)->text(), "New calibration");
    EXPECT_EQ(dialog->Item<QLineEdit>(AddCalibrationDlg::kLength)->text(), "1");
    EXPECT_EQ(dialog->Item<QComboBox>(AddCalibrationDlg::kUnit)->currentIndex(), 0);
    EXPECT_TRUE(dialog->Item<QPushButton>(AddCalibrationDlg::kDraw)->isChecked());
    EXPECT_EQ(dialog->Item<QPushButton>(AddCalibrationDlg::kDraw)->size(), QSize(24, 24));
    auto* ok = dialog->Item<QPushButton>(AddCalibrationDlg::kOk);
    EXPECT_FALSE(ok->isEnabled()) << "no line yet";
    // The flags collect the reasons that keep OK disabled. The name and the length are already
    // valid, so the missing line is the one left.
    EXPECT_EQ(dialog->DisableFlags(), AddCalibrationDlg::kNoLine);

    // Runs one step, delivers the messages it caused and reports whether OK is enabled. Without
    // the delivery the button would still show the state before the step.
    const auto after = [&](auto step) {
        step();
        QCoreApplication::sendPostedEvents();
        return ok->isEnabled();
    };
    // A line of 0.4 pixels is too short to count and one of 0.5 is enough. The steps share one
    // dialog, so their order matters: each failing condition is put right before the next one is
    // tried.
    EXPECT_FALSE(after([&] { dialog->OnPixelLength(0.4f); }));
    EXPECT_TRUE(after([&] { dialog->OnPixelLength(0.5f); }));
    EXPECT_FALSE(after([&] { dialog->Item<QLineEdit>(AddCalibrationDlg::kName)->clear(); }));
    EXPECT_TRUE(after([&] { dialog->Item<QLineEdit>(AddCalibrationDlg::kName)->setText("Objective 40x"); }));
    EXPECT_FALSE(after([&] { dialog->Item<QLineEdit>(AddCalibrationDlg::kLength)->setText("0"); }));
    EXPECT_FALSE(after([&] { dialog->Item<QLineEdit>(AddCalibrationDlg::kLength)->setText("-1"); }));
    EXPECT_TRUE(after([&] { dialog->Item<QLineEdit>(AddCalibrationDlg::kLength)->setText("2.5"); }));

    // The next line chooses entry 1, so the list needs at least two units; stopping here avoids
    // choosing one that does not exist.
    ASSERT_GT(page.Model().Units().Count(), 1);
    dialog->Item<QComboBox>(AddCalibrationDlg::kUnit)->activated(1);
    EXPECT_EQ(page.Model().Units().Selected(), 1) << "the page's unit follows at once";

    // A form's dialog replaces the calibration dialog.
    FakeForm line(210, 1);
    Show(line);
    EXPECT_TRUE(open.isNull());
}

} // namespace
