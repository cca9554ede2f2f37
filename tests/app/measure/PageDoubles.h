/*
 * Answers the Measure page in place of the real program, so that its tests need no windows,
 * dialogs or image files. The page calls it through MeasureHostIF: queries return public fields
 * that a test sets beforehand, and requests are stored, listed or counted for the test to read
 * afterwards. Where a query and a setter belong together they share one field, so the page reads
 * back what it has set.
 */
#pragma once

#include "MeasureDoubles.h"

#include "app/measure/MeasureHostIF.h"
#include "app/resources/share/SharedStrings.h"
#include "app/shell/CmdProcRecords.h"
#include "app/util/StringLookup.h"

#include <string>
#include <utility>
#include <vector>

// The program around the Measure page: folders, options and answers as set, and what the page
// asked of it recorded.
class ScriptedHost : public MeasureHostIF {
public:
    OverlayWindowIF* ImageWindow() override { return window; }
    bool IsLive() override { return live; }
    bool IsTwainMode() override { return twain; }
    bool HasCameraImage() override { return cameraImage; }
    VykImg* WindowImage() override { return image; }
    std::string SharedFolder() override { return sharedFolder; }
    std::string ProgramFolder() override { return programFolder; }
    // The program's own copy of the shared texts.
    std::string SharedString(int id) override
    {
        // A linear search in which the first match wins; an id that is not in the table gives an
        // empty text.
        for (const RcString& entry : SharedStringTable())
            if (entry.id == id)
                return entry.text;
        return {};
    }
    std::optional<std::string> OverlayHeaderFormat() override { return std::nullopt; }
    int CalibUnitIndex() override { return calibUnitIndex; }
    void SetCalibUnitIndex(int index) override { calibUnitIndex = index; }
    // Kept for the test alone: unlike the calibration unit, no query here returns it. The same
    // goes for the detach option.
    void SetMeasureUnitIndex(int index) override { measureUnitIndex = index; }
    int ScaleBarFixing() override { return scaleBarFixing; }
    void SetScaleBarFixing(int fixing) override { scaleBarFixing = fixing; }
    // Handed out by reference, so changes made by the page are at once visible in the field.
    MergeState& GetMergeState() override { return mergeState; }
    bool IsOverlayVisible() override { return overlayVisible; }
    void SetOverlayVisible(bool on) override { overlayVisible = on; }
    bool IsOverlaySaveEnabled() override { return overlaySave; }
    void SetOverlaySaveEnabled(bool on) override { overlaySave = on; }
    void SetDetachOverlayOnLive(bool on) override { detachOnLive = on; }
    int GetSaveFormat() override { return saveFormat; }
    bool SaveImage(VykImg*, int bits, const std::string& path, int format) override
    {
        // Reports success without writing a file or looking at the image. The record lists path,
        // format and bits in an order different from the parameters, so the braces must follow the
        // struct.
        saves.push_back({path, format, bits});
        return true;
    }
    void AddToGallery(const std::string& path) override { gallery.push_back(path); }
    void ShowSavedImage(const std::string& path) override { shown.push_back(path); }
    std::string CurrentImageFileName() override { return currentImageFile; }
    std::string NextCaptureFileName() override { return nextCaptureFile; }
    // Listed rather than kept as one flag, so a test can see repeated calls and their order.
    void SetAutoExposureRoiMode(bool on) override { roiModes.push_back(on); }
    bool HasTextStamps() override { return textStamps; }
    // Shares its field with the query above, so the two answers cannot differ in a test.
    bool HasTextStampSet() override { return textStamps; }
    void ActivatePage(bool) override { ++pageActivations; }
    // Returns at once with 0, whatever the menu states are.
    int TrackMenu(int, const FormMenuStates&, QPoint) override { return 0; }
    std::optional<std::string> AskSaveFileName(const std::string& proposal, const std::string& filter,
                                               const std::string& extension) override
    {
        // The proposal is recorded before the answer is given. The same answer serves every call
        // until the test changes it, and it starts out as no name at all.
        dialogs.push_back({proposal, filter, extension});
        return dialogAnswer;
    }
    void Log(const std::string& text, int level) override { logs.emplace_back(text, level); }

    struct Save {
        std::string path;
        int format;
        int bits;
    };
    struct Dialog {
        std::string proposal, filter, extension;
    };

    // Neither pointer is owned here: the test keeps both objects alive for as long as the page may
    // ask for them. Both start as null.
    OverlayWindowIF* window = nullptr;
    VykImg* image = nullptr;
    bool live = false, twain = false, cameraImage = false, overlayVisible = false, overlaySave = false;
    bool detachOnLive = false, textStamps = false;
    std::string sharedFolder, programFolder, currentImageFile, nextCaptureFile;
    int calibUnitIndex = 0, measureUnitIndex = 0, scaleBarFixing = 0, saveFormat = 1, pageActivations = 0;
    MergeState mergeState;
    std::vector<Save> saves;
    std::vector<std::string> gallery, shown;
    std::vector<bool> roiModes;
    std::vector<Dialog> dialogs;
    std::optional<std::string> dialogAnswer;
    std::vector<std::pair<std::string, int>> logs;
};
