#pragma once

#include "app/dialogs/FirmwareChoice.h"

#include <QDialog>

class QCheckBox;

// "Update firmware" (template 361): "Yes, update" (IDOK) or "No, later" (IDCANCEL), and the tick
// "Don't ask in future." (2381), which is taken with either button.
class CDlgUpdateFirmware : public QDialog {
public:
    enum { IDOK = 1, IDCANCEL = 2 };

    explicit CDlgUpdateFirmware(QWidget* parent = nullptr);

    int DoModal();
    void accept() override;
    void reject() override;

    // Runs the question on the stack, as the camera controller asks it.
    static FirmwareChoice Ask();

    int dontAskAgain = 0;

private:
    QCheckBox* dontAsk_;
};
