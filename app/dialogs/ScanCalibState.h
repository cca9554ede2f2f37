#pragma once

// What the scanner-calibration dialog shows: its flags word (bits 1, 2, 4, 8 per scan mode,
// 0x100/0x200 status, 0x300 cancel), one result per mode, and the calibration state record
// per shot mode (4, 9, 16, 36 shots). Stand-in until the real dialog code is built.
struct ScanCalibState {
    struct ShotMode {
        int userDataAvailable = 0;
        unsigned char userChosen = 0;
        unsigned char factoryChosen = 0;
        unsigned char factoryEnabled = 0;
        unsigned char userEnabled = 0;
    };

    unsigned flags = 0;
    int results[4] = {0, 0, 0, 0};
    unsigned char anyDataAvailable = 0;
    ShotMode modes[4];
};
