// The scanner calibration as a person runs it: the program's main window over the real libraries
// with a simulated micro-scanning FireWire camera, the Tools page's "Scanner...", the preview,
// its Start into the run form, a calibration on the command processor's worker and Done. The
// camera library's calibration step answers at once with a deviation below the limit.
#include "app/camera/LumxBinding.h"
#include "app/dialogs/CDlgScanCalib.h"
#include "app/pages/CPropertyFunc.h"
#include "app/camera/VykCamCtrl.h"
#include "app/shell/VykCmdProcIF.h"
#include "tests/app/road/RoadProgram.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

namespace lumx = vyk::camera::lumx;

using vyk::test::road::waitUntil;

int g_steps = 0;

void PutWord(uint8_t* at, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(word >> (8 * i));
}

// One step of the calibration: deviations of 0.01 in x and y, the limit being 0.05.
int32_t CalibrationStep(uint32_t, uint32_t, const LumxScanParameters*, const LumxProcessingParameters*, void* result,
                        LumxProgressCallback, intptr_t)
{
    ++g_steps;
    const uint64_t deviation = std::bit_cast<uint64_t>(0.01);
    auto* bytes = static_cast<uint8_t*>(result);
    for (int offset : {0, 8}) {
        PutWord(bytes + offset, uint32_t(deviation));
        PutWord(bytes + offset + 4, uint32_t(deviation >> 32));
    }
    return 0;
}

class ScannerRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        cmdProc = GetVykCmdProc();
        ASSERT_TRUE(waitUntil([&] { return cmdProc->GetCamCtrl() && cmdProc->GetCamCtrl()->IsScanCam(); }))
            << "the scanner camera is connected";
        sheet = cmdProc->GetPropertySheet();
        ASSERT_NE(sheet, nullptr);
        sheet->TabControl()->setCurrentIndex(sheet->TabOfPage(4));
        ASSERT_NE(tools().Window(), nullptr);
        loadedStep = lumx::pLUMX_PiezoCalibrationStep.exchange(&CalibrationStep);
    }
    void TearDown() override { lumx::pLUMX_PiezoCalibrationStep.store(loadedStep); }

    CPropertyExtras& tools() { return sheet->toolsPage; }
    CDlgScanCalib& scanner() { return *tools().scanCalibDialog; }
    QDialog* window() { return scanner().Window(); }
    template <class Control> Control* item(int id) { return window()->findChild<Control*>(QString::number(id)); }

    VykCmdProcIF* cmdProc = nullptr;
    CPropertyFunc* sheet = nullptr;
    decltype(&::LUMX_PiezoCalibrationStep) loadedStep = nullptr;
};

TEST_F(ScannerRoad, PreviewStartRunAndDone)
{
    auto* scannerButton = tools().Item<QPushButton>(2121);
    ASSERT_TRUE(scannerButton->isEnabled()) << "a scanner camera";
    QTest::mouseClick(scannerButton, Qt::LeftButton);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(scanner().state.flags.load(), ScanCalibState::kPreview);
    EXPECT_FALSE(window()->isModal());
    QPointer<QDialog> preview = window();

    // The run form runs its own event loop inside the page's handler: the steps a person takes
    // in it come from a timer of that loop.
    std::string status;
    unsigned runState = 0;
    bool doneClicked = false;
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        QDialog* form = window();
        if (!form || form == preview.data() || !form->isVisible())
            return;
        if (runState == 0) {
            runState = scanner().state.flags.load();
            // The first row the camera calibrates.
            for (int id : {1060, 1061, 1062, 1063}) {
                auto* calibrate = item<QCheckBox>(id);
                if (calibrate->isVisibleTo(form) && calibrate->isEnabled()) {
                    // The box has no text: a click in its middle can miss the indicator.
                    calibrate->click();
                    break;
                }
            }
            QTest::mouseClick(item<QPushButton>(121), Qt::LeftButton);
            return;
        }
        if (item<QPushButton>(1)->isEnabled()) {
            person.stop();
            status = item<QLabel>(2132)->text().toStdString();
            doneClicked = true;
            QTest::mouseClick(item<QPushButton>(1), Qt::LeftButton);
        }
    });
    person.start(50);
    QTest::mouseClick(preview->findChild<QPushButton*>("121"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return doneClicked && window() == nullptr; })) << status;
    EXPECT_EQ(runState, ScanCalibState::kReady) << "the run form starts ready";
    EXPECT_TRUE(preview.isNull() || !preview->isVisible()) << "the preview went";
    EXPECT_GE(g_steps, 1);
    EXPECT_NE(status.find("Calibration process successfully completed."), std::string::npos) << status;
    EXPECT_EQ(scanner().state.flags.load(), 0u);
    // Done after a success writes the scanner positions into the shared data folder.
    bool written = false;
    for (const auto& entry : std::filesystem::directory_iterator(vyk::test::road::g_program.home / "shared"))
        written = written || (entry.path().extension() == ".scp" && entry.path().stem().string().rfind("scanpos_", 0) == 0);
    EXPECT_TRUE(written);
}

} // namespace

int main(int argc, char** argv)
{
    // One micro-scanning FireWire camera and no USB camera.
    return vyk::test::road::RunTests(argc, argv, "vyk-scanner-road",
                                     "[camera1]\nmodel = 24\nscanner = M\n[torfex]\nnocameras = 1\n");
}
