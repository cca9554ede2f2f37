#include "app/image/VykImgWnd.h"

#include "app/image/BitmapResource.h"
#include "app/shell/AppMessages.h"
#include "app/util/CAlphaToolBar.h"
#include "app/util/RoiPainter.h"
#include "app/util/UserPrompt.h"
#include "tests/app/camera/ScriptedCamCtrl.h"
#include "tests/app/image/ImgWndFixture.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <memory>

namespace {

class VykImgWndTest : public ImgWndFixture {
protected:
    void SetUp() override
    {
        ImgWndFixture::SetUp();
        InstallProgramBitmapLookup();
        cmdProc->SetOptionalTabs(0x3D, false); // every tab but measurement
        window = std::make_unique<VykImgWnd>(nullptr, cmdProc.get());
        ASSERT_TRUE(window->Create());
        window->resize(420, 340);
    }
    void TearDown() override
    {
        window.reset();
        SetBitmapLookup({});
        ImgWndFixture::TearDown();
    }

    // The image area as painted (the toolbar's texts stay out of it).
    QImage Shot()
    {
        window->show();
        QCoreApplication::processEvents();
        const WinRect& a = window->View().area;
        QImage area = window->grab(QRect(0, a.top, a.right, a.Height())).toImage().convertToFormat(QImage::Format_RGB32);
        QImage shot(a.right, a.bottom, QImage::Format_RGB32);
        shot.fill(Qt::black);
        QPainter(&shot).drawImage(0, a.top, area);
        return shot;
    }

    std::unique_ptr<VykImgWnd> window;
};

TEST_F(VykImgWndTest, ToolbarActionsCarryTheirBits)
{
    // Without the measurement tab the table has 29 entries.
    EXPECT_EQ(window->Buttons().size(), 29u);
    CAlphaToolBar* bar = window->ToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Images().Normal().size(), 45u);
    EXPECT_FALSE(bar->Action(34058)->icon().isNull());
    EXPECT_TRUE(bar->Action(35008)->isEnabled());
    EXPECT_TRUE(bar->Action(34063)->isEnabled()) << "zoom in from 1:1";
    EXPECT_NE(bar->Action(34064)->menu(), nullptr);
    EXPECT_EQ(bar->Action(34065)->toolTip().toStdString(), "Stretch to Window");
    EXPECT_EQ(bar->Action(34058)->statusTip().toStdString(), "Print visible image");

    window->View().area = {0, 30, 400, 330};
    FillShown(*cmdProc->GetImg(2), 1000, 800);
    window->View().ZoomIn(10);
    EXPECT_FALSE(bar->Action(34063)->isEnabled());
    EXPECT_TRUE(bar->Action(34066)->isEnabled());
    bar->Action(34065)->trigger();
    EXPECT_EQ(window->View().stretch, 1);
    EXPECT_TRUE(bar->Action(34065)->isChecked());
    // The true-size command is enabled by its update handler.
    window->View().enabled |= ImgWndBits::kTrueSize;
    window->UpdateToolBar();
    bar->Action(34064)->trigger();
    EXPECT_EQ(window->View().stretch, 0);
    EXPECT_TRUE(bar->Action(34064)->isChecked());
}

// The window paints opaquely only below the bar, so whatever the bar does not paint keeps the
// pixels left there before (after F11 or a resize). Rendered over a marker colour without the
// window background, the bar must cover every pixel of its area, also after a resize.
TEST_F(VykImgWndTest, OverlayCursorsArePicturesWithTheirHotSpots)
{
    struct Case {
        OverlayCursor cursor;
        QPoint hotSpot;
    } cases[] = {
        {OverlayCursor::OverSelected, {15, 15}},
        {OverlayCursor::OverUnselected, {1, 1}},
        {OverlayCursor::TextTool, {15, 15}},
        {OverlayCursor::CalibrationLine, {15, 15}},
    };
    for (const Case& c : cases) {
        window->SetOverlayCursor(c.cursor);
        const QCursor shown = window->cursor();
        EXPECT_EQ(shown.shape(), Qt::BitmapCursor) << static_cast<int>(c.cursor);
        EXPECT_EQ(shown.hotSpot(), c.hotSpot) << static_cast<int>(c.cursor);
        EXPECT_EQ(shown.pixmap().size(), QSize(32, 32));
    }
    window->SetOverlayCursor(OverlayCursor::Cross);
    EXPECT_EQ(window->cursor().shape(), Qt::CrossCursor);
}

