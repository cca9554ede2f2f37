// The image window's commands, drop-down menus and mouse tools on the real window (offscreen).
#include "app/image/VykImgWnd.h"

#include "app/dialogs/CDlgAutoWhiteCalib.h"
#include "app/image/BitmapResource.h"
#include "app/pages/CPropertyFunc.h"
#include "app/shell/AppMessages.h"
#include "app/shell/VykPreferences.h"
#include "app/util/C42EditDbl.h"
#include "app/util/CAlphaToolBar.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"
#include "tests/app/camera/ScriptedCamCtrl.h"
#include "tests/app/image/ImgWndFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

class VykImgWndCommandsTest : public ImgWndFixture {
protected:
    void SetUp() override
    {
        ImgWndFixture::SetUp();
        MakeWindow(window);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        SetBitmapLookup({});
        SetPromptHandler({});
        ImgWndFixture::TearDown();
    }

    // Runs `command`; while the calibration dialog it opens is shown `act` works on it, then
    // it is cancelled. Answers whether it opened.
    bool calibrationOpened(int command, const std::function<void(CDlgAutoWhiteCalib&)>& act = {})
    {
        bool opened = false;
        QTimer::singleShot(0, window.get(), [&] {
            if (auto* dialog = dynamic_cast<CDlgAutoWhiteCalib*>(QApplication::activeModalWidget())) {
                opened = true;
                if (act)
                    act(*dialog);
                dialog->reject();
            }
        });
        window->OnCommand(command);
        QCoreApplication::processEvents();
        return opened;
    }

    // A shown image of `width` x `height`, laid out and painted.
    void Show(int width, int height)
    {
        FillShown(*cmdProc->GetImg(2), width, height);
        window->OnAppMessage(WM_IMG_FORCED, 0, 0);
        QCoreApplication::processEvents();
    }

    QAction* MenuItem(int button, int id)
    {
        QMenu* menu = window->DropDownMenu(button);
        if (!menu)
            return nullptr;
        for (QAction* item : menu->actions())
            if (item->data().toInt() == id)
                return item;
        return nullptr;
    }

    QPoint Centre() const
    {
        const auto& g = window->View().View();
        return {g.v1x + g.v1w / 2, g.v1y + g.v1h / 2};
    }

    std::unique_ptr<VykImgWnd> window;
};

TEST_F(VykImgWndCommandsTest, ZoomStepsAndTheZoomMenu)
{
    Show(1000, 800);
    CAlphaToolBar* bar = window->ToolBar();
    window->View().ZoomOut(2);
    bar->Action(34063)->trigger();
    EXPECT_EQ(window->View().zoom, (ZoomRatio{1, 1, 1.0f}));
    bar->Action(34063)->trigger();
    EXPECT_EQ(window->View().zoom, (ZoomRatio{2, 1, 1.0f}));
    ASSERT_NE(MenuItem(34064, 35023), nullptr);
    EXPECT_TRUE(MenuItem(34064, 35023)->isChecked());
    EXPECT_FALSE(MenuItem(34064, 35025)->isChecked());
    bar->Action(34066)->trigger();
    EXPECT_EQ(window->View().zoom, (ZoomRatio{1, 1, 1.0f}));
    EXPECT_FALSE(MenuItem(34064, 35023)->isChecked());
    EXPECT_TRUE(bar->Action(34064)->isChecked()) << "1:1 is true size";

    MenuItem(34064, 35031)->trigger();
    EXPECT_EQ(window->View().zoom, (ZoomRatio{8, 1, 1.0f}));
    window->View().ZoomIn(10);
    EXPECT_FALSE(bar->Action(34063)->isEnabled());
    EXPECT_TRUE(bar->Action(34066)->isEnabled());
    window->View().ZoomOut(10);
    EXPECT_TRUE(bar->Action(34063)->isEnabled());
    EXPECT_FALSE(bar->Action(34066)->isEnabled());

    bar->Action(34065)->trigger();
    EXPECT_EQ(window->View().stretch, 1);
    EXPECT_FALSE(bar->Action(34063)->isEnabled()) << "no zoom steps while stretched";
    bar->Action(34065)->trigger();
    EXPECT_EQ(window->View().stretch, 0);
    EXPECT_EQ(window->View().zoom, (ZoomRatio{1, 10, 1.0f})) << "leaving stretch restores the zoom";
}

