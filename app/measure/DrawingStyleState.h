#pragma once

#include "app/measure/DrawingStyleIF.h"
#include "app/measure/FontEx.h"
#include "app/measure/ShareableGdiObj.h"

#include <string>

// What the "General style" panel shows and does, apart from its widgets: the colours, width,
// text position and font description of its target (a form, a selection or the calibration
// line), and the changes it hands back. Every change does nothing without a target.
class DrawingStyleState {
public:
    static constexpr int kMaxWidth = 15;
    static constexpr int kDefaultFontSize = 20;

    explicit DrawingStyleState(DrawingStyleIF* target = nullptr) : target_(target) {}
    void SetTarget(DrawingStyleIF* target) { target_ = target; }
    DrawingStyleIF* Target() const { return target_; }

    // Reads the target's style.
    void Refresh();

    COLORREF LineColor() const { return lineColor_; }
    COLORREF TextColor() const { return textColor_; }
    // The width box's entry (width - 1), or -1 for none.
    int WidthIndex() const { return widthIndex_; }
    int TextPosition() const { return textPosition_; }
    // "As for font" (the line takes the text colour) and "As for line".
    bool AsForFontEnabled() const { return asForFont_; }
    bool AsForLineEnabled() const { return asForLine_; }
    bool FontKnown() const { return fontKnown_; }
    const std::string& FontText() const { return fontText_; }

    // A colour chosen with the line's or the text's colour button.
    void OnLineColor(COLORREF color);
    void OnTextColor(COLORREF color);
    void AsForFont();
    void AsForLine();
    void OnWidthSelected(int index);
    void OnTextPositionSelected(int index);

    // The font the font dialog starts with: the known font with its size as height, else the
    // default interface font with height 20.
    FontDescription FontToEdit() const;
    // The font dialog's choice at `size` thousandths of the image height, built for the image
    // height and zoom shown; false when no font could be made.
    bool ApplyFont(FontDescription chosen, int size, int imageHeight, float zoom);

    // "<face>, <size / 10> %" with ", bold" above weight 500 and ", italic"; empty without a font.
    static std::string DescribeFont(const FontEx* font);

private:
    DrawingStyleIF* target_;
    COLORREF lineColor_ = 0;
    COLORREF textColor_ = 0;
    int widthIndex_ = -1;
    int textPosition_ = 0;
    bool asForFont_ = false;
    bool asForLine_ = false;
    bool fontKnown_ = false;
    ShareableFont font_;
    std::string fontText_;
};
