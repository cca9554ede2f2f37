#include "app/dialogs/CDlgMirrotate.h"

#include "app/shell/VykCmdProcIF.h"
#include "app/util/StringLookup.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int IDS_START_LIVE = 640;
constexpr int IDS_NOT_IN_CROP = 641;
constexpr int IDS_NOT_IN_FOCUS = 642;
constexpr int IDS_NOT_IN_CAPTURE = 643;
constexpr int kMirrorIds[] = {4059, 4066};
constexpr int kRotationIds[] = {4024, 4025, 4026};

} // namespace

MirrotateChoice MirrotateChoice::FromWord(int word)
{
    MirrotateChoice choice;
    choice.mirror = (word & 1) ? 1 : (word & 2) ? 2 : 0;
    choice.rotation = (word & 0x20) ? 1 : (word & 0x40) ? 2 : (word & 0x80) ? 3 : 0;
    return choice;
}

int MirrotateBlockText(VykCmdProcIF* cmdProc)
{
    if (cmdProc->IsNaviActive())
        return IDS_NOT_IN_CROP;
    if (cmdProc->IsDetailShown())
        return IDS_NOT_IN_FOCUS;
    if (cmdProc->IsTargetPageOpen())
        return IDS_NOT_IN_CAPTURE;
    return 0;
}

CDlgMirrotate::CDlgMirrotate(VykCmdProcIF* cmdProc, QWidget* parent) : QDialog(parent), cmdProc_(cmdProc)
{
    setWindowTitle("Mirror / Rotate");
    auto* layout = new QVBoxLayout(this);
    auto* mirrorGroup = new QGroupBox("Mirror", this);
    auto* mirrorLayout = new QVBoxLayout(mirrorGroup);
    const char* const mirrorTexts[] = {"Mirror horizontally", "Mirror vertically"};
    for (int i = 0; i < 2; ++i) {
        mirrors_[i] = new QCheckBox(mirrorTexts[i], mirrorGroup);
        mirrors_[i]->setObjectName(QString::number(kMirrorIds[i]));
        mirrorLayout->addWidget(mirrors_[i]);
        connect(mirrors_[i], &QCheckBox::clicked, this, [this, i] {
            choice.ClickMirror(i + 1);
            ShowChoice();
        });
    }
    auto* rotationGroup = new QGroupBox("Rotate", this);
    auto* rotationLayout = new QVBoxLayout(rotationGroup);
    const char* const rotationTexts[] = {"90\xC2\xB0", "180\xC2\xB0", "270\xC2\xB0"};
    for (int i = 0; i < 3; ++i) {
        rotations_[i] = new QCheckBox(QString::fromUtf8(rotationTexts[i]), rotationGroup);
        rotations_[i]->setObjectName(QString::number(kRotationIds[i]));
        rotationLayout->addWidget(rotations_[i]);
        connect(rotations_[i], &QCheckBox::clicked, this, [this, i] {
            choice.ClickRotation(i + 1);
            ShowChoice();
        });
    }
    note_ = new QLabel(this);
    note_->setObjectName("2285");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(mirrorGroup);
    layout->addWidget(rotationGroup);
    layout->addWidget(note_);
    layout->addWidget(buttons);
}

void CDlgMirrotate::OnInitDialog()
{
    orientationAtOpen = static_cast<int>(cmdProc_->GetColorMode());
    choice = MirrotateChoice::FromWord(orientationAtOpen);
    const int blocked = MirrotateBlockText(cmdProc_);
    allowed = blocked == 0;
    const int text = blocked ? blocked : cmdProc_->IsLive() ? 0 : IDS_START_LIVE;
    note_->setText(text ? QString::fromStdString(LoadAppString(text)) : QString());
    for (QCheckBox* box : mirrors_)
        box->setEnabled(allowed);
    for (QCheckBox* box : rotations_)
        box->setEnabled(allowed);
    ShowChoice();
}

void CDlgMirrotate::ShowChoice()
{
    for (int i = 0; i < 2; ++i)
        mirrors_[i]->setChecked(choice.mirror == i + 1);
    for (int i = 0; i < 3; ++i)
        rotations_[i]->setChecked(choice.rotation == i + 1);
}

int CDlgMirrotate::DoModal()
{
    OnInitDialog();
    return exec();
}
