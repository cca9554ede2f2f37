#include "app/dialogs/CDlgInternalSettings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {

constexpr int kIds[6] = {2866, 2861, 2863, 2864, 2865, 2862};

int intOf(const QLineEdit* field, int fallback)
{
    bool ok = false;
    const int value = field->text().toInt(&ok);
    return ok ? value : fallback;
}

double doubleOf(const QLineEdit* field, double fallback)
{
    bool ok = false;
    const double value = field->text().toDouble(&ok);
    return ok ? value : fallback;
}

} // namespace

CDlgInternalSettings::CDlgInternalSettings(const InternalSettingsValues& values, QWidget* parent)
    : QDialog(parent), shown_(values)
{
    setWindowTitle("Additional settings");
    auto* form = new QFormLayout(this);
    const char* const labels[] = {"Actual idx [0..2]:", "Filter width 'n':", "Align range x:",
                                  "Align range y:",     "Align threshold:",  "Sharpness:"};
    const QString texts[] = {QString::number(values.setIndex),    QString::number(values.filterWidth),
                             QString::number(values.alignRangeX), QString::number(values.alignRangeY),
                             QString::number(values.alignThreshold), QString::number(values.sharpness, 'f', 0)};
    for (int i = 0; i < 6; ++i) {
        fields_[i] = new QLineEdit(texts[i], this);
        fields_[i]->setObjectName(QString("edit%1").arg(kIds[i]));
        form->addRow(labels[i], fields_[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

QLineEdit* CDlgInternalSettings::Field(int id) const
{
    for (int i = 0; i < 6; ++i)
        if (kIds[i] == id)
            return fields_[i];
    return nullptr;
}

InternalSettingsValues CDlgInternalSettings::Values() const
{
    InternalSettingsValues values;
    values.setIndex = intOf(fields_[0], shown_.setIndex);
    values.filterWidth = intOf(fields_[1], shown_.filterWidth);
    values.alignRangeX = intOf(fields_[2], shown_.alignRangeX);
    values.alignRangeY = intOf(fields_[3], shown_.alignRangeY);
    values.alignThreshold = doubleOf(fields_[4], shown_.alignThreshold);
    values.sharpness = doubleOf(fields_[5], shown_.sharpness);
    return values;
}
