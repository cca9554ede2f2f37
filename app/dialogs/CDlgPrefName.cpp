#include "app/dialogs/CDlgPrefName.h"

#include "app/dialogs/NameCharacters.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

enum Text : int { kPredefined = 662, kExists = 663, kInvalid = 680 };

} // namespace

CDlgPrefName::CDlgPrefName(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Save user profile");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Name of user profile:", this));
    edit_ = new QLineEdit(this);
    edit_->setObjectName("2298");
    edit_->setMaxLength(kMaxName);
    layout->addWidget(edit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int CDlgPrefName::RefusalOf(std::string_view text)
{
    if (text == "myLast")
        return kPredefined;
    // Hyphen and plus are allowed in profile names.
    if (HasRefusedNameCharacter(text, false))
        return kInvalid;
    return 0;
}

int CDlgPrefName::DoModal()
{
    edit_->setText(QString::fromStdString(name));
    return exec();
}

void CDlgPrefName::accept()
{
    const std::string text = edit_->text().toStdString();
    if (const int refusal = RefusalOf(text); refusal != 0) {
        ShowPrompt({LoadAppString(refusal), PromptButtons::Ok, PromptIcon::Warning});
        return;
    }
    if (existingNames) {
        for (const std::string& existing : *existingNames)
            if (existing == text &&
                ShowPrompt({LoadAppString(kExists), PromptButtons::YesNo, PromptIcon::Question}) != kPromptYes)
                return;
    }
    name = text;
    QDialog::accept();
}
