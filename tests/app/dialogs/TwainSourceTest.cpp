// The data source's states, identity, enabling, events and notifications, driven by a client
// through the manager stand-in with a recording frame.
#include "tests/app/dialogs/TwainFixture.h"

#include "app/shell/AppMessages.h"

#include <cstring>

namespace {

using namespace twain_test;

// `reach` goes the client's way through the manager, while `process` passes the manager by and
// hands the source a triplet it might not get otherwise, such as an operation in the wrong state.
class TwainSourceTest : public TwainFixture {
protected:
    // Brings the source into `state` (3 to 7); state 7 through a native transfer.
    void reach(int state)
    {
        // Only state 3 opens the manager here; from state 4 on, open() does it together with the
        // source.
        if (state == 3) {
            ASSERT_TRUE(client.OpenManager());
        }
        if (state >= 4)
            open();
        if (state == 5) {
            ASSERT_EQ(client.Enable(true), tw::TWRC_SUCCESS);
        }
        // Enabling without the interface goes straight to state 6, whereas enabling with it stops
        // at 5 to wait for the user.
        if (state >= 6) {
            ASSERT_EQ(client.Enable(false), tw::TWRC_SUCCESS);
        }
        // Continues from state 6. The native transfer delivers the small image in one call and
        // answers XFERDONE, which leaves the source in state 7 as long as the transfer is not
        // ended.
        if (state == 7) {
            VykImg image;
            ASSERT_TRUE(image.Create(4, 2, VykImg::kDib24));
            source.SetTransferImage(&image);
            void* handle = nullptr;
            ASSERT_EQ(client.Image(tw::DAT_IMAGENATIVEXFER, tw::MSG_GET, &handle), tw::TWRC_XFERDONE);
        }
        // A failed ASSERT leaves only this helper and not the calling test, which then carries on
        // in whatever state was reached.
        ASSERT_EQ(source.GetState(), state);
    }
    // A triplet straight to the source with the client's identity as origin.
    tw::TW_UINT16 process(tw::TW_UINT32 dg, tw::TW_UINT16 dat, tw::TW_UINT16 msg, void* data)
    {
        return source.Process({dg, &client.app, 0, dat, msg, data, 0});
    }
};

TEST_F(TwainSourceTest, EachOperationIsTakenOnlyInItsStates)
{
    // Each row names an operation, the state it is tried in, whether it is taken, and the state
    // afterwards. For refused rows `after` equals `state`, since a refusal must change nothing.
    const struct {
        tw::TW_UINT16 dat;
        tw::TW_UINT16 msg;
        int state;
        bool accepted;
        int after;
    } cases[] = {
        {tw::DAT_IDENTITY, tw::MSG_OPENDS, 3, true, 4},       {tw::DAT_IDENTITY, tw::MSG_OPENDS, 4, false, 4},
        {tw::DAT_IDENTITY, tw::MSG_OPENDS, 6, false, 6},      {tw::DAT_USERINTERFACE, tw::MSG_ENABLEDS, 3, false, 3},
        {tw::DAT_USERINTERFACE, tw::MSG_ENABLEDS, 4, true, 6}, {tw::DAT_USERINTERFACE, tw::MSG_ENABLEDS, 5, false, 5},
        {tw::DAT_USERINTERFACE, tw::MSG_ENABLEDS, 7, false, 7}, {tw::DAT_USERINTERFACE, tw::MSG_DISABLEDS, 3, false, 3},
        {tw::DAT_USERINTERFACE, tw::MSG_DISABLEDS, 4, false, 4}, {tw::DAT_USERINTERFACE, tw::MSG_DISABLEDS, 5, true, 4},
        {tw::DAT_USERINTERFACE, tw::MSG_DISABLEDS, 7, true, 4}, {tw::DAT_IDENTITY, tw::MSG_CLOSEDS, 3, false, 3},
        {tw::DAT_IDENTITY, tw::MSG_CLOSEDS, 4, true, 3},      {tw::DAT_IDENTITY, tw::MSG_CLOSEDS, 6, true, 3},
        {tw::DAT_IDENTITY, tw::MSG_CLOSEDS, 7, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "DAT " << c.dat << " MSG " << c.msg << " in state " << c.state);
        // Run by hand so that each row starts from a closed source and a reset manager. The order
        // keeps the calls paired with the SetUp before the test and the TearDown after it.
        TearDown();
        SetUp();
        framesMade = 0;
        reach(c.state);
        // Taken after `reach`, which makes a frame itself from state 4 on; only frames made by the
        // operation under test are to count.
        const int frames = framesMade;
        tw::TW_IDENTITY identity{};
        source.GetIdentity(&identity);
        // The first field asks for no interface, which is why enabling from state 4 is expected to
        // end in 6 and not in 5.
        tw::TW_USERINTERFACE ui{0, 0, nullptr};
        void* data = c.dat == tw::DAT_IDENTITY ? static_cast<void*>(&identity) : static_cast<void*>(&ui);
        // Cleared so that the code read below comes from this operation and not from an earlier
        // one.
        source.SetConditionCode(tw::TWCC_SUCCESS);
        EXPECT_EQ(process(tw::DG_CONTROL, c.dat, c.msg, data), c.accepted ? tw::TWRC_SUCCESS : tw::TWRC_FAILURE);
        EXPECT_EQ(source.GetConditionCode(), c.accepted ? tw::TWCC_SUCCESS : tw::TWCC_SEQERROR);
        EXPECT_EQ(source.GetState(), c.after);
        // Enabled means state 5 or higher: enabling from 4 ends in 6 and gives true, disabling
        // from 7 ends in 4 and gives false.
        EXPECT_EQ(source.IsEnabled(), c.after >= 5);
        // Only the first row, the accepted open, expects 1; the refused opens in states 4 and 6
        // must not make a second frame.
        EXPECT_EQ(framesMade - frames, c.msg == tw::MSG_OPENDS && c.accepted ? 1 : 0);
        if (c.msg == tw::MSG_CLOSEDS && c.accepted)
            source.SetCmdProc(&cmdProc);
    }
}

TEST_F(TwainSourceTest, OpeningMakesTheHiddenFrameAndTakesBothIdentities)
{
    open();
    EXPECT_EQ(framesMade, 1);
    // The full list is compared, so order counts: mode 2 is set before the window is loaded, and
    // mode 3 once the title is in place. The title takes "12.7" and "Title" from the command
    // processor double.
    EXPECT_EQ(frameCalls, (std::vector<std::string>{"mode 2", "BecomeMainWindow", "LoadFrame(228,13598720)",
                                                    "title VykApp (twain) 12.7 - Title", "mode 3"}));
    EXPECT_FALSE(frame()->IsVisible());
    // There is no UpdateConnection in the list: opening does not touch the camera connection,
    // which waits for enabling.
    EXPECT_EQ(cmdProc.calls, (std::vector<std::string>{"LoadPreferences", "Init", "BindWindows"}));
    tw::TW_IDENTITY app{};
    source.GetAppIdentity(&app);
    // The unary plus makes a plain value of the field, so the macro does not bind a reference to
    // the structure member itself.
    EXPECT_EQ(+app.Id, +client.app.Id);
    EXPECT_STREQ(app.ProductName, "Test client");
    tw::TW_IDENTITY own{};
    source.GetIdentity(&own);
    // Opening gives the source a nonzero id, and the client's copy of the identity must carry the
    // same one.
    EXPECT_NE(+own.Id, 0u);
    EXPECT_EQ(+own.Id, +client.source.Id);
    EXPECT_TRUE(prompts.empty());
}

TEST_F(TwainSourceTest, OpeningFailures)
{
    // A frame that cannot load leaves no frame behind and the source closed.
    frameLoads = false;
    // Opened once for all three attempts: a failed open leaves the source in state 3, from where
    // it can be tried again.
    ASSERT_TRUE(client.OpenManager());
    EXPECT_EQ(client.OpenSource(), tw::TWRC_FAILURE);
    EXPECT_EQ(source.GetConditionCode(), tw::TWCC_LOWMEMORY);
    EXPECT_EQ(source.GetFrame(), nullptr);
    EXPECT_EQ(source.GetState(), 3);

    // Without a frame factory nothing can be made.
    source.SetFrameFactory(nullptr);
    EXPECT_EQ(client.OpenSource(), tw::TWRC_FAILURE);
    EXPECT_EQ(source.GetConditionCode(), tw::TWCC_LOWMEMORY);

    // A failing initialisation is reported and the source still opens.
    frameLoads = true;
    // This factory neither counts frames nor reads `frameLoads`; its frame loads because the
    // double's own `loads` starts as true.
    source.SetFrameFactory([this] { return std::make_unique<RecordingFrame>(frameCalls); });
    cmdProc.initWorks = false;
    EXPECT_EQ(client.OpenSource(), tw::TWRC_SUCCESS);
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_EQ(source.GetState(), 4);
}

TEST_F(TwainSourceTest, DisablingInStateFourLeavesTheFrameAlone)
{
    reach(4);
    // Drops the entries made by opening, so that the log shows just what the refused Disable does.
    frameCalls.clear();
    EXPECT_EQ(client.Disable(), tw::TWRC_FAILURE);
    EXPECT_EQ(client.Status(), tw::TWCC_SEQERROR);
    EXPECT_TRUE(frameCalls.empty());
    // Mode 3 is what opening left behind.
    EXPECT_EQ(frame()->mode, 3);
}

TEST_F(TwainSourceTest, StatusReadsTheLastFailureOnceAndOtherGroupsAreRefused)
{
    open();
    // A data group other than control and image is refused as a protocol error, whatever the DAT.
    EXPECT_EQ(client.Send(tw::DG_AUDIO, 0x0201, tw::MSG_GET, nullptr), tw::TWRC_FAILURE);
    EXPECT_EQ(client.Status(), tw::TWCC_BADPROTOCOL);
    // Reading the status has reset the code, so the second reading finds success.
    EXPECT_EQ(client.Status(), tw::TWCC_SUCCESS);
    // A DAT without a row, and a MSG a handler does not know.
    tw::TW_EVENT event{nullptr, 0};
    // Sent straight to the source, which has no handler for events; the same triplet sent through
    // the client is answered by the entry module before it gets here.
    EXPECT_EQ(process(tw::DG_CONTROL, tw::DAT_EVENT, tw::MSG_PROCESSEVENT, &event), tw::TWRC_FAILURE);
    EXPECT_EQ(client.Status(), tw::TWCC_BADPROTOCOL);
    tw::TW_STATUS status{};
    EXPECT_EQ(client.Control(tw::DAT_STATUS, tw::MSG_SET, &status), tw::TWRC_FAILURE);
    EXPECT_EQ(client.Status(), tw::TWCC_BADPROTOCOL);
    // `status` serves only as data that is not null, so that the refusal is for the MSG and not
    // for a missing pointer.
    EXPECT_EQ(client.Control(tw::DAT_USERINTERFACE, tw::MSG_GET, &status), tw::TWRC_FAILURE);
    EXPECT_EQ(client.Status(), tw::TWCC_BADPROTOCOL);
    EXPECT_EQ(process(tw::DG_CONTROL, tw::DAT_NULL, tw::MSG_GET, nullptr), tw::TWRC_FAILURE);
    EXPECT_EQ(source.GetConditionCode(), tw::TWCC_BADPROTOCOL);
}

TEST_F(TwainSourceTest, NullDataIsRefusedNotRead)
{
    open();
    // The messages are ones the source knows, so BADVALUE points to the null pointer, where an
    // unknown message would give BADPROTOCOL. Enabling is included because it is allowed in state
    // 4 and the state cannot be the reason for its refusal.
    const struct {
        tw::TW_UINT32 dg;
        tw::TW_UINT16 dat;
        tw::TW_UINT16 msg;
    } cases[] = {
        {tw::DG_CONTROL, tw::DAT_IDENTITY, tw::MSG_GET},        {tw::DG_CONTROL, tw::DAT_USERINTERFACE, tw::MSG_ENABLEDS},
        {tw::DG_CONTROL, tw::DAT_CAPABILITY, tw::MSG_GET},      {tw::DG_CONTROL, tw::DAT_STATUS, tw::MSG_GET},
        {tw::DG_CONTROL, tw::DAT_PENDINGXFERS, tw::MSG_GET},    {tw::DG_CONTROL, tw::DAT_SETUPMEMXFER, tw::MSG_GET},
        {tw::DG_CONTROL, tw::DAT_SETUPFILEXFER, tw::MSG_SET},   {tw::DG_CONTROL, tw::DAT_XFERGROUP, tw::MSG_GET},
        {tw::DG_IMAGE, tw::DAT_IMAGELAYOUT, tw::MSG_GET},       {tw::DG_IMAGE, tw::DAT_PALETTE8, tw::MSG_GET},
        {tw::DG_IMAGE, tw::DAT_GRAYRESPONSE, tw::MSG_SET},      {tw::DG_IMAGE, tw::DAT_RGBRESPONSE, tw::MSG_SET},
        {tw::DG_IMAGE, tw::DAT_CIECOLOR, tw::MSG_GET},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "DAT " << c.dat);
        EXPECT_EQ(process(c.dg, c.dat, c.msg, nullptr), tw::TWRC_FAILURE);
        // Read directly from the source, because the status triplet would reset the code and is
        // itself one of the cases.
        EXPECT_EQ(source.GetConditionCode(), tw::TWCC_BADVALUE);
    }
}

