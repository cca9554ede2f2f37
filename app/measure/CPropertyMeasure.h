#pragma once

#include "app/pages/StandInPage.h"

#include <string>

// The result window of the measurement page.
class MeasureWindow {
public:
    void DestroyWindow();
    void ToggleVisible();
};

// The measurement page. Stand-in until the real measurement code is built: a message target that records
// what the command processor asks of it and its form manager, with settable answers.
class CPropertyMeasure : public StandInPage {
public:
    CPropertyMeasure() : StandInPage(6) {}

    bool IsMeasuring();
    void DetachFromImage(bool keepOverlayFile);
    void RemoveAllForms();
    bool IsCalibLineActive();
    void CloseCalibLine();
    void PrepareMergeAndSaveImageBeforeCapture();
    void EndAllModes();
    // The page's controls follow the image window's new and old mode.
    void UpdateControls(int mode, int oldMode);
    // Writes the overlay side file when the page's overlay is the image window's, else deletes it.
    void SyncOverlayFile(const std::string& path);
    // Edit commands of the overlay: 212, 213, 214, 215 and 946.
    void OnDeleteSelected();
    void OnDeleteAll();
    void OnToBackground();
    void OnToForeground();
    void OnSaveOverlay();

    MeasureWindow measureWindow;
    bool measuringAnswer = false;
    // The form manager's state word (0x10 | 0x20 annotation, 0x40 | 0x80 shape) and the image
    // the Annotation button shows (40 the pointer), as the image window reads them.
    unsigned formManagerState = 0;
    int annotationImage = 0;
    bool calibLineActive = false;
};
