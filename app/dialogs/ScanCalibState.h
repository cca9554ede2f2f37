#pragma once

#include <atomic>

// The calibration state record the command processor fills for the scanner-calibration dialog:
// whether any user calibration exists, and per shot mode (4, 9, 16, 36 shots) whether user data
// exist and the four choice bytes.
struct ScanCalibRecord {
    struct ShotMode {
        int userDataAvailable = 0;
        unsigned char userChosen = 0;
        unsigned char factoryChosen = 0;
        unsigned char factoryEnabled = 0;
        unsigned char userEnabled = 0;
    };

    unsigned char anyDataAvailable = 0;
    ShotMode modes[4];
};

// What the scanner-calibration dialog shows: its flags word (bits 1, 2, 4, 8 per scan mode,
// 0x100/0x200 status, 0x300 cancel), one result per mode, and the calibration state record.
// The calibration worker writes the flags and results while the dialog reads them.
struct ScanCalibState {
    std::atomic<unsigned> flags{0};
    std::atomic<int> results[4] = {0, 0, 0, 0};
    ScanCalibRecord calib;
};