TEST_F(TwainSourceTest, OnlyTheOpeningClientIsHeardOnceOpen)
{
    open();
    tw::TW_IDENTITY other = client.app;
    // The rest of the identity is identical, so the id alone must tell the two applications apart.
    other.Id = client.app.Id + 100;
    tw::TW_STATUS status{};
    EXPECT_EQ(source.Process({tw::DG_CONTROL, &other, 0, tw::DAT_STATUS, tw::MSG_GET, &status, 0}), tw::TWRC_FAILURE);
    EXPECT_EQ(source.GetConditionCode(), tw::TWCC_BADPROTOCOL);
    EXPECT_EQ(source.Process({tw::DG_CONTROL, nullptr, 0, tw::DAT_STATUS, tw::MSG_GET, &status, 0}), tw::TWRC_FAILURE);
    tw::TW_USERINTERFACE ui{1, 0, nullptr};
    // Enabling would be taken in state 4, so the refusal is due to the sender; the state checked
    // below must still be 4.
    EXPECT_EQ(source.Process({tw::DG_CONTROL, &other, 0, tw::DAT_USERINTERFACE, tw::MSG_ENABLEDS, &ui, 0}),
              tw::TWRC_FAILURE);
    EXPECT_EQ(source.GetState(), 4);
    // The code left by the refused sender is still there for the client that has the source open.
    EXPECT_EQ(client.Status(), tw::TWCC_BADPROTOCOL);
}

