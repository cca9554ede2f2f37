#pragma once

#include <atomic>

// The calibration state record the command processor fills for the scanner-calibration dialog:
// whether any user calibration exists, and per shot mode (4, 9, 16, 36 shots) whether user data
// exist and the four choice bytes.
struct ScanCalibRecord {
    // One scan mode's choice, in the record's byte order: the user calibration applied and
    // whether that can change, the factory calibration chosen and whether that can change.
    struct ShotMode {
        int userDataAvailable = 0;
        unsigned char apply = 0;
        unsigned char applyEnabled = 0;
        unsigned char reset = 0;
        unsigned char resetEnabled = 0;
    };

    unsigned char anyDataAvailable = 0;
    ShotMode modes[4];
};

// What the scanner-calibration dialog shows: its flags word, one result per mode, and the
// calibration state record. The calibration worker writes the flags and results while the
// dialog reads them, and the camera callback reads the flags on its own thread.
struct ScanCalibState {
    // Flag bits: the scan modes still to calibrate, cancel asked, a step failed, and the form.
    static constexpr unsigned kKindBits = 0x000F;
    static constexpr unsigned kCancelled = 0x0100;
    static constexpr unsigned kFailed = 0x0200;
    static constexpr unsigned kStopBits = kCancelled | kFailed;
    static constexpr unsigned kPreview = 0x1000;
    static constexpr unsigned kReady = 0x2000;
    static constexpr unsigned kRunning = 0x4000;
    static constexpr unsigned kSucceeded = 0x8000;

    // Result of a scan mode: none, a valid user calibration, calibrated in this dialog, failed.
    enum Result : int { kNone = 0, kValid = 1, kCalibrated = 2, kFailedResult = -1 };

    std::atomic<unsigned> flags{0};
    std::atomic<int> results[4] = {0, 0, 0, 0};
    ScanCalibRecord calib;
};
