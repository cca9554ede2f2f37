#pragma once

#include "app/image/BitmapResource.h"
#include "app/image/VykImg.h"
#include "app/image/VykImgWnd.h"
#include "tests/app/shell/CmdProcFixture.h"

#include <QApplication>
#include <QTest>

#include <memory>

// A command processor of its own per test under a widget application (offscreen).
class ImgWndFixture : public CmdProcFixture {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "appimagewnd_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            app = std::make_unique<QApplication>(argc, argv);
    }

    // The application goes with the suite, so its font database is torn down before the
    // leak check at exit.
    static void TearDownTestSuite() { app.reset(); }

    // Fills image kind 2 (the shown ring buffer) with a DIB whose pixel (x, y) is blue x % 256,
    // green y % 256, red 7.
    static void FillShown(VykImg& image, int width, int height)
    {
        ASSERT_TRUE(image.Create(width, height, VykImg::kDib24));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = image.GetDibPixel(x, y);
                p[0] = static_cast<std::uint8_t>(x);
                p[1] = static_cast<std::uint8_t>(y);
                p[2] = 7;
            }
    }

    // A left-button drag in `window`'s coordinates.
    static void Drag(QWidget& window, QPoint from, QPoint to)
    {
        QTest::mousePress(&window, Qt::LeftButton, {}, from);
        QTest::mouseMove(&window, to);
        QTest::mouseRelease(&window, Qt::LeftButton, {}, to);
    }

    // An image window over this command processor with the program's bitmaps, 420 x 340.
    void MakeWindow(std::unique_ptr<VykImgWnd>& window)
    {
        InstallProgramBitmapLookup();
        window = std::make_unique<VykImgWnd>(nullptr, cmdProc.get());
        ASSERT_TRUE(window->Create());
        window->resize(420, 340);
    }

    static inline std::unique_ptr<QApplication> app;
};