TEST_F(TwainSourceTest, EnablingWithoutInterfaceReportsAnImageReadyAtOnce)
{
    open();
    EXPECT_EQ(client.Enable(false), tw::TWRC_SUCCESS);
    // Checked without waiting: the notice arrives during Enable itself, and exactly once.
    EXPECT_EQ(client.notices, std::vector<tw::TW_UINT16>{tw::MSG_XFERREADY});
    EXPECT_EQ(source.GetState(), 6);
    EXPECT_FALSE(frame()->IsVisible());
    // Live view and the profile list are started although the frame stays hidden.
    EXPECT_TRUE(frameCalled("StartLiveView"));
    EXPECT_TRUE(frameCalled("FillProfileCombo"));
    EXPECT_TRUE(cmdCalled("UpdateConnection(0)"));
    EXPECT_TRUE(cmdCalled("SetLogLevel(-1)"));
    EXPECT_TRUE(cmdCalled("SetLog(-1)"));
}

TEST_F(TwainSourceTest, EnablingWithInterfaceShowsTheFrameOnTheExposurePage)
{
    open();
    frameCalls.clear();
    EXPECT_EQ(client.Enable(true), tw::TWRC_SUCCESS);
    // With the interface shown no image is ready yet, so the client hears nothing and the source
    // waits in state 5.
    EXPECT_TRUE(client.notices.empty());
    EXPECT_EQ(source.GetState(), 5);
    EXPECT_EQ(frame()->mode, 4);
    // Only the first four calls are fixed in order: the mode and the saved position are set before
    // the frame is shown, so it appears in its final place, and the page follows. Later calls may
    // change without breaking this.
    EXPECT_EQ(std::vector<std::string>(frameCalls.begin(), frameCalls.begin() + 4),
              (std::vector<std::string>{"mode 4", "MoveToSavedRect", "show 228", "ShowPage(1)"}));
    EXPECT_TRUE(cmdCalled("PostMsg(1," + std::to_string(WM_RESTORE_ZOOM) + ")"));

    // Disabling hides it again and leaves the source open.
    EXPECT_EQ(client.Disable(), tw::TWRC_SUCCESS);
    EXPECT_FALSE(frame()->IsVisible());
    // Back to the mode that opening sets, so the source can be enabled again.
    EXPECT_EQ(frame()->mode, 3);
    EXPECT_TRUE(cmdCalled("StopLiveAndSuspend"));
}

