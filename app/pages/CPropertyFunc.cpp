#include "app/pages/CPropertyFunc.h"

#include "app/pages/DialogFont.h"
#include "app/pages/SheetGeometry.h"
#include "app/shell/VykCmdProcIF.h"

#include <QApplication>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

namespace {

constexpr int kExposureSlider = 2004;
// Space of the tab control's frame around its pages.
constexpr int kFrameMargin = 2;

} // namespace

CPropertyFunc::CPropertyFunc(VykCmdProcIF* cmdProc)
{
    for (int page : {0, 1, 2, 4, 5, 6, 7, 8, 9})
        Page(page)->Attach(this, cmdProc);
    AddPages(cmdProc ? cmdProc->GetOptionalTabs(true) : 0);
}

CPropertyFunc::~CPropertyFunc()
{
    // The window goes first, so no tab signal reaches pages that are gone.
    delete window_.data();
}

void CPropertyFunc::AddPages(unsigned optionalTabs)
{
    tabs_.Build(optionalTabs);
    // The Exposure tab comes first; its window is made with the sheet's.
    activeTab_ = TabOfPage(1);
}

VykPropertyPage* CPropertyFunc::Page(int page)
{
    switch (page) {
    case 0:
        return &capturePage;
    case 1:
        return &exposurePage;
    case 2:
        return &colorPage;
    case 4:
        return &toolsPage;
    case 5:
        return &fluorescencePage;
    case 6:
        return &measurePage;
    case 7:
        return &timeLapsePage;
    case 8:
        return &focusStackPage;
    case 9:
        return &textStampPage;
    default:
        return nullptr;
    }
}

std::string CPropertyFunc::TabTitle(int page)
{
    const PageTemplate* pageTemplate = PageTemplateOf(page);
    return pageTemplate ? pageTemplate->caption : "";
}

QWidget* CPropertyFunc::TabSlot(int tab) const
{
    return tabControl_ ? tabControl_->widget(tab) : nullptr;
}

QWidget* CPropertyFunc::Create(QWidget* parent)
{
    if (window_)
        return window_.data();
    BuildPropPageArray(PageTemplateOf(PageOfTab(0)));
    window_ = new QWidget(parent);
    window_->setObjectName("Image Control");
    window_->setWindowTitle("Image Control");
    tabControl_ = new QTabWidget(window_.data());
    tabControl_->setObjectName(QString("tab%1").arg(kTabControlId));
    tabControl_->setUsesScrollButtons(true);
    for (int tab = 0; tab < TabCount(); ++tab)
        tabControl_->addTab(new QWidget, QString::fromStdString(TabTitle(PageOfTab(tab))));
    // The sheet's first size holds the first page's template, in the sheet's own font, below
    // the tab row; the page font then rescales it.
    const PageTemplate* first = PageTemplateOf(PageOfTab(0));
    const DialogUnits units = DialogUnitsOf(window_->font());
    const QSize size(units.X(first->width) + 2 * kFrameMargin,
                     units.Y(first->height) + tabControl_->tabBar()->sizeHint().height() + 2 * kFrameMargin);
    tabControl_->resize(size);
    window_->resize(size);
    {
        const QSignalBlocker block(tabControl_.data());
        tabControl_->setCurrentIndex(activeTab_);
    }
    // A hidden tab control lays out its pages only when it gets its size.
    QResizeEvent layout(tabControl_->size(), QSize());
    QCoreApplication::sendEvent(tabControl_.data(), &layout);
    VykPropertyPage* active = Page(PageOfTab(activeTab_));
    active->Create(TabSlot(activeTab_));
    CMySheet::OnInitDialog(window_.data(), active->Window());
    OnInitDialog();
    active->OnSetActive();
    QObject::connect(tabControl_.data(), &QTabWidget::currentChanged, this, [this](int tab) { OnTabChange(tab); });
    return window_.data();
}

void CPropertyFunc::OnInitDialog()
{
    QWidget* page = exposurePage.Window();
    if (!page)
        return;
    int pageWidth = page->width();
    if (const QWidget* slider = exposurePage.DlgItem(kExposureSlider)) {
        pageWidth = SheetGeometry::FittedPageWidth(0, slider->x(), slider->x() + slider->width());
        page->resize(pageWidth, page->height());
    }
    const int margin = page->mapTo(window_.data(), QPoint(0, 0)).x();
    const int baseUnitY = QFontMetrics(QApplication::font()).height();
    const int height67 = DialogUnitsOf(window_->font()).Y(67);
    const int change = SheetGeometry::SheetHeightChange(baseUnitY, height67);
    const int height = window_->height() + change;
    window_->resize(pageWidth + 2 * margin, height);
    width = window_->width();
    tabControl_->resize(pageWidth + 2 * margin - 2 * tabControl_->x(), height);
}

bool CPropertyFunc::SetActivePage(int page)
{
    const int tab = TabOfPage(page);
    if (tab < 0)
        return false;
    VykPropertyPage* target = Page(page);
    target->Create(TabSlot(tab));
    if (tab == activeTab_)
        return true;
    activeTab_ = tab;
    if (tabControl_) {
        const QSignalBlocker block(tabControl_.data());
        tabControl_->setCurrentIndex(tab);
    }
    target->OnSetActive();
    return true;
}

void CPropertyFunc::OnTabChange(int tab)
{
    const int selected = tabs_.TabAfterChange(tab, [this](int page) {
        if (showPage)
            return showPage(page);
        SetActivePage(page);
        return page;
    });
    activeTab_ = selected;
    if (VykPropertyPage* page = Page(PageOfTab(selected)))
        page->Create(TabSlot(selected));
    if (tabControl_ && tabControl_->currentIndex() != selected) {
        const QSignalBlocker block(tabControl_.data());
        tabControl_->setCurrentIndex(selected);
    }
}