TEST_F(VykImgWndTest, ToolMenusHoldTheFormsAndMarkupsAndChooseTheTool)
{
    // The measuring buttons come with the measurement tab.
    cmdProc->SetOptionalTabs(0x3F, false);
    VykImgWnd measuring(nullptr, cmdProc.get());
    ASSERT_TRUE(measuring.Create());
    struct Case {
        int button;
        std::vector<int> commands;
        int chosen, tool;
        const int* selected;
    } cases[] = {
        {35005, {219, 220, 221, 222, 223, 224, 225, 0, 226}, 220, 22, &measuring.measureTool},
        {35004, {35044, 35045}, 35044, 40, &measuring.annotationTool},
    };
    for (const Case& c : cases) {
        QAction* button = measuring.ToolBar()->Action(c.button);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->menu(), nullptr);
        std::vector<int> commands;
        QAction* chosen = nullptr;
        for (QAction* item : button->menu()->actions()) {
            commands.push_back(item->isSeparator() ? 0 : item->data().toInt());
            if (!item->isSeparator()) {
                EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();
            }
            if (item->data().toInt() == c.chosen)
                chosen = item;
        }
        EXPECT_EQ(commands, c.commands);
        ASSERT_NE(chosen, nullptr);
        chosen->trigger();
        EXPECT_EQ(*c.selected, c.tool);
    }
}

TEST_F(VykImgWndTest, ToolbarPaintsItsWholeArea)
{
    window->show();
    QCoreApplication::processEvents();
    CAlphaToolBar* bar = window->ToolBar();
    ASSERT_NE(bar, nullptr);
    constexpr QRgb kMarker = qRgb(1, 254, 3);
    for (const int width : {bar->width(), bar->width() / 2, bar->width() + 120}) {
        SCOPED_TRACE(width);
        bar->resize(width, bar->height());
        QImage target(bar->size(), QImage::Format_RGB32);
        target.fill(kMarker);
        bar->render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
        int left = 0;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x)
                left += target.pixel(x, y) == kMarker;
        EXPECT_EQ(left, 0);
    }
}

TEST_F(VykImgWndTest, PaintsTheZoomedImageWithBackgroundAndMarking)
{
    VykImg& shown = *cmdProc->GetImg(2);
    FillShown(shown, 100, 50);
    shown.GetDibPixel(0, 0)[0] = 255;
    window->markSaturated = true;
    window->markColour = 5;
    ASSERT_EQ(window->OnAppMessage(WM_IMG_FORCED, 0, 0), 0);
    QImage shot = Shot();
    const auto& g = window->View().View();
    ASSERT_GT(g.v1x, 0);
    EXPECT_EQ(shot.pixel(g.v1x - 1, g.v1y + 3), qRgb(212, 208, 200));
    EXPECT_EQ(shot.pixel(g.v1x + 5, g.v1y + 3), qRgb(7, 3, 5));
    EXPECT_EQ(shot.pixel(g.v1x, g.v1y), qRgb(255, 0, 255));
    EXPECT_GT(window->paintedFrames, 0);

    window->View().ZoomIn(2);
    shot = Shot();
    const auto& z = window->View().View();
    EXPECT_EQ(shot.pixel(z.v1x + 11, z.v1y + 7), qRgb(7, 3, 5));
}

TEST_F(VykImgWndTest, ScrollBarsFollowTheView)
{
    FillShown(*cmdProc->GetImg(2), 2000, 1500);
    window->OnAppMessage(WM_IMG_FORCED, 0, 0);
    Shot();
    ASSERT_TRUE(window->VerticalBar()->isVisible());
    ASSERT_TRUE(window->HorizontalBar()->isVisible());
    window->VerticalBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    const auto& g = window->View().View();
    EXPECT_EQ(g.originY, 1501 - g.srcH);
    window->HorizontalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(window->View().View().originX, 1);
}

