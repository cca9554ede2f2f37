#include "app/dialogs/CDlgScanCalib.h"

#include "app/shell/AppMessages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kRows = ScanCalibPresenter::kRows;

// The controls of the four rows (4, 9, 16, 36 shots).
struct RowIds {
    int label, calibrate, result, updated, apply, reset, used;
    const char* name;
};
constexpr RowIds kRowIds[kRows] = {
    {2287, 1060, 2927, 2134, 1064, 1068, 2138, "4-scan"},
    {2286, 1061, 2928, 2135, 1065, 1069, 2139, "9-scan"},
    {2156, 1062, 2929, 2136, 1066, 1070, 2140, "16-scan"},
    {2157, 1063, 2133, 2137, 1067, 1071, 2141, "36-scan"},
};
constexpr int kStart = 121;
constexpr int kCancel = 2;
constexpr int kDone = 1;
constexpr int kStatus = 2132;
constexpr int kCycleGroup = 4064;
constexpr int kCycleX = 4055;
constexpr int kCycleY = 2266;
constexpr int kCycleThreshold = 2267;
constexpr const char* kHeadings[] = {"Calibrate", "Result", "Last updated", "Apply", "Reset", "Currently used"};

template <class Control> Control* itemOf(const QWidget* window, int id)
{
    return window ? window->findChild<Control*>(QString::number(id)) : nullptr;
}

template <class Control> Control* make(QWidget* parent, int id, const QString& text = {})
{
    auto* control = new Control(text, parent);
    control->setObjectName(QString::number(id));
    return control;
}

// The run form's and the preview's window: closing it is the dialog's Cancel.
class ScanCalibWindow : public QDialog {
public:
    ScanCalibWindow(QWidget* parent, std::function<void()> cancel) : QDialog(parent), cancel_(std::move(cancel)) {}
    void reject() override { cancel_(); }

private:
    std::function<void()> cancel_;
};

} // namespace

CDlgScanCalib::CDlgScanCalib(VykCmdProcIF* cmdProc) : presenter_(cmdProc, state)
{
    SetMsgWindow(false);
    presenter_.postToOwner = [this](unsigned msg) { VykMsgHub::Post(owner_, msg, 0, 0); };
}

CDlgScanCalib::~CDlgScanCalib()
{
    SetMsgWindow(false);
    delete window_.data();
}

void CDlgScanCalib::SetOwner(QObject* owner)
{
    owner_ = VykMsgTarget::Of(owner);
}

void CDlgScanCalib::Build(QWidget* parent)
{
    window_ = new ScanCalibWindow(parent, [this] { OnButton(presenter_.OnCancel()); });
    window_->setWindowTitle("Piezo scanner calibration");
    auto* layout = new QVBoxLayout(window_);
    auto* grid = new QGridLayout;
    for (int column = 0; column < 6; ++column)
        grid->addWidget(new QLabel(kHeadings[column], window_), 0, column + 1);
    for (int row = 0; row < kRows; ++row) {
        const RowIds& ids = kRowIds[row];
        grid->addWidget(make<QLabel>(window_, ids.label, ids.name), row + 1, 0);
        auto* calibrate = make<QCheckBox>(window_, ids.calibrate);
        auto* apply = make<QCheckBox>(window_, ids.apply);
        auto* reset = make<QCheckBox>(window_, ids.reset);
        grid->addWidget(calibrate, row + 1, 1);
        grid->addWidget(make<QLabel>(window_, ids.result), row + 1, 2);
        grid->addWidget(make<QLabel>(window_, ids.updated), row + 1, 3);
        grid->addWidget(apply, row + 1, 4);
        grid->addWidget(reset, row + 1, 5);
        grid->addWidget(make<QLabel>(window_, ids.used), row + 1, 6);
        QObject::connect(calibrate, &QCheckBox::clicked, this, [this, row](bool on) { presenter_.OnCalibrate(row, on); });
        QObject::connect(apply, &QCheckBox::clicked, this, [this, row] {
            presenter_.OnApply(row);
            Show();
        });
        QObject::connect(reset, &QCheckBox::clicked, this, [this, row] {
            presenter_.OnReset(row);
            Show();
        });
    }
    layout->addLayout(grid);
    auto* status = make<QLabel>(window_, kStatus);
    status->setWordWrap(true);
    layout->addWidget(status);
    auto* cycle = new QGroupBox(window_);
    cycle->setObjectName(QString::number(kCycleGroup));
    auto* cycleLayout = new QVBoxLayout(cycle);
    for (int id : {kCycleX, kCycleY, kCycleThreshold})
        cycleLayout->addWidget(make<QLabel>(cycle, id));
    layout->addWidget(cycle);
    auto* buttons = new QHBoxLayout;
    auto* start = make<QPushButton>(window_, kStart, "Start");
    auto* cancel = make<QPushButton>(window_, kCancel, "Cancel");
    auto* done = make<QPushButton>(window_, kDone, "Done");
    for (QPushButton* button : {start, cancel, done}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    QObject::connect(start, &QPushButton::clicked, this, [this] {
        presenter_.OnStart();
        Show();
    });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { OnButton(presenter_.OnCancel()); });
    QObject::connect(done, &QPushButton::clicked, this, [this] { OnButton(presenter_.OnDone()); });
    SetMsgWindow(true);
}

