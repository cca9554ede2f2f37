#include "app/shell/VykCtrlWnd.h"

#include "app/image/VykImgWnd.h"
#include "app/image/VykNaviWnd.h"
#include "app/image/VykPgsFocusCtrl.h"
#include "app/pages/DialogFont.h"
#include "app/resources/RcTable.h"
#include "app/shell/AppMessages.h"
#include "app/shell/ResourceImage.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykCtrlToolBar.h"
#include "app/shell/VykDtlWnd.h"
#include "app/shell/VykFrame.h"
#include "app/util/StringLookup.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QToolButton>

namespace {

// Template 101, in dialog units: the picture (and navigation) control, the focus indicator and
// the refresh button.
constexpr QRect kPicture(3, 32, 170, 135);
constexpr QRect kIndicator(177, 33, 15, 112);
constexpr QRect kRefresh(175, 150, 15, 16);
constexpr int kTemplatePointSize = 7;

QRect ToPixels(const DialogUnits& units, const QRect& r)
{
    return QRect(units.X(r.x()), units.Y(r.y()), units.X(r.width()), units.Y(r.height()));
}

} // namespace

VykCtrlWnd::VykCtrlWnd(QWidget* parent) : VykMsgReceiver<QWidget>(parent)
{
    QFont font = QApplication::font();
    font.setPointSize(kTemplatePointSize);
    setFont(font);
    units_ = DialogUnitsOf(font);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(200, 0, 0));
    setPalette(colours);

    toolBar_ = new VykCtrlToolBar(this);
    toolBar_->setFont(font);
    detail_ = new VykDtlWnd(this);
    navi_ = new VykNaviWnd(this);
    indicator_ = new VykPgsFocusCtrl(this);
    refresh_ = new QToolButton(this);
    // The picture area lies below the toolbar also where the font's units are small.
    QRect picture = ToPixels(units_, kPicture);
    picture.moveTop(std::max(picture.top(), VykCtrlToolBar::kButtonHeight + 2));
    detail_->setGeometry(picture);
    navi_->setGeometry(picture);
    indicator_->setGeometry(ToPixels(units_, kIndicator));
    refresh_->setGeometry(ToPixels(units_, kRefresh));
    // The four states of the bitmaps named "REFRESH".
    QIcon refreshIcon;
    refreshIcon.addPixmap(ResourcePixmap(RcNamedId("REFRESHU")), QIcon::Normal, QIcon::Off);
    refreshIcon.addPixmap(ResourcePixmap(RcNamedId("REFRESHD")), QIcon::Active, QIcon::On);
    refreshIcon.addPixmap(ResourcePixmap(RcNamedId("REFRESHF")), QIcon::Selected, QIcon::Off);
    refreshIcon.addPixmap(ResourcePixmap(RcNamedId("REFRESHX")), QIcon::Disabled, QIcon::Off);
    refresh_->setIcon(refreshIcon);
    refresh_->setIconSize(refresh_->size());
    refresh_->setAutoRaise(true);
    connect(refresh_, &QToolButton::clicked, this, [this] { OnRefresh(); });
    navi_->setMouseTracking(true);
    setMouseTracking(true);
    detail_->hide();
    indicator_->hide();
    refresh_->hide();
    setMinimumHeight(kHeight);
}

bool VykCtrlWnd::Create()
{
    // Button texts are always shown: the look of the newer systems.
    showButtonTexts_ = true;
    if (!toolBar_->Create(showButtonTexts_))
        return false;
    toolBar_->setGeometry(0, 0, 100, VykCtrlToolBar::kButtonHeight);
    toolBar_->onUpdate = [this] { UpdateButtons(); };
    connect(toolBar_->CaptureAction(), &QAction::triggered, this, [this] { OnCapture(); });
    connect(toolBar_->LiveAction(), &QAction::triggered, this, [this] {
        if (toolBar_->LiveAction()->data().toInt() == kCmdFreeze)
            OnFreeze();
        else
            OnLive();
    });
    SetLiveButton(liveButton_, false, showButtonTexts_);
    ApplyLiveButton();
    return true;
}

void VykCtrlWnd::LayOut()
{
    toolBar_->setFixedWidth(width() + 3);
    // From the template's places, so that laying out again does not move them further.
    const int shift = PictureShift(width(), navi_->width());
    navi_->move(units_.X(kPicture.x()) + shift, navi_->y());
    detail_->move(units_.X(kPicture.x()) + shift, detail_->y());
    indicator_->move(units_.X(kIndicator.x()) + shift, indicator_->y());
    refresh_->move(units_.X(kRefresh.x()) + shift, refresh_->y());
    toolBar_->UpdatePass();
}

void VykCtrlWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The view gets its width from the splitter after Bind; the layout follows it.
    if (cmdProc_)
        LayOut();
}

void VykCtrlWnd::Bind(VykCmdProcIF* cmdProc)
{
    LayOut();
    cmdProc_ = cmdProc;
    navi_->SetCmdProc(cmdProc);
    indicator_->SetRange(0, 100);
    indicator_->AddValue(0);
    if (cmdProc_) {
        imageWindow_ = cmdProc_->GetWnd(1, false);
        currentImage_ = cmdProc_->GetImg(2);
        focus_.source = cmdProc_->GetImg(3);
        detail_->imageWindow = dynamic_cast<VykImgWnd*>(imageWindow_);
    }
    SetMode(kNaviPlaceholder);
}

