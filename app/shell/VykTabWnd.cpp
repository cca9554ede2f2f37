#include "app/shell/VykTabWnd.h"

#include "app/pages/CPropertyFunc.h"

#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Keeps a page's has-focus flag for one free-text edit.
class FocusFlag : public QObject {
public:
    FocusFlag(QObject* parent, bool& flag) : QObject(parent), flag_(flag) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            flag_ = true;
        else if (event->type() == QEvent::FocusOut)
            flag_ = false;
        return QObject::eventFilter(watched, event);
    }

private:
    bool& flag_;
};

template <size_t N> void addEdits(QWidget* page, bool (&flags)[N], const char* name)
{
    auto* layout = new QVBoxLayout(page);
    for (size_t i = 0; i < N; ++i) {
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QString("%1%2").arg(name).arg(i));
        edit->installEventFilter(new FocusFlag(edit, flags[i]));
        layout->addWidget(edit);
    }
    layout->addStretch();
}

} // namespace

VykTabWnd::VykTabWnd(QWidget* parent) : QScrollArea(parent), sheet_(std::make_unique<CPropertyFunc>())
{
    setFrameShape(QFrame::NoFrame);
    host_ = new QWidget;
    tabs_ = new QTabWidget(host_);
    tabs_->setObjectName("tab120");
    tabs_->setWindowTitle("Image Control");
    tabs_->setUsesScrollButtons(true);
    setWidget(host_);
}

VykTabWnd::~VykTabWnd() = default;

QWidget* VykTabWnd::MakePage(int page)
{
    auto* widget = new QWidget;
    widget->setFixedSize(kPageWidth, kPageHeight);
    if (page == 0)
        addEdits(widget, sheet_->capturePage.editHasFocus, "captureEdit");
    else if (page == 5)
        addEdits(widget, sheet_->fluorescencePage.editHasFocus, "fluorescenceEdit");
    else if (page == 9)
        addEdits(widget, sheet_->textStampPage.editHasFocus, "stampEdit");
    return widget;
}

void VykTabWnd::Create(unsigned optionalTabs)
{
    sheet_->AddPages(optionalTabs);
    for (int tab = 0; tab < sheet_->TabCount(); ++tab) {
        const int page = sheet_->PageOfTab(tab);
        tabs_->addTab(MakePage(page), QString::fromStdString(CPropertyFunc::TabTitle(page)));
    }
    tabs_->setCurrentIndex(sheet_->ActiveTab());
    sheet_->activeTabChanged = [this](int tab) {
        const QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(tab);
    };
    QObject::connect(tabs_, &QTabWidget::currentChanged, tabs_, [this](int tab) { sheet_->OnTabChange(tab); });
    // The sheet fits its pages below the tab row.
    const QSize size(kPageWidth + 4, kPageHeight + tabs_->tabBar()->sizeHint().height() + 4);
    tabs_->resize(size);
    tabs_->move(1, 0);
    host_->resize(size.width() + 7, size.height() + 5);
    sheet_->width = size.width() + 7;
    sheet_->fontFamily = tabs_->font().family().toStdString();
}
