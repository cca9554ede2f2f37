#include "app/dialogs/CDlgReset.h"

#include "app/shell/VykCmdProcIF.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int IDS_RESET_ALL_QUESTION = 521;
constexpr unsigned kResetAll = 0xFF;

constexpr struct {
    int id;
    const char* text;
    unsigned flags;
} kBoxes[] = {{4022, "User profile", 0x0E},
              {4065, "Camera", 0x01},
              {4035, "White shading reference image (*.shr-file)", 0x10},
              {4058, "Measurement calibrations (XML-file)", 0x20},
              {4039, "Scanner calibration (SCP-file)", 0x40}};

} // namespace

unsigned CDlgReset::FlagWord(bool all, const bool (&ticked)[5])
{
    if (all)
        return kResetAll;
    unsigned flags = 0;
    for (int i = 0; i < 5; ++i)
        if (ticked[i])
            flags += kBoxes[i].flags;
    return flags;
}

CDlgReset::CDlgReset(VykCmdProcIF* cmdProc, QWidget* parent) : QDialog(parent), cmdProc_(cmdProc)
{
    setWindowTitle("Reset program settings");
    auto* layout = new QVBoxLayout(this);
    selection_ = new QRadioButton("Reset selection", this);
    selection_->setObjectName("2268");
    all_ = new QRadioButton("Reset all to factory settings\n", this);
    all_->setObjectName("2269");
    group_ = new QGroupBox("Selection:", this);
    group_->setObjectName("2270");
    auto* groupLayout = new QVBoxLayout(group_);
    for (int i = 0; i < 5; ++i) {
        boxes_[i] = new QCheckBox(kBoxes[i].text, group_);
        boxes_[i]->setObjectName(QString::number(kBoxes[i].id));
        groupLayout->addWidget(boxes_[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(selection_, &QRadioButton::clicked, this, [this] { SelectAll(false); });
    connect(all_, &QRadioButton::clicked, this, [this] { SelectAll(true); });
    layout->addWidget(selection_);
    layout->addWidget(group_);
    layout->addWidget(all_);
    layout->addWidget(buttons);
    SelectAll(true);
}

// "Reset all" shows what it covers: the user profile ticked, the rest unticked, all fixed.
void CDlgReset::SelectAll(bool all)
{
    if (all)
        for (int i = 0; i < 5; ++i)
            boxes_[i]->setChecked(i == 0);
    for (QCheckBox* box : boxes_)
        box->setEnabled(!all);
    group_->setEnabled(!all);
    all_->setChecked(all);
    selection_->setChecked(!all);
}

void CDlgReset::accept()
{
    bool ticked[5];
    for (int i = 0; i < 5; ++i)
        ticked[i] = boxes_[i]->isChecked();
    const unsigned flags = FlagWord(all_->isChecked(), ticked);
    if (flags == kResetAll &&
        ShowPrompt({LoadAppString(IDS_RESET_ALL_QUESTION), PromptButtons::YesNo, PromptIcon::Question}) != kPromptYes)
        return;
    if (cmdProc_) {
        const bool live = cmdProc_->IsLive();
        cmdProc_->StopLive(true);
        cmdProc_->ResetSettings(flags);
        if (live)
            cmdProc_->StartLive(false);
    }
    QDialog::accept();
}
