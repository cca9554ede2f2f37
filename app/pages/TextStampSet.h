#pragma once

#include "app/pages/TextStampInk.h"
#include "app/shell/CmdProcRecords.h"

#include <QFont>
#include <QImage>
#include <QSize>

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>

class QPainter;
class VykImg;
class VykPreferences;

// What the stamps are laid against, as the owner knows it at the time of drawing.
struct StampPlacement {
    // From the start of a capture until its image is stored: the capture image's own edges.
    bool capturing = false;
    QSize captureImage;
    bool hasImageWindow = false;
    // The window stretches the image to its size (stretch mode 1).
    bool stretched = false;
    // The part of the image the window shows, in image pixels.
    QSize visibleImage;
    // The area the image is shown in, in window pixels.
    QSize displayed;
};

// The ten text stamps with their one font, one colour and the master switch. Each stamp is a
// single line of text in one corner (0 top left, 1 top right, 2 bottom left, 3 bottom right),
// drawn only while it is shown and the switch is on. Per-stamp operations refuse an index
// outside 0..9 with std::invalid_argument. GUI thread only.
class TextStampSet {
public:
    static constexpr int kCount = 10;
    // Stamps picked by index.
    using Selection = std::bitset<kCount>;

    void SetText(int index, std::string text);
    const std::string& Text(int index) const;
    void SetShown(int index, bool shown);
    bool IsShown(int index) const;
    void SetPosition(int index, int position);
    int Position(int index) const;
    // 0x00BBGGRR.
    void SetColor(std::uint32_t color) { color_ = color; }
    std::uint32_t Color() const { return color_; }
    void SetEnabled(int enabled) { enabled_ = enabled; }
    int Enabled() const { return enabled_; }
    bool HasShownStamps() const;

    void SetFont(const VykLogFont& font);
    bool HasFont() const { return record_.has_value(); }
    // The stamp font; without one "Arial" of 24 points at `dpi` dots per inch.
    VykLogFont GetLogFont(int dpi) const;

    void LoadFromPreferences(const VykPreferences& preferences);
    // Without a font, "Arial" of height 12 is stored.
    void StoreToPreferences(VykPreferences& preferences) const;

    // Draws the shown stamps; the painter's font, pen and background mode are as before
    // afterwards. `printing` marks a painter on an image being burnt.
    void Draw(QPainter& painter, const StampPlacement& placement, bool printing = false) const;

    // Burns the shown stamps into the colour planes, which are made when missing, and rebuilds
    // the display bitmap. Only pixels under text change: the colour is blended by the text's
    // coverage over the 8-bit view of each sample (sample >> s) and the result written back at
    // the sample's depth (<< s); later stamps over earlier ones. `bits` is the depth the caller
    // writes (clamped to the sample width); above 8, s = bits - 8; two-byte samples written with
    // fewer bits take s from the image's significant bits. Returns the rebuild's result, 0 when
    // nothing was done; on failure planes and bitmap stay as they were.
    int BurnIntoImage(VykImg* image, int bits, const StampPlacement& placement) const;

    // Tests inject failing work images; returns the previous factory (null: the plain one).
    using ImageFactory = QImage (*)(int width, int height, QImage::Format format);
    static ImageFactory SetImageFactory(ImageFactory factory);

private:
    // Draws the shown stamps among `stamps`.
    void DrawIn(QPainter& painter, const StampPlacement& placement, bool printing, const QColor& colour, Selection stamps) const;
    QFont DrawingFont() const;
    // Brings the ink of stamp `index` up to date for a burn. False when a work image could not
    // be made; the ink is then left as it was.
    bool PrepareInk(std::size_t index, TextStampInk::Key key, const StampPlacement& placement) const;

    std::array<std::string, kCount> texts_;
    std::array<bool, kCount> shown_ = {};
    std::array<int, kCount> positions_ = {};
    std::uint32_t color_ = 0;
    int enabled_ = 1;
    std::optional<VykLogFont> record_;
    // Made from the record at the first drawing: fonts need the GUI application.
    mutable std::optional<QFont> font_;
    // Kept between burns, each entry with the inputs it was made from.
    mutable std::array<TextStampInk, kCount> ink_;
};
