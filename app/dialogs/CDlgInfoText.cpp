#include "app/dialogs/CDlgInfoText.h"

#include "app/shell/RcAccess.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/StringLookup.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kNoInformation = 826;
constexpr int kMargin = 3;

// The text edit's viewport keeps the formatting rectangle's margins.
class MarginEdit : public QPlainTextEdit {
public:
    explicit MarginEdit(QWidget* parent) : QPlainTextEdit(parent) { setViewportMargins(kMargin, kMargin, kMargin, kMargin); }
};

} // namespace

std::string CDlgInfoText::TextOf(VykCmdProcIF* cmdProc, int kind, const std::filesystem::path& folder)
{
    std::string text;
    const int language = cmdProc ? cmdProc->GetLanguage(false, nullptr) : 0;
    const bool read = folder.empty() ? GetRcText(kind, language, text) : GetRcTextFrom(folder, kind, language, text);
    if (!read || text.empty())
        return LoadAppString(kNoInformation);
    return text;
}

CDlgInfoText::CDlgInfoText(VykCmdProcIF* cmdProc, int kind, const char* caption, QWidget* parent, int editId)
    : QDialog(parent)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    text_ = new MarginEdit(this);
    text_->setObjectName(QString::number(editId));
    text_->setReadOnly(true);
    text_->setPlainText(QString::fromStdString(TextOf(cmdProc, kind)));
    layout->addWidget(text_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(420, 320);
}

CDlgInfoShading::CDlgInfoShading(VykCmdProcIF* cmdProc, bool white, QWidget* parent)
    : CDlgInfoText(cmdProc, white ? kWhiteShading : kBlackShading,
                   white ? "Info white shading" : "Info black shading", parent, white ? 2107 : 2105)
{
    lastUpdate_ = new QLabel(this);
    lastUpdate_->setObjectName(white ? "2088" : "2087");
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, lastUpdate_);
}

int CDlgInfoShading::DoModal()
{
    lastUpdate_->setText(QString::fromStdString(lastUpdate));
    return CDlgInfoText::DoModal();
}
