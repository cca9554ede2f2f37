#pragma once

#include "app/shell/AutoExposureWindowIF.h"
#include "tests/app/shell/RecordingReceiver.h"

#include <array>

// The image window's auto-exposure side, recorded: its rectangles, tool and repaints.
class RecordingAeWindow : public RecordingReceiver, public AutoExposureWindowIF {
public:
    WinRect AutoExposureRect() override { return aeRect; }
    WinRect ImageRegionRect() override { return regionRect; }
    void RestoreImageRegionRect(const std::array<double, 4>& fractions) override { restored = fractions; }
    int ImageTool() override { return tool; }
    void SelectImageTool(int next) override { tool = next; }
    void RepaintImage() override { ++repaints; }

    WinRect aeRect{0, 0, 64, 64};
    WinRect regionRect{};
    std::array<double, 4> restored{};
    int tool = 0;
    int repaints = 0;
};
