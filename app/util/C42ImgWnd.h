#pragma once

#include "app/shell/VykMsgHub.h"
#include "app/util/C42ImgPicture.h"

#include <QWidget>

// A control that shows a 32-bit pixel buffer scaled into its client area, optionally keeping
// the aspect ratio, with one region over the picture. Derived windows fill the main buffer in
// UpdateBitmap before painting.
class C42ImgWnd : public VykMsgReceiver<QWidget>, public C42RoiOwner {
public:
    explicit C42ImgWnd(QWidget* parent = nullptr);

    virtual bool UpdateBitmap() = 0;

    int GetScale(double& sy, double& sx);
    void GetImageRect(WinRect& rect);
    void RoiToWindow();
    void RoiToImg();
    void ShowRoi(bool show, int flags);
    bool AllocBuffer(bool alternate, int width, int height) { return picture.AllocBuffer(alternate, width, height); }
    bool UpdateFromImage(class VykImg& image);
    // Bitmap 311 of `module` (null: the current resource module).
    bool SetImage(const void* module);

    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

    // C42RoiOwner
    bool HasWindow() const override { return true; }
    WinRect ClientRect() const override { return {0, 0, width(), height()}; }
    void PostRoiMoved(int result) override;
    void SetRoiCursor(RoiCursor cursor) override;
    void MoveCursorTo(WinPoint point) override;
    void UpdateOutline(const WinRect& rect) override;

    C42ImgPicture picture;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The picture as painted last, so a paint without a new buffer keeps the background.
    QImage surface_;
};

// The Qt cursor of a region cursor code.
Qt::CursorShape CursorShapeFor(RoiCursor cursor);
