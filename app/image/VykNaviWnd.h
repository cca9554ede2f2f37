#pragma once

#include "app/image/VykImg.h"
#include "app/shell/NaviWindowIF.h"
#include "app/util/C42ImgWnd.h"

class VykCmdProcIF;

// The overview (navigation) window of the control panel: a reduced copy of the camera image
// with a frame for the part the image window shows (navigation mode, 2) or for the crop window
// (crop mode, 1). Dragging the frame moves the view or sets the crop.
class VykNaviWnd : public C42ImgWnd, public NaviWindowIF {
public:
    explicit VykNaviWnd(QWidget* parent = nullptr) : C42ImgWnd(parent) {}

    void SetCmdProc(VykCmdProcIF* cmdProc) { cmdProc_ = cmdProc; }
    void SetMode(int mode) override;
    int Mode() const override { return mode_; }
    bool SetImage(VykImg& image) override;
    bool HoldsImage() const { return holdsImage_; }
    void ClearImageFlag() override { holdsImage_ = false; }
    void UpdateRoi(double left, double right, double top, double bottom) override;
    void UpdateRoiInt(const WinRect& rect) override;
    void Redraw() override { update(); }
    void OnLButtonDown(int x, int y);
    void OnLButtonUp();

    bool UpdateBitmap() override;

private:
    bool HasCopy() const { return copy_.GetDibBits() != nullptr; }

    bool holdsImage_ = false;
    int mode_ = 0;
    bool restartLive_ = false;
    VykImg copy_;
    VykCmdProcIF* cmdProc_ = nullptr;
};
