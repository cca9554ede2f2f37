#pragma once

#include "app/dialogs/InternalSettingsPresenter.h"
#include "app/shell/VykFrameUiIF.h"

#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class VykCmdProcIF;

// "Additional settings" (template 1246): the expert options, each applied at once through the
// command processor (InternalSettingsPresenter), and the focus-stacking set (2866, 2861, 2863,
// 2864, 2865) with "Sharpness:" (2862), which the caller fills and reads after OK.
class CDlgInternalSettings : public QDialog {
public:
    CDlgInternalSettings(const InternalSettingsValues& values, VykCmdProcIF* cmdProc, QWidget* parent = nullptr);

    int DoModal() { return exec(); }
    void accept() override;
    void reject() override;

    // The focus-stacking values as typed; a field that does not parse keeps its shown value.
    InternalSettingsValues Values() const;
    QLineEdit* Field(int id) const;

private:
    QCheckBox* Check(int id, const char* text);
    void Refresh();
    void ApplyEdits();

    InternalSettingsPresenter presenter_;
    InternalSettingsValues shown_;
    QLineEdit* fields_[6];
    QLineEdit* freeForm_;
    QLineEdit* threshold_;
    QLineEdit* delay_;
    QLineEdit* scanDelay_;
    QComboBox* logLevel_;
    QComboBox* gamma_;
    QComboBox* puxSdk_;
    QComboBox* merge_;
    QButtonGroup* matrixLocation_;
    QButtonGroup* callbackModes_;
    QButtonGroup* clock_;
    QButtonGroup* packSize_;
    bool refreshing_ = false;
};
