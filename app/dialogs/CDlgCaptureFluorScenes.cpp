#include "app/dialogs/CDlgCaptureFluorScenes.h"

#include "app/shell/AppMessages.h"
#include "app/shell/CColorStatic.h"
#include "app/shell/VykCmdProcIF.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

enum Control : int { kCapture = 2186, kCancel = 2, kSwatch = 2290, kInstruction = 2316, kLabel = 2317 };

} // namespace

CDlgCaptureFluorScenes::CDlgCaptureFluorScenes(VykCmdProcIF* cmdProc, FluorScenePresenter::PageMessage toPage)
    : presenter_(cmdProc, std::move(toPage)), cmdProc_(cmdProc)
{
}

CDlgCaptureFluorScenes::~CDlgCaptureFluorScenes()
{
    delete window_.data();
}

bool CDlgCaptureFluorScenes::Create(std::span<const FluorChannel> channels, int skipped, int rgbShot, QWidget* parent)
{
    if (window_)
        return false;
    presenter_.SetChannels(channels, skipped, rgbShot);
    auto* window = new QDialog(parent);
    window->setWindowTitle("Capture fluorescence images");
    window->setModal(false);
    auto* layout = new QGridLayout(window);
    const char* steps[] = {"1.", "2.", "3.", "4."};
    for (int i = 0; i < 4; ++i)
        layout->addWidget(new QLabel(steps[i], window), i, 0);
    auto* instruction = new QLabel(window);
    instruction->setObjectName(QString::number(kInstruction));
    layout->addWidget(instruction, 0, 1);
    auto* label = new QLabel(window);
    label->setObjectName(QString::number(kLabel));
    layout->addWidget(label, 0, 2);
    auto* swatch = new CColorStatic(window);
    swatch->setObjectName(QString::number(kSwatch));
    swatch->setFixedSize(24, 16);
    layout->addWidget(swatch, 0, 3);
    layout->addWidget(new QLabel("Optional: Adjust exposure time in fluorescence register tab.", window), 1, 1, 1, 3);
    layout->addWidget(new QLabel("Optional: Select position for black balance.", window), 2, 1, 1, 3);
    layout->addWidget(new QLabel("Press 'Capture'.", window), 3, 1, 1, 3);
    auto* capture = new QPushButton("Capture", window);
    capture->setObjectName(QString::number(kCapture));
    capture->setDefault(true);
    auto* cancel = new QPushButton("Cancel", window);
    cancel->setObjectName(QString::number(kCancel));
    layout->addWidget(capture, 4, 1);
    layout->addWidget(cancel, 4, 2);
    QObject::connect(capture, &QPushButton::clicked, window, [this] {
        presenter_.OnCapture();
        Show();
    });
    QObject::connect(cancel, &QPushButton::clicked, window, [this] { presenter_.OnCancel(); });
    QObject::connect(window, &QDialog::rejected, window, [this] { presenter_.OnCancel(); });
    // The label's font: the control panel's, bold and half as high again.
    const VykLogFont panel = cmdProc_->GetFontHandle();
    labelFont_ = label->font();
    if (panel.height != 0) {
        labelFont_.setFamily(QString::fromStdString(panel.faceName));
        labelFont_.setPixelSize(std::max(1, std::abs(static_cast<int>(panel.height * 1.5 + 0.5))));
    }
    labelFont_.setBold(true);
    label->setFont(labelFont_);
    window_ = window;
    SetMsgWindow(true);
    presenter_.OnInitDialog();
    if (!window_)
        return true;
    Show();
    window_->show();
    return true;
}

void CDlgCaptureFluorScenes::Show()
{
    if (!window_)
        return;
    const FluorSceneView& view = presenter_.View();
    if (auto* text = window_->findChild<QLabel*>(QString::number(kInstruction)))
        text->setText(QString::fromStdString(view.instruction));
    if (auto* text = window_->findChild<QLabel*>(QString::number(kLabel)))
        text->setText(QString::fromStdString(view.label));
    if (auto* swatch = window_->findChild<CColorStatic*>(QString::number(kSwatch)))
        swatch->SetColor(view.swatch);
    if (auto* button = window_->findChild<QPushButton*>(QString::number(kCapture)))
        button->setEnabled(view.captureEnabled);
    if (auto* button = window_->findChild<QPushButton*>(QString::number(kCancel)))
        button->setEnabled(view.cancelEnabled);
}

void CDlgCaptureFluorScenes::DestroyWindow()
{
    if (!window_)
        return;
    SetMsgWindow(false);
    QDialog* window = window_.data();
    window_.clear();
    presenter_.OnDestroy();
    window->hide();
    window->deleteLater();
}

intptr_t CDlgCaptureFluorScenes::OnAppMessage(unsigned msg, intptr_t wParam, intptr_t)
{
    if (msg != WM_IMAGE_CAPTURED || !window_)
        return 0;
    presenter_.OnCaptureStored(wParam == 1);
    Show();
    return 0;
}
