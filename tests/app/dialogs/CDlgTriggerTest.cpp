// The trigger dialog over the command processor and a camera whose trigger state is scripted:
// what it shows, the level applied at once, and the live stop and restart rule of Apply, OK
// and Cancel.
#include "app/dialogs/CDlgTrigger.h"
#include "app/shell/AppMessages.h"
#include "tests/app/pages/PagePresenterFixture.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

// A camera with trigger lines that holds what it is set to.
class TriggerCamCtrl : public PageCamCtrl {
public:
    using PageCamCtrl::PageCamCtrl;
    bool HasTrigger() const override { return trigger; }
    bool GetTriggerIn(int* mode) override
    {
        *mode = in;
        return readable;
    }
    bool GetTriggerLevel(int* mode, int* value) override
    {
        *mode = out;
        *value = level;
        return readable;
    }

    bool trigger = true;
    bool readable = true;
    int in = 0;
    int out = 0;
    int level = 0;
};

class TriggerCmdProc : public PageCmdProc {
public:
    TriggerCamCtrl& Camera() { return *static_cast<TriggerCamCtrl*>(camCtrl); }
    bool SetTriggerIn(int value) override
    {
        calls.push_back("SetTriggerIn(" + std::to_string(value) + ")");
        Camera().in = value;
        return true;
    }
    bool SetTriggerLevel(int mode, int level) override
    {
        calls.push_back("SetTriggerLevel(" + std::to_string(mode) + "," + std::to_string(level) + ")");
        Camera().out = mode;
        Camera().level = level;
        return true;
    }
    bool IsTriggerActive() override { return Camera().in != 0 || Camera().out != 0; }
    intptr_t PostMsg(int target, unsigned msg, intptr_t, intptr_t) override
    {
        calls.push_back("PostMsg(" + std::to_string(target) + "," + std::to_string(msg) + ")");
        return 1;
    }
};

class CDlgTriggerTest : public PagePresenterFixture {
protected:
    void SetUp() override
    {
        PagePresenterFixture::SetUp();
        camCtrl.reset();
        cmdProc = std::make_unique<TriggerCmdProc>();
        camCtrl = std::make_unique<TriggerCamCtrl>(cmdProc.get());
        cmdProc->camCtrl = camCtrl.get();
    }
    TriggerCamCtrl& camera() { return static_cast<TriggerCamCtrl&>(*camCtrl); }
    static QRadioButton* radio(CDlgTrigger& dialog, int id) { return dialog.findChild<QRadioButton*>(QString::number(id)); }
    const std::string closeMessage = "PostMsg(18," + std::to_string(WM_TRIGGER_CHANGED) + ")";
};

TEST_F(CDlgTriggerTest, LiveIsStartedAgainOnlyWhileNoTriggerIsActive)
{
    const struct {
        const char* what;
        int startIn, startOut;
        int chooseIn, chooseOut;
        bool stopped, started;
    } cases[] = {
        {"rising edge", 0, 0, 4, 0, true, false},
        {"back to no trigger", 4, 1, 0, 0, true, true},
        {"an output signal", 0, 0, 0, 1, true, false},
        {"unchanged", 0, 0, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        camera().in = c.startIn;
        camera().out = c.startOut;
        cmdProc->live = true;
        cmdProc->calls.clear();
        CDlgTrigger dialog(cmdProc.get());
        radio(dialog, c.chooseIn == 4 ? 2943 : 2940)->click();
        radio(dialog, c.chooseOut == 1 ? 1075 : 1074)->click();
        dialog.accept();
        EXPECT_EQ(called("StopLive"), c.stopped);
        EXPECT_EQ(called("StartLive"), c.started);
        EXPECT_EQ(camera().in, c.chooseIn);
        EXPECT_EQ(camera().out, c.chooseOut);
        EXPECT_EQ(cmdProc->calls.back(), closeMessage);
    }
}

TEST_F(CDlgTriggerTest, ApplyWithUnchangedValuesLeavesLiveAlone)
{
    camera().in = 3;
    cmdProc->live = true;
    CDlgTrigger dialog(cmdProc.get());
    EXPECT_TRUE(radio(dialog, 2944)->isChecked());
    dialog.findChild<QPushButton*>("2155")->click();
    EXPECT_FALSE(called("StopLive"));
    EXPECT_FALSE(called("StartLive"));
    EXPECT_FALSE(called("SetTriggerIn(3)"));
}

TEST_F(CDlgTriggerTest, TheLevelIsAppliedAtOnceAndTheModesOnlyByApply)
{
    camera().out = 1;
    CDlgTrigger dialog(cmdProc.get());
    radio(dialog, 1076)->click();
    radio(dialog, 2143)->click();
    EXPECT_EQ(cmdProc->calls, std::vector<std::string>{"SetTriggerLevel(1,1)"}) << "with the camera's output mode";
    radio(dialog, 2941)->click();
    EXPECT_EQ(camera().in, 0);
    dialog.reject();
    EXPECT_EQ(camera().in, 0) << "Cancel applies nothing";
    EXPECT_EQ(cmdProc->calls.back(), closeMessage);
}

TEST_F(CDlgTriggerTest, WhatTheCameraOffersIsShown)
{
    camera().in = 7;
    camera().out = 2;
    camera().level = 1;
    {
        CDlgTrigger dialog(cmdProc.get());
        for (int id : {2940, 2941, 2942, 2943, 2944, 2945})
            EXPECT_FALSE(radio(dialog, id)->isChecked()) << id << ": mode 7 has no radio";
        EXPECT_TRUE(radio(dialog, 1076)->isChecked());
        EXPECT_TRUE(radio(dialog, 2143)->isChecked());
        EXPECT_TRUE(radio(dialog, 2941)->isEnabled());
    }
    camera().usb = true;
    {
        CDlgTrigger dialog(cmdProc.get());
        for (int id : {1076, 1077, 2941, 2942, 2945})
            EXPECT_FALSE(radio(dialog, id)->isEnabled()) << id;
        for (int id : {1074, 1075, 2940, 2943, 2944})
            EXPECT_TRUE(radio(dialog, id)->isEnabled()) << id;
    }
    camera().trigger = false;
    CDlgTrigger without(cmdProc.get());
    EXPECT_EQ(prompts.back(), "Camera does not support trigger operation.");
    EXPECT_FALSE(without.findChild<QPushButton*>("1")->isEnabled());
}

TEST_F(CDlgTriggerTest, AnUnreadableCameraChangesNothing)
{
    CDlgTrigger dialog(cmdProc.get());
    camera().readable = false;
    radio(dialog, 2943)->click();
    dialog.findChild<QPushButton*>("2155")->click();
    EXPECT_EQ(camera().in, 0);
    EXPECT_FALSE(called("StopLive"));
}

} // namespace
