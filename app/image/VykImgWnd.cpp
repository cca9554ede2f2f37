#include "app/image/VykImgWnd.h"

#include "app/camera/VykCamCtrl.h"
#include "app/dialogs/CDunmirPrintDialog.h"
#include "app/image/ImgWndButtons.h"
#include "app/image/VykImg.h"
#include "app/measure/CPropertyMeasure.h"
#include "app/measure/FormManager.h"
#include "app/measure/MenuEx.h"
#include "app/measure/OverlayObjectIF.h"
#include "app/resources/ProgramStrings.h"
#include "app/shell/AppMessages.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/ImgWndRoiAccess.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykPreferences.h"
#include "app/shell/VykStatusBar.h"
#include "app/util/CAlphaToolBar.h"
#include "app/util/C42ImgWnd.h"
#include "app/util/C42Log.h"
#include "app/util/RoiPainter.h"
#include "app/util/StringLookup.h"
#include "platform/debug/DebugOutput.h"

#include <QAction>
#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

// A button's status line and tool tip: the first two lines of its command's string.
void SetButtonTexts(QAction& action, int id)
{
    const std::string text = LoadAppString(id);
    const size_t newline = text.find('\n');
    action.setStatusTip(QString::fromStdString(text.substr(0, newline)));
    action.setToolTip(newline == std::string::npos
                          ? QString()
                          : QString::fromStdString(text.substr(newline + 1, text.find('\n', newline + 1) - newline - 1)));
}

} // namespace

bool PixelInfoAt(const VykImg& image, int x, int y, bool sixteenBit, PixelInfo& out)
{
    const int b = image.borderWidth;
    if (x < b || x >= image.GetWidth() - b || y < b || y >= image.GetHeight() - b)
        return false;
    int blue = 0, green = 0, red = 0;
    if (const std::uint8_t* p = image.DibFitsImage() ? image.GetDibPixel(x, y) : nullptr) {
        blue = p[0];
        green = p[1];
        red = p[2];
    } else if (image.GetRedPlane() && image.GetGreenPlane() && image.GetBluePlane()) {
        const size_t at = static_cast<size_t>(y) * image.GetWidth() + x;
        if (image.GetBytesPerSample() == 2) {
            red = image.GetRow16Plane0(y)[x];
            green = image.GetRow16Plane1(y)[x];
            blue = image.GetRow16Plane2(y)[x];
        } else {
            red = image.GetRedPlane()[at];
            green = image.GetGreenPlane()[at];
            blue = image.GetBluePlane()[at];
        }
    } else {
        return false;
    }
    const int shift = sixteenBit ? 8 : 0;
    out = {x - b, y - b, blue << shift, green << shift, red << shift};
    return true;
}

VykImgWnd::VykImgWnd(QWidget* parent, VykCmdProcIF* cmdProc)
    : VykMsgReceiver<QWidget>(parent), cmdProc_(cmdProc), view_(*this)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    for (int kind = 1; kind <= 5; ++kind)
        view_.Roi(kind).owner = this;
}

VykImgWnd::~VykImgWnd()
{
    if (GetOverlayWindow() == this)
        SetOverlayWindow(nullptr);
}

