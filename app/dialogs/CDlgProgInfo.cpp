#include "app/dialogs/CDlgProgInfo.h"

#include "app/dialogs/CDlgInfoText.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/C42Log.h"
#include "app/util/StringLookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

enum Text : int { kLogNotActive = 649, kMinimum = 650 };
constexpr int kLevels[] = {3, 5, 6};

QLabel* Line(QWidget* parent, int id, const std::string& text)
{
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setObjectName(QString::number(id));
    return label;
}

std::string Versions(const InfoRecord& info)
{
    return FormatText("%i.%i (%i-%02i-%02i)", info.major, info.minor, info.year, info.month, info.day);
}

} // namespace

std::string CDlgProgInfo::ProductLine(VykCmdProcIF* cmdProc)
{
    return cmdProc->GetProductName() + (cmdProc->IsTwainMode() ? " (twain) " : " ") + cmdProc->GetProductVersion();
}

std::string CDlgProgInfo::LogLine(VykCmdProcIF* cmdProc, const std::string& inactive)
{
    const std::string file = C42Log::GetInstance().GetFilePath();
    if (file.empty())
        return inactive;
    return cmdProc->IsLogFileActive() ? file : file + "\n( -- log not active -- )";
}

int CDlgProgInfo::EntryOfLevel(int level)
{
    for (int entry = 0; entry < 3; ++entry)
        if (kLevels[entry] == level)
            return entry;
    C42Log::GetInstance().Write("OnNewData():                  -- illegal VYK log level => set to 'poor' --",
                                LOG_WARNING, C42Log::kAllDetailBits);
    return 0;
}

int CDlgProgInfo::LevelOfEntry(int entry)
{
    return entry == 1 || entry == 2 ? kLevels[entry] : kLevels[0];
}

CDlgProgInfo::CDlgProgInfo(VykCmdProcIF* cmdProc, QWidget* parent) : QDialog(parent), cmdProc_(cmdProc)
{
    setWindowTitle("Program information");
    auto* layout = new QVBoxLayout(this);
    const InfoRecord program = cmdProc->GetVersionInfo(0);
    layout->addWidget(Line(this, 2128, ProductLine(cmdProc)));
    auto* form = new QFormLayout;
    form->addRow("Version:", Line(this, 2091,
                                  FormatText("%s (%i-%02i-%02i)", program.text, program.year, program.month, program.day)));
    form->addRow("Lumbrix:", Line(this, 2092, Versions(cmdProc->GetVersionInfo(1))));
    form->addRow("Ambrel:", Line(this, 2093, Versions(cmdProc->GetVersionInfo(2))));
    logFile_ = Line(this, 2127, "");
    form->addRow("Log file:", logFile_);
    layout->addLayout(form);
    active_ = new QCheckBox("Activate log file", this);
    active_->setObjectName("2099");
    layout->addWidget(active_);
    level_ = new QComboBox(this);
    level_->setObjectName("2150");
    for (int entry = 0; entry < 3; ++entry)
        level_->addItem(QString::fromStdString(LoadAppString(kMinimum + entry)));
    layout->addWidget(level_);
    auto* acknowledgement = new QPushButton("Acknowledgement", this);
    acknowledgement->setObjectName("4045");
    layout->addWidget(acknowledgement);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);

    ShowLog(LoadAppString(kLogNotActive));
    const int entry = EntryOfLevel(cmdProc->GetLogLevel());
    logLevel = kLevels[entry];
    {
        const QSignalBlocker quiet(level_);
        level_->setCurrentIndex(entry);
    }
    connect(active_, &QCheckBox::clicked, this, [this] { OnLogFile(); });
    connect(level_, &QComboBox::activated, this, [this](int index) { OnLogLevel(index); });
    connect(acknowledgement, &QPushButton::clicked, this, [this] {
        CDlgAcknowledgement dialog(cmdProc_, this);
        dialog.DoModal();
    });
}

void CDlgProgInfo::ShowLog(const std::string& inactive)
{
    active_->setChecked(cmdProc_->IsLogFileActive());
    logFile_->setText(QString::fromStdString(LogLine(cmdProc_, inactive)));
}

void CDlgProgInfo::OnLogFile()
{
    cmdProc_->SetLog(cmdProc_->IsLogFileActive() ? 0 : 1);
    cmdProc_->SetLogLevel(logLevel);
    ShowLog("-- log not active --");
}

void CDlgProgInfo::OnLogLevel(int entry)
{
    logLevel = LevelOfEntry(entry);
    cmdProc_->SetLogLevel(logLevel);
}