TEST_F(VykImgWndTest, ForcedImagesHandBuffersBackEvenWhenHidden)
{
    FillShown(*cmdProc->GetImg(2), 64, 48);
    for (bool shown : {true, false}) {
        window->setVisible(shown);
        for (int frame = 0; frame < 20; ++frame) {
            ASSERT_EQ(cmdProc->TakeBuffer(), 0);
            window->OnAppMessage(WM_IMG_FORCED, 0, 0);
            EXPECT_EQ(cmdProc->GetFreeBufferCount(), 3);
        }
    }
}

TEST_F(VykImgWndTest, RestoreZoomFromThePreferences)
{
    FillShown(*cmdProc->GetImg(2), 1000, 800);
    const struct {
        int code;
        bool stretchFlag;
        ZoomRatio zoom;
        int stretch;
    } cases[] = {{107, false, {1, 7, 1.0f}, 0}, {250, false, {1, 10, 1.0f}, 0}, {-100, true, {}, 1}, {3, false, {3, 1, 1.0f}, 0}};
    for (const auto& c : cases) {
        cmdProc->GetPreferences().zoomCode = c.code;
        cmdProc->GetPreferences().stretchZoom = c.stretchFlag;
        window->OnAppMessage(WM_RESTORE_ZOOM, 0, 0);
        EXPECT_EQ(window->View().stretch, c.stretch) << c.code;
        if (!c.stretch) {
            EXPECT_EQ(window->View().zoom, c.zoom) << c.code;
        }
        window->SetStretch(false);
    }
}

TEST_F(VykImgWndTest, PushedBackFocusWindowPostsOnceUntilHandled)
{
    FillShown(*cmdProc->GetImg(2), 300, 200);
    window->OnAppMessage(WM_IMG_FORCED, 0, 0);
    Shot();
    VykRoi& focus = window->View().Roi(1);
    ASSERT_EQ(focus.SetFromImage(true, 2, 0), 1);
    focus.SetImageRect({20, 20, 120, 80});
    const WinRect r = focus.rect;
    const int y = (r.top + r.bottom) / 2;
    ASSERT_TRUE(focus.useLimit) << "the focus window stays on the shown image";
    focus.BeginTrack({(r.left + r.right) / 2, y});
    // Near the right edge of its area the window no longer fits and is pushed back; a point
    // outside goes back to that last point inside (one for the whole process, so the test sets
    // it first).
    focus.TrackMouse({focus.limit.right - 3, y});
    EXPECT_TRUE(focus.posted);
    focus.TrackMouse({focus.limit.right + 100, y});
    EXPECT_TRUE(focus.posted);
    QCoreApplication::processEvents();
    // The window handled the one posted message and cleared the flag.
    EXPECT_FALSE(focus.posted);
}

TEST_F(VykImgWndTest, FocusWindowHiddenByTheZoomEndsTheDrag)
{
    std::vector<std::string> prompts;
    SetPromptHandler([&prompts](const PromptRequest& request) {
        prompts.push_back(request.text);
        return static_cast<int>(kPromptOk);
    });
    FillShown(*cmdProc->GetImg(2), 1000, 800);
    window->OnAppMessage(WM_IMG_FORCED, 0, 0);
    Shot();
    window->View().ZoomIn(4);
    VykRoi& focus = window->View().Roi(1);
    ASSERT_EQ(focus.SetFromImage(true, 2, 0), 1);
    focus.SetImageRect({0, 0, 300, 200});
    focus.mode = C42Roi::kMove;
    focus.posted = true;
    window->OnAppMessage(WM_ROI_MOVED, 2, 0);
    EXPECT_EQ(focus.mode, 0);
    EXPECT_FALSE(focus.posted);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NE(prompts[0].find("reduce the zoom"), std::string::npos) << prompts[0];

    // Inside the visible source, or a cut without push-back, the drag goes on.
    const auto& g = window->View().View();
    focus.SetImageRect({g.originX, g.originY, g.originX + 20, g.originY + 20});
    focus.mode = C42Roi::kMove;
    window->OnAppMessage(WM_ROI_MOVED, 2, 0);
    focus.SetImageRect({0, 0, 300, 200});
    window->OnAppMessage(WM_ROI_MOVED, 1, 0);
    EXPECT_EQ(focus.mode, C42Roi::kMove);
    EXPECT_EQ(prompts.size(), 1u);
    SetPromptHandler({});
}

