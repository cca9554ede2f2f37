// The connection update as a person meets it: the program's main window and dialogs, attended,
// over the real libraries and two simulated USB cameras, offscreen. A camera arrival runs the
// connection dialog, which offers both cameras with the active one selected; a click on the
// other one makes it the live camera.
#include "app/camera/VykCamCtrl.h"
#include "app/dialogs/CDlgUpdateConnection.h"
#include "app/shell/ProgramDialogs.h"
#include "app/shell/QtFolderChooser.h"
#include "app/shell/QtPrompt.h"
#include "app/shell/RcAccess.h"
#include "app/shell/RcImages.h"
#include "app/shell/VykApp.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykFrame.h"
#include "tests/support/ProgramHome.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

namespace {

bool waitUntil(const std::function<bool()>& done, int seconds = 30)
{
    for (int step = 0; step < seconds * 20; ++step) {
        if (done())
            return true;
        QTest::qWait(50);
    }
    return done();
}

// The connection dialog while it offers its camera list.
QListWidget* offeredList()
{
    auto* dialog = dynamic_cast<CDlgUpdateConnection*>(QApplication::activeModalWidget());
    auto* list = dialog ? dialog->findChild<QListWidget*>("2301") : nullptr;
    return list && list->isVisible() && list->count() > 0 ? list : nullptr;
}

TEST(ConnectionRoadTest, AnArrivalOffersBothCamerasAndTheChosenOneGoesLive)
{
    VykCmdProcIF* cmdProc = GetVykCmdProc();
    ASSERT_NE(cmdProc, nullptr);
    ASSERT_TRUE(waitUntil([&] { return cmdProc->IsLive(); })) << "live from the camera the start connected";
    VykCamCtrl* camCtrl = cmdProc->GetCamCtrl();
    const uint64_t before = camCtrl->GetActiveGuid();
    ASSERT_NE(before, 0u);

    // The person at the dialog: it runs modally inside the main frame's handling of the notice,
    // so they act from a timer of that loop. They note what is offered and click the other camera.
    int offered = 0;
    int selected = -1;
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        QListWidget* list = offeredList();
        if (!list)
            return;
        person.stop();
        offered = list->count();
        selected = list->currentRow();
        const int other = selected == 0 ? 1 : 0;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(other)).center());
    });
    person.start(20);
    // The notice a camera library sends for an arrival.
    cmdProc->NewCam(0, 0);
    ASSERT_TRUE(waitUntil([&] { return offered > 0; })) << "the dialog offers the cameras";
    EXPECT_EQ(offered, 2);
    EXPECT_GE(selected, 0) << "the active camera is selected";
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; })) << "the choice ends the dialog";
    EXPECT_NE(camCtrl->GetActiveGuid(), before);
    EXPECT_TRUE(waitUntil([&] { return cmdProc->IsLive() && cmdProc->IsCamReady(); })) << "the chosen camera runs live";
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const vyk::test::ProgramHome home("vyk-connection-road");
    if (!home.IsMade())
        return 1;
    // Two USB cameras with firmware as new as the driver's, no FireWire camera.
    const std::filesystem::path config = home.Path() / "cameras.ini";
    std::ofstream(config) << "[simulator]\nnocameras = 1\n\n"
                             "[torfex.camera1]\nunit = 0x00012345\nfirmwaremajor = 3\nfirmwareminor = 0\n\n"
                             "[torfex.camera2]\nunit = 0x00023456\nfirmwaremajor = 3\nfirmwareminor = 0\n";
    ::setenv("VYK_SIM_CONFIG", config.c_str(), 1);
    int result = 1;
    {
        VykApp app(argc, argv);
        InstallQtPrompt(true);
        InstallQtFolderChooser(true);
        InstallRcStringLookup();
        InstallRcImageLookup();
        InstallProgramDialogs(app, false);
        if (app.InitInstance()) {
            result = RUN_ALL_TESTS();
            app.GetMainFrame()->close();
            QTest::qWait(0);
        }
        app.ExitInstance(0);
    }
    return result;
}
