#include "app/dialogs/VykTwnCtrl.h"
#include "app/measure/CPropertyMeasure.h"
#include "app/measure/FormManager.h"
#include "app/measure/GdiObjectCnt.h"
#include "app/shell/AppMessages.h"
#include "app/util/UserPrompt.h"
#include "tests/app/measure/MeasureDoubles.h"
#include "tests/app/shell/CmdProcFixture.h"
#include "tests/support/TwainNotices.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// A command processor whose prompts are collected, with a property sheet whose fluorescence
// scene dialog receives the page messages.
class CmdProcSavingTest : public CmdProcFixture {
protected:
    void SetUp() override
    {
        CmdProcFixture::SetUp();
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return int(kPromptOk);
        });
        frame.sheet = std::make_unique<CPropertyFunc>();
        frame.sheet->fluorescencePage.sceneDialog = &sceneDialog;
        sceneDialog.CreateWindow();
    }
    void TearDown() override
    {
        SetPromptHandler({});
        CmdProcFixture::TearDown();
    }

    // A 4 x 3 image of 16-bit samples, colour planes or a grey plane, with its display bitmap.
    static std::unique_ptr<VykImg> makeImage(bool colour)
    {
        auto image = std::make_unique<VykImg>();
        EXPECT_TRUE(image->CreatePlanes(colour ? VykImg::kColourPlanes : VykImg::kGreyPlane, 16, 4, 3));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                const auto value = static_cast<std::uint16_t>(1000 * (x + 1) + 100 * y);
                if (colour) {
                    image->GetRow16Plane0(y)[x] = value;
                    image->GetRow16Plane1(y)[x] = value / 2;
                    image->GetRow16Plane2(y)[x] = value / 4;
                } else {
                    image->SetGrey16(x, y, value);
                }
            }
        image->MarkPlanesChanged();
        EXPECT_TRUE(image->UpdateBitmap());
        return image;
    }

    std::string path(const char* name) const { return (temp / name).string(); }

    // The Measure page over `window` showing a 4 x 3 picture whole, with one line drawn below it.
    FormManager& pageWithOneLine(RecordingWindow& window)
    {
        window.geometry = {4, 3, 1.0f, 0, 0, 4, 3, 0, 0};
        CPropertyMeasure& page = frame.sheet->measurePage;
        page.Attach(frame.sheet.get(), cmdProc.get());
        page.Create();
        FormManager& overlay = *page.GetFormManager();
        page.Model().BeginShape();
        overlay.OnViewChanged();
        overlay.OnLButtonDown({0, 10}, {0, 10}, 0);
        overlay.OnMouseMove({3, 10}, {3, 10});
        overlay.OnLButtonUp();
        return overlay;
    }

    std::vector<std::string> prompts;
    StandInReceiver sceneDialog{"sceneDialog"};
    GdiObjectCnt styleCache;
    FormManager formManager{&styleCache, nullptr, nullptr};
};

struct FormatCase {
    int format;
    bool colorCam;
    const char* name;
    int stampBits;
    unsigned fileBits; // bits per sample read back; 0: nothing written
};

TEST_F(CmdProcSavingTest, FormatsChooseTheWriterParameterAndTheStampDepth)
{
    const FormatCase cases[] = {
        {0, true, "f0.bmp", 8, 8},
        {1, true, "f1.tif", 8, 8},
        {2, true, "f2c.tif", 16, 16},
        {2, false, "f2m.tif", 16, 16},
        {6, true, "f6.avi", 8, 0}, // the image writer knows no video file
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStandInCalls();
        // The page has no overlay: a written image loses the side file it had, and only that.
        std::ofstream(path(c.name) + ".xml") << "<overlay/>";
        auto image = makeImage(c.colorCam);
        const bool written = cmdProc->SaveImage(image.get(), c.stampBits, c.colorCam, path(c.name), c.format);
        EXPECT_EQ(written, c.fileBits != 0);
        EXPECT_NE(std::filesystem::exists(path(c.name) + ".xml"), written);
        if (!written) {
            EXPECT_FALSE(std::filesystem::exists(path(c.name)));
            continue;
        }
        VykImg back;
        ASSERT_TRUE(back.Read(path(c.name)));
        EXPECT_EQ(back.GetWidth(), 4);
        EXPECT_EQ(back.GetBitsPerSample() > 8 ? 16u : 8u, c.fileBits);
        if (c.format == 2 && !c.colorCam)
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(back.GetRow16Plane0(1)[x], back.GetRow16Plane1(1)[x]);
                EXPECT_EQ(back.GetRow16Plane0(1)[x], back.GetRow16Plane2(1)[x]);
            }
    }
}

TEST_F(CmdProcSavingTest, MergeThatDrawsNothingCancelsTheSave)
{
    cmdProc->SetMergeState(0x1, "", &formManager);
    auto image = makeImage(true);
    EXPECT_FALSE(cmdProc->SaveImage(image.get(), 8, true, path("m.tif"), 1));
    EXPECT_EQ(prompts, std::vector<std::string>{"'mergeOvl()' failed \nImage capture cancelled"});
    EXPECT_FALSE(std::filesystem::exists(path("m.tif")));
    EXPECT_FALSE(cmdProc->GetMergeState().m_bMergeRequested);
}