bool VykImgWnd::Create()
{
    if (!cmdProc_)
        cmdProc_ = GetVykCmdProc();
    toolBar_ = new CAlphaToolBar(this);
    if (!toolBar_->LoadToolBar(130)) {
        vyk::platform::debugOutput("VykImgWnd::OnCreate(): ## Failed to create image window toolbar ##\n");
        delete toolBar_;
        toolBar_ = nullptr;
        return false;
    }
    const std::vector<ToolButtonEntry> table =
        ImgWndButtonTable(cmdProc_->IsTwainMode(), (cmdProc_->GetOptionalTabs(false) & 0x02) != 0);
    toolBar_->SetButtons(table, ImgWndDropDownIds());
    buttons_.clear();
    for (const ToolButtonEntry& button : table) {
        buttons_.push_back(button.id);
        if (QAction* action = toolBar_->Action(button.id)) {
            SetButtonTexts(*action, button.id);
            action->setCheckable(ImgWndBits::ForCommand(button.id) != 0);
        }
    }
    LoadToolMenus();
    ConnectMeasureButtons();
    ConnectCommands();
    ConnectDropDowns();
    vBar_ = new QScrollBar(Qt::Vertical, this);
    hBar_ = new QScrollBar(Qt::Horizontal, this);
    vBar_->hide();
    hBar_->hide();
    connect(vBar_, &QScrollBar::actionTriggered, this, [this](int action) { OnScrollBar(1, action); });
    connect(hBar_, &QScrollBar::actionTriggered, this, [this](int action) { OnScrollBar(0, action); });
    view_.scrollCx = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    view_.scrollCy = view_.scrollCx;

    img_ = cmdProc_->GetImg(2);
    img2_ = cmdProc_->GetImg(6);
    buffer2Dirty_ = true;
    view_.enabled |= ImgWndBits::kGallery;
    tools.Select(ImgWndTools::kZoomRect);
    UpdateToolBar();
    SetOverlayWindow(this);
    return true;
}

void VykImgWnd::WhileNoFrameIsConverted(const std::function<void()>& read)
{
    if (cmdProc_)
        cmdProc_->WhileNoFrameIsConverted(read);
    else
        read();
}

void VykImgWnd::UpdateColorModeButton()
{
    constexpr int kToRgb = 34086;
    constexpr int kToBw = 34087;
    const auto button = std::find_if(buttons_.begin(), buttons_.end(), [](int id) { return id == kToRgb || id == kToBw; });
    if (!toolBar_ || button == buttons_.end()) {
        C42Log::GetInstance().Write("UpdateColorModeButton():      ## button ID not found ##", LOG_WARNING,
                                    C42Log::kAllDetailBits);
        return;
    }
    const int preset = cmdProc_->GetColorPreset();
    const int id = preset == 1 ? kToBw : kToRgb;
    toolBar_->ChangeButton(*button, id, preset == 1 ? 13 : 12);
    if (QAction* action = toolBar_->Action(id))
        SetButtonTexts(*action, id);
    *button = id;
    UpdateToolBar();
}

void VykImgWnd::RefreshToolBarAndImage()
{
    UpdateToolBar();
    repaint();
}

// The painted image: the stretched view, or the display buffer of the zoomed one.
QSize VykImgWnd::DisplayedSize() const
{
    const auto& g = view_.View();
    return view_.stretch ? QSize(g.v1w, g.v1h) : QSize(g.dispW, g.dispH);
}

void VykImgWnd::SetViewOrigin(int x, int y)
{
    view_.SetViewOrigin(x, y);
    repaint();
}

void VykImgWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int top = toolBar_ ? toolBar_->sizeHint().height() : 0;
    if (toolBar_)
        toolBar_->setGeometry(0, 0, width(), top);
    view_.area = {0, top, width(), height()};
    view_.RecalcView(view_.announcedWidth, view_.announcedHeight, false);
}

void VykImgWnd::ApplyScrollBars()
{
    if (!vBar_ || !hBar_)
        return;
    applyingBars_ = true;
    const int cx = view_.scrollCx;
    const int cy = view_.scrollCy;
    auto apply = [](QScrollBar* bar, const ScrollBarState& state) {
        bar->setVisible(state.shown);
        if (!state.shown)
            return;
        // The bar's range is that of its first thumb position; the page covers the rest.
        bar->setRange(state.min, std::max(state.min, state.max - state.page));
        bar->setPageStep(state.page);
        bar->setValue(state.pos);
    };
    apply(vBar_, view_.scroll.vertical);
    apply(hBar_, view_.scroll.horizontal);
    const WinRect& a = view_.area;
    vBar_->setGeometry(a.right - cx, a.top, cx, a.Height() - (hBar_->isVisible() ? cy : 0));
    hBar_->setGeometry(a.left, a.bottom - cy, a.Width() - (vBar_->isVisible() ? cx : 0), cy);
    applyingBars_ = false;
}

