// The additional settings dialog over the command processor, with the camera controller's
// colour matrix, clock and packet size held by the test: what Cancel restores and what stays,
// the controls the camera disables, the typed values and the validated fields.
#include "app/dialogs/CDlgInternalSettings.h"
#include "app/measure/FreeForm.h"
#include "app/util/StringLookup.h"
#include "tests/app/pages/PagePresenterFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace {

class SettingsCmdProc : public PageCmdProc {
public:
    unsigned GetColorMatrixFlags() override { return matrixFlags; }
    bool SetColorMatrixMode(unsigned value, bool explicitRequest) override
    {
        calls.push_back("SetColorMatrixMode(" + std::to_string(value) + "," + std::to_string(explicitRequest) + ")");
        matrixFlags = explicitRequest ? value : (value & 1) ? 1u : 0x10u;
        return true;
    }
    bool SetPixClock(int mode) override
    {
        pixClock = mode;
        return true;
    }
    int GetPixClock() override { return pixClock; }
    bool SetPackSize(int mode) override
    {
        packSize = mode;
        return true;
    }
    int GetPackSize() override { return packSize; }
    bool SetLog(int on) override
    {
        logFile = on != 0;
        return true;
    }
    bool IsLogFileActive() override { return logFile; }

    unsigned matrixFlags = 0x200;
    int pixClock = 2;
    int packSize = 2;
    bool logFile = false;
};

class InternalSettingsTest : public PagePresenterFixture {
protected:
    void SetUp() override
    {
        PagePresenterFixture::SetUp();
        UseCmdProc<SettingsCmdProc>();
    }
    SettingsCmdProc& settings() { return static_cast<SettingsCmdProc&>(*cmdProc); }
    // Runs the dialog with `act` working on it while it is shown; it is cancelled unless `act`
    // closed it. Answers whether it was still open after `act`.
    bool run(CDlgInternalSettings& dialog, const std::function<void()>& act)
    {
        bool open = false;
        QTimer::singleShot(0, &dialog, [&] {
            act();
            open = dialog.isVisible();
            if (open)
                dialog.reject();
        });
        dialog.DoModal();
        return open;
    }
    template <class W> static W* item(QWidget& dialog, int id) { return dialog.findChild<W*>(QString::number(id)); }
    // The user's choice of an entry.
    static void pick(QComboBox* combo, int entry)
    {
        combo->setCurrentIndex(entry);
        emit combo->activated(entry);
    }
    InternalSettingsValues values;
};

TEST_F(InternalSettingsTest, CancelRestoresGammaMatrixAndLoggingOnly)
{
    cmdProc->SetGammaMode(1);
    cmdProc->SetLogInfoShown(false);
    const int threadBefore = cmdProc->GetSetting(9);
    const unsigned callbackBefore = cmdProc->GetCallbackFlags() & 1u;
    CDlgInternalSettings dialog(values, cmdProc.get());
    run(dialog, [&] {
        pick(item<QComboBox>(dialog, 1040), 4);
        item<QCheckBox>(dialog, 2126)->click();
        item<QCheckBox>(dialog, 2125)->click();
        item<QCheckBox>(dialog, 2099)->click();
        item<QRadioButton>(dialog, 2112)->click();
        item<QRadioButton>(dialog, 2110)->click();
        pick(item<QComboBox>(dialog, 1041), 3);
        item<QCheckBox>(dialog, 2381)->click();
        item<QCheckBox>(dialog, 4053)->click();
        EXPECT_EQ(cmdProc->GetGammaMode(), 4);
        EXPECT_EQ(settings().matrixFlags, 1u) << "switched off at once";
        EXPECT_TRUE(cmdProc->IsLogInfoShown());
        EXPECT_TRUE(settings().logFile);
    });
    EXPECT_EQ(cmdProc->GetGammaMode(), 1);
    EXPECT_TRUE(called("SetColorMatrixMode(512,0)")) << "the flags at the opening, only on or off";
    EXPECT_TRUE(cmdProc->IsColorMatrixOn());
    EXPECT_FALSE(cmdProc->IsLogInfoShown());
    EXPECT_FALSE(settings().logFile);
    EXPECT_EQ(settings().packSize, 1);
    EXPECT_EQ(settings().pixClock, 1);
    EXPECT_TRUE(called("SetPuxSdkIndex(3)"));
    EXPECT_EQ(cmdProc->GetSetting(9), 1 - threadBefore);
    EXPECT_EQ(cmdProc->GetCallbackFlags() & 1u, 1u - callbackBefore) << "the callback flag stays";
}

