#pragma once

#include <string>

// The format of an image as GetFormat hands it out and SetFormat takes it.
struct ImgInfo {
    int planeType = 0;
    int width = 0;
    int height = 0;
    int bitsPerSample = 0;
    int kind = -1;
    std::string name = "<info>";
    int further[6] = {0, 0, 0, 0, 0, 0};
};
