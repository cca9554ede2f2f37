#pragma once

#include <QFont>
#include <QImage>
#include <QRect>

#include <string>
#include <utility>
#include <vector>

// What one text stamp touches in a burn, kept from burn to burn: a stamp's text changes rarely,
// and laying it out and drawing its coverage cost more than blending it into the planes.
struct TextStampInk {
    // The inputs the ink was made from; the ink is made again when one of them differs.
    struct Key {
        std::string text;
        QFont font;
        QRect corner;
        int flags = 0;
        QRect bounds;
        bool operator==(const Key&) const = default;
    };
    Key key;
    bool made = false;
    // The pixels of the image the stamp can touch.
    QRect box;
    // Format_Alpha8 of the box's size: the text's coverage of each pixel, 0 where it has none.
    // Null when the box is empty.
    QImage coverage;
    // Per row of the box, the columns [first, last) that hold all its coverage; first == last
    // for a row without any.
    std::vector<std::pair<int, int>> spans;
    // The pixels of the image with coverage, the only ones a burn changes; within the box.
    QRect inked;
};
