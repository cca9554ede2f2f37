#pragma once

// The main frame's status bar. Stand-in until the status-bar issue: filling the profile list
// is recorded.
class VykStatusBar {
public:
    void FillProfileCombo();
};
