#pragma once

#include <string>

// Small records that the command processor's interface hands out.

// A program or library version: kind 0 the program, 1 and 2 the camera access library's.
struct InfoRecord {
    int major = 0;
    int minor = 0;
    int third = 0;
    int fourth = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    std::string text = "<unknown>";
};

// How a capture merges the measurement overlay into the saved image.
struct MergeState {
    bool mergeBeforeCapture = false;
    bool merged = false;
    bool shapeMode = false;
    void* formManager = nullptr;
    std::string name;
};

// A font as the stamps and the control panel describe it.
struct VykLogFont {
    std::string faceName = "Arial";
    int height = 12;
    int weight = 400;
    bool italic = false;
};
