#pragma once

#include "app/shell/CmdProcRecords.h"
#include "app/shell/FluorChannel.h"

#include <array>
#include <cstdint>
#include <string>

// A text stamp of the preferences: shown (1) or not, its corner, its text.
struct PrefTextStamp {
    std::int32_t shown = 0;
    std::int32_t position = 0;
    std::string text;

    bool operator==(const PrefTextStamp&) const = default;
};

// One variant of the internal settings: three values, then two floating-point values.
struct PrefSettingsVariant {
    std::array<std::int32_t, 3> values = {50, 100, 100};
    double factor = 1.000001;
    double limit = 7.0;

    bool operator==(const PrefSettingsVariant&) const = default;
};

// The stored settings with their defaults (apart from the capture folder and the stamp font's
// height, which depend on the machine). The comment before a field group names the file
// version that added it; older files lack it.
struct VykPreferenceValues {
    // 3.32: image-window zoom mode (-1 fit, 1 true size, 2..100 factor, >100 step + 100) and
    // view origin.
    std::int32_t zoomCode = -1;
    std::int32_t viewPosX = 0;
    std::int32_t viewPosY = 0;
    // 3.31: the camera controller's two firmware-update options.
    std::array<bool, 2> firmwareUpdateOptions = {};
    // 3.30: live and capture resolution modes of camera types 24/26 and 25/27.
    std::int32_t liveResTypes24And26 = 105;
    std::int32_t liveResTypes25And27 = 113;
    std::int32_t captureResTypes24And26 = 104;
    std::int32_t captureResTypes25And27 = 111;
    // 3.29, 3.28: auto-white-balance calibration, handed to the camera library.
    std::int32_t awbCalibWord = 0;
    bool awbCalibFlag = false;
    std::array<std::uint8_t, 48> awbCalibData = {};
    // 3.27, 3.26: focus stacking.
    double focusStackParam = 5.0;
    bool focusStackPageOption = true;
    // 3.25: colour index of the focus-stacking label, the chosen internal-settings variant
    // (0..4) and the five variants.
    std::int32_t focusStackLabelColor = 0;
    std::int32_t settingsVariant = 0;
    std::array<PrefSettingsVariant, 5> settingsVariants = {};
    // 3.24: live and capture resolution modes of camera types 15..23, and the colour option
    // word (bit 0x100: the colour matrix of the controller's own choice goes into the raw image).
    std::array<std::int32_t, 9> liveResTypes15To23 = {50, 54, 61, 73, 82, 84, 86, 88, 96};
    std::array<std::int32_t, 9> captureResTypes15To23 = {50, 54, 58, 66, 75, 84, 86, 88, 96};
    std::int32_t colorOptionWord = 1;
    // 3.23: file-name roots and the capture folder (with its trailing '/').
    std::string resultRoot = "result_";
    std::string focusStackRoot = "dp_";
    std::string captureFolder;
    std::string imageRoot = "image_";
    std::array<std::string, 2> fileTexts;
    // 3.22: text stamps, their font and two words of the stamp set; the print layout.
    std::array<PrefTextStamp, 10> textStamps;
    VykLogFont stampFont;
    std::array<std::int32_t, 2> stampWords = {0, 1};
    std::array<std::int32_t, 10> printLayout = {100, 1, 1, 1, 1, 1, 15, 10, 15, 20};
    // 3.21: white-balance factors of kind 14 (the driver route).
    double whiteBalance[3] = {1.0, 1.0, 1.0};
    // 3.20: focus stacking.
    std::array<bool, 2> focusStackFlags = {};
    std::array<std::int32_t, 3> focusStackValues = {50, 100, 100};
    double focusStackLimit = 7.0;
    double focusStackFactor = 1.000001;
    // 3.12, 3.11, 3.10.
    std::int32_t autoExposureMode = 1;
    bool optionFlag311 = false;
    std::int32_t liveResType14 = 43;
    std::int32_t captureResType14 = 47;
    // 3.01: replay frame rate of recorded videos (-3, 1, 2, 3, 10, 20) and whether replay
    // follows the recording time.
    std::int32_t videoRate = 2;
    bool videoSyncToRecording = false;
    // 3.00: identifier of the last active camera.
    std::int32_t lastCameraLow = 0;
    std::int32_t lastCameraHigh = 0;

