// The connection update as a person meets it: the program's main window and dialogs, attended,
// over the real libraries and two simulated USB cameras, offscreen. A camera arrival runs the
// connection dialog, which offers both cameras with the active one selected; a click on the
// other one makes it the live camera.
#include "app/camera/VykCamCtrl.h"
#include "app/dialogs/CDlgUpdateConnection.h"
#include "app/shell/ProgramDialogs.h"
#include "app/shell/VykCmdProcIF.h"
#include "tests/app/road/RoadProgram.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>

namespace {

using vyk::test::road::waitUntil;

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
    ASSERT_TRUE(waitUntil([&] { return cmdProc->IsLive(); }, 60)) << "live from the camera the start connected";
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
    EXPECT_TRUE(waitUntil([&] { return cmdProc->IsLive() && cmdProc->IsCamReady(); }, 60)) << "the chosen camera runs live";
}

} // namespace

int main(int argc, char** argv)
{
    // Two USB cameras with firmware as new as the driver's, no FireWire camera; the program's
    // own dialogs, attended.
    return vyk::test::road::RunTests(argc, argv, "vyk-connection-road",
                                     "[simulator]\nnocameras = 1\n\n"
                                     "[torfex.camera1]\nunit = 0x00012345\nfirmwaremajor = 3\nfirmwareminor = 0\n\n"
                                     "[torfex.camera2]\nunit = 0x00023456\nfirmwaremajor = 3\nfirmwareminor = 0\n",
                                     [](VykApp& app) { InstallProgramDialogs(app, false); });
}
