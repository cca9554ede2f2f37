#pragma once

// The main frame's status bar. Stand-in until the real status-bar code is built: filling the profile list
// is recorded.
class VykStatusBar {
public:
    void FillProfileCombo();
};
