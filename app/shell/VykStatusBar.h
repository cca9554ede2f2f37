#pragma once

#include <string>

// The main frame's status bar. Stand-in until the real status-bar code is built: filling the profile list
// is recorded.
class VykStatusBar {
public:
    virtual ~VykStatusBar() = default;
    void FillProfileCombo();
    // The position and colour panes of the image window's pixel information.
    virtual void SetPosText(int x, int y);
    virtual void SetRgbText(int blue, int green, int red);
    // Pane 1 position, 2 colour.
    virtual void SetPaneText(int pane, const std::string& text);
};
