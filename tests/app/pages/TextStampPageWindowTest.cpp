// The Text Stamp page on Qt Widgets, offscreen, over the command processor: its controls hand
// changes to the stamp set, and the main frame's stamp commands reach its check boxes.
#include "app/measure/MeasureControls.h"
#include "app/pages/CPropertyFunc.h"
#include "tests/app/pages/PagePresenterFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

class TextStampPageWindowTest : public PagePresenterFixture {
protected:
    void SetUp() override
    {
        PagePresenterFixture::SetUp();
        cmdProc->SetOptionalTabs(0x20, true);
        sheet = std::make_unique<CPropertyFunc>(cmdProc.get());
        sheet->Create(host.get());
        sheet->TabControl()->setCurrentIndex(sheet->TabOfPage(9));
        ASSERT_NE(page().Window(), nullptr);
    }
    void TearDown() override
    {
        sheet.reset();
        PagePresenterFixture::TearDown();
    }
    CPropertyTextStamp& page() { return sheet->textStampPage; }
    template <class Control> Control* item(int id) { return page().Item<Control>(id); }

    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    std::unique_ptr<CPropertyFunc> sheet;
};

TEST_F(TextStampPageWindowTest, UntickingTheLastShownStampDisablesSwitchAndSave)
{
    EXPECT_FALSE(item<QCheckBox>(1500)->isEnabled());
    item<QCheckBox>(1503)->click();
    EXPECT_TRUE(cmdProc->GetStampEnabled(2));
    EXPECT_TRUE(item<QCheckBox>(1500)->isEnabled());
    EXPECT_TRUE(item<QPushButton>(4071)->isEnabled());
    item<QCheckBox>(1500)->click();
    EXPECT_EQ(cmdProc->GetTextStamps(), 0);
    EXPECT_FALSE(item<QPushButton>(4071)->isEnabled());
    item<QCheckBox>(1500)->click();
    item<QCheckBox>(1503)->click();
    EXPECT_FALSE(item<QCheckBox>(1500)->isEnabled());
    EXPECT_FALSE(item<QPushButton>(4071)->isEnabled());
}

TEST_F(TextStampPageWindowTest, TheFramesStampCommandUpdatesTheCheckBox)
{
    // What the main frame's toggle command runs.
    cmdProc->SetStampEnabled(3, true);
    cmdProc->RefreshStampCheck(3);
    EXPECT_TRUE(item<QCheckBox>(1504)->isChecked());
    cmdProc->ShowTextStamps(0);
    cmdProc->UpdateTextStampPage();
    EXPECT_FALSE(item<QCheckBox>(1500)->isChecked());
}

TEST_F(TextStampPageWindowTest, TextCornerAndColourReachTheSet)
{
    auto* edit = item<QLineEdit>(2336); // stamp 2
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &in);
    EXPECT_TRUE(page().editHasFocus[2]);
    edit->setText("Slide 4");
    EXPECT_EQ(cmdProc->GetStampText(2), "") << "applied when the edit is left";
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
    EXPECT_EQ(cmdProc->GetStampText(2), "Slide 4");
    EXPECT_FALSE(page().editHasFocus[2]);

    auto* corner = item<QComboBox>(2337);
    ASSERT_EQ(corner->count(), 4);
    EXPECT_EQ(corner->itemText(3), "BR");
    corner->setCurrentIndex(3);
    emit corner->activated(3);
    EXPECT_EQ(cmdProc->GetStampPosition(2), 3);

    // The colour dialog's OK, as the button runs it: the page hears of it by message.
    item<ColorButton>(2333)->Choose(0x0000FF);
    processEventsUntil([&] { return cmdProc->GetStampColor() == 0x0000FFu; });
    EXPECT_EQ(cmdProc->GetStampColor(), 0x0000FFu);
}

} // namespace
