#pragma once

#include "app/measure/FormTypes.h"
#include "app/measure/ShareableGdiObj.h"

#include <cstddef>
#include <map>

// Told which part of the default style changed.
class GdiObjectCntOutIF {
public:
    enum Change : int { kDefaultFont = 0, kDefaultTextColor = 1, kDefaultPen = 2 };
    virtual ~GdiObjectCntOutIF() = default;
    virtual void OnStyleChanged(int change) = 0;
};

// Fonts are one entry when size, italic flag, weight, character set and face name (in the
// locale's case-sensitive order) agree; nothing else tells them apart.
struct FontOrder {
    bool operator()(const ShareableFont& a, const ShareableFont& b) const;
};

// The style cache of a form container: one entry per distinct font with its use count, and
// the default font, pen and text colour of new forms. GUI thread only.
class GdiObjectCnt {
public:
    using FontMap = std::map<ShareableFont, ShareableFont, FontOrder>;
    using FontEntry = FontMap::iterator;

    explicit GdiObjectCnt(GdiObjectCntOutIF* out = nullptr) : out_(out) {}
    GdiObjectCnt(const GdiObjectCnt&) = delete;
    GdiObjectCnt& operator=(const GdiObjectCnt&) = delete;

    void SetOutIF(GdiObjectCntOutIF* out) { out_ = out; }

    // Finds or inserts the entry of `font` and counts two uses (the caller's and the default
    // font's, which moves here); false when that fails.
    bool RegisterFont(FontEntry& entry, const ShareableFont& font);
    // One use of the default font's entry for a new form; false without a default font.
    bool UseDefaultFont(FontEntry& entry);
    // One use less; the entry goes with its last use.
    void ReleaseFontEntry(FontEntry entry);
    void RescaleFonts(int imageHeight, float zoom);

    void SetDefaultPen(const PenHolder& pen);
    const PenHolder& DefaultPen() const { return defaultPen_; }
    void SetDefaultTextColor(COLORREF colour);
    COLORREF DefaultTextColor() const { return defaultTextColor_; }

    std::size_t FontCount() const { return fonts_.size(); }
    // The default font of new forms; none while it is not set.
    const ShareableFont* DefaultFont() const { return hasDefaultFont_ ? &defaultFont_->second : nullptr; }
    // Makes `font` the default font without a use of its own.
    bool SetDefaultFont(const ShareableFont& font);
    // Forgets every font and the default font; only while no form uses an entry.
    void ClearFonts();

private:
    void Tell(int change);

    GdiObjectCntOutIF* out_ = nullptr;
    FontMap fonts_;
    FontEntry defaultFont_{};
    bool hasDefaultFont_ = false;
    PenHolder defaultPen_;
    COLORREF defaultTextColor_ = 0;
};
