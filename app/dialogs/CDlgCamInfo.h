#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;
class VykCmdProcIF;

// "Camera information" (template 1251): type (2089), serial number (2090), firmware (2091) and
// FPGA file version (2076) of the active camera, and "Firmware update information..." (4044),
// which compares the camera's firmware with the program's and updates it on request.
class CDlgCamInfo : public QDialog {
public:
    explicit CDlgCamInfo(VykCmdProcIF* cmdProc, QWidget* parent = nullptr);
    // Live updates held for an update are released at the latest here.
    ~CDlgCamInfo() override;

    int DoModal() { return exec(); }
    void OnFirmwareInfo();

private:
    void ShowCamera();
    void FinishUpdate();

    VykCmdProcIF* cmdProc_;
    QLabel* type_;
    QLabel* serial_;
    QLabel* firmware_;
    QLabel* fpga_;
    QPushButton* update_;
    bool releasePending_ = false;
};