TEST_F(InternalSettingsTest, TheCameraAndTheFlagsDisableWhatTheyCannotDo)
{
    const struct {
        const char* what;
        int camType;
        unsigned matrixFlags;
        bool fastClock;
        bool locations;
    } cases[] = {{"camera type 3", 3, 0x200, false, true},
                 {"matrix off", 5, 0x201, true, false},
                 {"matrix in the raw image", 5, 0x100, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        static_cast<PageCamCtrl&>(*camCtrl).camType = c.camType;
        settings().matrixFlags = c.matrixFlags;
        CDlgInternalSettings dialog(values, cmdProc.get());
        EXPECT_EQ(item<QRadioButton>(dialog, 2111)->isEnabled(), c.fastClock);
        EXPECT_TRUE(item<QRadioButton>(dialog, 2110)->isEnabled());
        EXPECT_EQ(item<QRadioButton>(dialog, 2219)->isEnabled(), c.locations);
        EXPECT_EQ(item<QRadioButton>(dialog, 2220)->isEnabled(), c.locations);
        EXPECT_EQ(item<QRadioButton>(dialog, 2219)->isChecked(), (c.matrixFlags & 0x100) != 0);
        EXPECT_EQ(item<QComboBox>(dialog, 2191)->currentText(), "ext. normalization");
        EXPECT_EQ(item<QCheckBox>(dialog, 4021)->checkState(), Qt::PartiallyChecked) << "no scanner camera";
    }
}

TEST_F(InternalSettingsTest, TypedValuesAreClampedAndShownAgain)
{
    cmdProc->SetIntensityCorrection(true);
    const struct {
        const char* typed;
        const char* shown;
    } thresholds[] = {{"0.005", "0.01"}, {"2", "1.00"}, {"0.5", "0.50"}, {"abc", "0.50"}};
    CDlgInternalSettings dialog(values, cmdProc.get());
    auto* threshold = item<QLineEdit>(dialog, 2148);
    EXPECT_TRUE(threshold->isEnabled());
    for (const auto& t : thresholds) {
        SCOPED_TRACE(t.typed);
        threshold->setText(t.typed);
        emit threshold->editingFinished();
        EXPECT_EQ(threshold->text().toStdString(), t.shown);
    }

    // A delay typed while every callback flag is 0 is not applied.
    cmdProc->SetCallbackFlags(0);
    cmdProc->SetCallbackDelay(5);
    CDlgInternalSettings noFlags(values, cmdProc.get());
    auto* delay = item<QLineEdit>(noFlags, 2149);
    delay->setText("40");
    emit delay->editingFinished();
    EXPECT_EQ(cmdProc->GetCallbackDelay(), 5);
    EXPECT_EQ(delay->text(), "5");
    cmdProc->SetCallbackFlags(2);
    CDlgInternalSettings sleeping(values, cmdProc.get());
    auto* sleepDelay = item<QLineEdit>(sleeping, 2149);
    EXPECT_TRUE(sleepDelay->isEnabled());
    sleepDelay->setText("40");
    emit sleepDelay->editingFinished();
    EXPECT_EQ(cmdProc->GetCallbackDelay(), 40);
}

TEST_F(InternalSettingsTest, OutOfRangeFieldsKeepTheDialogOpen)
{
    const int before = FreeForm::minPointDistance;
    const struct {
        const char* distance;
        const char* preset;
        bool open;
    } cases[] = {{"2", "0", true}, {"101", "0", true}, {"3", "3", true}, {"100", "2", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.distance) + "/" + c.preset);
        prompts.clear();
        CDlgInternalSettings dialog(values, cmdProc.get());
        EXPECT_EQ(item<QLineEdit>(dialog, 951)->text(), "3") << "no measurement page";
        EXPECT_EQ(run(dialog,
                      [&] {
                          item<QLineEdit>(dialog, 951)->setText(c.distance);
                          item<QLineEdit>(dialog, 2866)->setText(c.preset);
                          dialog.accept();
                      }),
                  c.open);
        EXPECT_EQ(prompts.size(), c.open ? 1u : 0u);
    }
    EXPECT_EQ(FreeForm::minPointDistance, before) << "without a measurement page nothing is stored";
}

TEST_F(InternalSettingsTest, TheLogLevelMapsToItsEntries)
{
    const struct {
        int level;
        int entry;
    } cases[] = {{3, 0}, {5, 1}, {6, 2}, {4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        cmdProc->SetLogLevel(c.level);
        CDlgInternalSettings dialog(values, cmdProc.get());
        EXPECT_EQ(item<QComboBox>(dialog, 2150)->currentIndex(), c.entry);
    }
    CDlgInternalSettings dialog(values, cmdProc.get());
    pick(item<QComboBox>(dialog, 2150), 1);
    EXPECT_EQ(cmdProc->GetLogLevel(), 5);
}

TEST_F(InternalSettingsTest, TheManualFirmwareUpdateNeedsACamera)
{
    CDlgInternalSettings dialog(values, cmdProc.get());
    item<QPushButton>(dialog, 1050)->click();
    EXPECT_EQ(prompts, std::vector<std::string>{LoadAppString(621)});
}

} // namespace
