#include "app/shell/CSmallComboBox.h"

#include "app/shell/CColorStatic.h"
#include "app/shell/SmallComboItems.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {

constexpr int kOpenTextX = 5;
constexpr int kClosedTextX = 3;

// Draws one entry of the open list: main text at x 5, the suffix at the list's offset.
class SmallComboDelegate : public QStyledItemDelegate {
public:
    SmallComboDelegate(const SmallComboItems& items, QObject* parent) : QStyledItemDelegate(parent), items_(items) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int item = items_.ItemAt(index.row());
        if (item < 0 || item >= static_cast<int>(items_.Items().size()))
            return;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        painter->save();
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        painter->setFont(option.font);
        painter->setPen(selected ? palette.highlightedText().color() : QColor(Qt::black));
        const QRect text = option.rect.adjusted(kOpenTextX, 0, 0, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(items_.GetItemText(item)));
        if (items_.IsTwoPart()) {
            painter->setPen(ColorFromRef(selected ? CSmallComboBox::kSuffixSelectedColour : CSmallComboBox::kSuffixColour));
            const QRect suffix = option.rect.adjusted(items_.SuffixX(), 0, 0, 0);
            painter->drawText(suffix, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(items_.GetSuffix(item)));
        }
        painter->restore();
    }

private:
    const SmallComboItems& items_;
};

} // namespace

CSmallComboBox::CSmallComboBox(SmallComboItems& items, QWidget* parent) : QComboBox(parent), items_(items)
{
    setItemDelegate(new SmallComboDelegate(items_, this));
    connect(this, &QComboBox::currentIndexChanged, this, [this](int position) { OnIndexChanged(position); });
    items_.onChanged = [this] { Refresh(); };
    Refresh();
}

void CSmallComboBox::Refresh()
{
    refreshing_ = true;
    clear();
    for (const std::string& entry : items_.Entries())
        addItem(QString::fromStdString(entry));
    setCurrentIndex(items_.SelectedPosition());
    setEnabled(items_.enabled);
    refreshing_ = false;
    update();
}

void CSmallComboBox::OnIndexChanged(int position)
{
    if (refreshing_)
        return;
    items_.SetSelectedPosition(position);
    if (items_.onSelChange)
        items_.onSelChange(items_.Id());
}

void CSmallComboBox::focusInEvent(QFocusEvent* event)
{
    items_.Rebuild();
    items_.focusCounter = 0;
    QComboBox::focusInEvent(event);
}

void CSmallComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    items_.SetCurrentItem(items_.GetCurItem());
}

void CSmallComboBox::showPopup()
{
    // The camera list opens wider than it is, for its suffixes.
    if (items_.IsTwoPart())
        view()->setMinimumWidth(width() + 80);
    QComboBox::showPopup();
}

void CSmallComboBox::hidePopup()
{
    QComboBox::hidePopup();
    items_.SetCurrentItem(items_.GetCurItem());
    items_.Rebuild();
}

void CSmallComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.setPen(isEnabled() ? QColor(Qt::black) : palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(QRect(kClosedTextX, field.top(), field.right() - kClosedTextX, field.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, currentText());
}
