// The control panel's sheet on Qt Widgets, offscreen, over the real command processor with the
// simulated USB camera live: its tabs from the stored flag word, and a page that the command
// processor reaches by its window id shows the camera's values.
#include "app/camera/VykCamCtrl.h"
#include "app/pages/CPropertyFunc.h"
#include "app/shell/AppMessages.h"
#include "app/util/C42EditDbl.h"
#include "tests/app/shell/SimulatedLiveFixture.h"

#include <QTabWidget>

#include <cmath>
#include <memory>

namespace {

constexpr int kExposurePage = 12;
constexpr int kExposureEdit = 2071;

class SheetOnSimulatedCameraTest : public SimulatedLiveFixture {
protected:
    void SetUp() override
    {
        SimulatedLiveFixture::SetUp();
        ASSERT_TRUE(cmdProc->UpdateConnection(0)) << logText();
        UseCamera(true);
        cmdProc->SetOptionalTabs(0x3F, true);
        live->sheet = std::make_unique<CPropertyFunc>(cmdProc.get());
        live->sheet->Create(host.get());
    }
    void TearDown() override
    {
        cmdProc->StopLive(true);
        live->sheet.reset();
        SimulatedLiveFixture::TearDown();
    }
    CPropertyFunc& sheet() { return *live->sheet; }

    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
};

TEST_F(SheetOnSimulatedCameraTest, EveryTabAndTheExposurePageFollowsTheLiveCamera)
{
    ASSERT_EQ(sheet().TabControl()->count(), 9);
    EXPECT_EQ(sheet().TabControl()->tabText(8), "Text Stamp");
    EXPECT_EQ(sheet().ActiveTab(), 1);
    ASSERT_TRUE(cmdProc->StartLive(false)) << logText();

    auto* edit = sheet().exposurePage.Item<C42EditDbl>(kExposureEdit);
    ASSERT_NE(edit, nullptr);
    for (const double wanted : {12.0, 30.0}) {
        SCOPED_TRACE(wanted);
        ASSERT_TRUE(cmdProc->SetExposure(wanted));
        const double actual = cmdProc->GetExposure();
        ASSERT_GT(actual, 0);
        // The command processor's refresh reaches the page through the posting hub.
        cmdProc->PostMsg(kExposurePage, WM_NEW_DATA, 0, 0);
        EXPECT_TRUE(pumpUntil([&] { return std::abs(edit->text().toDouble() - actual) < 0.5; },
                              std::chrono::seconds(10)))
            << edit->text().toStdString() << " for " << actual;
    }
}

} // namespace
