#include "app/dialogs/CDlgDpSettings.h"

#include "app/shell/VykPreferences.h"
#include "app/util/UserPrompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <charconv>
#include <limits>
#include <string>

namespace {

enum Field { kFilter, kRangeX, kRangeY, kSharpness, kThreshold };

constexpr struct {
    int id;
    const char* label;
} kFields[] = {{2861, "Filter width 'n':"},
               {2863, "Alignment range x:"},
               {2864, "y:"},
               {2862, "Sharpness:"},
               {2865, "Threshold alignment:"}};

// The whole text (blanks around it aside) as a number of type T; false otherwise.
template <class T> bool Parse(const QLineEdit* field, T& value)
{
    const std::string text = field->text().trimmed().toStdString();
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

std::string Shown(double value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

} // namespace

DpSettingsValues DpSettingsValues::From(const VykPreferenceValues& preferences)
{
    return {preferences.focusStackValues[0], preferences.focusStackValues[1], preferences.focusStackValues[2],
            preferences.focusStackLimit, preferences.focusStackFactor};
}

void DpSettingsValues::Into(VykPreferenceValues& preferences) const
{
    preferences.focusStackValues = {filterWidth, rangeX, rangeY};
    preferences.focusStackLimit = sharpness;
    preferences.focusStackFactor = threshold;
}

CDlgDpSettings::CDlgDpSettings(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Deptaris settings");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (int i = 0; i < 5; ++i) {
        fields_[i] = new QLineEdit(this);
        fields_[i]->setObjectName(QString::number(kFields[i].id));
        form->addRow(kFields[i].label, fields_[i]);
        if (i == kFilter)
            form->addRow("", new QLabel("[width = 2*n+1]", this));
    }
    fields_[kFilter]->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), fields_[kFilter]));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

int CDlgDpSettings::DoModal()
{
    fields_[kFilter]->setText(QString::number(values.filterWidth));
    fields_[kRangeX]->setText(QString::number(values.rangeX));
    fields_[kRangeY]->setText(QString::number(values.rangeY));
    fields_[kSharpness]->setText(QString::fromStdString(Shown(values.sharpness)));
    fields_[kThreshold]->setText(QString::fromStdString(Shown(values.threshold)));
    return exec();
}

void CDlgDpSettings::accept()
{
    DpSettingsValues typed;
    const bool integers = Parse(fields_[kFilter], typed.filterWidth) && Parse(fields_[kRangeX], typed.rangeX) &&
                          Parse(fields_[kRangeY], typed.rangeY);
    if (!integers) {
        ShowPrompt({"Please enter an integer.", PromptButtons::Ok, PromptIcon::Warning});
        return;
    }
    if (!Parse(fields_[kSharpness], typed.sharpness) || !Parse(fields_[kThreshold], typed.threshold)) {
        ShowPrompt({"Please enter a number.", PromptButtons::Ok, PromptIcon::Warning});
        return;
    }
    values = typed;
    QDialog::accept();
}
