/*
 * Keeps one counted entry for each distinct font, together with the default font, pen and text
 * colour. Forms hold entries of the font table, the default font holds a reference of its own, and
 * an entry is erased when its count reaches zero. Changes of a default are reported through Tell.
 */
#include "app/measure/GdiObjectCnt.h"

#include "app/util/UserPrompt.h"

#include <QString>

#include <exception>
#include <tuple>

bool FontOrder::operator()(const ShareableFont& a, const ShareableFont& b) const
{
    const FontEx& fa = a.Get();
    const FontEx& fb = b.Get();
    const FontDescription& da = fa.Description();
    const FontDescription& db = fb.Description();
    const auto key = [](const FontEx& f, const FontDescription& d) {
        return std::make_tuple(f.Size(), static_cast<unsigned char>(d.italic), d.weight,
                               static_cast<unsigned char>(d.charSet));
    };
    if (key(fa, da) != key(fb, db))
        return key(fa, da) < key(fb, db);
    // The face name decides only when size, italic, weight and character set are all equal.
    return QString::fromStdString(da.faceName).localeAwareCompare(QString::fromStdString(db.faceName)) < 0;
}

bool GdiObjectCnt::RegisterFont(FontEntry& entry, const ShareableFont& font)
{
    try {
        ShareableFont key = font;
        key.count = 0;
        const FontEntry found = fonts_.try_emplace(key, key).first;
        // One reference is for the caller's entry and one for the default font. Both are added
        // before the old default is released; otherwise registering the same font again could
        // erase the entry just found.
        found->second.count += 2;
        if (hasDefaultFont_)
            ReleaseFontEntry(defaultFont_);
        defaultFont_ = found;
        // Set again because releasing the old default may have cleared it.
        hasDefaultFont_ = true;
        Tell(GdiObjectCntOutIF::kDefaultFont);
        entry = found;
        return true;
    } catch (const std::exception& error) {
        ShowPrompt({error.what(), PromptButtons::Ok, PromptIcon::Error});
        return false;
    }
}

bool GdiObjectCnt::UseDefaultFont(FontEntry& entry)
{
    if (!hasDefaultFont_)
        return false;
    ++defaultFont_->second.count;
    entry = defaultFont_;
    return true;
}

void GdiObjectCnt::ReleaseFontEntry(FontEntry entry)
{
    if (--entry->second.count > 0)
        return;
    if (hasDefaultFont_ && defaultFont_ == entry)
        hasDefaultFont_ = false;
    fonts_.erase(entry);
}

bool GdiObjectCnt::SetDefaultFont(const ShareableFont& font)
{
    FontEntry entry;
    if (!RegisterFont(entry, font))
        return false;
    // Gives back the caller's reference, leaving the one held by the default.
    ReleaseFontEntry(entry);
    return true;
}

void GdiObjectCnt::ClearFonts()
{
    // Entries still held elsewhere become invalid here and must not be released afterwards.
    fonts_.clear();
    hasDefaultFont_ = false;
}

void GdiObjectCnt::RescaleFonts(int imageHeight, float zoom)
{
    for (auto& [key, font] : fonts_)
        if (FontEx* shared = font.Shared())
            shared->Rescale(imageHeight, zoom);
}

void GdiObjectCnt::SetDefaultPen(const PenHolder& pen)
{
    defaultPen_ = pen;
    Tell(GdiObjectCntOutIF::kDefaultPen);
}

void GdiObjectCnt::SetDefaultTextColor(COLORREF colour)
{
    defaultTextColor_ = colour;
    Tell(GdiObjectCntOutIF::kDefaultTextColor);
}

void GdiObjectCnt::Tell(int change)
{
    if (out_)
        out_->OnStyleChanged(change);
}
