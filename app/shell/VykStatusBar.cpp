#include "app/shell/VykStatusBar.h"

#include "app/shell/StandInRecord.h"

void VykStatusBar::FillProfileCombo()
{
    RecordStandIn("VykStatusBar::FillProfileCombo");
}

void VykStatusBar::SetPosText(int x, int y)
{
    RecordStandIn("VykStatusBar::SetPosText(" + std::to_string(x) + ", " + std::to_string(y) + ")");
}

void VykStatusBar::SetRgbText(int blue, int green, int red)
{
    RecordStandIn("VykStatusBar::SetRgbText(" + std::to_string(blue) + ", " + std::to_string(green) + ", " +
                  std::to_string(red) + ")");
}

void VykStatusBar::SetPaneText(int pane, const std::string& text)
{
    RecordStandIn("VykStatusBar::SetPaneText(" + std::to_string(pane) + ", " + text + ")");
}
