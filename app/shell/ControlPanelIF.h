#pragma once

#include <QSize>

class VykImg;

// What the command processor asks of the control-panel view for the focus window. The view
// implements it; the command processor finds it behind window 2. GUI thread only.
class ControlPanelIF {
public:
    virtual ~ControlPanelIF() = default;
    // 0 the navigation placeholder, 1 the detail window with the focus indicator, 2 the
    // navigation image.
    virtual void SetPanelMode(int mode) = 0;
    // What the detail window shows: 0 nothing (disabled), 1 `image`, 2 the image window's focus
    // window, 3 the same of its second image.
    virtual void SetDetailSource(int kind, VykImg* image) = 0;
    virtual QSize DetailClientSize() const = 0;
};
