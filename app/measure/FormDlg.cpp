/*
 * Lays out a form's property dialog from top to bottom and keeps it bound to one form.
 * BuildControls adds title and number and lets the virtual BuildOwnControls add the middle part;
 * OnInitDialog then needs the bottom edge that step recorded to place the style panel. SetForm can
 * swap the form later, since the handlers read form_ at the time of the click.
 */
#include "app/measure/FormDlg.h"

#include "app/measure/CPropertyMeasure.h"
#include "app/measure/DrawingStyleDlg.h"
#include "app/measure/FormDialogKinds.h"
#include "app/measure/FormPropertiesIF.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The dialogs' own part; the style panel follows.
constexpr int kOwnHeight = 160;
constexpr int kStyleHeight = 96;

} // namespace

FormDlg::FormDlg(CPropertyMeasure& page, FormPropertiesIF* form, int templateId)
    : ExtraMeasureDlg(page, templateId, kOwnHeight + kStyleHeight), form_(form)
{}

FormDlg::~FormDlg() = default;

void FormDlg::BuildControls()
{
    AddItem<QLabel>(kTitle, QRect(7, 4, 100, 9))->setText(FormDialogs::TitleOf(TemplateId()));
    AddItem<QLabel>(kNumber, QRect(110, 4, 40, 9));
    ownBottom_ = BuildOwnControls(16);
}

int FormDlg::BuildOwnControls(int top)
{
    const auto radios = FormDialogs::RadiosOf(TemplateId());
    if (radios.empty())
        return top;
    // Four radios, as for a circle, give 12 + 44 = 56 units; from top 16 the buttons start at 27,
    // 38, 49 and 60, and the group ends at 72.
    const int height = 12 + 11 * static_cast<int>(radios.size());
    AddItem<QGroupBox>(0, QRect(3, top, 164, height))->setTitle("Live form parameter");
    int y = top + 11;
    for (const ParamRadio& radio : radios) {
        const int id = FormDialogs::kRadioBase + radio.param;
        auto* button = AddItem<QRadioButton>(id, QRect(10, y, 150, 10));
        button->setText(radio.label);
        // The parameter is captured by value because the loop variable is gone by the time of a
        // click. The clicked signal is not emitted by setChecked, so ShowFields does not write
        // back to the form.
        connect(button, &QRadioButton::clicked, this, [this, param = radio.param](bool checked) {
            if (checked && form_)
                form_->SetLiveParam(param);
        });
        y += 11;
    }
    return top + height;
}

bool FormDlg::OnInitDialog()
{
    style_ = new DrawingStyleDlg(this, form_, page_);
    style_->Place(Units(QRect(0, ownBottom_ + 2, 0, 0)).y());
    // QRect::bottom() is the last row inside the panel, hence the 1 added.
    resize(width(), style_->geometry().bottom() + 1);
    ShowFields();
    return true;
}

void FormDlg::SetForm(FormPropertiesIF* form)
{
    form_ = form;
    // Before OnInitDialog there is no style panel; it then gets the stored form when it is
    // created.
    if (style_) {
        style_->SetTarget(form);
        style_->Refresh();
    }
    ShowFields();
}

void FormDlg::ShowFields()
{
    if (!form_)
        return;
    Item<QLabel>(kNumber)->setText(QString::number(form_->GetId()));
    if (auto* radio = Item<QRadioButton>(FormDialogs::kRadioBase + form_->GetLiveParam()))
        radio->setChecked(true);
}

MultiFormDlg::MultiFormDlg(CPropertyMeasure& page, FormPropertiesIF* selection)
    : FormDlg(page, selection, FormDialogs::kMultipleDialog)
{}

// The button's id 511 equals that of a "None" radio button; they cannot clash because this
// override replaces the radios.
int MultiFormDlg::BuildOwnControls(int top)
{
    auto* clear = AddItem<QPushButton>(kClearButton, QRect(7, top, 100, 14));
    clear->setText("Clear live form parameter");
    connect(clear, &QPushButton::clicked, this, [this, clear] {
        if (form_)
            form_->SetLiveParam(FormDialogs::kNoParam);
        // One click is enough for the selection; the button stays disabled until ShowFields runs
        // again.
        clear->setEnabled(false);
    });
    return top + 16;
}

void MultiFormDlg::ShowFields()
{
    Item<QPushButton>(kClearButton)->setEnabled(form_ != nullptr);
}
