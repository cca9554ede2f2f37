/*
 * Builds a measurement dialog inside the page's window and hands its destruction back to the page.
 * The constructor fixes the size in dialog units; Create then parents it, has the subclass build
 * its controls, applies the page's font and runs OnInitDialog before showing it. Enter and Esc
 * reach OnOK and OnCancel, whose default is Close, which only queues a request on the event loop.
 */
#include "app/measure/ExtraMeasureDlg.h"

#include "app/measure/CPropertyMeasure.h"
#include "app/measure/MeasureDialogs.h"
#include "app/pages/DialogFont.h"
#include "app/pages/PageTemplates.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace {

constexpr int kMeasurePage = 6;
constexpr int kDialogWidth = 170;

QFont TemplateFontOfPage()
{
    const PageTemplate* page = PageTemplateOf(kMeasurePage);
    QFont font(QString::fromUtf8(page->face));
    font.setPointSize(page->pointSize);
    return font;
}

} // namespace

ExtraMeasureDlg::ExtraMeasureDlg(CPropertyMeasure& page, int templateId, int height)
    : page_(page), templateId_(templateId), units_(DialogUnitsOf(TemplateFontOfPage()))
{
    setObjectName(QString("dialog%1").arg(templateId));
    // It covers the page's controls below it.
    setAutoFillBackground(true);
    setFont(TemplateFontOfPage());
    resize(units_.X(kDialogWidth), units_.Y(height));
}

QRect ExtraMeasureDlg::Units(const QRect& units) const
{
    return QRect(units_.X(units.x()), units_.Y(units.y()), units_.X(units.width()), units_.Y(units.height()));
}

QWidget* ExtraMeasureDlg::DlgItem(int id) const
{
    return findChild<QWidget*>(QString::number(id));
}

bool ExtraMeasureDlg::Create()
{
    QWidget* pageWindow = page_.Window();
    if (!pageWindow)
        return false;
    setParent(pageWindow);
    BuildControls();
    // The controls were placed through units_, which was measured from the template font, so this
    // font change does not alter what Units returns.
    ApplyDialogFont(this, pageWindow->font(), 0);
    move(0, page_.DialogTop());
    SetMsgWindow(true);
    if (!OnInitDialog())
        return false;
    show();
    raise();
    return true;
}

void ExtraMeasureDlg::Close()
{
    // The page destroys the dialog; not from inside the dialog's own handler.
    QTimer::singleShot(0, page_.Window(), [model = &page_.Model(), self = QPointer<ExtraMeasureDlg>(this)] {
        // By now the dialog may be gone or replaced by another, or an earlier Close may have been
        // served; the request then does nothing.
        const auto* open = dynamic_cast<const MeasureDialogHandle*>(model->Dialog());
        if (self && open && open->Dialog() == self.data())
            model->CloseFormDialog();
    });
}

void ExtraMeasureDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnOK();
        break;
    case Qt::Key_Escape:
        OnCancel();
        break;
    default:
        QWidget::keyPressEvent(event);
        // Returning before accept() leaves the base class's decision on the event, so an unused
        // key can go on to the parent.
        return;
    }
    event->accept();
}
