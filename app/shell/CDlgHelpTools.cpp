#include "app/shell/CDlgHelpTools.h"

#include "app/resources/ProgramStrings.h"
#include "app/shell/FileFilter.h"
#include "app/shell/FrameText.h"
#include "app/shell/VykCmdProcIF.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <filesystem>
#include <unistd.h>

CDlgHelpTools::CDlgHelpTools(const std::string& viewer, const std::string& document, QWidget* parent)
    : QDialog(parent), viewer_(viewer), document_(document)
{
    setWindowTitle("Select help tools");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Application for display of manual", this), 0, 0, 1, 2);
    viewerText_ = new QLabel(QString::fromStdString(viewer_), this);
    viewerText_->setObjectName("text2068");
    auto* selectViewer = new QPushButton("Select...", this);
    selectViewer->setObjectName("button2067");
    grid->addWidget(viewerText_, 1, 0);
    grid->addWidget(selectViewer, 1, 1);
    grid->addWidget(new QLabel("Help document file", this), 2, 0, 1, 2);
    documentText_ = new QLabel(QString::fromStdString(document_), this);
    documentText_->setObjectName("text2069");
    auto* selectDocument = new QPushButton("Select...", this);
    selectDocument->setObjectName("button1039");
    grid->addWidget(documentText_, 3, 0);
    grid->addWidget(selectDocument, 3, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, 4, 0, 1, 2);
    connect(selectViewer, &QPushButton::clicked, this, &CDlgHelpTools::SelectViewer);
    connect(selectDocument, &QPushButton::clicked, this, &CDlgHelpTools::SelectDocument);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool CDlgHelpTools::IsExecutableFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

void CDlgHelpTools::SelectViewer()
{
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), QString::fromStdString(viewer_));
    viewer_ = !chosen.isEmpty() && IsExecutableFile(chosen.toStdString()) ? chosen.toStdString() : std::string();
    viewerText_->setText(QString::fromStdString(viewer_));
}

void CDlgHelpTools::SelectDocument()
{
    QFileDialog dialog(this, QString(), QString::fromStdString(document_),
                       QString::fromStdString(QtFileFilter(FrameString(IDS_FILTER_PDF))));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QString::fromStdString(SharedString(GetVykCmdProc(), IDS_EXT_PDF)));
    document_ = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                    ? dialog.selectedFiles().first().toStdString()
                    : std::string();
    documentText_->setText(QString::fromStdString(document_));
}
