#include "app/shell/VykTabWnd.h"

#include "app/pages/CPropertyFunc.h"

#include <QTabWidget>

VykTabWnd::VykTabWnd(VykCmdProcIF* cmdProc, QWidget* parent)
    : QScrollArea(parent), sheet_(std::make_unique<CPropertyFunc>(cmdProc))
{
    setFrameShape(QFrame::NoFrame);
    host_ = new QWidget;
    setWidget(host_);
}

VykTabWnd::~VykTabWnd() = default;

QTabWidget* VykTabWnd::TabControl() const
{
    return sheet_->TabControl();
}

void VykTabWnd::Create()
{
    // The frame gives the control panel's column the sheet's width.
    host_->resize(sheet_->Create(host_)->size());
}
