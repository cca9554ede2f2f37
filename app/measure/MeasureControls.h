#pragma once

#include "app/measure/EditStates.h"
#include "app/measure/FormTypes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <string>

// The small controls of the measurement dialogs. They report to their parent dialog by
// application messages posted through the message hub (0x8001-0x8003); a parent that receives
// none simply gets nothing.

// The window's text (an edit's, a button's, a combo box's current one, else the title) with
// trailing white space removed.
std::string GetTrimmedWindowText(const QWidget* window);

// An edit that never starts with a blank; 0x8001 tells the parent it became empty (1) or
// non-empty (0), lParam the edit.
class NoEmptyEdit : public QLineEdit {
public:
    explicit NoEmptyEdit(QWidget* parent = nullptr);
    bool IsEmpty() const { return state_.IsEmpty(); }

private:
    void OnUpdate(const QString& text);
    NoEmptyState state_;
};

// An edit of a positive number; 0x8002 tells the parent its value became positive (1) or stopped
// being so (0). Its text is limited to 31 characters from the first change on (a paste is cut
// to the limit too).
class FloatEdit : public QLineEdit {
public:
    explicit FloatEdit(QWidget* parent = nullptr);
    float LastValue() const { return state_.LastValue(); }

private:
    void OnUpdate(const QString& text);
    FloatState state_;
};

// A push button showing a colour (or "???" for none, kNoColor); a click picks another with the
// colour dialog, and 0x8003 tells the parent the chosen colour, lParam the button.
class ColorButton : public QPushButton {
public:
    static constexpr unsigned kMessage = 0x8003;

    explicit ColorButton(QWidget* parent = nullptr);
    COLORREF Color() const { return color_; }
    void SetColor(COLORREF color);
    // Stores `color` as chosen, repaints and tells the parent (what the dialog's OK does).
    void Choose(COLORREF color);

    // The face inside the frame: the colour inset 4 pixels top and left and 5 bottom and right
    // (1 further right and down while pushed), or "???" centred for no colour.
    static void PaintFace(QPainter& dc, const QRect& rect, COLORREF color, bool pushed);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnClicked();
    COLORREF color_ = 0;
};

// A combo box of line widths 1..15 (item data; empty texts), each item its number and a bar as
// high as the width.
class LineWidthBox : public QComboBox {
public:
    explicit LineWidthBox(QWidget* parent = nullptr);

    // The item size, measured from "1" in `metrics` on first use and then kept: at least 19
    // high, the text width plus 40 wide.
    QSize ItemSize(const QFontMetrics& metrics) const;
    // An item of width `lineWidth`: "%d" at the left, a black bar 8 pixels after it to the
    // right edge, centred; nothing for widths outside 1..15. A dotted focus frame when asked.
    static void PaintItem(QPainter& dc, const QRect& rect, int lineWidth, bool focus);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Delegate : public QStyledItemDelegate {
    public:
        explicit Delegate(LineWidthBox& box) : QStyledItemDelegate(&box), box_(box) {}
        void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
        QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    private:
        LineWidthBox& box_;
    };
    // Width 80 and height 0 until first measured.
    mutable QSize itemSize_{80, 0};
};
