#include "app/shell/VykFrame.h"

#include "app/dialogs/CDlgCapture.h"
#include "app/dialogs/CDlgCaptureDone.h"
#include "app/dialogs/CDlgInternalSettings.h"
#include "app/dialogs/CDlgReuseOldData.h"
#include "app/dialogs/CDlgTimeLapse.h"
#include "app/image/VykImgFrame.h"
#include "app/image/VykImgWnd.h"
#include "app/image/VykNaviWnd.h"
#include "app/pages/CPropertyFunc.h"
#include "app/shell/FileFilter.h"
#include "app/shell/FrameText.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykCtrlFrame.h"
#include "app/shell/VykCtrlWnd.h"
#include "app/shell/VykDtlWnd.h"
#include "app/shell/VykHelp.h"
#include "app/shell/VykPreferences.h"
#include "app/shell/VykStatusBarView.h"
#include "app/shell/VykTabWnd.h"
#include "app/util/C42Log.h"
#include "app/util/CFixedSplitterWnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <algorithm>

namespace {

constexpr int kMinSheetWidth = 100;
// The frame's resource id, which its icon shares.
constexpr int kFrameResource = 228;
constexpr int kUpdatePassMs = 100;

} // namespace

VykFrame::VykFrame() : core_(*this), captureDialog_(std::make_unique<CDlgCapture>())
{
    setObjectName("VykFrame");
}

VykFrame::~VykFrame()
{
    qApp->removeEventFilter(this);
    delete timeLapseDialog_.data();
}

void VykFrame::SetCmdProc(VykCmdProcIF* cmdProc)
{
    cmdProc_ = cmdProc;
    core_.SetCmdProc(cmdProc);
    if (statusBar_)
        statusBar_->SetCmdProc(cmdProc);
}

bool VykFrame::LoadFrame(int resourceId)
{
    if (resourceId != kFrameResource)
        return false;
    // The border and caption are the window system's; before the window is shown (and
    // offscreen) they are not known and count 0.
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const int border = std::max(0, inner.left() - outer.left());
    const int caption = std::max(0, inner.top() - outer.top() - border);
    const int width = 3 * border + 922;
    const int height = caption + 551;
    resize(width, height);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2);
    }

    splitter_ = new CFixedSplitterWnd(Qt::Horizontal, this);
    tabPane_ = new VykTabWnd(cmdProc_);
    tabPane_->Create();
    controlFrame_ = new VykCtrlFrame(tabPane_, splitter_);
    imageFrame_ = new VykImgFrame(splitter_, cmdProc_);
    const bool imageFrameMade = imageFrame_->CreateClient();
    splitter_->addWidget(controlFrame_);
    splitter_->addWidget(imageFrame_);
    // The control column keeps its width when the frame is resized.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->resize(width, height);
    SetControlColumn(kControlColumnWidth, kMinSheetWidth);
    imageWindow_ = imageFrameMade ? imageFrame_->ImageWindow() : nullptr;
    controlView_ = controlFrame_->ControlView();
    CPropertyFunc* sheet = tabPane_->Sheet();
    if (!imageWindow_ || !controlView_ || !sheet) {
        C42Log::GetInstance().Write("## creating frame splitter window(s) failed ##", LOG_ERROR, C42Log::kAllDetailBits);
        return false;
    }
    controlView_->SetFrame(this);
    core_.SetSheet(sheet);
    sheet->showPage = [this](int page) { return core_.ShowPage(page); };
    setCentralWidget(splitter_);
    // The sheet's own width takes over once the column was laid out at its creation width.
    QTimer::singleShot(0, this, [this, sheet] { SetControlColumn(std::max(sheet->width, kMinSheetWidth), kMinSheetWidth); });

    statusBar_ = new VykStatusBarView(cmdProc_, this);
    setStatusBar(statusBar_);
    if (const QFont* font = sheet->PageFont())
        statusBar_->setFont(*font);
    CreateAccelerators();
    qApp->installEventFilter(this);
    updatePass_ = new QTimer(this);
    connect(updatePass_, &QTimer::timeout, this, [this] { UpdatePass(); });
    updatePass_->start(kUpdatePassMs);
    return true;
}

void VykFrame::UpdatePass()
{
    if (!isVisible() || isMinimized())
        return;
    if (controlView_)
        controlView_->UpdateButtons();
    core_.UpdateStatusPanes();
}

