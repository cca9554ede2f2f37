#include "app/shell/VykStatusBarView.h"

#include "app/dialogs/CDlgUseLast.h"
#include "app/shell/CSmallComboBox.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace {

// A pane of its width while the bar has room, narrower (clipped) when the frame is smaller
// than all panes together, as the original's panes were.
class FixedPane : public QLabel {
public:
    FixedPane(bool stretch, QWidget* parent) : QLabel(parent), stretch_(stretch) {}
    void SetWidth(int width)
    {
        width_ = width;
        if (!stretch_)
            setMaximumWidth(width);
        updateGeometry();
    }
    QSize sizeHint() const override { return {width_, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    bool stretch_;
    int width_ = 0;
};

} // namespace

VykStatusBarView::VykStatusBarView(VykCmdProcIF* cmdProc, QWidget* parent)
    : QStatusBar(parent), VykStatusBar(cmdProc)
{
    setObjectName("VykStatusBar");
    for (int pane = 0; pane < kPaneCount; ++pane) {
        QLabel*& label = labels_[pane];
        label = new FixedPane(pane == kMessagePane, this);
        if (pane == kMessagePane) {
            addWidget(label, 1);
        } else {
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            addPermanentWidget(label);
        }
    }
    QLabel* listPane = labels_[kListPane];
    listPane->setMinimumHeight(kListHeight + 2);
    for (int id = kProfileList; id <= kShadingList; ++id) {
        auto* combo = new CSmallComboBox(List(id), listPane);
        combo->setGeometry(List(id).PaneOffset(), 0, kListWidth, kListHeight);
        combos_[id - 1] = combo;
    }
    ResizePanes();
    Create();
}

void VykStatusBarView::ResizePanes()
{
    for (int pane = 0; pane < kPaneCount; ++pane)
        static_cast<FixedPane*>(labels_[pane])->SetWidth(TextWidth(pane));
}

void VykStatusBarView::changeEvent(QEvent* event)
{
    QStatusBar::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        ResizePanes();
}

int VykStatusBarView::TextWidth(int pane) const
{
    const std::vector<std::string> samples = PaneSamples(pane);
    if (samples.empty())
        return PaneWidth(pane);
    // The font the panes are drawn in, with the sunken frame and a little room on each side.
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const std::string& text : samples)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(text)));
    return widest + 2 * metrics.averageCharWidth() + 4;
}

VykStatusBarView::~VykStatusBarView()
{
    for (CSmallComboBox*& combo : combos_) {
        combo->Items().onChanged = nullptr;
        delete combo;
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

bool VykStatusBarView::AskUseLast(int& choice)
{
    CDlgUseLast dialog(this);
    dialog.choice = choice;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice = dialog.choice;
    return true;
}
