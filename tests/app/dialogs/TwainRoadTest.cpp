// A client application opens the data source in this process: the real main frame offscreen
// over the real libraries and the simulated cameras. The user captures in the frame, and the
// picture arrives at the client by memory transfer.
#include "app/dialogs/TwainFrame.h"
#include "app/dialogs/VykTwnCtrl.h"
#include "app/shell/LanguageId.h"
#include "app/shell/QtPrompt.h"
#include "app/shell/RcAccess.h"
#include "app/shell/RcImages.h"
#include "app/shell/VykCmdProc.h"
#include "app/shell/VykFrame.h"
#include "app/shell/VykMsgHub.h"
#include "platform/twain/GlobalMemory.h"
#include "platform/twain/ManagerStandIn.h"
#include "tests/support/ProgramHome.h"
#include "tests/support/TwainTestClient.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

namespace tw = vyk::platform::twain;

// Checks in steps of 50 ms, 20 to the second, so the default of 30 seconds allows 600 steps.
// QTest::qWait keeps the Qt event loop running meanwhile. `done` is asked once more at the end, so
// it must be harmless to call repeatedly.
bool waitUntil(const std::function<bool()>& done, int seconds = 30)
{
    for (int step = 0; step < seconds * 20 && !done(); ++step)
        QTest::qWait(50);
    return done();
}

TEST(TwainRoad, ACaptureInTheOpenedFrameArrivesByMemoryTransfer)
{
    auto* cmdProc = dynamic_cast<VykCmdProc*>(GetVykCmdProc());
    ASSERT_NE(cmdProc, nullptr);
    VykTwnCtrl& source = VykTwnCtrl::GetInstance();
    // Must come before OpenSource, because opening the source is what makes the frame.
    source.SetFrameFactory(MakeTwainFrame);
    source.InitSrcInfo();
    TwainTestClient client(source);
    ASSERT_TRUE(client.OpenManager());
    ASSERT_EQ(client.OpenSource(), tw::TWRC_SUCCESS);
    auto* frame = dynamic_cast<VykFrame*>(cmdProc->GetMainFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(cmdProc->IsTwainMode());

    ASSERT_EQ(client.Enable(true), tw::TWRC_SUCCESS);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->GetFrameMode(), 4);
    // The capture below is started only after live view is running, which takes some turns of the
    // event loop.
    ASSERT_TRUE(waitUntil([&] { return cmdProc->IsLive(); }));

    frame->Core().OnCapture();
    ASSERT_TRUE(waitUntil([&] { return !client.notices.empty(); }));
    EXPECT_EQ(client.notices.front(), tw::MSG_XFERREADY);
    ASSERT_EQ(source.GetState(), 6);

    tw::TW_IMAGEINFO info{};
    ASSERT_EQ(client.Image(tw::DAT_IMAGEINFO, tw::MSG_GET, &info), tw::TWRC_SUCCESS);
    // The reference for the whole transfer: the client must receive this image's size and pixels.
    const VykImg* captured = cmdProc->GetImg(5);
    ASSERT_EQ(+info.ImageWidth, captured->GetWidth());
    ASSERT_EQ(+info.ImageLength, captured->GetHeight());
    const std::uint32_t rowBytes = captured->GetDibRowBytes();
    // Room for 64 whole rows, so a picture higher than that needs more than one call.
    std::vector<std::uint8_t> buffer(rowBytes * 64);
    std::uint32_t row = 0;
    tw::TW_UINT16 result = tw::TWRC_SUCCESS;
    std::uint32_t mismatches = 0;
    // SUCCESS means more strips follow. XFERDONE comes with the last strip, whose rows are still
    // compared before the loop ends.
    while (result == tw::TWRC_SUCCESS) {
        tw::TW_IMAGEMEMXFER xfer{};
        xfer.Memory.Length = static_cast<tw::TW_UINT32>(buffer.size());
        xfer.Memory.TheMem = buffer.data();
        result = client.Image(tw::DAT_IMAGEMEMXFER, tw::MSG_GET, &xfer);
        ASSERT_TRUE(result == tw::TWRC_SUCCESS || result == tw::TWRC_XFERDONE);
        // The strip must start at the row after the last one received, so that strips neither
        // overlap nor leave a gap.
        ASSERT_EQ(+xfer.YOffset, row);
        for (std::uint32_t r = 0; r < xfer.Rows; ++r, ++row) {
            // The captured rows hold blue, green, red and the transfer delivers red, green, blue,
            // so bytes 0 and 2 of each pixel are compared crosswise. Differences are counted, not
            // asserted one by one, to get one failure instead of thousands.
            const std::uint8_t* expected = captured->GetDibRow(static_cast<int>(row));
            const std::uint8_t* got = buffer.data() + r * rowBytes;
            for (int x = 0; x < captured->GetWidth(); ++x)
                mismatches += got[3 * x] != expected[3 * x + 2] || got[3 * x + 1] != expected[3 * x + 1]
                              || got[3 * x + 2] != expected[3 * x];
        }
    }
    EXPECT_EQ(row, static_cast<std::uint32_t>(captured->GetHeight()));
    EXPECT_EQ(mismatches, 0u);

    // Starts at 9 so that the 0 expected below can only come from EndXfer writing it.
    tw::TW_UINT16 count = 9;
    EXPECT_EQ(client.EndXfer(&count), tw::TWRC_SUCCESS);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(client.Disable(), tw::TWRC_SUCCESS);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(client.CloseSource(), tw::TWRC_SUCCESS);
    // Closing has taken the main frame away, so `frame` must not be used from here on.
    EXPECT_EQ(cmdProc->GetMainFrame(), nullptr);
    QTest::qWait(0);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no home directory, application or resources, so it returns before
    // any of them is set up.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // A platform set from outside wins. The variable has to be in place before QApplication is
    // constructed, which reads it.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const vyk::test::ProgramHome home("vyk-twain-road");
    if (!home.IsMade())
        return 1;
    // Stays 1 when the resources cannot be enabled, so a run without tests counts as failed.
    int result = 1;
    {
        QApplication app(argc, argv);
        InstallQtPrompt(true);
        InstallRcStringLookup();
        InstallRcImageLookup();
        // What the hosting side does before the client opens the source: the resources.
        auto* cmdProc = dynamic_cast<VykCmdProc*>(GetVykCmdProc());
        void* sharedModule = nullptr;
        void* languageModule = nullptr;
        cmdProc->SetLanguageId(UserDefaultLangId());
        if (cmdProc->EnableResources(&sharedModule, &languageModule, 0))
            result = RUN_ALL_TESTS();
        // The clean-up happens while the QApplication still exists; it is destroyed at the end of
        // the block, and the program home after it.
        VykMsgHub::Shutdown();
        cmdProc->FreeResourceLibraries();
        tw::GlobalFreeAll();
    }
    return result;
}
