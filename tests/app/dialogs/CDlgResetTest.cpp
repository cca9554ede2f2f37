// The reset dialog offscreen: "Reset all" against a selection, the question before everything
// is reset, and live stopped around the reset.
#include "app/dialogs/CDlgReset.h"
#include "app/util/UserPrompt.h"
#include "tests/app/shell/ScriptedCmdProc.h"
#include "tests/app/dialogs/DialogFixture.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ResetCmdProc : public ScriptedCmdProc {
public:
    void ResetSettings(unsigned flags) override { calls.push_back("ResetSettings(" + std::to_string(flags) + ")"); }
};

class CDlgResetTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        cmdProc = std::make_unique<ResetCmdProc>();
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return static_cast<int>(answer);
        });
    }
    void TearDown() override { SetPromptHandler({}); }

    std::unique_ptr<ResetCmdProc> cmdProc;
    std::vector<std::string> prompts;
    PromptAnswer answer = kPromptYes;
};

TEST(CDlgResetFlagsTest, TheFlagWordIsTheSumOfTheTickedBoxes)
{
    const struct {
        bool all;
        bool ticked[5];
        unsigned flags;
    } cases[] = {{true, {false, false, false, false, false}, 0xFF}, {false, {true, false, false, false, false}, 0x0E},
                 {false, {false, true, false, false, true}, 0x41},   {false, {true, true, true, true, true}, 0x7F},
                 {false, {false, false, false, false, false}, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CDlgReset::FlagWord(c.all, c.ticked), c.flags);
}

TEST_F(CDlgResetTest, ResetAllAsksAndNoKeepsTheDialogOpen)
{
    answer = kPromptNo;
    CDlgReset dialog(cmdProc.get(), nullptr);
    run(dialog, [&] {
        EXPECT_TRUE(item<QRadioButton>(dialog, 2269)->isChecked());
        EXPECT_TRUE(item<QCheckBox>(dialog, 4022)->isChecked());
        EXPECT_FALSE(item<QCheckBox>(dialog, 4039)->isEnabled());
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible()) << "No keeps it open";
        EXPECT_EQ(prompts.size(), 1u);
        dialog.reject();
    });
    EXPECT_TRUE(cmdProc->calls.empty()) << "nothing reset";
}

TEST_F(CDlgResetTest, ASelectionResetsWithLiveStoppedAroundIt)
{
    cmdProc->live = true;
    CDlgReset dialog(cmdProc.get(), nullptr);
    const int result = run(dialog, [&] {
        item<QRadioButton>(dialog, 2268)->click();
        EXPECT_TRUE(item<QCheckBox>(dialog, 4039)->isEnabled());
        item<QCheckBox>(dialog, 4022)->setChecked(false);
        item<QCheckBox>(dialog, 4039)->setChecked(true);
        item<QCheckBox>(dialog, 4065)->setChecked(true);
        dialog.accept();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(prompts.empty()) << "only everything is asked for";
    EXPECT_EQ(cmdProc->calls, (std::vector<std::string>{"StopLive", "ResetSettings(65)", "StartLive"}));
}

TEST_F(CDlgResetTest, ASelectionWithoutTicksResetsWithNoFlags)
{
    CDlgReset dialog(cmdProc.get(), nullptr);
    run(dialog, [&] {
        item<QRadioButton>(dialog, 2268)->click();
        item<QCheckBox>(dialog, 4022)->setChecked(false);
        dialog.accept();
    });
    EXPECT_EQ(cmdProc->calls, (std::vector<std::string>{"StopLive", "ResetSettings(0)"}));
}

} // namespace
