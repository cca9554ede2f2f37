// The mirror-and-rotate dialog offscreen: the orientation word it starts from, its two groups
// of boxes that can be cleared, and the states in which nothing may change.
#include "app/dialogs/CDlgMirrotate.h"
#include "tests/app/shell/ScriptedCmdProc.h"
#include "tests/app/dialogs/DialogFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class MirrotateCmdProc : public ScriptedCmdProc {
public:
    unsigned GetColorMode() override { return orientation; }
    bool IsNaviActive() override { return crop; }
    bool IsDetailShown() override { return focus; }
    bool IsTargetPageOpen() override { return capture; }

    unsigned orientation = 16;
    bool crop = false;
    bool focus = false;
    bool capture = false;
};

class CDlgMirrotateTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        cmdProc = std::make_unique<MirrotateCmdProc>();
    }

    std::unique_ptr<MirrotateCmdProc> cmdProc;
};

TEST(MirrotateChoiceTest, TheWordDecodesToOneMirrorAndOneRotation)
{
    const struct {
        int word, mirror, rotation;
    } cases[] = {{0x10, 0, 0}, {0x13, 1, 0}, {0x22, 2, 1}, {0x41, 1, 2}, {0x80, 0, 3}, {0xE0, 0, 1}, {0, 0, 0}};
    for (const auto& c : cases) {
        const MirrotateChoice choice = MirrotateChoice::FromWord(c.word);
        EXPECT_EQ(choice.mirror, c.mirror) << c.word;
        EXPECT_EQ(choice.rotation, c.rotation) << c.word;
    }
    EXPECT_EQ((MirrotateChoice{2, 3}.Word()), 0x82);
    EXPECT_EQ((MirrotateChoice{0, 0}.Word()), 0x10);
}

TEST_F(CDlgMirrotateTest, BothMirrorBitsShowHorizontalOnlyAndClickingATickedBoxClearsIt)
{
    cmdProc->orientation = 0x13;
    cmdProc->live = true;
    CDlgMirrotate dialog(cmdProc.get(), nullptr);
    const int result = run(dialog, [&] {
        EXPECT_TRUE(item<QCheckBox>(dialog, 4059)->isChecked());
        EXPECT_FALSE(item<QCheckBox>(dialog, 4066)->isChecked());
        EXPECT_EQ(dialog.findChild<QLabel*>("2285")->text(), "");
        QTest::mouseClick(item<QCheckBox>(dialog, 4024), Qt::LeftButton);
        QTest::mouseClick(item<QCheckBox>(dialog, 4025), Qt::LeftButton);
        EXPECT_FALSE(item<QCheckBox>(dialog, 4024)->isChecked()) << "one rotation at a time";
        QTest::mouseClick(item<QCheckBox>(dialog, 4025), Qt::LeftButton);
        EXPECT_FALSE(item<QCheckBox>(dialog, 4025)->isChecked());
        QTest::mouseClick(item<QCheckBox>(dialog, 4066), Qt::LeftButton);
        EXPECT_FALSE(item<QCheckBox>(dialog, 4059)->isChecked());
        dialog.accept();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(dialog.allowed);
    EXPECT_EQ(dialog.choice.Word(), 2 + 16);
    EXPECT_EQ(dialog.orientationAtOpen, 0x13);
}

TEST_F(CDlgMirrotateTest, CropFocusAndCaptureDisableTheBoxesWithTheirText)
{
    const struct {
        bool crop, focus, capture, live;
        const char* text;
    } cases[] = {{true, true, true, true, "Modification not allowed during Crop mode"},
                 {false, true, true, true, "Modification not allowed during Focus mode"},
                 {false, false, true, true, "Modification not allowed during Capture"},
                 {false, false, false, false, "Please start Live to activate"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        cmdProc->crop = c.crop;
        cmdProc->focus = c.focus;
        cmdProc->capture = c.capture;
        cmdProc->live = c.live;
        CDlgMirrotate dialog(cmdProc.get(), nullptr);
        const bool allowed = !c.crop && !c.focus && !c.capture;
        run(dialog, [&] {
            EXPECT_EQ(dialog.findChild<QLabel*>("2285")->text(), c.text);
            for (int id : {4059, 4066, 4024, 4025, 4026})
                EXPECT_EQ(item<QCheckBox>(dialog, id)->isEnabled(), allowed) << id;
            dialog.accept();
        });
        EXPECT_EQ(dialog.allowed, allowed);
    }
}

} // namespace
