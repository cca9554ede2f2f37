#include "app/measure/RulerDlg.h"

#include "app/measure/CPropertyMeasure.h"
#include "app/measure/EditStates.h"
#include "app/measure/FormDialogKinds.h"
#include "app/measure/FormPropertiesIF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cstdio>

namespace {

constexpr int kMostTicks = 20;
// Length texts are read up to this many characters.
constexpr int kLengthTextLimit = 64;

} // namespace

RulerDlg::RulerDlg(CPropertyMeasure& page, FormPropertiesIF* bar) : FormDlg(page, bar, FormDialogs::kRulerDialog)
{
    Bind();
}

RulerDlg::~RulerDlg()
{
    if (ruler_)
        ruler_->SetOutIF(nullptr);
}

void RulerDlg::Bind()
{
    if (ruler_)
        ruler_->SetOutIF(nullptr);
    ruler_ = form_ ? static_cast<RulerIF*>(form_->QueryInterface(RulerIF::kRulerInterface)) : nullptr;
    if (ruler_)
        ruler_->SetOutIF(this);
}

void RulerDlg::SetForm(FormPropertiesIF* form)
{
    form_ = form;
    Bind();
    FormDlg::SetForm(form);
}

QString RulerDlg::LengthText(float length)
{
    char text[64];
    std::snprintf(text, sizeof text, "%G", static_cast<double>(length));
    return QString::fromLatin1(text);
}

int RulerDlg::BuildOwnControls(int top)
{
    AddItem<QGroupBox>(0, QRect(3, top, 164, 104))->setTitle("Ruler parameters");
    AddItem<QLabel>(0, QRect(9, top + 13, 40, 8))->setText("Length:");
    auto* length = AddItem<QLineEdit>(kLength, QRect(50, top + 11, 60, 12));
    length->installEventFilter(this);
    AddItem<QLineEdit>(kUnit, QRect(114, top + 11, 46, 12))->setReadOnly(true);
    AddItem<QLabel>(kHint, QRect(9, top + 25, 150, 8))->setText("Press 'Enter' to acquire length");
    Item<QLabel>(kHint)->hide();
    AddItem<QLabel>(0, QRect(9, top + 37, 50, 8))->setText("Subdivisions:");
    auto* ticks = AddItem<QComboBox>(kTicks, QRect(60, top + 35, 40, 12));
    for (int i = 1; i <= kMostTicks; ++i)
        ticks->addItem(QString::number(i));
    AddItem<QCheckBox>(kFrame, QRect(9, top + 51, 70, 10))->setText("Frame");
    AddItem<QCheckBox>(kShowLength, QRect(9, top + 63, 90, 10))->setText("Show length");
    AddItem<QLabel>(0, QRect(9, top + 77, 70, 8))->setText("Do not update:");
    AddItem<QRadioButton>(kKeepValue, QRect(80, top + 76, 80, 10))->setText("Measure value");
    AddItem<QRadioButton>(kKeepLength, QRect(80, top + 88, 80, 10))->setText("Bar length");

    connect(ticks, &QComboBox::activated, this, [this](int index) {
        if (ruler_)
            ruler_->SetTickCount(index);
    });
    connect(Item<QCheckBox>(kFrame), &QCheckBox::clicked, this, [this](bool checked) {
        if (ruler_)
            ruler_->SetFrame(checked ? 1 : 0);
    });
    connect(Item<QCheckBox>(kShowLength), &QCheckBox::clicked, this, [this](bool checked) {
        if (form_)
            form_->SetLiveParam(checked ? 0 : FormDialogs::kNoParam);
    });
    for (const int id : {kKeepValue, kKeepLength})
        connect(Item<QRadioButton>(id), &QRadioButton::clicked, this, [this, id](bool checked) {
            if (checked && ruler_)
                ruler_->SetFixing(id == kKeepValue ? 0 : 1);
        });
    return top + 104;
}

void RulerDlg::ShowFields()
{
    if (!ruler_ || !form_)
        return;
    Item<QLineEdit>(kLength)->setText(LengthText(ruler_->GetLength()));
    Item<QLineEdit>(kUnit)->setText(QString::fromStdString(ruler_->GetUnitName()));
    Item<QComboBox>(kTicks)->setCurrentIndex(ruler_->GetTickCount());
    Item<QCheckBox>(kFrame)->setChecked(ruler_->GetFrame() != 0);
    Item<QCheckBox>(kShowLength)->setChecked(form_->GetLiveParam() == 0);
    Item<QRadioButton>(ruler_->GetFixing() == 0 ? kKeepValue : kKeepLength)->setChecked(true);
}

void RulerDlg::ApplyLength()
{
    auto* edit = Item<QLineEdit>(kLength);
    if (!ruler_ || !edit)
        return;
    if (const std::optional<float> length = ScanFloat(edit->text(), kLengthTextLimit))
        ruler_->SetLength(*length);
    edit->setText(LengthText(ruler_->GetLength()));
}

void RulerDlg::OnOK()
{
    if (focusWidget() == DlgItem(kLength)) {
        ApplyLength();
        // As after a kill-focus: live view may resume.
        DlgItem(kTicks)->setFocus();
        return;
    }
    FormDlg::OnOK();
}

bool RulerDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DlgItem(kLength)) {
        if (event->type() == QEvent::FocusIn) {
            page_.StopLiveForEdit();
        } else if (event->type() == QEvent::FocusOut) {
            if (ruler_)
                Item<QLineEdit>(kLength)->setText(LengthText(ruler_->GetLength()));
            page_.RestartLiveAfterEdit();
        }
    }
    return FormDlg::eventFilter(watched, event);
}

void RulerDlg::OnUnitChanged()
{
    if (!ruler_)
        return;
    Item<QLineEdit>(kUnit)->setText(QString::fromStdString(ruler_->GetUnitName()));
    OnLengthChanged();
}

void RulerDlg::OnLengthChanged()
{
    if (ruler_)
        Item<QLineEdit>(kLength)->setText(LengthText(ruler_->GetLength()));
}
