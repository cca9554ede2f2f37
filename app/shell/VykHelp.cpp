#include "app/shell/VykHelp.h"

#include "app/dialogs/CDlgReset.h"
#include "app/shell/CDlgHelpTools.h"
#include "app/shell/ProgramStarter.h"
#include "app/shell/ResourceImage.h"
#include "app/shell/VykCmdProcIF.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>

namespace {

constexpr int kIcon = 228;

} // namespace

VykHelp::VykHelp(VykCmdProcIF* cmdProc, QWidget* parent)
    : QDialog(parent), cmdProc_(cmdProc), core_(*cmdProc, *this)
{
    const HelpBoxTexts texts = core_.InitDialog("About");
    setWindowTitle(QString::fromStdString(texts.caption));
    auto* grid = new QGridLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(ResourcePixmap(kIcon));
    product_ = new QLabel(QString::fromStdString(texts.product), this);
    title_ = new QLabel(QString::fromStdString(texts.title), this);
    build_ = new QLabel(QString::fromStdString(texts.build), this);
    auto* ok = new QPushButton("OK", this);
    auto* manual = new QPushButton("Software-manual", this);
    manual->setObjectName("button2066");
    auto* reset = new QPushButton("Reset settings", this);
    reset->setObjectName("button2070");
    grid->addWidget(icon, 0, 0, 3, 1);
    grid->addWidget(product_, 0, 1);
    grid->addWidget(title_, 1, 1);
    grid->addWidget(build_, 2, 1);
    grid->addWidget(ok, 0, 2);
    grid->addWidget(manual, 1, 2);
    grid->addWidget(reset, 2, 2);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(manual, &QPushButton::clicked, this, &VykHelp::OnBtnClickedhelp);
    connect(reset, &QPushButton::clicked, this, &VykHelp::OnResetSettings);
}

QString VykHelp::ItemText(int id) const
{
    switch (id) {
    case 2128:
        return product_->text();
    case 2129:
        return title_->text();
    case 4051:
        return build_->text();
    default:
        return {};
    }
}

void VykHelp::OnBtnClickedhelp()
{
    core_.OnBtnClickedHelp();
}

void VykHelp::OnResetSettings()
{
    CDlgReset reset(cmdProc_, this);
    if (reset.exec() == QDialog::Accepted)
        accept();
}

bool VykHelp::OpenDocument(const std::string& path)
{
    // The desktop's opener runs without a shell; the path is handed over as a file URL.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

int VykHelp::StartViewer(const std::string& viewer, const std::string& document)
{
    return StartProgram(viewer, {document});
}

bool VykHelp::RunHelpTools(std::string& viewer, std::string& document)
{
    CDlgHelpTools tools(viewer, document, this);
    if (tools.exec() != QDialog::Accepted)
        return false;
    viewer = tools.ViewerPath();
    document = tools.DocumentPath();
    return true;
}
