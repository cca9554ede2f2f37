// The white-balance calibration's steps over the command processor with the measurements'
// start codes scripted, the calibration it stores, and the progress dialog's bar.
#include "app/dialogs/CDlgAutoWhiteCalib.h"
#include "app/dialogs/CDlgAutoWhiteProgress.h"
#include "app/shell/VykPreferences.h"
#include "app/util/StringLookup.h"
#include "tests/app/pages/PagePresenterFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

class AwbCmdProc : public PageCmdProc {
public:
    int StartAwbBright() override
    {
        calls.push_back("StartAwbBright");
        return brightCode;
    }
    int StartAwbDark() override
    {
        calls.push_back("StartAwbDark");
        return darkCode;
    }
    bool IsLive() override { return live; }
    bool StopLive(bool) override
    {
        live = false;
        calls.push_back("StopLive");
        return true;
    }
    bool StartLive(bool) override
    {
        live = true;
        calls.push_back("StartLive");
        return true;
    }

    int brightCode = 0;
    int darkCode = 0;
    bool live = false;
};

class AwbCalibrationTest : public PagePresenterFixture {
protected:
    void SetUp() override
    {
        PagePresenterFixture::SetUp();
        UseCmdProc<AwbCmdProc>();
    }
    AwbCmdProc& awb() { return static_cast<AwbCmdProc&>(*cmdProc); }
    static std::string text(CDlgAutoWhiteCalib& dialog)
    {
        return dialog.findChild<QLabel*>("2377")->text().toStdString();
    }
    static bool okEnabled(CDlgAutoWhiteCalib& dialog) { return dialog.findChild<QPushButton*>("1")->isEnabled(); }
    // Runs the dialog with `act` working on it while it is shown; it is cancelled unless `act`
    // closed it.
    static int run(CDlgAutoWhiteCalib& dialog, const std::function<void()>& act)
    {
        QTimer::singleShot(0, &dialog, [&] {
            act();
            if (dialog.isVisible())
                dialog.reject();
        });
        return dialog.DoModal();
    }
    std::string logText() const
    {
        std::ifstream in(temp / "vyk.log");
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    const double bright[3] = {1.25, 1.0, 1.5};
    const double dark[3] = {1.5, 1.0, 1.75};
};

TEST_F(AwbCalibrationTest, StepsMoveOnWithTheirResults)
{
    const struct {
        const char* what;
        int darkCode;        // start code of the dark measurement
        int finalText;
    } cases[] = {{"clean", 0, 689}, {"a start code was recorded", 2004, 690}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        awb().calls.clear();
        awb().darkCode = c.darkCode;
        CDlgAutoWhiteCalib dialog(cmdProc.get());
        run(dialog, [&] {
            EXPECT_EQ(text(dialog), LoadAppString(686));
            dialog.accept();
            EXPECT_EQ(text(dialog), LoadAppString(688)) << "OK at step 1 only moves on";
            EXPECT_FALSE(called("StartAwbBright"));
            dialog.accept();
            EXPECT_TRUE(called("StartAwbBright"));
            EXPECT_EQ(text(dialog), LoadAppString(693));
            EXPECT_FALSE(okEnabled(dialog)) << "busy";
            dialog.ShowStep(reinterpret_cast<intptr_t>(bright), 1);
            EXPECT_EQ(dialog.Steps().Step(), 3);
            EXPECT_EQ(text(dialog), LoadAppString(687));
            EXPECT_TRUE(okEnabled(dialog));
            dialog.accept();
            EXPECT_TRUE(called("StartAwbDark"));
            dialog.ShowStep(reinterpret_cast<intptr_t>(dark), 1);
            EXPECT_EQ(dialog.Steps().Step(), 4);
            EXPECT_EQ(text(dialog), LoadAppString(c.finalText));
        });
    }
}

TEST_F(AwbCalibrationTest, AFailedMeasurementKeepsItsStep)
{
    const struct {
        intptr_t code;
        int text;
        bool ok;
    } cases[] = {{51, 691, true}, {52, 690, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        CDlgAutoWhiteCalib dialog(cmdProc.get());
        run(dialog, [&] {
            dialog.accept();
            dialog.accept();
            dialog.ShowStep(c.code, 0);
            EXPECT_EQ(dialog.Steps().Step(), 2);
            EXPECT_EQ(text(dialog), LoadAppString(c.text));
            EXPECT_EQ(okEnabled(dialog), c.ok);
            EXPECT_FALSE(dialog.Steps().IsBusy());
        });
    }
}

// The camera refuses the start for its light: no result follows, so the dialog leaves the busy
// state at once and OK runs the same step again.
TEST_F(AwbCalibrationTest, ALightRefusedAtTheStartLetsTheStepBeRetried)
{
    const struct {
        int code;
        int text;
    } cases[] = {{1045, 692}, {1046, 691}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        awb().brightCode = c.code;
        awb().calls.clear();
        CDlgAutoWhiteCalib dialog(cmdProc.get());
        run(dialog, [&] {
            dialog.accept();
            dialog.accept();
            EXPECT_EQ(text(dialog), LoadAppString(c.text));
            EXPECT_TRUE(okEnabled(dialog));
            EXPECT_FALSE(dialog.Steps().IsBusy());
            EXPECT_EQ(dialog.Steps().ErrorCode(), 0);
            awb().brightCode = 0;
            dialog.accept();
            EXPECT_EQ(std::count(awb().calls.begin(), awb().calls.end(), "StartAwbBright"), 2);
            EXPECT_EQ(text(dialog), LoadAppString(693));
        });
    }
}

TEST_F(AwbCalibrationTest, OkAtTheLastStepStoresTheCalibrationAndTheCameraType)
{
    VykPreferences& preferences = cmdProc->GetPreferences();
    const struct {
        const char* what;
        int storedType;
        bool flagAfter;
    } cases[] = {{"a new camera type", 7, false}, {"the same type", 9, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        static_cast<PageCamCtrl&>(*camCtrl).camType = 9;
        preferences.awbCalibWord = c.storedType;
        preferences.awbCalibFlag = true;
        preferences.awbCalibData = {};
        CDlgAutoWhiteCalib dialog(cmdProc.get());
        const int result = run(dialog, [&] {
            dialog.accept();
            dialog.accept();
            dialog.ShowStep(reinterpret_cast<intptr_t>(bright), 1);
            dialog.accept();
            dialog.ShowStep(reinterpret_cast<intptr_t>(dark), 1);
            dialog.accept();
        });
        EXPECT_EQ(result, QDialog::Accepted);
        double stored[6];
        std::memcpy(stored, preferences.awbCalibData.data(), sizeof stored);
        EXPECT_EQ(std::vector<double>(stored, stored + 6), (std::vector<double>{1.25, 1.0, 1.5, 1.5, 1.0, 1.75}));
        EXPECT_EQ(preferences.awbCalibWord, 9);
        EXPECT_EQ(preferences.awbCalibFlag, c.flagAfter);
    }
}

TEST_F(AwbCalibrationTest, CancelStoresNothingAndLiveRunsAgainWhenItRan)
{
    VykPreferences& preferences = cmdProc->GetPreferences();
    preferences.awbCalibData = {};
    awb().live = true;
    {
        CDlgAutoWhiteCalib dialog(cmdProc.get());
        run(dialog, [&] {
            EXPECT_FALSE(awb().live) << "stopped while open";
            dialog.accept();
            dialog.accept();
            dialog.ShowStep(reinterpret_cast<intptr_t>(bright), 1);
        });
        EXPECT_FALSE(awb().live);
    }
    EXPECT_TRUE(awb().live);
    EXPECT_EQ(preferences.awbCalibData, (std::array<std::uint8_t, 48>{}));
}

TEST_F(AwbCalibrationTest, ASecondDialogReplacesTheRegisteredOne)
{
    auto first = std::make_unique<CDlgAutoWhiteCalib>(cmdProc.get());
    EXPECT_EQ(CDlgAutoWhiteCalib::sInstance, first.get());
    {
        CDlgAutoWhiteCalib second(cmdProc.get());
        EXPECT_EQ(CDlgAutoWhiteCalib::sInstance, &second);
        EXPECT_NE(logText().find("CDlgAutoWhiteCalib::SetStep(): sInstance already exists!"), std::string::npos);
    }
    EXPECT_EQ(CDlgAutoWhiteCalib::sInstance, nullptr);
    first.reset();
    EXPECT_EQ(CDlgAutoWhiteCalib::sInstance, nullptr);
}

TEST_F(AwbCalibrationTest, TheProgressBarCyclesUntilOkClosesIt)
{
    CDlgAutoWhiteProgress dialog;
    bool running = false;
    int positionAfterTicks = -1;
    QTimer::singleShot(0, &dialog, [&] {
        running = dialog.IsTimerRunning();
        processEventsUntil([&] { return dialog.Position() > 0; });
        positionAfterTicks = dialog.Position();
        dialog.KillTimer(CDlgAutoWhiteProgress::kTimerId);
        dialog.OnOK();
    });
    EXPECT_EQ(dialog.DoModal(), CDlgAutoWhiteProgress::IDOK);
    EXPECT_TRUE(running);
    EXPECT_GT(positionAfterTicks, 0);
    EXPECT_LT(positionAfterTicks, 20);
    EXPECT_FALSE(dialog.IsTimerRunning());
    EXPECT_EQ(dialog.DoModal(), CDlgAutoWhiteProgress::IDOK) << "closed before: returns at once";
}

} // namespace