    // Base block, in every version.
    double exposure = 20.0;
    std::int32_t displayWordA = 50;
    std::int32_t displayWordB = 6;
    double gain = 1.0;
    std::array<double, 3> whiteBalanceKind2 = {1.0, 1.0, 1.0};
    std::array<double, 3> whiteBalanceKind1 = {1.0, 1.0, 1.0};
    std::array<double, 6> whiteBalanceFurther = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    std::array<double, 3> colorBalanceSet = {};
    std::array<double, 3> colorBalance = {};
    std::array<double, 2> colorPageParams = {};
    double displayParam = 0.0;
    double gamma = 0.5;
    bool applyContrast = true;
    bool applyColorBalance = true;
    bool applyGamma = true;
    bool snapOnly = true;
    bool optionFlagE = true;
    bool autoSave = true;
    bool unusedFlag = true;
    bool closeTwainAfterCapture = true;
    bool displayAfterCapture = true;
    bool overlayMergeEnabled = false;
    bool showOverexposure = false;
    std::int32_t displayValue = 1;
    std::int32_t sliderScale = 1;
    std::int32_t connectOption = 0;
    // Camera types 3, 4, 5, 9, 8, 7, 12, 11, 10, 13.
    std::array<std::int32_t, 10> captureResModes = {3, 12, 23, 23, 23, 23, 32, 32, 32, 39};
    std::array<std::int32_t, 10> liveResModes = {9, 10, 21, 21, 21, 21, 32, 32, 32, 40};
    std::array<std::int32_t, 2> baseWords = {2, 2};
    // Main-frame rectangle: left, top, width, height.
    int windowRect[4] = {100, 100, 1024, 768};
    std::int32_t saveFormat = 0;
    std::int32_t shadingFlags = 0;
    std::int32_t triggerMode = 0;
    std::array<bool, 4> scanCalibFlags = {};
    bool coolingState = false;
    bool intensityCorrection = false;
    double intensityThreshold = 1.0;
    std::int32_t colorMode = 16;
    std::int32_t colorPreset = 1;
    bool overlayVisible = true;
    bool exposureMode = true;
    // The fit-to-window flag of files without a zoom mode.
    bool stretchZoom = false;
    std::int32_t scaleBarHeight = 1;
    std::int32_t measureCalibration = 0;
    std::int32_t measureLengthUnit = 0;
    std::int32_t spareWord = 0;
    std::array<FluorChannel, 5> channels;
    std::string mergedRoot = "merged";
    std::int32_t fluorMergeMethod = 1;
    std::string rgbReferenceFile;
    bool fluorCheck = false;
    std::int32_t fluorIndex = -1;
    // x, y of up to five channel images.
    std::array<std::int32_t, 10> channelShifts = {};
    // Image count, maximum count, time limit, start delay, interval (ms), recording kind, save
    // mode, fixed value.
    std::array<std::int32_t, 8> timeLapse = {10, 1000, 10000, 10000, 1000, 2, 256, 0};
    bool timeLapseLog = false;
    // Relative left, top, right, bottom.
    std::array<double, 4> autoExposureRegion = {0.45, 0.45, 0.55, 0.55};
    std::int32_t brightness = 0;
    std::int32_t triggerWord = 512;
    std::int32_t callbackFlags = 1;
    std::int32_t callbackDelay = 0;
    bool marginProcessed = false;
    bool unreadFlag = false;
    bool internalOption = false;
    // The camera controller's packet size mode (1 small, 2 large) and pixel clock mode (1 12 MHz,
    // 2 18/24 MHz). The profile file has no place for them: they hold for the run.
    std::int32_t packSizeMode = 2;
    std::int32_t pixClockMode = 2;
    // The driver's colour-processing variant (0..3, -1 not chosen); held for the run likewise.
    std::int32_t driverColorVariant = -1;

    bool operator==(const VykPreferenceValues&) const = default;
};

// Every user setting that outlives a run, stored as a ".vkp" profile file. Pages, dialogs and
// the camera controller read and write the fields directly (VykCmdProc::GetPreferences).
class VykPreferences : public VykPreferenceValues {
public:
    static constexpr int kMajorVersion = 3;
    static constexpr int kMinorVersion = 32;
    // The zoom mode after loading a file that has none; replaced by the old fit-to-window flag.
    static constexpr int kZoomFromFitFlag = -100;

    VykPreferences();

    void SetDefaults();
    // Reads the file at `filePath`; `legacy` reads the base block of the 2.8.9.x editions. On
    // any failure the whole record takes its defaults and the result is false.
    bool Load(bool legacy);
    // Writes the file at `filePath` in the current version. The file is written beside the
    // target and renamed over it only when complete, so a failed save keeps the old file.
    bool Save();

    // The screen's logical dots per inch for the stamp font's default height; 96 until the
    // program knows its screen.
    static void SetScreenDpi(int dpi);
    static int ScreenDpi();

    // The profile file that Load and Save use; "<default>" while the default settings apply.
    std::string filePath;
    int majorVersion = kMajorVersion;
    int minorVersion = kMinorVersion;
};
