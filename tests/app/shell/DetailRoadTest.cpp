// The focus window mode through every real layer over the simulated USB camera: live is read out
// as the region around the focus window into the detail buffer, and the full view comes back.
#include "app/image/VykImg.h"
#include "app/shell/ControlPanelIF.h"
#include "app/shell/ImageWindowIF.h"
#include "app/shell/NaviWindowIF.h"
#include "app/shell/VykRoi.h"
#include "tests/app/shell/RecordingReceiver.h"
#include "tests/app/shell/SimulatedLiveFixture.h"
#include "tests/app/shell/StillScene.h"

#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <vector>

namespace {

constexpr int kCropCommand = 34079;

// The live image stand-in with the image window's side for the command processor: its shown
// image and its focus window, whose centre the test places.
class DetailImageView : public LiveImageStandIn, public ImageWindowIF {
public:
    explicit DetailImageView(VykCmdProc* cmdProc) : LiveImageStandIn(cmdProc), cmdProc_(cmdProc) {}

    // The crop command ends crop mode, as the image window's does.
    void OnCommand(int id) override
    {
        if (id == kCropCommand && cmdProc_->IsNaviActive())
            cmdProc_->EnableCrop(cmdProc_->IsLive() ? 0 : 1);
    }
    void UpdateToolBar() override {}
    void SetImageSize(int width, int height) override { size = {width, height}; }
    void RestoreZoom(bool) override {}
    void SetStretch(bool) override {}
    void RecalcView() override {}
    void UpdateImage() override {}
    void ApplyZoomRequest(int width, int height) override { size = {width, height}; }
    int ComputeZoomCode() override { return 0; }
    int ZoomCode() const override { return 0; }
    QPoint ViewOrigin() const override { return {}; }
    QSize ViewSize() const override { return size; }
    void SetViewOrigin(int, int) override {}
    QSize ImageSize() const override { return size; }
    bool IsStretched() const override { return false; }
    QSize DisplayedSize() const override { return size; }
    void SwapImageSize() override { size.transpose(); }
    void SetRoiFromRelative(std::array<double, 4>&) override {}
    void CenterRoi(int) override {}
    void SwitchOffToolButtons() override {}
    void EndShapeDrawing() override {}
    VykImg* ShownImage() override { return cmdProc_->GetImg(2); }
    void ShowRegion(int kind, int, bool on) override
    {
        if (kind == 1)
            focusShown = on;
    }
    VykRoi& Region(int) override { return focus; }
    void SetDetailMode(bool on) override { detailMode = on; }
    bool IsDetailMode() const override { return detailMode; }

    QSize size;
    VykRoi focus;
    bool focusShown = false;
    bool detailMode = false;

private:
    VykCmdProc* cmdProc_;
};

// A control-panel view with a 300 x 200 detail window.
class DetailPanel : public RecordingReceiver, public ControlPanelIF {
public:
    DetailPanel() { SetMsgWindow(true); }
    void SetPanelMode(int next) override { mode = next; }
    void SetDetailSource(int kind, VykImg* image) override
    {
        detailKind = kind;
        detailImage = image;
    }
    QSize DetailClientSize() const override { return {300, 200}; }

    int mode = 0;
    int detailKind = 0;
    VykImg* detailImage = nullptr;
};

// An overview window that keeps its mode and counts the images it is given.
class DetailNavi : public RecordingReceiver, public NaviWindowIF {
public:
    DetailNavi() { SetMsgWindow(true); }
    int Mode() const override { return mode; }
    void SetMode(int next) override { mode = next; }
    bool SetImage(VykImg&) override
    {
        ++images;
        return true;
    }
    void UpdateRoi(double, double, double, double) override {}
    void UpdateRoiInt(const WinRect&) override {}
    void ClearImageFlag() override {}
    void Redraw() override {}

