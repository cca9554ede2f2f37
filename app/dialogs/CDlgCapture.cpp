#include "app/dialogs/CDlgCapture.h"

#include "app/shell/AppMessages.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/StringLookup.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kStepMs = 250;
constexpr int IDS_CAPTURING = 526;
constexpr int IDS_PLEASE_WAIT = 527;
constexpr int IDS_SAVING = 529;
constexpr int IDS_PROCESSING = 575;
constexpr int IDS_CAPTURE_TIMEOUT = 865;

// The window: Cancel and Esc go to its owner, which leaves the closing to the abort.
class CaptureWindow : public QDialog {
public:
    CaptureWindow(CDlgCapture& owner, QWidget* parent) : QDialog(parent), owner_(owner) {}
    void reject() override { owner_.OnCancel(); }

private:
    CDlgCapture& owner_;
};

} // namespace

CDlgCapture::CDlgCapture() : text_(LoadAppString(IDS_CAPTURING)), timer_(new QTimer(this))
{
    connect(timer_, &QTimer::timeout, this, [this] { OnTimer(); });
}

CDlgCapture::~CDlgCapture()
{
    delete window_.data();
}

void CDlgCapture::Create(QWidget* parent, VykCmdProcIF* cmdProc)
{
    if (window_)
        return;
    cmdProc_ = cmdProc;
    window_ = new CaptureWindow(*this, parent);
    window_->setWindowTitle("Capture");
    auto* layout = new QVBoxLayout(window_);
    mainText_ = new QLabel(window_);
    mainText_->setObjectName("4049");
    text2_ = new QLabel(window_);
    text2_->setObjectName("4050");
    progress_ = new QProgressBar(window_);
    progress_->setObjectName("2117");
    progress_->hide();
    auto* cancel = new QPushButton("Cancel", window_);
    layout->addWidget(mainText_);
    layout->addWidget(text2_);
    layout->addWidget(progress_);
    layout->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, window_.data(), &QDialog::reject);
    SetMsgWindow(true);
    mainText_->setText(QString::fromStdString(text_));
    cancelled_ = false;
}

void CDlgCapture::DestroyWindow()
{
    timer_->stop();
    if (!window_)
        return;
    SetMsgWindow(false);
    // The abort may come from inside the window's own Cancel.
    window_->hide();
    window_->deleteLater();
    window_ = nullptr;
    mainText_ = text2_ = nullptr;
    progress_ = nullptr;
}

void CDlgCapture::SetText(const std::string& text)
{
    text_ = text.empty() ? LoadAppString(IDS_CAPTURING) : text;
    if (mainText_)
        mainText_->setText(QString::fromStdString(text_));
}

void CDlgCapture::OnCancel()
{
    SetText(LoadAppString(IDS_PLEASE_WAIT));
    cancelled_ = true;
    if (cmdProc_)
        cmdProc_->AbortCapture();
}

QWidget* CDlgCapture::Item(int id) const
{
    switch (id) {
    case 4049:
        return mainText_;
    case 4050:
        return text2_;
    case 2117:
        return progress_;
    default:
        return nullptr;
    }
}

void CDlgCapture::SetItemText(int id, const QString& text)
{
    if (id == 4049)
        SetText(text.toStdString());
    else if (auto* label = qobject_cast<QLabel*>(Item(id)))
        label->setText(text);
}

void CDlgCapture::ShowItem(int id, bool show)
{
    if (QWidget* item = Item(id))
        item->setVisible(show);
}

QString CDlgCapture::ItemText(int id) const
{
    const auto* label = qobject_cast<QLabel*>(Item(id));
    return label ? label->text() : QString();
}

bool CDlgCapture::IsItemShown(int id) const
{
    const QWidget* item = Item(id);
    return item && !item->isHidden();
}

void CDlgCapture::Start(int milliseconds)
{
    limit_ = std::max(milliseconds, 1);
    if (progress_) {
        progress_->setRange(0, limit_);
        progress_->setValue(0);
        progress_->show();
    }
    timer_->start(kStepMs);
}

void CDlgCapture::OnTimer()
{
    if (!progress_ || progress_->value() >= limit_) {
        timer_->stop();
        return;
    }
    progress_->setValue(limit_ - progress_->value() > kStepMs ? progress_->value() + kStepMs : limit_);
}

bool CDlgCapture::IsProgressRunning() const
{
    return timer_->isActive();
}

intptr_t CDlgCapture::OnAppMessage(unsigned msg, intptr_t, intptr_t)
{
    int text = 0;
    if (msg == WM_CAPTURE_INFO1 || msg == WM_CAPTURE_INFO2)
        text = IDS_PROCESSING;
    else if (msg == WM_COLOR_CHANGED) // the capture's saving, in this window
        text = IDS_SAVING;
    else if (msg == WM_CAPTURE_TICK)
        text = IDS_CAPTURE_TIMEOUT;
    if (text)
        SetText(LoadAppString(text));
    return 0;
}