void VykCtrlWnd::SetMode(int mode)
{
    switch (mode) {
    case kNaviPlaceholder:
    case kNaviImage:
        detail_->hide();
        indicator_->hide();
        indicator_->Reset();
        refresh_->hide();
        navi_->show();
        if (mode == kNaviPlaceholder) {
            navi_->picture.scaled = true;
            navi_->picture.keepAspect = false;
            // The lookup reaches the shared resource library after the current module.
            navi_->C42ImgWnd::SetImage(nullptr);
            navi_->picture.useAlt = true;
        } else {
            navi_->picture.scaled = true;
            navi_->picture.keepAspect = true;
            navi_->picture.useAlt = false;
        }
        break;
    case kDetail:
        navi_->hide();
        detail_->show();
        indicator_->show();
        refresh_->show();
        detail_->enabled = true;
        break;
    default:
        return;
    }
    mode_ = mode;
    if (mode != kDetail)
        repaint();
}

void VykCtrlWnd::SetDetailSource(int kind, VykImg* image)
{
    detail_->kind = kind;
    detail_->image = image;
    detail_->enabled = kind != VykDtlWnd::kNone;
    detail_->update();
}

QSize VykCtrlWnd::DetailClientSize() const
{
    return detail_->size();
}

void VykCtrlWnd::UpdateLiveButton()
{
    if (!cmdProc_)
        return;
    SetLiveButton(liveButton_, cmdProc_->IsLive(), showButtonTexts_);
    ApplyLiveButton();
    toolBar_->UpdatePass();
    update();
}

void VykCtrlWnd::UpdateButtons()
{
    toolBar_->SetSeparatorWidth(SeparatorWidth(toolBar_->width(), VykCtrlToolBar::kButtonWidth));
    if (!cmdProc_)
        return;
    toolBar_->CaptureAction()->setEnabled(frame_ && frame_->Core().IsCaptureEnabled());
    LiveButtonInputs in;
    in.live = cmdProc_->IsLive();
    in.camReady = cmdProc_->IsCamReady();
    in.capturing = cmdProc_->IsCapturing();
    in.recordMode = cmdProc_->GetRecordMode();
    UpdateLiveButtonState(liveButton_, in);
    ApplyLiveButton();
}

void VykCtrlWnd::ApplyLiveButton()
{
    QAction* action = toolBar_->LiveAction();
    if (!action || (applied_ && *applied_ == liveButton_))
        return;
    applied_ = liveButton_;
    action->setData(liveButton_.command);
    action->setIcon(toolBar_->Image(liveButton_.image));
    if (liveButton_.textId)
        action->setText(QString::fromStdString(LoadAppString(liveButton_.textId)));
    const QString tip = QString::fromStdString(LoadAppString(liveButton_.command));
    action->setToolTip(tip.section('\n', 1, 1));
    action->setStatusTip(tip.section('\n', 0, 0));
    action->setEnabled(liveButton_.enabled);
}

void VykCtrlWnd::AfterCommand()
{
    toolBar_->UpdatePass();
    update();
}

void VykCtrlWnd::OnCapture()
{
    if (frame_)
        frame_->Core().OnCapture();
    AfterCommand();
}

void VykCtrlWnd::OnLive()
{
    if (frame_)
        frame_->OnStartLive();
    AfterCommand();
}

void VykCtrlWnd::OnFreeze()
{
    if (frame_)
        frame_->OnStopLive();
    AfterCommand();
}

void VykCtrlWnd::OnRefresh()
{
    if (cmdProc_)
        cmdProc_->RefreshFocusImg();
}

void VykCtrlWnd::OnFocusImage()
{
    if (!cmdProc_)
        return;
    detail_->update();
    if (const std::optional<int> value = focus_.Evaluate())
        indicator_->AddValue(*value);
    AfterCommand();
    cmdProc_->RecycleBuffers();
}

intptr_t VykCtrlWnd::OnAppMessage(unsigned msg, intptr_t, intptr_t)
{
    if (msg == WM_UPDATE_PREVIEW)
        OnFocusImage();
    return 0;
}

bool VykCtrlWnd::InsideNavi(const QPoint& point) const
{
    return navi_->isVisible() && navi_->geometry().contains(point);
}

void VykCtrlWnd::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton && InsideNavi(point)) {
        const QPoint inside = point - navi_->pos();
        navi_->OnLButtonDown(inside.x(), inside.y());
    }
    QWidget::mousePressEvent(event);
}

void VykCtrlWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && InsideNavi(event->position().toPoint()))
        navi_->OnLButtonUp();
    QWidget::mouseReleaseEvent(event);
}

void VykCtrlWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (InsideNavi(point) && navi_->HoldsImage()) {
        const QPoint inside = point - navi_->pos();
        navi_->picture.roi.TrackMouse({inside.x(), inside.y()});
    }
    QWidget::mouseMoveEvent(event);
}