TEST_F(TwainSourceTest, EnablingReportsTheCamera)
{
    // No connection: the failure is the client's to see; the frame still comes up.
    open();
    cmdProc.connects = false;
    EXPECT_EQ(client.Enable(true), tw::TWRC_FAILURE);
    EXPECT_EQ(client.Status(), tw::TWCC_CHECKDEVICEONLINE);
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_TRUE(frameCalled("StartLiveView"));
    // Disable is refused in state 4, so its success shows that the failed Enable had left the
    // source enabled.
    ASSERT_EQ(client.Disable(), tw::TWRC_SUCCESS);

    // Connected without a ready camera: told, and enabled.
    cmdProc.connects = true;
    // The missing camera costs a prompt but not the enabling. Prompts add up over the test: one
    // from the failed connection and one from here make the 2 expected below.
    cmdProc.camReady = false;
    // The mask must reach MigrateOldData unchanged.
    cmdProc.oldDataMask = 3;
    EXPECT_EQ(client.Enable(true), tw::TWRC_SUCCESS);
    EXPECT_EQ(prompts.size(), 2u);
    EXPECT_TRUE(cmdCalled("MigrateOldData(3)"));
}

TEST_F(TwainSourceTest, ClosingEndsTheFrameAndTheCapabilities)
{
    // Closes from the enabled state without a Disable first, so closing has to do that part too.
    reach(5);
    EXPECT_EQ(client.CloseSource(), tw::TWRC_SUCCESS);
    EXPECT_EQ(source.GetState(), 3);
    EXPECT_EQ(source.GetFrame(), nullptr);
    // Written by the frame's destructor, so the frame has really been destroyed and not just let
    // go.
    EXPECT_TRUE(frameCalled("~frame"));
    EXPECT_TRUE(cmdCalled("Exit"));
    tw::TW_IDENTITY app{};
    // An id of 0 means that no application has the source open.
    EXPECT_EQ(+source.GetAppIdentity(&app)->Id, 0u);
    tw::TW_CAPABILITY capability{tw::ICAP_PIXELTYPE, 0, nullptr};
    EXPECT_EQ(process(tw::DG_CONTROL, tw::DAT_CAPABILITY, tw::MSG_GET, &capability), tw::TWRC_FAILURE);
    // The closed source answers CAPUNSUPPORTED rather than a sequence error, because no
    // capabilities are left to be found.
    EXPECT_EQ(source.GetConditionCode(), tw::TWCC_CAPUNSUPPORTED);
}