TEST_F(VykImgWndCommandsTest, TheZoomRectangleZoomsAfterFivePixelsBothWays)
{
    Show(1000, 800);
    window->View().ZoomOut(4);
    const QPoint start = Centre();
    for (const QPoint move : {QPoint(4, 40), QPoint(40, 4)}) {
        Drag(*window, start, start + move);
        EXPECT_EQ(window->View().zoom, (ZoomRatio{1, 4, 1.0f})) << move.x() << ", " << move.y();
        EXPECT_FALSE(window->View().Roi(5).visible);
        EXPECT_EQ(window->tools.tool, ImgWndTools::kZoomRect);
    }
    // 5 x 5 window pixels are 20 x 20 image pixels: 0.25 x min(800 / 20, 1000 / 20) is 10:1.
    Drag(*window, start, start + QPoint(5, 5));
    EXPECT_EQ(window->View().zoom, (ZoomRatio{10, 1, 1.0f}));
    EXPECT_FALSE(window->View().Roi(5).visible);
}

TEST_F(VykImgWndCommandsTest, TheHandKeepsTheGrabbedPointUnderTheCursor)
{
    Show(2000, 1500);
    ASSERT_TRUE(window->VerticalBar()->isVisible());
    window->OnCommand(35022);
    EXPECT_EQ(window->tools.tool, ImgWndTools::kHand);
    EXPECT_TRUE(window->ToolBar()->Action(35022)->isChecked());
    const QPoint press = Centre();
    const WinPoint grabbed = window->View().WindowToImageInt({press.x(), press.y()}, false);
    QTest::mousePress(window.get(), Qt::LeftButton, {}, press);
    const QPoint to = press - QPoint(60, 40);
    QTest::mouseMove(window.get(), to);
    EXPECT_EQ(window->View().WindowToImageInt({to.x(), to.y()}, false), grabbed);
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, to);

    // Without scroll bars the hand goes off on the way to disabled.
    Show(100, 80);
    window->UpdateToolBar();
    EXPECT_FALSE(window->ToolBar()->Action(35022)->isEnabled());
    EXPECT_FALSE(window->ToolBar()->Action(35022)->isChecked());
    EXPECT_EQ(window->tools.tool, ImgWndTools::kZoomRect);
}

TEST_F(VykImgWndCommandsTest, AWhitePickEndsAfterThePaintThatFollowsItsUse)
{
    Show(400, 300);
    window->OnCommand(34072);
    EXPECT_EQ(window->tools.tool, ImgWndTools::kWhitePick);
    EXPECT_EQ(window->tools.prevTool, ImgWndTools::kZoomRect);
    EXPECT_TRUE(window->View().checked & ImgWndBits::kWhiteBalance);
    window->OnCommand(34082);
    EXPECT_EQ(window->tools.tool, ImgWndTools::kWhitePick) << "black balance waits for the white pick";

    const QPoint click = Centre();
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, click);
    const WinPoint picked = window->View().WindowToImageInt({click.x(), click.y()}, false);
    EXPECT_EQ(window->whitePick.state, 1);
    EXPECT_EQ(window->whitePick.x, picked.x);
    EXPECT_EQ(window->whitePick.y, picked.y);

    // The command processor balanced the next image with the point.
    window->whitePick.state = 2;
    window->repaint();
    EXPECT_EQ(window->whitePick.state, 0);
    EXPECT_EQ(window->tools.tool, ImgWndTools::kZoomRect);
    EXPECT_FALSE(window->View().checked & ImgWndBits::kWhiteBalance);
}

