#pragma once

#include "app/measure/DrawingStyleState.h"
#include "app/shell/CtrlPanelRules.h"
#include "app/shell/VykMsgHub.h"

#include <QWidget>

class MeasureHostIF;

// The "General style" panel inside a measurement dialog: line and text colour, line width, the
// result font and the text position of its target. Its rules are DrawingStyleState's.
class DrawingStyleDlg : public VykMsgReceiver<QWidget> {
public:
    static constexpr int kLineColor = 456, kTextColor = 457, kAsForFont = 458, kAsForLine = 459;
    static constexpr int kWidthBox = 454, kFontButton = 460, kFontText = 452, kTextPosition = 455;

    // The host gives the shown image's height and zoom for a new font.
    DrawingStyleDlg(QWidget* parent, DrawingStyleIF* target, MeasureHostIF& host);

    // Fills the width box, shows the target's style, takes the parent's font and moves the
    // panel's top-left corner to (0, y).
    void Place(int y);
    void SetTarget(DrawingStyleIF* target);
    // Shows the target's style.
    void Refresh();
    DrawingStyleState& State() { return state_; }
    QWidget* DlgItem(int id) const;
    template <class Control> Control* Item(int id) const { return dynamic_cast<Control*>(DlgItem(id)); }

    // 0x8003 from a colour button.
    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

private:
    template <class Control> Control* AddItem(int id, const QRect& units);
    void OnFont();

    DrawingStyleState state_;
    MeasureHostIF& host_;
    DialogUnits units_;
};
