/*
 * Holds a copy of the target's style for the panel. Refresh fills the copy from the target; the
 * On... methods and ApplyFont change the copy and the target together, so the panel need not read
 * the target again after them. The two copy-colour actions go through the same setters and do
 * nothing while the source colour is kNoColor.
 */
#include "app/measure/DrawingStyleState.h"

#include "app/util/StringLookup.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kBoldString = 446;
constexpr int kItalicString = 447;

} // namespace

void DrawingStyleState::Refresh()
{
    if (!target_)
        return;
    if (const ShareableFont* font = target_->GetFont()) {
        // Assigns the FontHolder part alone and leaves the rest of font_ as it is.
        static_cast<FontHolder&>(font_) = *font;
        fontKnown_ = true;
    } else {
        fontKnown_ = false;
    }
    fontText_ = DescribeFont(fontKnown_ ? &font_.Get() : nullptr);
    textColor_ = target_->GetFontColor();
    lineColor_ = target_->GetPenColor();
    const int width = target_->GetPenWidth();
    // Width 3 is entry 2; 0 or 16 has no entry and gives -1.
    widthIndex_ = width > 0 && width <= kMaxWidth ? width - 1 : -1;
    textPosition_ = target_->GetTextPosition();
    asForFont_ = textColor_ != kNoColor;
    asForLine_ = lineColor_ != kNoColor;
}

void DrawingStyleState::OnLineColor(COLORREF color)
{
    if (!target_)
        return;
    lineColor_ = color;
    target_->SetPenColor(color);
    asForLine_ = true;
}

void DrawingStyleState::OnTextColor(COLORREF color)
{
    if (!target_)
        return;
    textColor_ = color;
    target_->SetFontColor(color);
    asForFont_ = true;
}

void DrawingStyleState::AsForFont()
{
    if (target_ && textColor_ != kNoColor)
        OnLineColor(textColor_);
}

void DrawingStyleState::AsForLine()
{
    if (target_ && lineColor_ != kNoColor)
        OnTextColor(lineColor_);
}

void DrawingStyleState::OnWidthSelected(int index)
{
    if (!target_)
        return;
    widthIndex_ = index;
    // The reverse of Refresh: entry 2 gives width 3, and no entry gives -1.
    target_->SetPenWidth(index >= 0 ? index + 1 : -1);
}

void DrawingStyleState::OnTextPositionSelected(int index)
{
    if (!target_)
        return;
    textPosition_ = index;
    target_->SetTextPosition(index);
}

FontDescription DrawingStyleState::FontToEdit() const
{
    if (fontKnown_) {
        FontDescription description = font_.Get().Description();
        // height carries the size in thousandths of the image height here, and ApplyFont takes its
        // size in the same unit.
        description.height = font_.Get().Size();
        return description;
    }
    FontDescription description = FontEx::BuiltInDefault().Description();
    description.height = kDefaultFontSize;
    return description;
}

bool DrawingStyleState::ApplyFont(FontDescription chosen, int size, int imageHeight, float zoom)
{
    if (!target_)
        return false;
    chosen.height = size;
    FontEx font;
    // Both steps must succeed before anything is passed on, so a failure leaves the font text and
    // the target unchanged.
    if (!font.Create(chosen, imageHeight, zoom) || !font_.Set(font))
        return false;
    fontKnown_ = true;
    fontText_ = DescribeFont(&font_.Get());
    target_->SetFont(font_);
    return true;
}

std::string DrawingStyleState::DescribeFont(const FontEx* font)
{
    if (!font || !font->IsCreated())
        return {};
    const FontDescription& d = font->Description();
    char size[64];
    // A size of 25 prints as 2.5 and 20 as 2, since %G drops trailing zeros; the sign is ignored.
    std::snprintf(size, sizeof size, "%G", std::abs(font->Size()) / 10.0);
    std::string text = d.faceName + ", " + size + " %";
    if (d.weight > 500)
        text += ", " + LoadAppString(kBoldString);
    if (d.italic)
        text += ", " + LoadAppString(kItalicString);
    return text;
}
