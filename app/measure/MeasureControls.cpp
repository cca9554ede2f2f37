/*
 * Supplies the small input controls of the measurement pages: two edits that watch their text, a
 * colour button and a line width box. The edits pass each text change to a state object and act on
 * its answer; they and the colour button report to their parent widget through posted messages.
 * The button and the width box paint themselves, the latter using one routine for both its closed
 * field and its list rows.
 */
#include "app/measure/MeasureControls.h"

#include "app/shell/VykMsgHub.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <cstdint>

namespace {

void PostToParent(QWidget* control, unsigned msg, intptr_t wParam, intptr_t lParam)
{
    // A control without a parent reports nothing.
    if (QWidget* parent = control->parentWidget())
        VykMsgHub::Post(VykMsgTarget::Of(parent), msg, wParam, lParam);
}

intptr_t Handle(QWidget* control)
{
    return reinterpret_cast<intptr_t>(control);
}

void PaintFocusFrame(QPainter& dc, const QRect& rect)
{
    dc.save();
    dc.setPen(QPen(Qt::black, 1, Qt::DotLine));
    dc.setBrush(Qt::NoBrush);
    // With a one-pixel pen, drawRect reaches one pixel beyond the width and height, so the
    // rectangle is shrunk to stay inside.
    dc.drawRect(rect.adjusted(0, 0, -1, -1));
    dc.restore();
}

} // namespace

std::string GetTrimmedWindowText(const QWidget* window)
{
    QString text;
    // The visible text sits in a different property for each kind of widget; other widgets give
    // their title, and null gives an empty string.
    if (const auto* edit = qobject_cast<const QLineEdit*>(window))
        text = edit->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(window))
        text = button->text();
    else if (const auto* combo = qobject_cast<const QComboBox*>(window))
        text = combo->currentText();
    else if (window)
        text = window->windowTitle();
    std::string bytes = text.toStdString();
    const std::size_t end = bytes.find_last_not_of(" \t\r\n\v\f");
    // Only trailing white space goes: "  5 \n" becomes "  5". Text of nothing but white space has
    // no last character to keep and becomes empty.
    bytes.erase(end == std::string::npos ? 0 : end + 1);
    return bytes;
}

NoEmptyEdit::NoEmptyEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &NoEmptyEdit::OnUpdate);
}

void NoEmptyEdit::OnUpdate(const QString& text)
{
    const NoEmptyState::Step step = state_.OnUpdate(text);
    if (step.message)
        PostToParent(this, NoEmptyState::kMessage, *step.message, Handle(this));
    if (step.dropFirst) {
        // Read before setText, which moves the cursor to the end. With "x12" and the cursor at 3,
        // the text becomes "12" and the cursor 2. The setText call also runs OnUpdate again,
        // nested, with the shortened text.
        const int cursor = cursorPosition();
        setText(text.mid(1));
        setCursorPosition(cursor > 0 ? cursor - 1 : 0);
    }
}

FloatEdit::FloatEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &FloatEdit::OnUpdate);
}

void FloatEdit::OnUpdate(const QString& text)
{
    // Asked before the text is passed on, so a due length limit is in force first.
    if (state_.TakeLimitRequest())
        setMaxLength(FloatState::kTextLimit);
    if (const std::optional<int> message = state_.OnUpdate(text))
        PostToParent(this, FloatState::kMessage, *message, 0);
}

ColorButton::ColorButton(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &ColorButton::OnClicked);
}

void ColorButton::SetColor(COLORREF color)
{
    color_ = color;
    update();
}

// Stores the colour and tells the parent; SetColor alone only repaints.
void ColorButton::Choose(COLORREF color)
{
    SetColor(color);
    PostToParent(this, kMessage, static_cast<intptr_t>(color), Handle(this));
}

void ColorButton::OnClicked()
{
    const QColor initial = color_ == kNoColor ? QColor(Qt::white) : ToQColor(color_);
    const QColor chosen = QColorDialog::getColor(initial, parentWidget());
    // Cancelling gives an invalid colour and changes nothing. Red goes in the low byte: red 255,
    // green 128, blue 0 make 0x0080FF.
    if (chosen.isValid())
        Choose(static_cast<COLORREF>(chosen.red()) | static_cast<COLORREF>(chosen.green()) << 8 |
               static_cast<COLORREF>(chosen.blue()) << 16);
    setFocus();
}

void ColorButton::PaintFace(QPainter& dc, const QRect& rect, COLORREF color, bool pushed)
{
    const int shift = pushed ? 1 : 0;
    // Both corners are inclusive: a face of 40 by 20 pixels at the origin is filled from (4, 4) to
    // (34, 14), and a pushed button shifts that by one pixel.
    const QRect inner(QPoint(rect.left() + 4 + shift, rect.top() + 4 + shift),
                      QPoint(rect.right() - 5 + shift, rect.bottom() - 5 + shift));
    if (color == kNoColor) {
        dc.setPen(Qt::black);
        dc.drawText(rect.translated(shift, shift), Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("???"));
        return;
    }
    dc.fillRect(inner, ToQColor(color));
}

void ColorButton::paintEvent(QPaintEvent*)
{
    QStylePainter dc(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws only the bevel; PaintFace adds the colour or the question marks on top.
    option.text.clear();
    dc.drawControl(QStyle::CE_PushButtonBevel, option);
    PaintFace(dc, rect(), color_, isDown());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -3, -3);
        dc.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

LineWidthBox::LineWidthBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new Delegate(*this));
}

QSize LineWidthBox::ItemSize(const QFontMetrics& metrics) const
{
    // A height of 0 means not measured yet. The first metrics passed in fix the size for later
    // calls.
    if (itemSize_.height() == 0) {
        const QSize one = metrics.size(Qt::TextSingleLine, QStringLiteral("1"));
        itemSize_ = QSize(one.width() + 40, std::max(one.height(), 19));
    }
    return itemSize_;
}

void LineWidthBox::PaintItem(QPainter& dc, const QRect& rect, int lineWidth, bool focus)
{
    // Other widths draw neither number nor bar, yet the focus frame still appears.
    if (lineWidth >= 1 && lineWidth <= 15) {
        const QString number = QString::number(lineWidth);
        const int textWidth = dc.fontMetrics().horizontalAdvance(number);
        dc.setPen(Qt::black);
        dc.drawText(QRect(rect.left(), rect.top(), textWidth, rect.height()), Qt::AlignCenter | Qt::TextSingleLine,
                    number);
        const int barLeft = rect.left() + textWidth + 8;
        // Centres the bar: a width of 5 in a row 19 high starts 7 below the top and covers rows 7
        // to 11.
        const int barTop = rect.top() + (rect.height() - lineWidth) / 2;
        if (barLeft <= rect.right())
            dc.fillRect(QRect(QPoint(barLeft, barTop), QPoint(rect.right(), barTop + lineWidth - 1)), Qt::black);
    }
    if (focus)
        PaintFocusFrame(dc, rect);
}

void LineWidthBox::paintEvent(QPaintEvent*)
{
    QStylePainter dc(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    dc.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect edit = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Without a current item the width is 0, which leaves the field blank.
    PaintItem(dc, edit, currentIndex() >= 0 ? currentData().toInt() : 0, hasFocus());
}

void LineWidthBox::Delegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    // Reads the same role that currentData uses by default, so list and closed field show the same
    // width.
    LineWidthBox::PaintItem(*painter, option.rect, index.data(Qt::UserRole).toInt(), false);
}

QSize LineWidthBox::Delegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return box_.ItemSize(option.fontMetrics);
}
