#include "app/dialogs/CDlgOptions.h"

#include "app/dialogs/CDlgReset.h"
#include "app/shell/RcAccess.h"
#include "app/shell/VykCmdProcIF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

std::array<int, 9> CDlgOptions::languageTable{};

namespace {

// The list's order with each language's flag and the id of its name in the shared library.
constexpr CDlgOptions::Language kLanguages[] = {{1, 81},  {2, 82},  {4, 83},  {8, 84},  {16, 85},
                                                {256, 94}, {32, 86}, {64, 93}, {128, 87}};

constexpr struct {
    int id;
    const char* text;
    unsigned flag;
} kTabs[] = {{4020, "Fluorescence", 0x01}, {4034, "Measure", 0x02},  {4038, "Timelapse", 0x04},
             {4060, "Color", 0x08},        {4056, "Deptaris", 0x10}, {4070, "Textstamps", 0x20}};

constexpr unsigned kFocusStackTab = 0x10;

} // namespace

std::vector<CDlgOptions::Language> CDlgOptions::LanguageEntries(unsigned available)
{
    std::vector<Language> entries;
    for (const Language& language : kLanguages)
        if (available & static_cast<unsigned>(language.flag))
            entries.push_back(language);
    return entries;
}

CDlgOptions::CDlgOptions(VykCmdProcIF* cmdProc, QWidget* parent) : QDialog(parent), cmdProc_(cmdProc)
{
    languageTable.fill(0);
    setWindowTitle("Options");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Select language\n(Active after restart)", this));
    languages_ = new QComboBox(this);
    languages_->setObjectName("2109");
    layout->addWidget(languages_);
    // A group title shows one line only: the two-line title is a label above the group.
    layout->addWidget(new QLabel("Tab selection \n(Active after restart)", this));
    auto* tabGroup = new QGroupBox(this);
    auto* tabLayout = new QVBoxLayout(tabGroup);
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        tabs_[i] = new QCheckBox(kTabs[i].text, tabGroup);
        tabs_[i]->setObjectName(QString::number(kTabs[i].id));
        tabLayout->addWidget(tabs_[i]);
        connect(tabs_[i], &QCheckBox::clicked, this, [this, i] { OnTab(kTabs[i].flag); });
    }
    layout->addWidget(tabGroup);
    auto* reset = new QPushButton("Reset ...", this);
    reset->setObjectName("2070");
    connect(reset, &QPushButton::clicked, this, [this] { OnReset(); });
    layout->addWidget(reset);
    reuse_ = new QCheckBox("Show dialog 'Reuse old version data' \non restart?", this);
    reuse_->setObjectName("2198");
    layout->addWidget(reuse_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CDlgOptions::OnInitDialog()
{
    languageAtOpen_ = cmdProc_->GetLanguage(false, nullptr);
    const auto entries = LanguageEntries(cmdProc_->GetLanguageConfig());
    languages_->clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string name;
        LoadRcString(entries[i].nameId, cmdProc_->GetSharedResourceModule(), name);
        languages_->addItem(QString::fromStdString(name));
        languageTable[i] = entries[i].flag;
        if (entries[i].flag == languageAtOpen_)
            languages_->setCurrentIndex(static_cast<int>(i));
    }
    if (languages_->count() && languageTable[languages_->currentIndex()] != languageAtOpen_)
        languages_->setCurrentIndex(-1);

    tabsAtOpen_ = tabsInUse_ = cmdProc_->GetOptionalTabs(false);
    for (std::size_t i = 0; i < tabs_.size(); ++i)
        tabs_[i]->setChecked(tabsInUse_ & kTabs[i].flag);
    if (cmdProc_->IsTwainMode())
        for (std::size_t i = 0; i < tabs_.size(); ++i)
            if (kTabs[i].flag == kFocusStackTab)
                tabs_[i]->setEnabled(false);

    const bool olderInstallation = cmdProc_->GetOldDataMask(1) != 0;
    reuse_->setEnabled(olderInstallation);
    reuse_->setChecked(olderInstallation && cmdProc_->GetOldDataCount() <= 0);
}

int CDlgOptions::DoModal()
{
    OnInitDialog();
    return exec();
}

void CDlgOptions::OnTab(unsigned flag)
{
    tabsInUse_ ^= flag;
    cmdProc_->SetOptionalTabs(tabsInUse_, false);
}

void CDlgOptions::accept()
{
    const int selected = languages_->currentIndex();
    if (selected >= 0 && selected < static_cast<int>(languageTable.size()))
        cmdProc_->SetLanguage(languageTable[selected], true);
    cmdProc_->SetOptionalTabs(cmdProc_->GetOptionalTabs(false), true);
    cmdProc_->SetMigrationState(reuse_->isChecked() ? 0 : 1);
    QDialog::accept();
}

void CDlgOptions::reject()
{
    cmdProc_->SetOptionalTabs(tabsAtOpen_, false);
    cmdProc_->SetLanguage(languageAtOpen_, true);
    if (cmdProc_->IsLive()) {
        // The focus window is left before live restarts.
        if (cmdProc_->IsDetailShown())
            cmdProc_->EnableDetail(0);
        cmdProc_->StopLive(true);
        cmdProc_->StartLive(false);
    }
    QDialog::reject();
}

void CDlgOptions::OnReset()
{
    CDlgReset reset(cmdProc_, this);
    if (reset.DoModal() == QDialog::Accepted)
        reject();
}
