#include "app/dialogs/CDlgRefName.h"

#include "app/dialogs/NameCharacters.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

enum Text : int { kOverwrite = 664, kInvalid = 680 };

} // namespace

CDlgRefName::CDlgRefName(VykCmdProcIF* cmdProc, QWidget* parent) : QDialog(parent), cmdProc_(cmdProc)
{
    setWindowTitle("Save correction file");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Name of correction file:", this));
    edit_ = new QLineEdit(this);
    edit_->setObjectName("2305");
    layout->addWidget(edit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int CDlgRefName::DoModal()
{
    edit_->setText(QString::fromStdString(name));
    return exec();
}

void CDlgRefName::accept()
{
    name = edit_->text().toStdString();
    if (HasRefusedNameCharacter(name, true)) {
        ShowPrompt({LoadAppString(kInvalid), PromptButtons::Ok, PromptIcon::Warning});
        return;
    }
    std::string path;
    if (cmdProc_->SaveRefImage(name, kind, path) == 0 &&
        ShowPrompt({LoadAppString(kOverwrite), PromptButtons::YesNo, PromptIcon::Question}) != kPromptYes)
        return;
    QDialog::accept();
}