void VykImgWnd::OnScrollBar(int bar, int action)
{
    if (applyingBars_)
        return;
    int code = ImgScroll::kEndScroll;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = ImgScroll::kLineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: code = ImgScroll::kLineDown; break;
    case QAbstractSlider::SliderPageStepSub: code = ImgScroll::kPageUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = ImgScroll::kPageDown; break;
    case QAbstractSlider::SliderToMinimum: code = ImgScroll::kTop; break;
    case QAbstractSlider::SliderToMaximum: code = ImgScroll::kBottom; break;
    case QAbstractSlider::SliderMove: code = ImgScroll::kThumbTrack; break;
    default: break;
    }
    QScrollBar* scrollBar = bar == 0 ? hBar_ : vBar_;
    view_.scroll.OnScroll(bar, code, scrollBar->sliderPosition());
}

// --- ImgWndHost -----------------------------------------------------------------------------

bool VykImgWnd::IsFocusStackActive() { return cmdProc_ && cmdProc_->IsFocusStackActive(); }
bool VykImgWnd::IsLive() { return cmdProc_ && cmdProc_->IsLive(); }
bool VykImgWnd::IsNaviActive() { return cmdProc_ && cmdProc_->IsNaviActive(); }
bool VykImgWnd::IsDetailShown() { return cmdProc_ && cmdProc_->IsDetailShown(); }
bool VykImgWnd::IsNaviBusy() { return cmdProc_ && (cmdProc_->IsAutoExposureRunning() || cmdProc_->IsCapturing()); }
unsigned VykImgWnd::GetColorMode() { return cmdProc_ ? cmdProc_->GetColorMode() : 0; }

bool VykImgWnd::IsAlignedCropMode()
{
    VykCamCtrl* camCtrl = cmdProc_ ? cmdProc_->GetCamCtrl() : nullptr;
    return camCtrl && camCtrl->IsC9Cam() && (cmdProc_->GetResMode() == 47 || cmdProc_->GetResMode() == 48);
}

void VykImgWnd::UpdateZoomStatus()
{
    if (cmdProc_)
        cmdProc_->UpdateZoomStatus(view_.zoom.Nom, view_.zoom.Denom, view_.stretch ? view_.zoom.factor : 1.0);
}

void VykImgWnd::SetNavigation(bool on)
{
    if (!cmdProc_)
        return;
    if (on) {
        cmdProc_->SetNaviImage(img_);
        cmdProc_->GetViewRect(1);
    }
    cmdProc_->SetNavigationMode(on);
}

void VykImgWnd::ShowRegion(int kind, int flags, bool on)
{
    view_.Roi(kind).SetFromImage(on, flags, 2);
    // While the command processor shows the focus or the crop window, the mouse drags it.
    const int tool = kind == 1 ? ImgWndTools::kFocusWindow : kind == 2 ? ImgWndTools::kCropWindow : 0;
    if (tool != 0 && on && tools.tool != tool)
        tools.Select(tool);
    else if (tool != 0 && !on && tools.tool == tool)
        tools.Restore();
    InvalidateImageArea();
}

void VykImgWnd::ViewChanged()
{
    ApplyScrollBars();
    if (overlay_)
        overlay_->OnViewChanged();
}

void VykImgWnd::InvalidateImageArea()
{
    const WinRect& a = view_.area;
    update(QRect(a.left, a.top, a.Width(), a.Height()));
}

// --- C42RoiOwner ----------------------------------------------------------------------------

void VykImgWnd::PostRoiMoved(int result)
{
    VykMsgHub::Post(VykMsgTarget(this), WM_ROI_MOVED, result, 0);
}

void VykImgWnd::SetRoiCursor(RoiCursor cursor)
{
    setCursor(CursorShapeFor(cursor));
}

