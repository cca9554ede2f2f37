#pragma once

#include "app/util/DashedLine.h"

#include <vector>

// Keeps every line a region outline draws.
struct RecordingCanvas : DashCanvas {
    struct Line {
        WinPoint from, to;
        bool white;
    };
    std::vector<Line> lines;
    void DrawLine(WinPoint from, WinPoint to, bool white) override { lines.push_back({from, to, white}); }
};
