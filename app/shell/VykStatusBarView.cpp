#include "app/shell/VykStatusBarView.h"

#include <QLabel>

VykStatusBarView::VykStatusBarView(QWidget* parent) : QStatusBar(parent)
{
    for (QLabel*& label : labels_) {
        label = new QLabel(this);
        addWidget(label, 1);
    }
}

QString VykStatusBarView::LabelText(int pane) const
{
    return pane >= 0 && pane < kPaneCount ? labels_[pane]->text() : QString();
}

void VykStatusBarView::PaneChanged(int pane)
{
    labels_[pane]->setText(QString::fromStdString(PaneText(pane)));
}
