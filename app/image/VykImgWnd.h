#pragma once

#include "app/dialogs/CPicGalleryView.h"
#include "app/image/DisplayBuffer.h"
#include "app/image/ImgWndCommandRules.h"
#include "app/image/ImgWndTools.h"
#include "app/image/ImgWndView.h"
#include "app/image/PrintLayout.h"
#include "app/measure/OverlayWindow.h"
#include "app/shell/AutoExposureWindowIF.h"
#include "app/shell/BalanceWindowIF.h"
#include "app/shell/ImageWindowIF.h"
#include "app/shell/VykMsgHub.h"
#include "app/util/C42Roi.h"

#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CAlphaToolBar;
class CDunmirPrintDialog;
class CPropertyMeasure;
class OverlayObjectIF;
class QMenu;
class QScrollBar;
class VykCmdProcIF;
class VykImg;

// The pixel under the mouse as the status bar shows it.
struct PixelInfo {
    int x = 0;
    int y = 0;
    int blue = 0;
    int green = 0;
    int red = 0;
};
// The pixel at image point (x, y) less the border, from the DIB or the three colour planes;
// components shifted left by 8 with `sixteenBit`. False outside the image or without data.
bool PixelInfoAt(const VykImg& image, int x, int y, bool sixteenBit, PixelInfo& out);

