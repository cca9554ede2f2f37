#pragma once

#include <QDialog>

class QLineEdit;
struct VykPreferenceValues;

// The five focus-stacking configuration values of the preferences.
struct DpSettingsValues {
    int filterWidth = 50;
    int rangeX = 100;
    int rangeY = 100;
    double sharpness = 7.0;
    double threshold = 1.000001;

    static DpSettingsValues From(const VykPreferenceValues& preferences);
    void Into(VykPreferenceValues& preferences) const;
};

// "Deptaris settings" (template 4004): filter width n (2861, digits only), alignment range x
// and y (2863, 2864), sharpness (2862) and alignment threshold (2865). OK takes the fields only
// when each holds a number of its type; otherwise it says so and the dialog stays open.
class CDlgDpSettings : public QDialog {
public:
    explicit CDlgDpSettings(QWidget* parent = nullptr);

    int DoModal();
    void accept() override;

    DpSettingsValues values;

private:
    QLineEdit* fields_[5];
};
