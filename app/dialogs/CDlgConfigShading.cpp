#include "app/dialogs/CDlgConfigShading.h"

#include "app/dialogs/CDlgMessage.h"
#include "app/dialogs/CDlgRefName.h"
#include "app/shell/AppMessages.h"
#include "app/shell/VykMsgHub.h"
#include "app/util/StringLookup.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kPleaseWait = 527;

} // namespace

class CDlgConfigShading::ShadingWindow : public VykMsgReceiver<QDialog> {
public:
    ShadingWindow(ShadingPresenter& presenter, VykCmdProcIF* cmdProc, QWidget* parent)
        : VykMsgReceiver<QDialog>(parent), presenter_(presenter), cmdProc_(cmdProc)
    {
        setWindowTitle("Black & white shading calibration");
        setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QVBoxLayout(this);
        auto* grid = new QGridLayout;
        layout->addLayout(grid);
        const char* titles[2] = {"Black shading correction", "White shading correction"};
        const int listIds[2] = {2300, 2302};
        const int addIds[2] = {4043, 4061};
        const int deleteIds[2] = {4047, 4067};
        for (int kind = 0; kind < 2; ++kind) {
            grid->addWidget(new QLabel(titles[kind], this), 0, kind);
            lists_[kind] = new QListWidget(this);
            lists_[kind]->setObjectName(QString::number(listIds[kind]));
            grid->addWidget(lists_[kind], 1, kind);
            add_[kind] = new QPushButton("Add", this);
            add_[kind]->setObjectName(QString::number(addIds[kind]));
            delete_[kind] = new QPushButton("Delete", this);
            delete_[kind]->setObjectName(QString::number(deleteIds[kind]));
            auto* row = new QHBoxLayout;
            row->addWidget(add_[kind]);
            row->addWidget(delete_[kind]);
            grid->addLayout(row, 2, kind);
            connect(lists_[kind], &QListWidget::currentRowChanged, this, [this, kind](int row) {
                if (!refreshing_)
                    presenter_.Select(kind, row);
            });
            connect(add_[kind], &QPushButton::clicked, this, [this, kind] { presenter_.Add(kind); });
            connect(delete_[kind], &QPushButton::clicked, this, [this, kind] { presenter_.Delete(kind); });
        }
        info_ = new QLabel(this);
        info_->setObjectName("2303");
        info_->setWordWrap(true);
        info_->setMinimumHeight(150);
        layout->addWidget(info_);
        progress_ = new QProgressBar(this);
        progress_->setObjectName("2307");
        progress_->setRange(0, 20);
        progress_->setTextVisible(false);
        layout->addWidget(progress_);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        ok_ = buttons->button(QDialogButtonBox::Ok);
        ok_->setObjectName("1");
        cancel_ = buttons->button(QDialogButtonBox::Cancel);
        cancel_->setObjectName("2");
        connect(buttons, &QDialogButtonBox::accepted, this, [this] { presenter_.Ok(); });
        connect(buttons, &QDialogButtonBox::rejected, this, [this] { presenter_.Cancel(); });
        layout->addWidget(buttons);
    }

    // The dialog never ends itself: OK and Cancel go to the rules, the owner destroys it.
    void accept() override { presenter_.Ok(); }
    void reject() override { presenter_.Cancel(); }

    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t) override
    {
        if (msg == WM_REFIMG_CAPTURED)
            presenter_.OnRefImageCaptured(static_cast<int>(wParam));
        return 0;
    }

    std::optional<std::string> AskName(int kind, const std::string& proposal)
    {
        CDlgRefName dialog(cmdProc_, this);
        dialog.kind = kind;
        dialog.name = proposal;
        if (dialog.DoModal() != QDialog::Accepted)
            return std::nullopt;
        return dialog.name;
    }

    void PleaseWait(bool shown)
    {
        if (!shown) {
            note_.reset();
            return;
        }
        note_ = std::make_unique<CDlgMessage>(this);
        note_->SetText(LoadAppString(kPleaseWait));
        note_->show();
        note_->repaint();
    }

    void Refresh()
    {
        const ShadingView& view = presenter_.View();
        refreshing_ = true;
        for (int kind = 0; kind < 2; ++kind) {
            QListWidget* list = lists_[kind];
            QStringList shown;
            for (const std::string& name : view.lists[kind])
                shown << QString::fromStdString(name);
            QStringList current;
            for (int row = 0; row < list->count(); ++row)
                current << list->item(row)->text();
            if (shown != current) {
                list->clear();
                list->addItems(shown);
            }
            list->setCurrentRow(view.selected[kind]);
            delete_[kind]->setEnabled(view.deleteEnabled[kind]);
        }
        add_[1]->setEnabled(view.whiteAddEnabled);
        info_->setText(QString::fromStdString(view.info));
        progress_->setVisible(view.progressShown);
        progress_->setValue(view.progress);
        ok_->setEnabled(view.okEnabled);
        cancel_->setEnabled(view.cancelEnabled);
        refreshing_ = false;
    }

private:
    ShadingPresenter& presenter_;
    VykCmdProcIF* cmdProc_;
    QListWidget* lists_[2];
    QPushButton* add_[2];
    QPushButton* delete_[2];
    QLabel* info_;
    QProgressBar* progress_;
    QPushButton* ok_;
    QPushButton* cancel_;
    std::unique_ptr<CDlgMessage> note_;
    bool refreshing_ = false;
};

CDlgConfigShading::CDlgConfigShading(ShadingOwnerIF* owner, DialogClock* clock)
    : presenter_(clock ? *clock : ownClock_, [this] {
          if (window_)
              window_->Refresh();
      })
{
    presenter_.SetOwner(owner);
    presenter_.SetAskName([this](int kind, const std::string& proposal) -> std::optional<std::string> {
        return window_ ? window_->AskName(kind, proposal) : std::nullopt;
    });
    presenter_.SetPleaseWait([this](bool shown) {
        if (window_)
            window_->PleaseWait(shown);
    });
}

CDlgConfigShading::~CDlgConfigShading()
{
    DestroyWindow();
}

bool CDlgConfigShading::Create(VykCmdProcIF* cmdProc, QWidget* parent)
{
    if (window_)
        return false;
    window_ = new ShadingWindow(presenter_, cmdProc, parent);
    presenter_.Init(cmdProc);
    window_->Refresh();
    window_->show();
    // Centred on the program's window: a top-level dialog is placed in screen coordinates.
    if (parent)
        window_->move(parent->window()->geometry().center() - window_->rect().center());
    return true;
}

void CDlgConfigShading::DestroyWindow()
{
    delete window_.data();
}

QWidget* CDlgConfigShading::Window() const
{
    return window_.data();
}
