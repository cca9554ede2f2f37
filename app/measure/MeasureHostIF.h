#pragma once

#include <QPoint>

#include <optional>
#include <string>

class FormMenuStates;
struct MergeState;
class OverlayWindowIF;
class VykImg;

// What the Measure page's logic needs of the program around it: the command processor's
// state and options, the control-panel sheet, the page's menus and file dialogs, and the log.
// The page implements it over the command processor; tests script it.
class MeasureHostIF {
public:
    virtual ~MeasureHostIF() = default;

    // The active image window; none before it exists.
    virtual OverlayWindowIF* ImageWindow() = 0;
    virtual bool IsLive() = 0;
    virtual bool IsTwainMode() = 0;
    // A current camera image exists.
    virtual bool HasCameraImage() = 0;
    // The image shown in the image window.
    virtual VykImg* WindowImage() = 0;
    // The shared data folder and the program's folder, each ending with '/'.
    virtual std::string SharedFolder() = 0;
    virtual std::string ProgramFolder() = 0;
    // A text of the shared resource library.
    virtual std::string SharedString(int id) = 0;
    // The format of an overlay file's header (data 448 of the shared library); none without it.
    virtual std::optional<std::string> OverlayHeaderFormat() = 0;

    // Preference words: the unit stored when a calibration became current without a unit, and
    // the current unit.
    virtual int CalibUnitIndex() = 0;
    virtual void SetCalibUnitIndex(int index) = 0;
    virtual void SetMeasureUnitIndex(int index) = 0;
    // The fixing new scale bars start with.
    virtual int ScaleBarFixing() = 0;
    virtual void SetScaleBarFixing(int fixing) = 0;

    virtual MergeState& GetMergeState() = 0;
    // The merge-at-capture option (check box 4028).
    virtual bool IsOverlayVisible() = 0;
    virtual void SetOverlayVisible(bool on) = 0;
    virtual bool IsOverlaySaveEnabled() = 0;
    virtual void SetOverlaySaveEnabled(bool on) = 0;
    virtual void SetDetachOverlayOnLive(bool on) = 0;
    virtual int GetSaveFormat() = 0;
    // Writes the image through the command processor's image saver (merge, side file).
    virtual bool SaveImage(VykImg* image, int bitsPerChannel, const std::string& path, int format) = 0;
    // Adds the saved file to the gallery with the next image index and shows the gallery when
    // the overlay state asks for it.
    virtual void AddToGallery(const std::string& path) = 0;
    // Reads the file back into the image window and shows it there with its path in the status
    // bar.
    virtual void ShowSavedImage(const std::string& path) = 0;
    // The current image file name, and the next capture file name of the main frame.
    virtual std::string CurrentImageFileName() = 0;
    virtual std::string NextCaptureFileName() = 0;
    virtual void SetAutoExposureRoiMode(bool on) = 0;
    // Text stamps: any of them active, and a stamp set held.
    virtual bool HasTextStamps() = 0;
    virtual bool HasTextStampSet() = 0;

    // Makes the Measure page the control-panel sheet's active page (and its window exist); with
    // `settings` the main frame's settings page 6 is opened as well.
    virtual void ActivatePage(bool settings) = 0;
    // Shows context menu `menuId` with those states; the chosen command or 0.
    virtual int TrackMenu(int menuId, const FormMenuStates& states, QPoint windowPoint) = 0;
    // The save dialog: a proposal, a filter "text|pattern|...|" and a default extension with its
    // period; none when cancelled.
    virtual std::optional<std::string> AskSaveFileName(const std::string& proposal, const std::string& filter,
                                                       const std::string& defaultExtension) = 0;
    virtual void Log(const std::string& text, int level) = 0;
};