// The drop-down menus of the measure (35005) and annotation (35004) buttons: a chosen tool
// becomes the button's tool, and the command goes to the Measure page.
void VykImgWnd::LoadToolMenus()
{
    const struct {
        int button;
        int menuId;
        const MenuEx::ItemImages& images;
        int* selected;
    } menus[] = {{kMeasureCommand, FormsMenu::kMenuId, FormsMenu::Images(), &measureTool},
                 {kAnnotationCommand, MarkupMenu::kMenuId, MarkupMenu::Images(), &annotationTool}};
    for (const auto& m : menus) {
        QAction* button = toolBar_->Action(m.button);
        QMenu* menu = button ? button->menu() : nullptr;
        if (!menu || !MenuEx::Load(*menu, m.menuId, m.images, *toolBar_))
            continue;
        connect(menu, &QMenu::triggered, this, [this, images = &m.images, selected = m.selected](QAction* chosen) {
            const int command = chosen->data().toInt();
            const int image = MenuEx::ImageOf(*images, command);
            if (image >= 0 && command != 226)
                *selected = image;
            if (CPropertyMeasure* page = cmdProc_ ? cmdProc_->GetMeasurePage() : nullptr)
                page->OnCommand(command);
        });
    }
}

void VykImgWnd::MoveCursorTo(WinPoint point)
{
    QCursor::setPos(mapToGlobal(QPoint(point.x, point.y)));
}

// --- overlay and pixel information --------------------------------------------------------

void VykImgWnd::SetActiveOverlay(OverlayObjectIF* overlay, bool adoptTool)
{
    if (overlay == overlay_)
        return;
    if (overlay_)
        overlay_->Activate(false);
    overlay_ = overlay;
    if (overlay_) {
        // The Measure page's overlay tells which of its kinds are shown.
        if (const auto* manager = adoptTool ? dynamic_cast<const FormManager*>(overlay_) : nullptr) {
            const int flags = manager->Flags();
            const int both = FormManager::kAnnotationsExist | FormManager::kAnnotationsShown;
            const int shapes = FormManager::kShapesExist | FormManager::kShapesShown;
            int next = tools.tool;
            if ((flags & both) == both)
                next = SelectedTool(kAnnotationCommand) == 40 ? kPointerTool : kTextTool;
            else if ((flags & shapes) == shapes)
                next = kShapeTool;
            if (next != tools.tool)
                SetTool(next);
        }
        overlay_->Activate(true);
    } else if (tools.tool != kNoTool) {
        SetTool(kNoTool);
    }
    InvalidateImageArea();
}

void VykImgWnd::ShowPixelInfo(ImgPoint imagePoint)
{
    VykStatusBar* bar = cmdProc_ ? cmdProc_->GetStatusBar() : nullptr;
    if (!bar)
        return;
    PixelInfo info;
    if (img_ && PixelInfoAt(*img_, static_cast<int>(imagePoint.x), static_cast<int>(imagePoint.y),
                            cmdProc_->GetSaveFormat() == 2, info)) {
        bar->SetPosText(info.x, info.y);
        bar->SetRgbText(info.blue, info.green, info.red);
        return;
    }
    // Negative values show the placeholders (strings 201 and 202).
    bar->SetPosText(-1, -1);
    bar->SetRgbText(-1, -1, -1);
}

WinRect VykImgWnd::AutoExposureRect()
{
    WinRect rect;
    GetRoiRect(rect, 3, view_);
    return rect;
}

WinRect VykImgWnd::ImageRegionRect()
{
    WinRect rect;
    GetRoiRect(rect, 4, view_);
    return rect;
}

void VykImgWnd::RestoreImageRegionRect(const std::array<double, 4>& fractions)
{
    SetAeRoiFromFractions(fractions[1], fractions[3], fractions[0], fractions[2], view_);
}

void VykImgWnd::SelectImageTool(int next)
{
    SetTool(next);
    UpdateToolBar();
}