TEST_F(VykImgWndCommandsTest, TheAutoExposureRegionRunsAtTheRelease)
{
    Show(400, 300);
    window->OnCommand(35015);
    EXPECT_EQ(window->tools.tool, ImgWndTools::kAutoExposureRegion);
    EXPECT_EQ(cmdProc->GetAutoExposureRoi(), 2);
    EXPECT_TRUE(window->View().Roi(3).visible);
    const QPoint start = Centre();
    Drag(*window, start, start + QPoint(30, 30));
    EXPECT_FALSE(window->View().Roi(3).visible);
    EXPECT_EQ(cmdProc->GetAutoExposureRoi(), 0);
    EXPECT_EQ(window->tools.tool, ImgWndTools::kZoomRect);
    EXPECT_FALSE(window->View().checked & ImgWndBits::kAutoExposureRegion);
    EXPECT_NE(logText().find("== Start AutoExposure =="), std::string::npos);
}

// Both auto-exposure commands end with the camera's exposure in the Fluorescence page's current
// exposure edit; without the page's window they leave its rows alone.
TEST_F(VykImgWndCommandsTest, AutoExposureShowsTheCameraExposureOnTheFluorescencePage)
{
    cmdProc->SetOptionalTabs(0x01, true);
    const double camera = cmdProc->GetExposure();
    for (const int command : {35014, 35015}) {
        SCOPED_TRACE(command);
        frame.sheet = std::make_unique<CPropertyFunc>(cmdProc.get());
        CPropertyFluorescence& page = frame.sheet->fluorescencePage;
        page.Presenter().OnExposureFocus(1, 25);
        window->OnCommand(command);
        EXPECT_EQ(page.Presenter().View().rows[1].exposure, 0) << "no window, no change";
        cmdProc->SetAutoExposureRoi(0);

        QWidget host;
        frame.sheet->Create(&host);
        frame.sheet->TabControl()->setCurrentIndex(frame.sheet->TabOfPage(5));
        ASSERT_NE(page.Window(), nullptr);
        auto* edit = page.Item<C42EditDbl>(132);
        edit->SetValue(25);
        emit qApp->focusChanged(nullptr, edit);
        ASSERT_NE(camera, 25);
        window->OnCommand(command);
        EXPECT_EQ(edit->GetValue(), camera);
        cmdProc->SetAutoExposureRoi(0);
        frame.sheet.reset();
    }
}

TEST_F(VykImgWndCommandsTest, WithoutACameraTheListHoldsOnlyItsPlaceholder)
{
    window->UpdateCamList();
    QMenu* menu = window->DropDownMenu(35018);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text().toStdString(), "<no camera>");
    EXPECT_EQ(menu->actions()[0]->data().toInt(), 35018);
    EXPECT_FALSE(window->ToolBar()->Action(35018)->isEnabled());
}

TEST_F(VykImgWndCommandsTest, ADropDownOpensThreePixelsBelowItsButton)
{
    QAction* button = window->ToolBar()->Action(34064);
    QWidget* widget = window->ToolBar()->widgetForAction(button);
    QMenu* menu = window->DropDownMenu(34064);
    ASSERT_NE(widget, nullptr);
    menu->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(menu->pos(), widget->mapToGlobal(QPoint(widget->width() / 2, widget->height() + 3)));
    menu->hide();
}

TEST_F(VykImgWndCommandsTest, AnAutomaticWhiteBalanceResultOutsideItGoesToTheOpenCalibration)
{
    const double bright[3] = {1.5, 1.0, 2.0};
    int stepAfterResult = 0;
    EXPECT_TRUE(calibrationOpened(36025, [&](CDlgAutoWhiteCalib& dialog) {
        dialog.accept();
        dialog.accept();
        window->OnAppMessage(WM_AWB_DONE, 1, reinterpret_cast<intptr_t>(bright));
        stepAfterResult = dialog.Steps().Step();
    }));
    EXPECT_EQ(stepAfterResult, 3) << "the bright result reached the dialog";
    EXPECT_EQ(CDlgAutoWhiteCalib::sInstance, nullptr);
    window->OnAppMessage(WM_AWB_DONE, 1, reinterpret_cast<intptr_t>(bright));
}

} // namespace

