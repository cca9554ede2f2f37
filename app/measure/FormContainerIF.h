#pragma once

#include "app/measure/OverlayObjectIF.h"

struct FormView;
class GdiObjectCnt;

// The owner of forms (an image overlay or the calibration line's holder): what the forms ask
// of it, after the overlay operations the image window calls.
class FormContainerIF : public OverlayObjectIF {
public:
    virtual FormView* GetView() = 0;
    virtual GdiObjectCnt* GetGdiCache() = 0;
    virtual void SetModified() = 0;
    virtual void ClearModified() = 0;
};
