#pragma once

#include <QPoint>

class OverlayObjectIF;

// Where the image window shows its image: what the overlay's view is computed from.
struct OverlayGeometry {
    // The shown image's own size; 0 without an image.
    int imageWidth = 0;
    int imageHeight = 0;
    float zoom = 1.0f;
    // Image pixel at the view's top-left.
    int scrollX = 0;
    int scrollY = 0;
    // Size of the visible image part in window pixels.
    int visibleWidth = 0;
    int visibleHeight = 0;
    // Where the view starts in the window: subtracted from window points.
    int originX = 0;
    int originY = 0;
};

// The cursors of the overlay: the system's arrow and cross, and the pictures of the selected
// form (449), an unselected form (450), the text tool (377) and the calibration line (1240).
enum class OverlayCursor : int { Arrow, Cross, OverSelected, OverUnselected, TextTool, CalibrationLine };

// What the measurement code uses of the active image window and, through it, of the command
// processor.
class OverlayWindowIF {
public:
    // The window's tool modes.
    enum Tool : int { kNoTool = 0, kSelectTool = 9, kTextTool = 10, kPointerTool = 11, kShapeTool = 12 };
    // Its overlay display bits.
    static constexpr unsigned kAnnotationMode = 0x2;
    static constexpr unsigned kScaleMode = 0x10000;
    static constexpr unsigned kMeasureMode = 0x20000;
    // Its tool-bar and mode commands.
    static constexpr int kAnnotationCommand = 35004;
    static constexpr int kMeasureCommand = 35005;
    static constexpr int kScaleCommand = 35006;

    virtual ~OverlayWindowIF() = default;
    // Repaints the image area without erasing the background.
    virtual void RepaintOverlay() = 0;
    virtual OverlayGeometry Geometry() = 0;
    // The command processor's display colour mode word.
    virtual unsigned ColorMode() = 0;
    virtual int GetTool() = 0;
    // Remembers the previous tool.
    virtual void SetTool(int tool) = 0;
    // The tool the annotation (kAnnotationCommand) or measure (kMeasureCommand) tool bar has
    // selected: 38-41 or 21-27; -1 when it answers none.
    virtual int SelectedTool(int toolBar) = 0;
    virtual unsigned ModeBits() = 0;
    // Sets or clears display bits of the window (kAnnotationMode, kScaleMode, kMeasureMode).
    virtual void SetModeBits(unsigned bits, bool on) = 0;
    // The overlay that receives the window's mouse, paint and view events; none clears it.
    // With `adoptTool` the tool first follows what the Measure page's overlay shows.
    virtual void SetActiveOverlay(OverlayObjectIF* overlay, bool adoptTool) = 0;
    virtual OverlayObjectIF* ActiveOverlay() = 0;
    virtual void SendCommand(int command) = 0;
    virtual void SetOverlayCursor(OverlayCursor cursor) = 0;
    virtual bool IsLive() = 0;
    virtual void StopLive() = 0;
    virtual void StartLive() = 0;
};

// The image window registers itself when it is created and leaves when it goes; none before.
void SetOverlayWindow(OverlayWindowIF* window);
OverlayWindowIF* GetOverlayWindow();

// The divisor of relative coordinates: the shown image's width, or its height while the
// display is turned a quarter turn (colour mode bits 0x20 or 0x80); 0 without an image.
int GetReferenceWidth();
// The view of the active image window's shown image: scale reference width x zoom, offsets of
// the scroll position; `fallback` without a window.
struct FormView;
FormView WindowView(const FormView& fallback);
// Repaints the active image window, when there is one.
void RepaintOverlayWindow();
void SetOverlayWindowCursor(OverlayCursor cursor);
// A window point in view pixels: less the window's view origin.
QPoint WindowToView(QPoint windowPoint);