int VykFrame::ControlColumnWidth() const
{
    return splitter_ ? splitter_->sizes().value(0) : 0;
}

QWidget* VykFrame::GetGalleryView() const
{
    return imageFrame_ ? imageFrame_->GalleryPane() : nullptr;
}

int VykFrame::ShowReuseOldDataDialog(int mask, const std::string& text, int values[2])
{
    CDlgReuseOldData dialog(mask, QString::fromStdString(text), this);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    values[0] = dialog.Result();
    values[1] = dialog.RemovalFlags();
    return 1;
}

intptr_t VykFrame::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    return core_.OnAppMessage(msg, wParam, lParam);
}

VykMsgTarget VykFrame::FrameTarget() const
{
    return VykMsgTarget(const_cast<VykFrame*>(this));
}

VykMsgTarget VykFrame::ImageWindow() const
{
    return VykMsgTarget(imageWindow_);
}

VykMsgTarget VykFrame::ControlView() const
{
    return VykMsgTarget(controlView_);
}

CPropertyFunc* VykFrame::PropertySheet() const
{
    return tabPane_ ? tabPane_->Sheet() : nullptr;
}

bool VykFrame::IsGalleryShown() const
{
    return imageFrame_ && imageFrame_->IsGalleryShown();
}

void VykFrame::SetControlPanelNormal()
{
    if (controlView_)
        controlView_->Bind(cmdProc_);
}

VykStatusBar* VykFrame::GetStatusBar() const
{
    return statusBar_;
}

VykMsgTarget VykFrame::DetailWindow() const
{
    return controlView_ ? VykMsgTarget(controlView_->DetailWindow()) : VykMsgTarget();
}

VykMsgTarget VykFrame::NaviWindow() const
{
    return controlView_ ? VykMsgTarget(controlView_->NaviWindow()) : VykMsgTarget();
}

void VykFrame::closeEvent(QCloseEvent* event)
{
    if (core_.OnClose())
        event->accept();
    else
        event->ignore();
}

void VykFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const bool wasMinimized = change->oldState() & Qt::WindowMinimized;
        if (isMinimized() && !wasMinimized)
            core_.OnMinimize();
        else if (!isMinimized() && wasMinimized)
            core_.OnRestore();
    }
    QMainWindow::changeEvent(event);
}

void VykFrame::CreateCaptureDialog()
{
    captureDialog_->DestroyWindow();
    captureDialog_->Create(this, cmdProc_);
    QDialog* window = captureDialog_->Window();
    window->adjustSize();
    window->move(geometry().center() - window->rect().center());
    window->show();
}

bool VykFrame::HasCaptureDialog() const
{
    return captureDialog_->Window() != nullptr;
}

void VykFrame::DestroyCaptureDialog()
{
    captureDialog_->DestroyWindow();
}

void VykFrame::SetCaptureDialogTitle(const std::string& text)
{
    if (QDialog* window = captureDialog_->Window())
        window->setWindowTitle(QString::fromStdString(text));
}

void VykFrame::SetCaptureDialogText(int control, const std::string& text)
{
    captureDialog_->SetItemText(control, QString::fromStdString(text));
}

void VykFrame::ShowCaptureDialogItem(int control, bool show)
{
    captureDialog_->ShowItem(control, show);
}

intptr_t VykFrame::SendToCaptureDialog(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    return HasCaptureDialog() ? VykMsgHub::Send(VykMsgTarget(captureDialog_.get()), msg, wParam, lParam) : 0;
}

void VykFrame::DestroyTimeLapseDialog()
{
    // The recording may end from inside the window's own Cancel.
    if (timeLapseDialog_) {
        timeLapseDialog_->hide();
        timeLapseDialog_->deleteLater();
        timeLapseDialog_ = nullptr;
    }
}

void VykFrame::StartTimer(int id, int periodMs)
{
    QTimer*& timer = timers_[id];
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] { core_.OnTimer(id); });
    }
    timer->start(periodMs);
}

void VykFrame::KillTimer(int id)
{
    if (const auto found = timers_.find(id); found != timers_.end())
        found->second->stop();
}

void VykFrame::UpdateLiveButton()
{
    if (controlView_)
        controlView_->UpdateLiveButton();
}

void VykFrame::UpdateLiveState()
{
    // Live starts and stops on the worker thread too; the widgets follow on the GUI thread.
    QMetaObject::invokeMethod(this, [this] {
        core_.UpdateStatusPanes();
        UpdateLiveButton();
    });
}