namespace {

// A controller whose resolution modes may not allow a crop.
class CropCamCtrl : public ScriptedCamCtrl {
public:
    using ScriptedCamCtrl::ScriptedCamCtrl;
    bool GetLiveResPair(int& live, int& capture) const override
    {
        live = liveNotFitting;
        capture = captureNotFitting;
        return live == 0 && capture == 0;
    }
    int liveNotFitting = 0;
    int captureNotFitting = 0;
};

// The window over a command processor with a camera controller but no camera.
class VykImgWndControllerTest : public VykImgWndCommandsTest {
protected:
    void SetUp() override
    {
        ImgWndFixture::SetUp();
        putProgramFile("Overlay.xsd");
        putProgramFile("MeasureDef.xsd");
        cmdProc->SetCamCtrlMaker([this](VykCmdProc* owner) {
            auto made = std::make_unique<CropCamCtrl>(owner);
            controller = made.get();
            return made;
        });
        ASSERT_TRUE(cmdProc->Init());
        MakeWindow(window);
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return answer;
        });
    }
    void TearDown() override
    {
        window.reset();
        cmdProc->Exit();
        VykImgWndCommandsTest::TearDown();
    }

    CropCamCtrl* controller = nullptr;
    std::vector<std::string> prompts;
    int answer = kPromptNo;
};

TEST_F(VykImgWndControllerTest, AutomaticWhiteBalanceAsksOnceForAnotherCameraType)
{
    VykPreferences& preferences = cmdProc->GetPreferences();
    preferences.whiteBalanceFurther = {1, 1, 1, 1, 1, 1};
    preferences.awbCalibWord = controller->GetCamTypeId() + 1;
    preferences.awbCalibFlag = false;
    EXPECT_FALSE(calibrationOpened(36021));
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], LoadAppString(695));
    EXPECT_TRUE(preferences.awbCalibFlag) << "No: not asked again";
    EXPECT_EQ(window->whitePick.state, 3);
    EXPECT_NE(logText().find("-- PerformAutoWhiteBalance --"), std::string::npos);

    // Pressed while it runs, it only resets the state.
    prompts.clear();
    window->OnCommand(36021);
    EXPECT_EQ(window->whitePick.state, 0);
    EXPECT_TRUE(prompts.empty());

    // Yes calibrates first.
    preferences.awbCalibFlag = false;
    answer = kPromptYes;
    EXPECT_TRUE(calibrationOpened(36021));
    EXPECT_EQ(window->whitePick.state, 3);
}

TEST_F(VykImgWndControllerTest, WithoutValidFactorsTheCalibrationRunsAndNothingStarts)
{
    VykPreferences& preferences = cmdProc->GetPreferences();
    preferences.whiteBalanceFurther = {0, 0, 0, 1, 1, 1};
    EXPECT_TRUE(calibrationOpened(36021));
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(window->whitePick.state, 0);
    EXPECT_FALSE(cmdProc->IsLive());
    EXPECT_EQ(logText().find("-- PerformAutoWhiteBalance --"), std::string::npos);

    // A calibration that makes the factors valid lets the balance start.
    EXPECT_TRUE(calibrationOpened(36021, [&](CDlgAutoWhiteCalib&) { preferences.whiteBalanceFurther = {1, 1, 1, 1, 1, 1}; }));
    EXPECT_EQ(window->whitePick.state, 3);
}

TEST_F(VykImgWndControllerTest, CropRefusedNamesTheResolutionsThatDoNotFit)
{
    const struct {
        int live, capture;
        const char* text;
    } cases[] = {
        {2, 44, "-- Crop not available. (Live image resolution & Capture resolution Do not fit) --"},
        {2, 0, "-- Crop not available. (Live image resolution Does not fit) --"},
    };
    for (const auto& c : cases) {
        controller->liveNotFitting = c.live;
        controller->captureNotFitting = c.capture;
        prompts.clear();
        window->OnCommand(34079);
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0], c.text);
        EXPECT_FALSE(cmdProc->IsNaviActive());
    }
}

} // namespace
