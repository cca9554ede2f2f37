#pragma once

#include <string>

// The preference record: every user setting, written to disk only through the profile file.
// Stand-in until the real preferences layer brings the record and its file format: it holds the
// values the command processor stores at exit, and Save records the path it would write.
class VykPreferences {
public:
    bool Save(const std::string& path);
    bool Load(const std::string& path);

    // Main-frame rectangle: left, top, width, height.
    int windowRect[4] = {0, 0, 0, 0};
    bool overlayVisible = true;
    int zoomCode = 0;
    int viewPosX = 0;
    int viewPosY = 0;
    double whiteBalance[4] = {1.0, 1.0, 1.0, 1.0};
    int triggerMode = 0;
    int colorPreset = 0;
    int exposureMode = 0;
    int twainValue = 0;
    bool stretchZoom = false;
};
