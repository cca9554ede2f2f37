#pragma once

#include "app/measure/FormTypes.h"

class ShareableFont;

// The drawing style of a form or of a whole selection. The operations keep their order.
class DrawingStyleIF {
public:
    virtual ~DrawingStyleIF() = default;
    virtual bool SetFont(const ShareableFont& font) = 0;
    // None for a multiple selection.
    virtual const ShareableFont* GetFont() = 0;
    virtual void SetFontColor(COLORREF colour) = 0;
    virtual COLORREF GetFontColor() = 0;
    virtual void SetPenWidth(int width) = 0;
    virtual int GetPenWidth() = 0;
    virtual void SetPenColor(COLORREF colour) = 0;
    virtual COLORREF GetPenColor() = 0;
    virtual int GetTextPosition() = 0;
    virtual void SetTextPosition(int position) = 0;
};