void VykFrame::SetControlColumn(int width, int minimum)
{
    if (!splitter_)
        return;
    const int total = std::max(splitter_->width(), width);
    splitter_->SetPaneSizes({width, total - width - splitter_->handleWidth()}, minimum);
}

void VykFrame::SetStatusInfoText(const std::string& text)
{
    if (statusBar_)
        statusBar_->SetInfoText(text);
}

void VykFrame::SetStatusFpsText(int value)
{
    if (statusBar_)
        statusBar_->SetFpsText(value);
}

void VykFrame::RefreshControlView()
{
    if (controlView_) {
        controlView_->UpdateLiveButton();
        controlView_->update();
    }
}

void VykFrame::RecalcImageView()
{
    if (!imageWindow_)
        return;
    imageWindow_->RecalcView(imageWindow_->width(), imageWindow_->height(), true);
    imageWindow_->update();
}

void VykFrame::UpdateNaviState()
{
    if (imageWindow_)
        imageWindow_->View().UpdateNaviState();
}

void VykFrame::ShowGallery()
{
    if (imageWindow_)
        imageWindow_->ShowGallery(true);
}

void VykFrame::ReloadGallery()
{
    if (imageWindow_)
        imageWindow_->ShowGallery(false);
}

VykMsgTarget VykFrame::GalleryPane() const
{
    return VykMsgTarget(imageFrame_ ? imageFrame_->GalleryPane() : nullptr);
}

bool VykFrame::IsGalleryRenaming() const
{
    CPicGalleryView* gallery = imageFrame_ ? imageFrame_->GalleryPane() : nullptr;
    return gallery && gallery->IsRenaming();
}

void VykFrame::EndGalleryRename()
{
    if (CPicGalleryView* gallery = imageFrame_ ? imageFrame_->GalleryPane() : nullptr)
        gallery->EndRename();
}

void VykFrame::SetGalleryRow(bool show)
{
    if (imageFrame_)
        imageFrame_->SetSplitterRows(show);
}

bool VykFrame::IsDialogRunning() const
{
    return QApplication::activeModalWidget() != nullptr;
}

void VykFrame::StartCaptureProgress(int milliseconds)
{
    captureDialog_->Start(milliseconds);
}

int VykFrame::CloseCaptureDialog()
{
    const bool had = HasCaptureDialog();
    DestroyCaptureDialog();
    return had ? 1 : 0;
}

void VykFrame::CreateTimeLapseDialog()
{
    delete timeLapseDialog_.data();
    timeLapseDialog_ = new CDlgTimeLapse(cmdProc_, this);
    timeLapseDialog_->adjustSize();
    timeLapseDialog_->move(geometry().center() - timeLapseDialog_->rect().center());
    timeLapseDialog_->show();
}

VykMsgTarget VykFrame::TimeLapseDialog() const
{
    return VykMsgTarget(timeLapseDialog_.data());
}

int VykFrame::RunSaveImageDialog(const std::string& fileName, int preset)
{
    CDlgCaptureDone dialog(cmdProc_, this);
    dialog.SetFileName(fileName);
    dialog.choice = preset;
    return dialog.DoModal() == QDialog::Accepted ? dialog.choice : 0;
}

int VykFrame::RunCaptureDoneDialog(const std::string& fileName, int preset)
{
    CDlgCaptureDone dialog(cmdProc_, this);
    dialog.SetFileName(fileName);
    dialog.choice = preset;
    return dialog.DoModal() == QDialog::Accepted ? dialog.choice : -1;
}

std::string VykFrame::RunFileDialog(bool open, const std::string& initialName, const std::string& defaultExtension,
                                    const std::string& filter)
{
    QFileDialog dialog(this, QString(), QString::fromStdString(initialName),
                       QString::fromStdString(QtFileFilter(filter)));
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Patterns match without regard to case, as on the original file system.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (!defaultExtension.empty())
        dialog.setDefaultSuffix(QString::fromStdString(defaultExtension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first().toStdString();
}

bool VykFrame::RunInternalSettings(InternalSettingsValues& values)
{
    CDlgInternalSettings dialog(values, cmdProc_, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    values = dialog.Values();
    return true;
}

void VykFrame::RunHelpBox()
{
    if (!cmdProc_)
        return;
    VykHelp help(cmdProc_, this);
    help.exec();
}

CDlgCapture* VykFrame::CaptureDialog() const
{
    return captureDialog_.get();
}
