// Captured and loaded images shown in the real image window in place of live.
#include "app/measure/CPropertyMeasure.h"
#include "app/measure/FormManager.h"
#include "app/pages/CPropertyDeptaris.h"
#include "app/pages/CPropertyFunc.h"
#include "app/shell/VykStatusBar.h"
#include "app/util/UserPrompt.h"
#include "tests/app/image/ImgWndFixture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class ShownFrame : public FakeFrame {
public:
    VykMsgTarget ImageWindow() const override { return VykMsgTarget(window); }
    VykStatusBar* GetStatusBar() const override { return statusBar; }
    VykImgWnd* window = nullptr;
    VykStatusBar* statusBar = nullptr;
};

class ShownImageTest : public ImgWndFixture {
protected:
    void SetUp() override
    {
        ImgWndFixture::SetUp();
        MakeWindow(window);
        shown.window = window.get();
        statusBar.SetFrameInfoShown(true);
        shown.statusBar = &statusBar;
        shown.sheet = std::make_unique<CPropertyFunc>();
        cmdProc->SetMainFrame(&shown);
        cmdProc->BindWindows();
    }
    void TearDown() override
    {
        cmdProc->SetMainFrame(&frame);
        window.reset();
        SetBitmapLookup({});
        ImgWndFixture::TearDown();
    }
    // A 40 x 30 picture written through the image's own writer.
    std::string written(const std::string& name, int parameter)
    {
        VykImg image;
        FillShown(image, 40, 30);
        const std::string path = (temp / name).string();
        EXPECT_TRUE(image.Write(path, parameter)) << path;
        return path;
    }
    VykImg& shownImage() { return *cmdProc->GetImg(2); }

    ShownFrame shown;
    VykStatusBar statusBar;
    std::unique_ptr<VykImgWnd> window;
};

struct FileCase {
    const char* name;
    int parameter;
};

class LoadedFileTest : public ShownImageTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(LoadedFileTest, AFileTheProgramWroteIsShownAsTheLoadedImage)
{
    const std::string path = written(GetParam().name, GetParam().parameter);
    FillShown(shownImage(), 8, 8);
    ASSERT_TRUE(cmdProc->LoadImageFile(path));
    EXPECT_EQ(shownImage().GetWidth(), 40);
    EXPECT_EQ(shownImage().GetHeight(), 30);
    EXPECT_NE(shownImage().GetDibBits(), nullptr);
    EXPECT_TRUE(cmdProc->IsLoadedImageShown());
    EXPECT_EQ(cmdProc->GetImageFileName(), path);
    EXPECT_EQ(statusBar.PaneText(VykStatusBar::kInfoPane), GetParam().name);
    EXPECT_FALSE(shown.sheet->capturePage.IsMirrorEnabled());
    EXPECT_EQ(window->ImageSize(), QSize(40, 30));
}

INSTANTIATE_TEST_SUITE_P(Formats, LoadedFileTest,
                         ::testing::Values(FileCase{"picture.bmp", 0}, FileCase{"picture.tif", 0},
                                           FileCase{"picture.jpg", 90}),
                         [](const ::testing::TestParamInfo<FileCase>& info) {
                             return std::filesystem::path(info.param.name).extension().string().substr(1);
                         });

// A file that cannot be read leaves the shown image as it was.
TEST_F(ShownImageTest, ATruncatedFileLeavesTheShownImage)
{
    const std::string path = written("cut.bmp", 0);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    FillShown(shownImage(), 12, 10);
    EXPECT_FALSE(cmdProc->LoadImageFile(path));
    EXPECT_EQ(shownImage().GetWidth(), 12);
    EXPECT_EQ(shownImage().GetHeight(), 10);
    EXPECT_EQ(shownImage().GetDibPixel(11, 9)[0], 11);
    EXPECT_FALSE(cmdProc->IsLoadedImageShown());
}

// The focus-stacking session may refuse the load; an overlay with unsaved changes keeps its
// image, and the load answers true without reading.
TEST_F(ShownImageTest, ASessionOrAChangedOverlayKeepsTheShownImage)
{
    const std::string path = written("next.tif", 0);
    CPropertyDeptaris& stack = shown.sheet->focusStackPage;
    stack.Attach(shown.sheet.get(), cmdProc.get());
    DeptarisPresenter& session = stack.Presenter();
    session.state = DeptarisPresenter::kReady;
    session.mode = DeptarisPresenter::kCapture;
    std::vector<std::string> prompts;
    SetPromptHandler([&](const PromptRequest& request) {
        prompts.push_back(request.text);
        return kPromptOk;
    });
    FillShown(shownImage(), 12, 10);
    EXPECT_FALSE(cmdProc->LoadImageFile(path)) << "a session on captured images refuses";
    EXPECT_EQ(prompts.size(), 1u);
    session.mode = DeptarisPresenter::kLoad;
    EXPECT_TRUE(cmdProc->LoadImageFile(path));
    EXPECT_EQ(shownImage().GetWidth(), 40);
    SetPromptHandler({});
    session.state = DeptarisPresenter::kNoSession;

    CPropertyMeasure& page = shown.sheet->measurePage;
    page.Attach(shown.sheet.get(), cmdProc.get());
    page.Create();
    ASSERT_NE(page.GetFormManager(), nullptr);
    page.GetFormManager()->SetModified();
    FillShown(shownImage(), 12, 10);
    EXPECT_TRUE(cmdProc->LoadImageFile(path));
    EXPECT_EQ(shownImage().GetWidth(), 12);
}

// A given image is copied into the window's own; none is acquired anew, which fails without a
// camera.
TEST_F(ShownImageTest, ShowImageCopiesOrAcquires)
{
    VykImg captured;
    FillShown(captured, 24, 16);
    ASSERT_TRUE(cmdProc->ShowImage(&captured, false));
    EXPECT_EQ(shownImage().GetWidth(), 24);
    EXPECT_EQ(shownImage().GetDibPixel(5, 3)[1], 3);
    EXPECT_TRUE(cmdProc->IsLoadedImageShown());
    EXPECT_EQ(statusBar.PaneText(VykStatusBar::kInfoPane), "") << "no status update asked";
    EXPECT_FALSE(cmdProc->ShowImage(nullptr, true));
}

} // namespace