void CDlgScanCalib::Show()
{
    if (!window_)
        return;
    const ScanCalibPresenter::View& view = presenter_.Display();
    for (int row = 0; row < kRows; ++row) {
        const RowIds& ids = kRowIds[row];
        const auto slot = static_cast<std::size_t>(row);
        auto* calibrate = itemOf<QCheckBox>(window_, ids.calibrate);
        calibrate->setEnabled(view.calibrateEnabled[slot]);
        calibrate->setChecked(view.calibrate[slot]);
        itemOf<QLabel>(window_, ids.result)->setText(QString::fromStdString(view.result[slot]));
        itemOf<QLabel>(window_, ids.updated)->setText(QString::fromStdString(view.lastUpdated[slot]));
        auto* apply = itemOf<QCheckBox>(window_, ids.apply);
        apply->setEnabled(view.applyEnabled[slot]);
        apply->setChecked(view.apply[slot]);
        auto* reset = itemOf<QCheckBox>(window_, ids.reset);
        reset->setEnabled(view.resetEnabled[slot]);
        reset->setChecked(view.reset[slot]);
        itemOf<QLabel>(window_, ids.used)->setText(QString::fromStdString(view.currentlyUsed[slot]));
        for (int id : {ids.label, ids.calibrate, ids.result, ids.updated, ids.apply, ids.reset, ids.used})
            itemOf<QWidget>(window_, id)->setVisible(view.rowShown[slot]);
    }
    itemOf<QLabel>(window_, kStatus)->setText(QString::fromStdString(view.status));
    auto* cycle = itemOf<QGroupBox>(window_, kCycleGroup);
    cycle->setVisible(view.cycleShown);
    cycle->setTitle(QString::fromStdString(view.cycleGroup));
    itemOf<QLabel>(window_, kCycleX)->setText(QString::fromStdString(view.cycleX));
    itemOf<QLabel>(window_, kCycleY)->setText(QString::fromStdString(view.cycleY));
    itemOf<QLabel>(window_, kCycleThreshold)->setText(QString::fromStdString(view.cycleThreshold));
    itemOf<QPushButton>(window_, kStart)->setEnabled(view.start);
    itemOf<QPushButton>(window_, kCancel)->setEnabled(view.cancel);
    itemOf<QPushButton>(window_, kDone)->setEnabled(view.done);
}

bool CDlgScanCalib::Create(QWidget* parent)
{
    if (window_)
        return false;
    Build(parent);
    presenter_.OnInitDialog();
    Show();
    window_->show();
    return true;
}

void CDlgScanCalib::DestroyWindow()
{
    SetMsgWindow(false);
    // Hidden at once: a deferred delete waits for the event loop that asked for it, and the
    // run form's loop may come first.
    if (window_) {
        window_->hide();
        window_->deleteLater();
    }
    window_.clear();
}

int CDlgScanCalib::DoModal(QWidget* parent)
{
    if (window_)
        return QDialog::Rejected;
    Build(parent);
    presenter_.OnInitDialog();
    Show();
    QPointer<QDialog> modal = window_;
    const int result = modal->exec();
    DestroyWindow();
    return result;
}

void CDlgScanCalib::OnButton(ScanCalibPresenter::Close close)
{
    Show();
    if (!window_ || close == ScanCalibPresenter::Close::Stay)
        return;
    window_->done(close == ScanCalibPresenter::Close::Ok ? QDialog::Accepted : QDialog::Rejected);
}

void CDlgScanCalib::CalibDone(bool success, int kind)
{
    presenter_.CalibDone(success, kind);
    Show();
}

intptr_t CDlgScanCalib::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam)
{
    if (msg == WM_SCANCALIB_START) {
        presenter_.OnKindStarted(wParam);
    } else if (msg == WM_SCANCALIB_STEP) {
        presenter_.OnProgress(wParam, reinterpret_cast<const double*>(lParam));
        Show();
    }
    return 0;
}