// The window that shows the command processor's current image: zoomed, at true size or
// stretched, scrolled, with its five regions, the saturation marking and its toolbar. It hands
// every shown live buffer back to the command processor. GUI thread only.
class VykImgWnd : public VykMsgReceiver<QWidget>,
                  public ImgWndHost,
                  public C42RoiOwner,
                  public OverlayWindowIF,
                  public AutoExposureWindowIF,
                  public BalanceWindowIF,
                  public ImageWindowIF,
                  public CPicGalleryView::CParentNotificationIF {
public:
    // Without a command processor the window takes GetVykCmdProc().
    explicit VykImgWnd(QWidget* parent = nullptr, VykCmdProcIF* cmdProc = nullptr);
    ~VykImgWnd() override;

    // The window's creation (OnCreate): toolbar, button table, images and regions; false when
    // the toolbar cannot be made.
    bool Create();

    ImgWndView& View() { return view_; }
    CAlphaToolBar* ToolBar() const { return toolBar_; }
    QScrollBar* VerticalBar() const { return vBar_; }
    QScrollBar* HorizontalBar() const { return hBar_; }
    // The command ids of the toolbar, in order (0 for a separator).
    const std::vector<int>& Buttons() const { return buttons_; }

    void RecalcView(int width, int height, bool keepCentre) { view_.RecalcView(width, height, keepCentre); }
    void SetViewOrigin(int x, int y) override;
    void SetTruePixelSize() { view_.SetTruePixelSize(); }
    // The update pass: every command's enabled and checked state from the window's state.
    void UpdateToolBar() override;
    void ShowPixelInfo(ImgPoint imagePoint);
    // What the command rules read now.
    ImgWndSnapshot Snapshot();
    // Runs command `id` as its button or menu item does.
    void OnCommand(int id) override;
    // The drop-down menu of toolbar command 34064 (zoom), 35016 (calibration) or 35018 (camera
    // list); null for other ids.
    QMenu* DropDownMenu(int id) const;
    // Rebuilds the camera list from the camera controller.
    void UpdateCamList();

    // ImageWindowIF
    void SetImageSize(int width, int height) override;
    void RestoreZoom(bool restore) override { view_.RestoreZoom(restore); }
    void SetStretch(bool on) override { view_.DoStretch(on); }
    void RecalcView() override;
    void UpdateImage() override;
    void ApplyZoomRequest(int width, int height) override;
    int ComputeZoomCode() override { return view_.GetZoomCode(); }
    int ZoomCode() const override { return view_.zoomCode; }
    QPoint ViewOrigin() const override { return {view_.View().originX, view_.View().originY}; }
    QSize ViewSize() const override { return {view_.View().srcW, view_.View().srcH}; }
    QSize ImageSize() const override { return {view_.announcedWidth, view_.announcedHeight}; }
    bool IsStretched() const override { return view_.stretch == 1; }
    QSize DisplayedSize() const override;
    void SwapImageSize() override { std::swap(view_.announcedWidth, view_.announcedHeight); }
    void SetRoiFromRelative(std::array<double, 4>& rect) override { view_.SetRoiFromRelative(rect); }
    void ShowRegion(int kind, int flags, bool on) override;
    VykRoi& Region(int kind) override { return view_.Roi(kind); }
    void SetDetailMode(bool on) override { detailMode_ = on; }
    bool IsDetailMode() const override { return detailMode_; }
    void CenterRoi(int kind) override { view_.CenterRoi(kind); }
    void SwitchOffToolButtons() override;
    void EndShapeDrawing() override;
    bool ShowGallery(bool report) override;

    // The gallery below the window (the image frame's lower pane); null when there is none.
    CPicGalleryView* Gallery();
    // CPicGalleryView::CParentNotificationIF
    void OnSelectPic(int index) override;
    bool ConfirmDelete(const std::string& text) override;
    bool OnRenamePic(int index, const std::string& oldName) override;

    // The image the button of the current overlay tool shows (Annotation for tools 10 and 11,
    // Measure for 12); -1 for every other tool.
    int GetToolCommand() const;
    // The print dialog the window keeps for its life.
    CDunmirPrintDialog& PrintDialog();

    // The command processor's balance side.
    BalancePick& WhiteBalancePick() override { return whitePick; }
    BalancePick& BlackBalancePick() override { return blackPick; }
    WinPoint OrientImagePoint(int x, int y) override { return view_.OrientPoint(x, y); }
    // The colour-mode button (34087 RGB, 34086 B/W) by the colour preset; a monochrome camera's
    // preset 0 also disables the colour-mode and white-balance commands.
    void UpdateColorModeButton() override;
    void RefreshToolBarAndImage() override;

    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

    bool markSaturated = false;
    int markColour = 0;
    int guiMode = 0;
    ImgWndTools tools;
    bool saveAfterPaint = false;
    // The white-balance pick (its state 3: an automatic white balance runs) and the black one.
    BalancePick whitePick;
    BalancePick blackPick;
    // What the measure and annotation tool bars report as selected (tool numbers 21-27 and
    // 38-41; -1 none) until their tool menus answer for themselves.
    int measureTool = 21;
    int annotationTool = -1;
    // Frames painted and WM_IMG_FORCED messages handled (for the status and the tests).
    int paintedFrames = 0;
    int forcedFrames = 0;

    // ImgWndHost
    VykImg* ShownImage() override { return img_; }
    void WhileNoFrameIsConverted(const std::function<void()>& read) override;
    VykImg* SecondImage() override { return img2_; }
    bool IsFocusStackActive() override;
    bool IsLive() override;
    bool IsNaviActive() override;
    bool IsDetailShown() override;
    bool IsNaviBusy() override;
    unsigned GetColorMode() override;
    bool IsAlignedCropMode() override;
    void UpdateZoomStatus() override;
    void SetNavigation(bool on) override;
    void ViewChanged() override;
    void InvalidateImageArea() override;

    // C42RoiOwner
    bool HasWindow() const override { return true; }
    WinRect ClientRect() const override { return {0, 0, width(), height()}; }
    void PostRoiMoved(int result) override;
    void SetRoiCursor(RoiCursor cursor) override;
    void MoveCursorTo(WinPoint point) override;
    void UpdateOutline(const WinRect&) override { InvalidateImageArea(); }

    // OverlayWindowIF
    void RepaintOverlay() override { InvalidateImageArea(); }
    OverlayGeometry Geometry() override;
    unsigned ColorMode() override { return GetColorMode(); }
    int GetTool() override { return tools.tool; }
    void SetActiveOverlay(OverlayObjectIF* overlay, bool adoptTool) override;
    OverlayObjectIF* ActiveOverlay() override { return overlay_; }
    void SetModeBits(unsigned bits, bool on) override;
    void SetTool(int next) override;
    int SelectedTool(int toolBar) override;
    unsigned ModeBits() override;
    void SendCommand(int command) override;
    void SetOverlayCursor(OverlayCursor cursor) override;
    void StopLive() override;
    void StartLive() override;

    // AutoExposureWindowIF
    WinRect AutoExposureRect() override;
    WinRect ImageRegionRect() override;
    void RestoreImageRegionRect(const std::array<double, 4>& fractions) override;
    int ImageTool() override { return tools.tool; }
    void SelectImageTool(int next) override;
    void RepaintImage() override { InvalidateImageArea(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PaintImage(QPainter& dc);
    void PaintSecondView(QPainter& dc);
    // Draws `buffer` at a view (origin, stored size), with the regions, stamps and overlay.
    void BlitView(QPainter& dc, DisplayBuffer& buffer, int bufferW, int bufferH, int x, int y, int w, int h,
                  int caption, bool highlight);
    void DrawOverlays(QImage& target, bool highlight);
    void DrawBackground(QPainter& dc, bool aroundView);
    void ApplyScrollBars();
    void OnScrollBar(int bar, int action);
    void RestoreZoomFromPreferences();
    void LoadToolMenus();
    // The measurement buttons: their commands, and their enabled and checked states.
    void ConnectMeasureButtons();
    void OnMeasureMode(int command);
    void OnSelectShapes();
    void UpdateMeasureButtons();
    // The active overlay shows a scale bar.
    bool HasActiveOverlayFlags() const;
    // The Measure page once its window and overlay exist.
    CPropertyMeasure* CreatedMeasurePage();
    void OnRoiMoved(intptr_t wParam);
    QPointF ImagePointOf(QPoint windowPoint) const;

    // The commands.
    void ConnectCommands();
    void ConnectDropDowns();
    void PlaceDropDown(QMenu* menu, int id, bool centred);
    void OnStretch();
    void OnZoomStep(bool in);
    void OnFixedZoom(const ZoomRatio& zoom);
    void OnImgHand();
    void OnWhiteBalance();
    void OnBlackAdjust();
    void OnPick(int pickTool);
    void OnAutoWhiteBalance();
    void RunCalibrationDialog();
    void OnImgFocus();
    void OnAutoExposure();
    void OnAutoExposureRegion();
    // The Fluorescence page's current exposure edit shows the camera's exposure once auto
    // exposure has set it (nothing while the page has no window).
    void ShowFluorescenceExposure();
    void OnImgCrop();
    void OnColourMode(bool rgb);
    void OnFilePrint();
    void OnFileOpen();
    // One page of the printer's document from the shown image, its footer naming `file` (the
    // image path when empty); false when there is no image.
    bool PrintShownImage(QPainter& dc, const PrintPage& page, const PrintOptions& options, const std::string& file);
    void SetCheck(std::uint32_t bit, bool on);
    // The overlay lets go of the window: the tool before it comes back.
    void DeactivateOverlay();
    // Ends a pick whose point the command processor used, unless a drag runs.
    void EndUsedPicks();

    // The mouse tools.
    void PressTool(WinPoint window, WinPoint image, QMouseEvent* event);
    void MoveTool(WinPoint window, WinPoint image);
    void ReleaseTool(WinPoint window);
    void ZoomToRectangle(WinPoint release);
    void SetToolCursor(int cursorId);
    SplitViews Views() const;

    VykCmdProcIF* cmdProc_ = nullptr;
    VykImg* img_ = nullptr;
    VykImg* img2_ = nullptr;
    OverlayObjectIF* overlay_ = nullptr;
    ImgWndView view_;
    DisplayBuffer buffer_;
    DisplayBuffer buffer2_;
    bool buffer2Dirty_ = false;
    CAlphaToolBar* toolBar_ = nullptr;
    QScrollBar* vBar_ = nullptr;
    QScrollBar* hBar_ = nullptr;
    std::vector<int> buttons_;
    bool applyingBars_ = false;
    bool dragging_ = false;
    bool handOn_ = false;
    bool detailMode_ = false;
    WinPoint pressPoint_;
    WinPoint handAnchor_;
    CPicGalleryView* gallery_ = nullptr;
    std::unique_ptr<CDunmirPrintDialog> printDialog_;
};