    int mode = 0;
    int images = 0;
};

class DetailFrame : public LiveFrame {
public:
    explicit DetailFrame(VykCmdProc* cmdProc) : LiveFrame(cmdProc), view(cmdProc) {}
    VykMsgTarget ImageWindow() const override { return VykMsgTarget(const_cast<DetailImageView*>(&view)); }
    VykMsgTarget ControlView() const override { return VykMsgTarget(const_cast<DetailPanel*>(&panel)); }
    VykMsgTarget NaviWindow() const override { return VykMsgTarget(const_cast<DetailNavi*>(&navi)); }
    DetailImageView view;
    DetailPanel panel;
    DetailNavi navi;
};

// The block of an image at (x, y) of the given size, as its bitmap rows hold it.
std::vector<std::uint8_t> Block(VykImg& image, int x, int y, int width, int height)
{
    EXPECT_TRUE(image.UpdateBitmap());
    std::vector<std::uint8_t> pixels;
    const size_t row = static_cast<size_t>(width) * image.GetDibBytesPerPixel();
    for (int i = y; i < y + height; ++i)
        pixels.insert(pixels.end(), image.GetDibPixel(x, i), image.GetDibPixel(x, i) + row);
    return pixels;
}

class DetailRoadTest : public SimulatedLiveFixture {
protected:
    std::unique_ptr<LiveFrame> MakeFrame() override
    {
        auto made = std::make_unique<DetailFrame>(cmdProc.get());
        detail = made.get();
        return made;
    }
    void SetUp() override
    {
        SimulatedLiveFixture::SetUp();
        ASSERT_TRUE(cmdProc->UpdateConnection(0)) << logText();
        UseCamera(true);
    }
    // Live frames until the image `kind` has the given width.
    bool WaitForWidth(int kind, int width)
    {
        return pumpUntil([&] { return cmdProc->GetImg(kind)->GetWidth() == width; }, std::chrono::seconds(30));
    }

    // Live from the full view until an image of the full width is shown.
    bool StartFullLive(ImgInfo& full)
    {
        if (!cmdProc->StartLive(false))
            return false;
        cmdProc->GetCamCtrl()->GetAcqParams(full);
        fullWidth = full.width;
        return WaitForWidth(2, full.width);
    }

    // Waits for `count` further readouts shown.
    bool WaitFrames(int count)
    {
        const int target = detail->view.shown.load() + count;
        return pumpUntil([&] { return detail->view.shown.load() >= target; }, std::chrono::seconds(30));
    }
    // The focus window centred at (x, y) of the image.
    void PlaceFocus(double x, double y)
    {
        detail->view.focus.relCentreX = x;
        detail->view.focus.relCentreY = y;
    }
    // Live stopped, the detail buffer's pixels as its last readout left them; then the full view
    // live again, with a full image shown (the focus window is placed on it).
    std::vector<std::uint8_t> LastReadout()
    {
        cmdProc->StopLive(true);
        VykImg& image = *cmdProc->GetImg(3);
        // Nothing shows the detail buffer here: its bitmap is made from the readout's planes.
        const std::vector<std::uint8_t> pixels = Block(image, 0, 0, image.GetWidth(), image.GetHeight());
        EXPECT_TRUE(cmdProc->EnableDetail(-1));
        EXPECT_TRUE(WaitForWidth(2, fullWidth));
        return pixels;
    }
    // What the focus window opened at (x, y) reads out.
    std::vector<std::uint8_t> ReadoutAt(double x, double y)
    {
        PlaceFocus(x, y);
        EXPECT_TRUE(cmdProc->EnableDetail(1)) << logText();
        EXPECT_TRUE(WaitForWidth(3, cmdProc->UpdateDetailRoi(true).Width()));
        EXPECT_TRUE(WaitFrames(5));
        return LastReadout();
    }

