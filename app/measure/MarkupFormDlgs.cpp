/*
 * Builds the dialogs of the text and pointer annotations and moves data between controls and form
 * through extra_. Text is loaded by ShowFields and written back only in OnOK, while a click on a
 * head box reaches the pointer at once.
 */
#include "app/measure/MarkupFormDlgs.h"

#include "app/measure/FormDialogKinds.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

MarkupTextFormDlg::MarkupTextFormDlg(CPropertyMeasure& page, FormPropertiesIF* annotation)
    : InterfaceFormDlg(page, annotation, FormDialogs::kTextDialog)
{}

int MarkupTextFormDlg::BuildOwnControls(int top)
{
    AddItem<QGroupBox>(0, QRect(3, top, 164, 32))->setTitle("Text");
    AddItem<QLineEdit>(kText, QRect(9, top + 12, 152, 14));
    return top + 32;
}

void MarkupTextFormDlg::ShowFields()
{
    auto* edit = Item<QLineEdit>(kText);
    if (!extra_ || !edit)
        return;
    FormDlg::ShowFields();
    edit->setText(QString::fromStdString(extra_->GetText()));
    edit->setFocus();
    edit->selectAll();
}

void MarkupTextFormDlg::OnOK()
{
    if (extra_)
        extra_->SetText(Item<QLineEdit>(kText)->text().toStdString());
}

MarkupPointerFormDlg::MarkupPointerFormDlg(CPropertyMeasure& page, FormPropertiesIF* annotation)
    : InterfaceFormDlg(page, annotation, FormDialogs::kPointerDialog)
{}

int MarkupPointerFormDlg::BuildOwnControls(int top)
{
    AddItem<QCheckBox>(kStartHead, QRect(9, top, 40, 10))->setText("<==");
    AddItem<QCheckBox>(kEndHead, QRect(60, top, 40, 10))->setText("==>");
    // Connected to clicked, which setChecked does not emit, so ShowArrows can set the boxes
    // without flipping a bit again.
    for (const auto& [id, bit] : {std::pair{kStartHead, MarkupPointerIF::kStartHead}, std::pair{kEndHead, MarkupPointerIF::kEndHead}})
        connect(Item<QCheckBox>(id), &QCheckBox::clicked, this, [this, bit = bit] {
            // Toggles one bit: with only the start head (1), a click on the end box gives 3, a
            // second click 1.
            arrows_ ^= bit;
            ShowArrows();
        });
    return top + 12;
}

void MarkupPointerFormDlg::ShowFields()
{
    if (!extra_ || !DlgItem(kStartHead))
        return;
    FormDlg::ShowFields();
    arrows_ = extra_->GetArrows();
    ShowArrows();
}

void MarkupPointerFormDlg::ShowArrows()
{
    if (!extra_)
        return;
    Item<QCheckBox>(kStartHead)->setChecked((arrows_ & MarkupPointerIF::kStartHead) != 0);
    Item<QCheckBox>(kEndHead)->setChecked((arrows_ & MarkupPointerIF::kEndHead) != 0);
    // Also runs when ShowFields loads the form, writing back the bits just read.
    extra_->SetArrows(arrows_);
}
