// The overwrite question offscreen: the remember box follows the choice, OK stores the
// remembered choice, Esc stores nothing.
#include "app/dialogs/CDlgCaptureDone.h"
#include "tests/app/shell/ScriptedCmdProc.h"
#include "tests/app/dialogs/DialogFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class CDlgCaptureDoneTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        cmdProc = std::make_unique<ScriptedCmdProc>();
        cmdProc->SetCaptureDoneChoice(7);
    }
    // Runs the dialog; `act` works on it while it is shown and closes it.

    std::unique_ptr<ScriptedCmdProc> cmdProc;
};

TEST_F(CDlgCaptureDoneTest, CancelCannotBeRememberedAndTheTickStays)
{
    CDlgCaptureDone dialog(cmdProc.get(), nullptr);
    dialog.SetFileName("/pictures/image_001.tif");
    run(dialog, [&] {
        EXPECT_EQ(dialog.findChild<QLabel*>("2123")->text(), "/pictures/image_001.tif");
        EXPECT_TRUE(dialog.Choice(1)->isChecked()) << "new name first";
        dialog.RememberBox()->setChecked(true);
        QTest::mouseClick(dialog.Choice(0), Qt::LeftButton);
        EXPECT_FALSE(dialog.RememberBox()->isEnabled());
        EXPECT_EQ(dialog.choice, 0);
        QTest::mouseClick(dialog.Choice(2), Qt::LeftButton);
        EXPECT_TRUE(dialog.RememberBox()->isEnabled());
        EXPECT_TRUE(dialog.RememberBox()->isChecked());
        dialog.reject();
    });
    EXPECT_EQ(dialog.choice, 2) << "Esc leaves the last choice";
    EXPECT_EQ(cmdProc->GetCaptureDoneChoice(), 7) << "and stores nothing";
}

TEST_F(CDlgCaptureDoneTest, OkStoresTheChoiceOnlyWhenRemembered)
{
    for (bool ticked : {true, false}) {
        SCOPED_TRACE(ticked);
        CDlgCaptureDone dialog(cmdProc.get(), nullptr);
        dialog.choice = 2;
        const int result = run(dialog, [&] {
            dialog.RememberBox()->setChecked(ticked);
            dialog.accept();
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(cmdProc->GetCaptureDoneChoice(), ticked ? 2 : 0);
    }
    CDlgCaptureDone cancelFirst(cmdProc.get(), nullptr);
    cancelFirst.choice = 0;
    run(cancelFirst, [&] {
        EXPECT_FALSE(cancelFirst.RememberBox()->isEnabled());
        cancelFirst.reject();
    });
}

} // namespace