TEST_F(TwainSourceTest, EventsAreTheFramesOnlyWhileItExists)
{
    const tw::WindowMessage accelerator{nullptr, 1, 0, 0};
    // No frame exists before opening, so there is nobody to take the message.
    EXPECT_FALSE(source.ProcessEvent(&accelerator));
    open();
    const struct {
        std::uint32_t message;
        bool busy;
        bool taken;
        // Message 1 matches the accelerators, 2 the dialog check, 3 the frame's translation and 9
        // none. A busy frame is asked with table 228 in place of 4113.
        const char* table;
    } cases[] = {{1, false, true, "accelerators 4113"}, {1, true, true, "accelerators 228"},
                 {2, false, true, "accelerators 4113"}, {3, false, true, "accelerators 4113"},
                 {9, false, false, "accelerators 4113"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        frameCalls.clear();
        frame()->busy = c.busy;
        const tw::WindowMessage message{nullptr, c.message, 0, 0};
        EXPECT_EQ(source.ProcessEvent(&message), c.taken);
        // The first entry is an accelerator lookup for each message, including those that the
        // dialog check or the frame takes afterwards.
        EXPECT_EQ(frameCalls.front(), c.table);
    }
    // Through the entry module's event triplet.
    tw::WindowMessage message{nullptr, 1, 0, 0};
    tw::TW_EVENT event{&message, 0};
    // Here the client gets an answer of its own, DSEVENT, when the source has taken the message.
    EXPECT_EQ(client.Control(tw::DAT_EVENT, tw::MSG_PROCESSEVENT, &event), tw::TWRC_DSEVENT);
    ASSERT_EQ(client.CloseSource(), tw::TWRC_SUCCESS);
    EXPECT_FALSE(source.ProcessEvent(&accelerator));
}

TEST_F(TwainSourceTest, CloseRequestReachesTheClientAndEnablingForgetsIt)
{
    reach(5);
    // Only asks: the notice goes out and the flag is set, but the source stays enabled until the
    // client disables it.
    source.RequestClose();
    EXPECT_EQ(client.notices, std::vector<tw::TW_UINT16>{tw::MSG_CLOSEDSREQ});
    EXPECT_TRUE(source.IsCloseRequested());
    ASSERT_EQ(client.Disable(), tw::TWRC_SUCCESS);
    // The flag is already gone after disabling, before any new enabling.
    EXPECT_FALSE(source.IsCloseRequested());
    // A notice without a client that has the source open is sent into the void.
    ASSERT_EQ(client.CloseSource(), tw::TWRC_SUCCESS);
    source.RequestClose();
    const auto notices = tw::ManagerNotices();
    // The manager keeps both notices, the one sent in state 5 and the one sent after closing; only
    // the first had a client to go to.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_TRUE(notices[0].delivered);
    EXPECT_FALSE(notices[1].delivered);
}

TEST_F(TwainSourceTest, IdentityTexts)
{
    const std::string longName = "Forty characters of a product name......";
    // Guards the sample: the name has to be longer than the field for the first row to test the
    // cut.
    ASSERT_EQ(longName.size(), 40u);
    // Texts are limited to 32 characters. The version is never cut: 26 characters of the long name
    // plus the 6 of " 12.7." make 32. A family of 36 characters is cut to 32. An empty info text
    // becomes "RELEASE", and the two UTF-8 bytes c3 a9 become the single byte e9.
    const struct {
        std::string info;
        std::string name;
        std::string family;
        const char* expectedInfo;
        std::string expectedName;
        const char* expectedFamily;
    } cases[] = {
        {"BETA", longName, "Family", "BETA", longName.substr(0, 26) + " 12.7.", "Family"},
        {"", "Short", "Caf\xc3\xa9", "RELEASE", "Short 12.7.", "Caf\xe9"},
        {"", "Short", std::string(36, 'x'), "RELEASE", "Short 12.7.", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to be set before InitSrcInfo, which builds the identity from these texts; calling it
        // again replaces the identity of the previous row.
        strings = {{1, c.info}, {12002, c.name}, {12003, c.family}, {12004, "Maker"}};
        source.InitSrcInfo();
        tw::TW_IDENTITY identity{};
        source.GetIdentity(&identity);
        EXPECT_EQ(identity.Version.MajorNum, 1);
        EXPECT_EQ(identity.Version.MinorNum, 0);
        EXPECT_EQ(identity.Version.Language, tw::TWLG_GERMAN);
        EXPECT_EQ(identity.ProtocolMajor, 2);
        EXPECT_EQ(identity.ProtocolMinor, 3);
        EXPECT_EQ(+identity.SupportedGroups, tw::DG_CONTROL | tw::DG_IMAGE);
        EXPECT_STREQ(identity.Version.Info, c.expectedInfo);
        EXPECT_EQ(std::string(identity.ProductName), c.expectedName);
        EXPECT_STREQ(identity.ProductFamily, c.expectedFamily);
        EXPECT_STREQ(identity.Manufacturer, "Maker");
        // The last byte of the field must remain zero, also in the row where the family was cut.
        EXPECT_EQ(identity.ProductFamily[33], '\0');
    }
}

} // namespace
