// Starts the program's main window in this process, as vykapp does, and walks the main road:
// live from the USB camera, captures, the FireWire camera and back. Each step checks what a
// person sees: the buttons, the status panes, the picture and the files written.
#include "app/shell/CSmallComboBox.h"
#include "app/shell/VykCtrlToolBar.h"
#include "app/shell/VykCtrlWnd.h"
#include "app/shell/VykFrame.h"
#include "app/shell/VykStatusBarView.h"
#include "app/image/VykImg.h"
#include "app/image/VykImgWnd.h"
#include "app/util/CAlphaToolBar.h"
#include "tests/app/road/RoadProgram.h"

#include <QAction>
#include <QImage>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

using vyk::test::road::g_program;
using vyk::test::road::waitUntil;

fs::path picturesFolder() { return g_program.home / "pictures"; }

// The first window of a type below `root` (the windows carry no meta-object of their own).
template <class T>
T* findWindow(QObject* root)
{
    for (QObject* child : root->findChildren<QObject*>())
        if (T* found = dynamic_cast<T*>(child))
            return found;
    return nullptr;
}

int fileCount()
{
    int count = 0;
    if (fs::is_directory(picturesFolder()))
        for (const auto& entry : fs::directory_iterator(picturesFolder()))
            count += entry.is_regular_file() && entry.path().extension() != ".xml";
    return count;
}

struct Picture {
    double red = 0, green = 0, blue = 0;  // means, 0..255
    double saturated = 0;                 // share of pixels at 255 in a channel
};

class MainRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = g_program.app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        control = findWindow<VykCtrlWnd>(frame);
        image = findWindow<VykImgWnd>(frame);
        bar = findWindow<VykStatusBarView>(frame);
        ASSERT_TRUE(control && image && bar);
        toolBar = findWindow<VykCtrlToolBar>(control);
        ASSERT_NE(toolBar, nullptr);
    }

    QToolButton* button(QAction* action) const { return qobject_cast<QToolButton*>(toolBar->widgetForAction(action)); }
    QToolButton* captureButton() const { return button(toolBar->CaptureAction()); }
    QToolButton* liveButton() const { return button(toolBar->LiveAction()); }
    bool showsFreeze() const { return toolBar->LiveAction()->data().toInt() == kCmdFreeze; }
    bool live() const { return showsFreeze() && liveButton()->isEnabled(); }
    int shownWidth() const { return image->ShownImage() ? image->ShownImage()->GetWidth() : 0; }
    std::string fpsText() const { return bar->LabelText(VykStatusBar::kFpsPane).toStdString(); }

    void click(QToolButton* target) const
    {
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton);
    }

    // The picture as the image window shows it, below its toolbar.
    Picture picture() const
    {
        const QImage shot = image->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int top = image->ToolBar() ? image->ToolBar()->height() : 0;
        Picture p;
        long n = 0, clipped = 0;
        for (int y = top + (shot.height() - top) / 4; y < shot.height() - (shot.height() - top) / 4; y += 2)
            for (int x = shot.width() / 8; x < shot.width() * 7 / 8; x += 2) {
                const QRgb c = shot.pixel(x, y);
                p.red += qRed(c);
                p.green += qGreen(c);
                p.blue += qBlue(c);
                clipped += qRed(c) == 255 || qGreen(c) == 255 || qBlue(c) == 255;
                ++n;
            }
        p.red /= n;
        p.green /= n;
        p.blue /= n;
        p.saturated = double(clipped) / n;
        return p;
    }

    // A live picture of the scene: neither black nor saturated, and coloured as the unbalanced
    // sensor sees it (blue the least sensitive).
    void expectScene(const char* camera) const
    {
        const Picture p = picture();
        EXPECT_GT(p.green, 25) << camera << ": not black";
        EXPECT_LT(p.green, 235) << camera << ": not white";
        EXPECT_LT(p.saturated, 0.05) << camera;
        EXPECT_GT(p.green, p.blue + 3) << camera << ": colour";
        EXPECT_GT(p.red, p.blue + 3) << camera << ": colour";
    }

    // Click Capture: a file appears, and the frozen picture leaves Live usable.
    void capture()
    {
        const int before = fileCount();
        ASSERT_TRUE(captureButton()->isEnabled());
        click(captureButton());
        ASSERT_TRUE(waitUntil([&] { return fileCount() == before + 1; })) << "a file appears";
        ASSERT_TRUE(waitUntil([&] { return !showsFreeze() && liveButton()->isEnabled(); })) << "Live is usable again";
    }

    void startLive()
    {
        click(liveButton());
        ASSERT_TRUE(waitUntil([&] { return live() && captureButton()->isEnabled(); })) << "live runs, Capture usable";
    }

    // Chooses a camera in the status bar's list by its name, as a person does.
    void chooseCamera(const QString& name)
    {
        CSmallComboBox* list = bar->Combo(VykStatusBar::kCameraList);
        ASSERT_NE(list, nullptr);
        const int index = list->findText(name, Qt::MatchStartsWith);
        ASSERT_GE(index, 0) << name.toStdString();
        list->setCurrentIndex(index);
        QTest::qWait(0);
    }

    VykFrame* frame = nullptr;
    VykCtrlWnd* control = nullptr;
    VykImgWnd* image = nullptr;
    VykStatusBarView* bar = nullptr;
    VykCtrlToolBar* toolBar = nullptr;
};

TEST_F(MainRoad, LiveCaptureAndBothCameras)
{
    // Live from the USB camera, the default one: the scene, and the frame rate in its pane.
    ASSERT_TRUE(waitUntil([&] { return live(); })) << "live starts by itself";
    ASSERT_TRUE(waitUntil([&] { return fpsText().find("Live") != std::string::npos; })) << fpsText();
    expectScene("USB camera");

    // Capture and live, as often as one likes: each capture writes a file and leaves the
    // buttons usable.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        capture();
        startLive();
    }
    EXPECT_EQ(fileCount(), 10);
    expectScene("USB camera after the captures");

    // The FireWire camera from the status bar's list: it runs live with the scene, a capture
    // writes its file (well before the capture time-out), and the list switches back to the USB
    // camera.
    const int usbWidth = shownWidth();
    chooseCamera("C16p");
    ASSERT_TRUE(waitUntil([&] { return live(); })) << "live from the FireWire camera";
    ASSERT_TRUE(waitUntil([&] { return shownWidth() != usbWidth; })) << "the FireWire camera's picture is shown";
    // As with the USB camera below: a person waits for the new camera's picture, which on a
    // loaded machine can come a while after the window has taken its size.
    waitUntil([&] { return picture().green > 25; });
    expectScene("FireWire camera");
    capture();
    EXPECT_EQ(fileCount(), 11);
    startLive();
    chooseCamera("Wc-USB");
    ASSERT_TRUE(waitUntil([&] { return live(); })) << "live from the USB camera again";
    // The picture of the camera just started replaces the last one, and the continuous auto
    // exposure brings it from the exposure it came back with to the scene's.
    waitUntil([&] {
        const Picture p = picture();
        return p.green > 25 && p.saturated < 0.05;
    });
    expectScene("USB camera again");
}

}  // namespace

int main(int argc, char** argv)
{
    return vyk::test::road::RunTests(argc, argv, "vyk-road");
}
