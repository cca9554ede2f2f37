#pragma once

// What the measurement code uses of the active image window.
class OverlayWindowIF {
public:
    virtual ~OverlayWindowIF() = default;
    // Repaints the image area without erasing the background.
    virtual void RepaintOverlay() = 0;
    // The shown image's own width and height; 0 without an image.
    virtual int ShownImageWidth() = 0;
    virtual int ShownImageHeight() = 0;
    virtual float ZoomFactor() = 0;
    // The command processor's display colour mode word.
    virtual unsigned ColorMode() = 0;
};

// The image window registers itself when it is created and leaves when it goes; none before.
void SetOverlayWindow(OverlayWindowIF* window);
OverlayWindowIF* GetOverlayWindow();

// The divisor of relative coordinates: the shown image's width, or its height while the
// display is turned a quarter turn (colour mode bits 0x20 or 0x80); 0 without an image.
int GetReferenceWidth();
// Repaints the active image window, when there is one.
void RepaintOverlayWindow();
