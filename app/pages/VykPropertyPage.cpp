#include "app/pages/VykPropertyPage.h"

#include "app/pages/CMySheet.h"
#include "app/pages/DialogFont.h"
#include "app/shell/AppMessages.h"
#include "app/shell/RcModule.h"
#include "app/shell/VykCmdProcIF.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFont>

#include <algorithm>

namespace {

constexpr int IDS_SAVE_OVERLAY = 696;
constexpr int IDS_MERGE_OVERLAY = 697;
// The dialog-unit height of a closed drop-down box, as the pages with one-line boxes give it.
constexpr int kComboLineUnits = 12;

QFont TemplateFont(const PageTemplate& pageTemplate)
{
    QFont font(QString::fromUtf8(pageTemplate.face));
    font.setPointSize(pageTemplate.pointSize);
    return font;
}

// The page's window: what its controls send to their parent (an edit's validated change)
// reaches the page.
class PageWindow : public VykMsgReceiver<QWidget> {
public:
    PageWindow(VykPropertyPage& page, QWidget* parent) : VykMsgReceiver<QWidget>(parent), page_(page) {}
    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override
    {
        return page_.OnAppMessage(msg, wParam, lParam);
    }

private:
    VykPropertyPage& page_;
};

} // namespace

VykPropertyPage::VykPropertyPage(int pageId) : template_(*PageTemplateOf(pageId)), pageId_(pageId)
{
    SetMsgWindow(false);
}

void VykPropertyPage::Attach(CMySheet* sheet, VykCmdProcIF* cmdProc)
{
    sheet_ = sheet;
    cmdProc_ = cmdProc;
}

void VykPropertyPage::Create(QWidget* parent)
{
    if (window_ || (!parent && IsMsgWindow()))
        return;
    if (parent) {
        const QFont font = TemplateFont(template_);
        units_ = DialogUnitsOf(font);
        window_ = new PageWindow(*this, parent);
        window_->setObjectName(QString("page%1").arg(template_.id));
        window_->setFont(font);
        window_->resize(units_.X(template_.width), units_.Y(template_.height));
        // The page's window goes with its sheet's; messages stop reaching it then.
        connect(window_.data(), &QObject::destroyed, this, [this] { SetMsgWindow(false); });
        BuildControls(window_.data());
        // A child made after its parent was shown stays hidden until shown itself.
        window_->show();
    }
    SetMsgWindow(true);
    OnInitDialog();
}

void VykPropertyPage::Place(QWidget* control, int id, const QRect& units) const
{
    control->setObjectName(QString::number(id));
    // A template gives a drop-down box the height of its open list; closed it is one line high.
    const int height = qobject_cast<QComboBox*>(control) ? std::min(units.height(), kComboLineUnits) : units.height();
    control->setGeometry(units_.X(units.x()), units_.Y(units.y()), units_.X(units.width()), units_.Y(height));
}

void VykPropertyPage::OnClicked(int id, std::function<void(bool)> action)
{
    connect(Item<QAbstractButton>(id), &QAbstractButton::clicked, this, [this, action = std::move(action)](bool checked) {
        action(checked);
        Refresh();
    });
}

QWidget* VykPropertyPage::DlgItem(int id) const
{
    return window_ ? window_->findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly) : nullptr;
}

void VykPropertyPage::EnableAll(bool enable)
{
    if (!window_)
        return;
    for (QObject* object : window_->children())
        if (auto* child = qobject_cast<QWidget*>(object))
            child->setEnabled(enable);
}

bool VykPropertyPage::OnInitDialog()
{
    if (window_ && sheet_ && sheet_->PageFont())
        ApplyDialogFont(window_.data(), *sheet_->PageFont(), sheet_->TemplateWidth());
    if (!loaded_ && cmdProc_) {
        if (const auto* module = static_cast<const RcModule*>(cmdProc_->GetResourceModule())) {
            loaded_ = true;
            mergeText_ = module->String(IDS_MERGE_OVERLAY);
            saveText_ = module->String(IDS_SAVE_OVERLAY);
        }
    }
    return true;
}

intptr_t VykPropertyPage::OnAppMessage(unsigned msg, intptr_t, intptr_t)
{
    if (msg == WM_NEW_DATA)
        return OnNewData();
    return 0;
}