    DetailFrame* detail = nullptr;
    int fullWidth = 0;
};

TEST_F(DetailRoadTest, TheCameraReadsOutTheFocusWindowAndReturnsToTheFullView)
{
    ImgInfo full;
    ASSERT_TRUE(StartFullLive(full));
    ASSERT_TRUE(cmdProc->IsAutoExposureUnblocked());
    detail->view.focus.relCentreX = 0.5;
    detail->view.focus.relCentreY = 0.5;

    ASSERT_TRUE(cmdProc->EnableDetail(1)) << logText();
    EXPECT_TRUE(cmdProc->IsDetailShown());
    EXPECT_TRUE(cmdProc->IsDetailMagnified());
    EXPECT_TRUE(cmdProc->IsLive());
    EXPECT_TRUE(detail->view.focusShown);
    EXPECT_TRUE(detail->view.detailMode);
    EXPECT_FALSE(cmdProc->IsAutoExposureUnblocked()) << "the stored switches are off for the time";
    EXPECT_EQ(detail->panel.mode, 1);
    EXPECT_EQ(detail->panel.detailKind, 1);
    EXPECT_EQ(detail->panel.detailImage, cmdProc->GetImg(3));
    // The camera delivers the region: its size, on the driver's grid of 4, into the detail buffer.
    const WinRect region = cmdProc->UpdateDetailRoi(true);
    ImgInfo read;
    cmdProc->GetCamCtrl()->GetAcqParams(read);
    EXPECT_EQ(read.width, region.Width());
    EXPECT_EQ(read.height, region.Height());
    EXPECT_LT(read.width, full.width);
    EXPECT_EQ(region.left % 4, 0);
    EXPECT_EQ(region.Width() % 4, 0);
    EXPECT_TRUE(WaitForWidth(3, region.Width()));
    // Each readout reaches the image window, which hands it on to the detail window.
    const int shown = detail->view.shown.load();
    EXPECT_TRUE(pumpUntil([&] { return detail->view.shown.load() >= shown + 3; }, std::chrono::seconds(30)));

    ASSERT_TRUE(cmdProc->EnableDetail(-1));
    EXPECT_FALSE(cmdProc->IsDetailShown());
    EXPECT_TRUE(cmdProc->IsLive());
    EXPECT_FALSE(detail->view.focusShown);
    EXPECT_TRUE(cmdProc->IsAutoExposureUnblocked());
    EXPECT_EQ(detail->panel.mode, 0);
    ImgInfo back;
    cmdProc->GetCamCtrl()->GetAcqParams(back);
    EXPECT_EQ(back.width, full.width);
    EXPECT_EQ(back.height, full.height);
    EXPECT_TRUE(WaitForWidth(2, full.width));
}

// The mean absolute difference of two readouts of the same size.
double MeanDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    double total = 0;
    for (size_t i = 0; i < a.size(); ++i)
        total += std::abs(int(a[i]) - int(b[i]));
    return total / static_cast<double>(a.size());
}

// A focus window dragged during magnified live (the image window recomputes the detail region
// at each mouse move) moves the camera's readout with it: after the drag the detail window shows
// what a focus window opened there shows, not what it showed at the first place.
TEST_F(DetailRoadTest, TheReadoutFollowsADraggedFocusWindow)
{
    const StillScene still(*cmdProc->GetCamCtrl());
    ImgInfo full;
    ASSERT_TRUE(StartFullLive(full));

    PlaceFocus(0.3, 0.3);
    ASSERT_TRUE(cmdProc->EnableDetail(1)) << logText();
    const WinRect before = cmdProc->UpdateDetailRoi(true);
    ASSERT_TRUE(WaitForWidth(3, before.Width()));
    ASSERT_TRUE(WaitFrames(3));
    PlaceFocus(0.6, 0.6);
    const WinRect after = cmdProc->UpdateDetailRoi(false);
    EXPECT_GT(after.left, before.left);
    EXPECT_GT(after.top, before.top);
    const LumxProcessingParameters& readout = cmdProc->GetCamCtrl()->GetActiveCam()->GetProcRecord();
    EXPECT_EQ(readout.WindowX, after.left);
    EXPECT_EQ(readout.WindowY, after.top);
    EXPECT_EQ(readout.WindowWidth, before.Width()) << "the readout keeps its size";
    ASSERT_TRUE(WaitFrames(5));
    const std::vector<std::uint8_t> dragged = LastReadout();

    const std::vector<std::uint8_t> openedThere = ReadoutAt(0.6, 0.6);
    const std::vector<std::uint8_t> openedBefore = ReadoutAt(0.3, 0.3);
    ASSERT_FALSE(dragged.empty());
    ASSERT_EQ(dragged.size(), openedThere.size());
    ASSERT_EQ(dragged.size(), openedBefore.size());
    // The readouts of one place differ by the scene's noise only, those of two places by the scene.
    EXPECT_LT(3 * MeanDifference(dragged, openedThere), MeanDifference(dragged, openedBefore));
}

