/*
 * Shows one start-up window with a bitmap, frame and product texts, and closes it by timer or by
 * call. Show loads the bitmap from module_ and hands cmdProc_ to the new window, so SetInstance
 * and SetCmdProc have to come before it. The window deletes itself on closing; window_ is a
 * QPointer and turns null with it. Painting reads the texts afresh from the command processor,
 * which must therefore outlive the window.
 */
#include "app/shell/SplashScreen.h"

#include "app/image/BitmapResource.h"
#include "app/shell/ResourceImage.h"
#include "app/shell/VykCmdProcIF.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

// COLORREF 0xFFFF00 and 0x505000 (0x00BBGGRR).
const QColor kLight(0, 255, 255);
const QColor kDark(0, 80, 80);

class SplashWindow : public QWidget {
public:
    SplashWindow(QImage bitmap, VykCmdProcIF* cmdProc)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
          bitmap_(std::move(bitmap)), cmdProc_(cmdProc)
    {
        // The window has no parent to delete it, so closing it does.
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName("SplashWindow");
        // Leaves 4 pixels on each side, matching the image position (4, 4) in paintEvent.
        setFixedSize(bitmap_.width() + 8, bitmap_.height() + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const int right = width() - 1;
        const int bottom = height() - 1;
        // The inner frame swaps the two colours of the outer one, which makes the edge look
        // engraved.
        drawFrame(painter, 0, 0, right, bottom, kLight, kDark);
        drawFrame(painter, 1, 1, right - 1, bottom - 1, kDark, kLight);
        painter.drawImage(4, 4, bitmap_);
        if (cmdProc_)
            drawTexts(painter);
    }

private:
    static void drawFrame(QPainter& painter, int left, int top, int right, int bottom, const QColor& topLeft,
                          const QColor& bottomRight)
    {
        painter.setPen(topLeft);
        painter.drawLine(left, top, right, top);
        painter.drawLine(left, top, left, bottom);
        // Drawn second, so the bottom-right colour takes the two corners both pairs share.
        painter.setPen(bottomRight);
        painter.drawLine(left, bottom, right, bottom);
        painter.drawLine(right, top, right, bottom);
    }

    void drawTexts(QPainter& painter)
    {
        QFont font("Arial");
        // A size in pixels, because the line positions below are fixed pixels as well.
        font.setPixelSize(12);
        font.setWeight(QFont::Normal);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const std::string product = cmdProc_->GetProductName();
        const std::string version = cmdProc_->GetProductVersion();
        const std::string mode = cmdProc_->IsTwainMode() ? " (twain) " : " ";
        const int ascent = painter.fontMetrics().ascent();
        auto line = [&](int y, const std::string& text) {
            // drawText expects the baseline; adding the ascent lets y mean the top of the line.
            painter.drawText(18, y + ascent, QString::fromStdString(text));
        };
        // With product "P" and version "1.2" this reads "Starting   P 1.2  . . .", or "Starting
        // P (twain) 1.2  . . ." in TWAIN mode.
        line(25, "Starting   " + product + mode + version + "  . . .");
        line(73, cmdProc_->GetTitleSuffix());
        line(89, cmdProc_->GetTitleText());
        line(105, "Version " + version);
        // A light line with a dark one directly below looks like a groove; both stop short of the
        // outer frame.
        for (const int y : {50, 152}) {
            painter.setPen(kLight);
            painter.drawLine(1, y, width() - 2, y);
            painter.setPen(kDark);
            painter.drawLine(1, y + 1, width() - 2, y + 1);
        }
    }

    QImage bitmap_;
    VykCmdProcIF* cmdProc_;
};

} // namespace

SplashScreen& SplashScreen::GetInstance()
{
    static SplashScreen splash;
    return splash;
}

bool SplashScreen::Show(int timeoutMs)
{
    // Stored even when 0 makes the call fail. For a splash already shown, the running timer keeps
    // its earlier time.
    timeoutMs_ = timeoutMs;
    if (timeoutMs == 0)
        return false;
    if (window_) {
        window_->raise();
        return true;
    }
    ResourceBitmap bitmap;
    if (!LoadResourceBitmap(kBitmapId, module_, bitmap))
        return false;
    QImage image = ResourceImage(bitmap);
    if (image.isNull())
        return false;
    auto* window = new SplashWindow(std::move(image), cmdProc_);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The area's own origin counts: in an area 1920 wide and 1040 high starting at y = 40, a
        // 408 by 308 window goes to (756, 406).
        window->move(area.x() + (area.width() - window->width()) / 2, area.y() + (area.height() - window->height()) / 2);
    }
    window_ = window;
    window->show();
    window->raise();
    // The window is the timer's context object, so the call is dropped if the window is destroyed
    // earlier.
    QTimer::singleShot(timeoutMs, window, [window] { window->close(); });
    return true;
}

void SplashScreen::Close()
{
    if (window_)
        window_->close();
    // close() only schedules the deletion; clearing the pointer now lets a following Show make a
    // new window.
    window_ = nullptr;
}

void SplashScreen::SetText(const SplashText& text)
{
    text_ = text;
    if (window_)
        window_->update();
}

void SplashScreen::Wait(int ms)
{
    QDeadlineTimer deadline(ms);
    // window_ is tested on each pass because a handled event may close the splash. Other handlers
    // of the GUI thread can run here too.
    while (window_ && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QWidget* SplashScreen::GetWindow()
{
    return window_.data();
}
