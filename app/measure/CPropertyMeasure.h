#pragma once

#include "app/shell/StandInReceiver.h"

// The result window of the measurement page.
class MeasureWindow {
public:
    void DestroyWindow();
    void ToggleVisible();
};

// The measurement page. Stand-in until the real measurement code is built: a message target that records
// what the command processor asks of it and its form manager, with settable answers.
class CPropertyMeasure : public StandInReceiver {
public:
    CPropertyMeasure() : StandInReceiver("CPropertyMeasure") {}

    bool IsMeasuring();
    void DetachFromImage(bool keepOverlayFile);
    void RemoveAllForms();
    bool IsCalibLineActive();
    void CloseCalibLine();

    MeasureWindow measureWindow;
    bool measuringAnswer = false;
    bool calibLineActive = false;
};
