#include "app/dialogs/CDlgUpdateConnection.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The wait cursor while it is in place.
class CDlgUpdateConnection::WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

namespace {

struct Choice {
    int value;
    int id;
    const char* text;
};
constexpr Choice kChoices[] = {
    {1, 2145, "Retry connection"},
    {2, 2146, "Connect in Loader Mode to update the firmware."},
    {3, 2147, "Cancel - work without camera"},
};

} // namespace

CDlgUpdateConnection::CDlgUpdateConnection(VykCmdProcIF* cmdProc, QWidget* parent, DialogClock* clock)
    : QDialog(parent),
      presenter_(cmdProc, clock ? *clock : ownClock_, [this] { Refresh(); }, [this](int result) { done(result); })
{
    setWindowTitle("Update connection");
    auto* layout = new QVBoxLayout(this);
    status_ = new QLabel(this);
    status_->setObjectName("141");
    status_->setMinimumWidth(340);
    layout->addWidget(status_);
    hint_ = new QLabel(this);
    hint_->setObjectName("2319");
    hint_->setWordWrap(true);
    layout->addWidget(hint_);
    list_ = new QListWidget(this);
    list_->setObjectName("2301");
    layout->addWidget(list_);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!refreshing_ && row >= 0)
            presenter_.OnSelectCamera(row);
    });
    group_ = new QGroupBox("Please select:", this);
    group_->setObjectName("2318");
    auto* groupLayout = new QVBoxLayout(group_);
    choices_ = new QButtonGroup(group_);
    for (const Choice& choice : kChoices) {
        auto* radio = new QRadioButton(choice.text, group_);
        radio->setObjectName(QString::number(choice.id));
        choices_->addButton(radio, choice.value);
        groupLayout->addWidget(radio);
    }
    connect(choices_, &QButtonGroup::idClicked, this, [this](int value) { presenter_.OnChoice(value); });
    layout->addWidget(group_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgUpdateConnection::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgUpdateConnection::reject);
    layout->addWidget(buttons);
}

CDlgUpdateConnection::~CDlgUpdateConnection() = default;

int CDlgUpdateConnection::DoModal()
{
    presenter_.Open(updateMode);
    // "Retry connection" is ticked from the start, though nothing is chosen yet.
    choices_->button(1)->setChecked(true);
    return exec();
}

void CDlgUpdateConnection::accept()
{
    presenter_.OnOk();
}

void CDlgUpdateConnection::reject()
{
    presenter_.OnCancel();
}

void CDlgUpdateConnection::Refresh()
{
    const UpdateConnectionView& view = presenter_.View();
    refreshing_ = true;
    status_->setText(QString::fromStdString(view.status));
    hint_->setText(QString::fromStdString(view.hint));
    hint_->setVisible(!view.hint.empty());
    list_->setVisible(view.listShown);
    if (list_->count() != static_cast<int>(view.cameras.size())) {
        list_->clear();
        for (const std::string& name : view.cameras)
            list_->addItem(QString::fromStdString(name));
    }
    list_->setCurrentRow(view.selected);
    ok_->setEnabled(view.okEnabled);
    group_->setEnabled(view.choicesEnabled);
    choices_->button(1)->setEnabled(view.choicesEnabled);
    choices_->button(3)->setEnabled(view.choicesEnabled);
    choices_->button(2)->setEnabled(view.loaderEnabled);
    refreshing_ = false;
    if (view.waitCursor && !waitCursor_)
        waitCursor_ = std::make_unique<WaitCursor>();
    else if (!view.waitCursor)
        waitCursor_.reset();
}
