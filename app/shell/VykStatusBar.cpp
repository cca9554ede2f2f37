#include "app/shell/VykStatusBar.h"

#include "app/shell/StandInRecord.h"

void VykStatusBar::FillProfileCombo()
{
    RecordStandIn("VykStatusBar::FillProfileCombo");
}

void VykStatusBar::SetPosText(int x, int y)
{
    RecordStandIn("VykStatusBar::SetPosText(" + std::to_string(x) + ", " + std::to_string(y) + ")");
    SetPane(1, std::to_string(x) + ", " + std::to_string(y));
}

void VykStatusBar::SetRgbText(int blue, int green, int red)
{
    RecordStandIn("VykStatusBar::SetRgbText(" + std::to_string(blue) + ", " + std::to_string(green) + ", " +
                  std::to_string(red) + ")");
    SetPane(2, std::to_string(red) + ", " + std::to_string(green) + ", " + std::to_string(blue));
}

void VykStatusBar::SetPaneText(int pane, const std::string& text)
{
    RecordStandIn("VykStatusBar::SetPaneText(" + std::to_string(pane) + ", " + text + ")");
    if (pane >= 0 && pane < kPaneCount)
        SetPane(pane, text);
}

void VykStatusBar::SetFpsText(int value)
{
    switch (value) {
    case -2:
        SetPane(3, "No image");
        break;
    case -1:
        SetPane(3, "Loaded image");
        break;
    case 0:
        SetPane(3, "Live stopped");
        break;
    default:
        SetPane(3, "Live (" + std::to_string(value) + " fps)");
        break;
    }
}

void VykStatusBar::SetPane(int pane, const std::string& text)
{
    panes_[static_cast<size_t>(pane)] = text;
    PaneChanged(pane);
}
