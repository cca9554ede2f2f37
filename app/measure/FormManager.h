#pragma once

class VykImg;

// The measurement form manager: the shapes and annotations of an overlay. Stand-in until the
// real measurement code is built: it records the render requests and answers as set.
class FormManager {
public:
    // Draws the overlay into the image's pixels; non-zero when something was drawn.
    static int RenderToBitmap(FormManager* manager, VykImg* image, int bitsPerChannel, bool option);

    int renderAnswer = 1;
};
