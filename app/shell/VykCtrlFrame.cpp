#include "app/shell/VykCtrlFrame.h"

#include "app/shell/VykCtrlWnd.h"
#include "app/shell/VykTabWnd.h"
#include "app/util/CFixedSplitterWnd.h"

#include <QVBoxLayout>

VykCtrlFrame::VykCtrlFrame(VykTabWnd* tabPane, QWidget* parent) : QWidget(parent), tabPane_(tabPane)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new CFixedSplitterWnd(Qt::Vertical, this);
    controlView_ = new VykCtrlWnd(splitter_);
    viewMade_ = controlView_->Create();
    splitter_->addWidget(controlView_);
    splitter_->addWidget(tabPane_);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->SetPaneSizes({VykCtrlWnd::kHeight, QWIDGETSIZE_MAX / 2});
    layout->addWidget(splitter_);
}