// A focus window opened before it is placed sits at the image's corner: its readout still has
// the detail window's size (on the driver's grid) and shows that corner of the full view.
TEST_F(DetailRoadTest, AFocusWindowAtTheCornerReadsOutTheDetailWindowsSize)
{
    const StillScene still(*cmdProc->GetCamCtrl());
    ImgInfo full;
    ASSERT_TRUE(StartFullLive(full));
    ASSERT_TRUE(WaitFrames(3));
    cmdProc->StopLive(true);
    VykImg& shown = *cmdProc->GetImg(2);
    ASSERT_GE(shown.GetWidth(), 600);
    ASSERT_GE(shown.GetHeight(), 400);
    const std::vector<std::uint8_t> corner = Block(shown, 0, 0, 300, 200);
    const std::vector<std::uint8_t> elsewhere = Block(shown, shown.GetWidth() / 2, shown.GetHeight() / 2, 300, 200);
    ASSERT_TRUE(cmdProc->StartLive(false));

    PlaceFocus(0, 0);
    ASSERT_TRUE(cmdProc->EnableDetail(1)) << logText();
    ImgInfo read;
    cmdProc->GetCamCtrl()->GetAcqParams(read);
    EXPECT_EQ(read.width, 300);
    EXPECT_EQ(read.height, 200);
    ASSERT_TRUE(WaitForWidth(3, 300));
    EXPECT_EQ(cmdProc->GetImg(3)->GetHeight(), 200);
    ASSERT_TRUE(WaitFrames(5));
    const std::vector<std::uint8_t> readout = LastReadout();
    ASSERT_EQ(readout.size(), corner.size());
    EXPECT_LT(3 * MeanDifference(readout, corner), MeanDifference(readout, elsewhere));
}

// Showing an image ends crop mode; the refresh that follows brings it back once, with the image
// in the overview and live running again.
TEST_F(DetailRoadTest, CropModeComesBackOnceAfterAShownImage)
{
    ImgInfo full;
    ASSERT_TRUE(StartFullLive(full));
    ASSERT_TRUE(cmdProc->EnableCrop(2));
    ASSERT_TRUE(cmdProc->IsNaviActive());
    EXPECT_FALSE(cmdProc->IsLive());
    cmdProc->RefreshNavigation();
    EXPECT_EQ(detail->navi.images, 1) << "nothing pending, nothing done";

    VykImg loaded;
    ASSERT_TRUE(loaded.Create(full.width, full.height, VykImg::kDib24));
    ASSERT_TRUE(cmdProc->ShowImage(&loaded, false));
    EXPECT_FALSE(cmdProc->IsNaviActive());
    EXPECT_EQ(detail->navi.mode, 0);
    EXPECT_TRUE(cmdProc->IsNaviRestorePending());

    cmdProc->RefreshNavigation();
    EXPECT_TRUE(cmdProc->IsNaviActive());
    EXPECT_FALSE(cmdProc->IsNaviRestorePending());
    EXPECT_EQ(detail->navi.mode, 1);
    EXPECT_EQ(detail->navi.images, 2);
    EXPECT_TRUE(cmdProc->IsLive());
    cmdProc->RefreshNavigation();
    EXPECT_EQ(detail->navi.images, 2) << "the request is used once";

    ASSERT_TRUE(cmdProc->EnableCrop(0));
    EXPECT_FALSE(cmdProc->IsNaviActive());
    EXPECT_TRUE(cmdProc->IsLive());
}

} // namespace