TEST_F(VykImgWndTest, XorOutlineDrawnTwiceLeavesThePicture)
{
    QImage picture(60, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            picture.setPixel(x, y, qRgb(x * 4, y * 5, 90));
    const QImage before = picture.copy();
    C42Roi roi;
    roi.visible = true;
    roi.SetRect({5, 5, 50, 30});
    {
        RoiPainter xorPen(picture, RoiPainter::Mode::Xor);
        roi.Draw(xorPen);
    }
    EXPECT_NE(picture, before);
    EXPECT_EQ(picture.pixel(5, 5), qRgb(255 - 20, 255 - 25, 255 - 90));
    {
        RoiPainter xorPen(picture, RoiPainter::Mode::Xor);
        roi.Draw(xorPen);
    }
    EXPECT_EQ(picture, before);
}

TEST_F(VykImgWndTest, PixelInformation)
{
    VykImg image;
    FillShown(image, 10, 8);
    image.borderWidth = 1;
    PixelInfo info;
    ASSERT_TRUE(PixelInfoAt(image, 3, 2, false, info));
    EXPECT_EQ(info.x, 2);
    EXPECT_EQ(info.y, 1);
    EXPECT_EQ(info.blue, 3);
    EXPECT_EQ(info.red, 7);
    ASSERT_TRUE(PixelInfoAt(image, 3, 2, true, info));
    EXPECT_EQ(info.green, 2 << 8);
    EXPECT_FALSE(PixelInfoAt(image, 0, 2, false, info));
    EXPECT_FALSE(PixelInfoAt(image, 9, 2, false, info));
    VykImg empty;
    EXPECT_FALSE(PixelInfoAt(empty, 1, 1, false, info));
}

} // namespace

// The colour-mode button follows the colour preset: the B/W command while colour is shown, the
// RGB command otherwise, with that command's tool tip. (When the commands are enabled is the
// command rules' matter.)
TEST_F(ImgWndFixture, TheColorModeButtonFollowsThePreset)
{
    putProgramFile("Overlay.xsd");
    putProgramFile("MeasureDef.xsd");
    ScriptedCamCtrl* controller = nullptr;
    cmdProc->SetCamCtrlMaker([&](VykCmdProc* owner) {
        auto made = std::make_unique<ScriptedCamCtrl>(owner);
        controller = made.get();
        return made;
    });
    ASSERT_TRUE(cmdProc->Init());
    controller->puxSupported = true;
    InstallProgramBitmapLookup();
    VykImgWnd window(nullptr, cmdProc.get());
    ASSERT_TRUE(window.Create());
    struct Case {
        bool colourCamera;
        int preset;
        int button;
    };
    for (const Case& c : {Case{true, 2, 34086}, Case{true, 1, 34087}, Case{false, 1, 34086}}) {
        controller->colorCam = c.colourCamera;
        cmdProc->SetColorPreset(c.preset, false);
        window.UpdateColorModeButton();
        const auto what = ::testing::Message() << "preset " << cmdProc->GetColorPreset();
        const QAction* action = window.ToolBar()->Action(c.button);
        ASSERT_NE(action, nullptr) << what;
        EXPECT_EQ(action->toolTip().toStdString(), c.button == 34086 ? "Switch to RGB Mode" : "Switch to B/W Mode")
            << what;
        EXPECT_EQ(window.ToolBar()->Action(c.button == 34086 ? 34087 : 34086), nullptr) << what;
        EXPECT_EQ(std::count(window.Buttons().begin(), window.Buttons().end(), c.button), 1) << what;
    }
    SetBitmapLookup({});
    cmdProc->Exit();
}
