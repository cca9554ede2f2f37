#include "app/dialogs/CDlgAutoWhiteCalib.h"

#include "app/shell/VykCmdProcIF.h"
#include "app/util/C42Log.h"
#include "app/util/StringLookup.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDlgAutoWhiteCalib::CDlgAutoWhiteCalib(VykCmdProcIF* cmdProc, QWidget* parent)
    : QDialog(parent), cmdProc_(cmdProc), steps_(cmdProc, [this] { Refresh(); })
{
    if (sInstance)
        C42Log::GetInstance().Write("CDlgAutoWhiteCalib::SetStep(): sInstance already exists!", LOG_ERROR,
                                    C42Log::kAllDetailBits);
    sInstance = this;
    setWindowTitle("Auto white balance calibration");
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(this);
    text_->setObjectName("2377");
    text_->setWordWrap(true);
    text_->setMinimumSize(320, 110);
    QFont font = text_->font();
    font.setPointSize(static_cast<int>(font.pointSize() * 1.25));
    font.setWeight(QFont::Bold);
    text_->setFont(font);
    layout->addWidget(text_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setObjectName("1");
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgAutoWhiteCalib::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

CDlgAutoWhiteCalib::~CDlgAutoWhiteCalib()
{
    if (steps_.WasLive() && cmdProc_)
        cmdProc_->StartLive(false);
    if (sInstance == this)
        sInstance = nullptr;
}

int CDlgAutoWhiteCalib::DoModal()
{
    steps_.Open();
    return exec();
}

void CDlgAutoWhiteCalib::accept()
{
    if (steps_.Ok())
        QDialog::accept();
}

void CDlgAutoWhiteCalib::ShowStep(intptr_t result, intptr_t success)
{
    steps_.ShowStep(result, success);
}

void CDlgAutoWhiteCalib::Refresh()
{
    text_->setText(QString::fromStdString(LoadAppString(steps_.TextId())));
    ok_->setEnabled(steps_.IsOkEnabled());
    if (isVisible())
        repaint();
}