TEST_F(CmdProcSavingTest, MergeDuringAFluorescenceCaptureIsRefusedAndStaysRequested)
{
    cmdProc->SetFluorSceneMode(true);
    cmdProc->SetMergeState(0x1, "", &formManager);
    auto image = makeImage(true);
    EXPECT_FALSE(cmdProc->SaveImage(image.get(), 8, true, path("f.tif"), 1));
    EXPECT_EQ(prompts, std::vector<std::string>{
                           "Overlay merging and fluorescence image capture not possible simultaneously."});
    ASSERT_EQ(sceneDialog.received.size(), 1u);
    EXPECT_EQ(sceneDialog.received[0].msg, WM_IMAGE_CAPTURED);
    EXPECT_EQ(sceneDialog.received[0].wParam, 0);
    EXPECT_FALSE(std::filesystem::exists(path("f.tif")));
    EXPECT_TRUE(cmdProc->GetMergeState().m_bMergeRequested);
}

TEST_F(CmdProcSavingTest, OverlayThePagePreparedIsMergedAndKeepsNoSideFile)
{
    // A line drawn below the 4 x 3 picture: the merge succeeds without drawing text (these
    // tests run without a GUI application).
    RecordingWindow window;
    FormManager& overlay = pageWithOneLine(window);
    ASSERT_EQ(overlay.Forms().size(), 1u);
    CPropertyMeasure& page = frame.sheet->measurePage;

    cmdProc->SetOverlayVisible(true);
    page.PrepareMergeAndSaveImageBeforeCapture();
    ASSERT_TRUE(cmdProc->GetMergeState().m_bMergeRequested);
    EXPECT_EQ(cmdProc->GetMergeState().m_pFormManager, &overlay);
    std::ofstream(path("o.tif") + ".xml") << "<overlay/>";
    auto image = makeImage(true);
    EXPECT_TRUE(cmdProc->SaveImage(image.get(), 16, true, path("o.tif"), 2));
    EXPECT_TRUE(std::filesystem::exists(path("o.tif") + ".xml"));
    EXPECT_FALSE(cmdProc->GetMergeState().m_bMerged);
    EXPECT_FALSE(cmdProc->GetMergeState().m_bMergeRequested);
    EXPECT_TRUE(prompts.empty());
}

// Without a form manager nothing is drawn and, with no stamps burned either, the save is
// cancelled as a failed merge; the request is used up.
TEST_F(CmdProcSavingTest, MergeWithoutFormManagerOrStampsCancelsTheSave)
{
    cmdProc->SetMergeState(0x1, "", nullptr);
    auto image = makeImage(true);
    EXPECT_FALSE(cmdProc->SaveImage(image.get(), 8, true, path("p.bmp"), 0));
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(path("p.bmp")));
    EXPECT_FALSE(cmdProc->GetMergeState().m_bMergeRequested);
}

// The TWAIN hand-off of the capture image: what reaches the source and the notices it sends.
class TwainHandOffTest : public CmdProcSavingTest {
protected:
    void SetUp() override
    {
        CmdProcSavingTest::SetUp();
        readyBefore = TwainNoticeCount(vyk::platform::twain::MSG_XFERREADY);
    }
    std::size_t readyNotices() const { return TwainNoticeCount(vyk::platform::twain::MSG_XFERREADY) - readyBefore; }
    VykTwnCtrl& twain = VykTwnCtrl::GetInstance();
    std::size_t readyBefore = 0;
};

TEST_F(TwainHandOffTest, ACaptureWithoutBitmapReportsTheErrorAndInformsNoClient)
{
    EXPECT_FALSE(cmdProc->SendToTwain());
    EXPECT_NE(logText().find("VykCmdProc::SendToTwain():    ## Invalid Img format!"), std::string::npos);
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_EQ(readyNotices(), 0u);
}

TEST_F(TwainHandOffTest, TheStampedCaptureIsHandedOverOnceAndUnlockedAgain)
{
    VykImg* capture = cmdProc->GetImg(5);
    ASSERT_TRUE(capture->Copy(*makeImage(true)));
    EXPECT_TRUE(cmdProc->SendToTwain());
    // The source holds its own copy, upside down for the transfer.
    ASSERT_EQ(twain.GetTransferImage().GetHeight(), capture->GetHeight());
    EXPECT_EQ(std::memcmp(twain.GetTransferImage().GetDibRow(0), capture->GetDibRow(capture->GetHeight() - 1),
                          capture->GetDibRowBytes()),
              0);
    EXPECT_EQ(readyNotices(), 1u);
    EXPECT_NE(logText().find("VykCmdProc::SendToTwain():    Img locked and Twain app informed"), std::string::npos);
    EXPECT_TRUE(prompts.empty());
    // Unlocked: the next hand-off locks it again at once.
    EXPECT_TRUE(capture->Lock(0));
    capture->Unlock();
}

TEST_F(TwainHandOffTest, AFailingOverlayMergeShowsItsTextAndHandsNothingOver)
{
    RecordingWindow window;
    ASSERT_EQ(pageWithOneLine(window).Forms().size(), 1u);
    // The form manager the merge renders is one without forms: it draws nothing.
    cmdProc->SetMergeState(0x1, "", &formManager);
    ASSERT_TRUE(cmdProc->GetImg(5)->Copy(*makeImage(true)));

    EXPECT_FALSE(cmdProc->SendToTwain());
    EXPECT_EQ(prompts, std::vector<std::string>{"'mergeOvl()' failed \nImage capture cancelled"});
    EXPECT_NE(logText().find("VykCmdProc::SendToTwain():    ## MergeOvl() false"), std::string::npos);
    EXPECT_FALSE(cmdProc->GetMergeState().m_bMergeRequested);
    EXPECT_EQ(readyNotices(), 0u);
}

} // namespace
