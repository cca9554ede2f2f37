#pragma once

#include <QFont>

#include <string>

// What a font is built from: the fields the style cache compares and the files keep.
struct FontDescription {
    // Pixels; negative values give the character height, as the files store it.
    int height = 0;
    // 0 for the default, else 1..1000 (400 normal, 700 bold).
    int weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 0;
    // At most kMaxFaceName characters.
    std::string faceName;
};

// A font whose size is a whole number of thousandths of the image height, so that it follows
// the image and the zoom. Created or empty; an empty one draws nothing of its own.
class FontEx {
public:
    static constexpr int kDefaultSize = 20;
    static constexpr int kMaxFaceName = 31;

    // -floor(imageHeight x size x zoom / 1000 + 0.5), held inside the int range.
    static int HeightFor(int size, int imageHeight, float zoom);
    // The platform's default interface font at the default size, for image height 500.
    static FontEx BuiltInDefault();

    // The description's height is taken as the size; the font is built for the image height
    // and zoom. The face name is cut to kMaxFaceName characters.
    bool Create(const FontDescription& description, int imageHeight, float zoom);
    // Rebuilds the font at its size for another image height or zoom; false when empty.
    bool Rescale(int imageHeight, float zoom);
    bool IsCreated() const { return created_; }
    // Empties this font.
    void Reset();

    int Size() const { return size_; }
    // The description with the current pixel height.
    const FontDescription& Description() const { return description_; }
    const QFont& Font() const { return font_; }

private:
    void Build();

    FontDescription description_;
    QFont font_;
    int size_ = kDefaultSize;
    bool created_ = false;
};
