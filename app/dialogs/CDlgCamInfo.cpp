#include "app/dialogs/CDlgCamInfo.h"

#include "app/camera/VykCam.h"
#include "app/camera/VykCamCtrl.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

enum Text : int {
    kOverwriteWarning = 620,
    kNoCamera = 621,
    kLoadError = 622,
    kProgramFirmware = 666,
    kCameraFirmware = 667,
    kUpdateQuestion = 668,
    kNotSupported = 832,
};

// Parts of the version texts: the driver route's and the others'.
constexpr int kFirmwarePux = 2;
constexpr int kFpgaPux = 4;
constexpr int kFirmwarePart = 16;
constexpr int kFpgaPart = 8;
constexpr int kProgramFirmwarePart = 32;
constexpr int kUpdateState = 2;

QLabel* Value(QWidget* parent, int id)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::number(id));
    return label;
}

bool Ask(const std::string& text)
{
    return ShowPrompt({text, PromptButtons::OkCancel, PromptIcon::Question}) == kPromptOk;
}

} // namespace

CDlgCamInfo::CDlgCamInfo(VykCmdProcIF* cmdProc, QWidget* parent) : QDialog(parent), cmdProc_(cmdProc)
{
    setWindowTitle("Camera information");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    type_ = Value(this, 2089);
    serial_ = Value(this, 2090);
    firmware_ = Value(this, 2091);
    fpga_ = Value(this, 2076);
    form->addRow("Camera type:", type_);
    form->addRow("Serial number:", serial_);
    form->addRow("Firmware version:", firmware_);
    form->addRow("RBT-file version:", fpga_);
    layout->addLayout(form);
    update_ = new QPushButton("Firmware update information...", this);
    update_->setObjectName("4044");
    layout->addWidget(update_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    connect(update_, &QPushButton::clicked, this, [this] { OnFirmwareInfo(); });
    ShowCamera();
}

CDlgCamInfo::~CDlgCamInfo()
{
    if (releasePending_)
        FinishUpdate();
}

void CDlgCamInfo::ShowCamera()
{
    VykCamCtrl* camCtrl = cmdProc_ ? cmdProc_->GetCamCtrl() : nullptr;
    VykCam* camera = camCtrl ? camCtrl->GetActiveCam() : nullptr;
    if (!camCtrl || !camCtrl->IsCamReady() || !camera) {
        for (QLabel* value : {serial_, firmware_, fpga_})
            value->setText("---");
        type_->setText(QString::fromStdString(LoadAppString(kNotSupported)));
        update_->setEnabled(false);
        return;
    }
    type_->setText(QString::fromStdString(camera->GetCamTypeName() + (camCtrl->IsScanShotMode(1) ? " (n)" : "")));
    serial_->setText(QString::fromStdString(camCtrl->GetSerialNumberText()));
    const bool pux = camCtrl->IsPuxSupported();
    std::string firmware, fpga;
    camCtrl->GetCamInfo(pux ? kFirmwarePux : kFirmwarePart, &firmware);
    camCtrl->GetCamInfo(pux ? kFpgaPux : kFpgaPart, &fpga);
    firmware_->setText(QString::fromStdString(firmware));
    fpga_->setText(QString::fromStdString(fpga));
    update_->setEnabled(true);
}

void CDlgCamInfo::OnFirmwareInfo()
{
    VykCamCtrl* camCtrl = cmdProc_ ? cmdProc_->GetCamCtrl() : nullptr;
    VykCam* camera = camCtrl ? camCtrl->GetActiveCam() : nullptr;
    if (!camera || releasePending_)
        return;
    InfoRecord record;
    std::string program, inCamera;
    camera->GetVersionText(&record, kProgramFirmwarePart, &program);
    camera->GetVersionText(&record, kFirmwarePart, &inCamera);
    const std::string question = FormatText("%s\t%s\n%s\t%s\n\n", LoadAppString(kProgramFirmware), program,
                                            LoadAppString(kCameraFirmware), inCamera) +
                                 LoadAppString(kUpdateQuestion) + "\n";
    if (!Ask(question) || !Ask(LoadAppString(kOverwriteWarning)))
        return;
    camera = camCtrl->GetActiveCam();
    if (!camera) {
        ShowPrompt({LoadAppString(kNoCamera), PromptButtons::Ok, PromptIcon::Warning});
        return;
    }
    camera->SetFirmwareState(kUpdateState);
    cmdProc_->StopLive(false);
    cmdProc_->HoldLiveUpdates();
    releasePending_ = true;
    const int result = camCtrl->UpdateFirmware(camera, 1);
    if (result == 0) {
        ShowPrompt({LoadAppString(kLoadError), PromptButtons::Ok, PromptIcon::Warning});
    } else if (result == 2) {
        camera->Disconnect();
        camera->Connect();
    }
    QTimer::singleShot(100, this, [this] {
        if (releasePending_)
            FinishUpdate();
    });
}

void CDlgCamInfo::FinishUpdate()
{
    releasePending_ = false;
    cmdProc_->ReleaseLiveUpdates();
    VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl();
    if (camCtrl && camCtrl->IsCamReady()) {
        std::string firmware;
        camCtrl->GetCamInfo(camCtrl->IsPuxSupported() ? kFirmwarePux : kFirmwarePart, &firmware);
        firmware_->setText(QString::fromStdString(firmware));
    }
    if (cmdProc_->IsLiveStateChanged())
        cmdProc_->StartLive(false);
}
