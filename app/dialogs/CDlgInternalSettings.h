#pragma once

#include "app/shell/VykFrameUiIF.h"

#include <QDialog>

class QLineEdit;

// The "Additional settings" dialog (template 1246) with the focus-stacking set (2866, 2861,
// 2863, 2864, 2865) and "Sharpness:" (2862). Stand-in until the real dialog code is built:
// only the fields the main frame fills and reads.
class CDlgInternalSettings : public QDialog {
public:
    CDlgInternalSettings(const InternalSettingsValues& values, QWidget* parent);

    // The values as typed; a field that does not parse keeps its shown value.
    InternalSettingsValues Values() const;
    QLineEdit* Field(int id) const;

private:
    InternalSettingsValues shown_;
    QLineEdit* fields_[6];
};
