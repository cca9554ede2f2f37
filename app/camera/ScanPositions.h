#pragma once

// A scanner camera's scan positions. A record holds one set of (x, y) byte pairs per shot mode
// (4, 9, 16 and 36 shots), each with its state (2 calibrated, 255 none) and calibration date, in
// the byte layout that the camera's data block shares; the scan position file (*.scp) carries
// the same sets in a layout of its own. Set i (0..3 for 4, 9, 16, 36 shots) has the flag 1 << i;
// flags -1 stand for every set.

#include "app/util/RefFileStatus.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class ScanPosRecord {
public:
    static constexpr std::size_t kSize = 312;
    static constexpr int kSetCount = 4;
    static constexpr uint8_t kCalibrated = 2;
    static constexpr uint8_t kNone = 255;
    // Year, month, day, hour, minute and second.
    static constexpr int kDateFields = 6;

    // Every state 255, every pair cleared.
    ScanPosRecord();

    uint16_t IdWord(int which) const;
    void SetIdWord(int which, uint16_t word);
    uint8_t State(int set) const { return bytes_[kStateAt[set]]; }
    void SetState(int set, uint8_t state) { bytes_[kStateAt[set]] = state; }
    static int Shots(int set) { return kShots[set]; }
    // The set's pairs, x then y, 2 x Shots(set) bytes.
    std::span<uint8_t> Pairs(int set) { return {&bytes_[kStateAt[set] + 1], std::size_t(2 * kShots[set])}; }
    std::span<const uint8_t> Pairs(int set) const
    {
        return {&bytes_[kStateAt[set] + 1], std::size_t(2 * kShots[set])};
    }
    int32_t DateWord(int field, int set) const;
    void SetDateWord(int field, int set, int32_t value);
    // The first bytes of the record as the camera's data block holds them.
    std::span<uint8_t> Bytes() { return bytes_; }

private:
    static constexpr int kStateAt[kSetCount] = {4, 13, 32, 116};
    static constexpr int kShots[kSetCount] = {4, 9, 16, 36};
    std::array<uint8_t, kSize> bytes_{};
};

// The set of flag 1, 2, 4 or 8; -1 for any other flag.
int ScanSetOfFlag(int flag);

// Reads the sets given by `setFlags` from the file at `path` into `record`. Flags -1 also take the
// file's identification words; other flags need them to equal the record's. A missing, short or
// foreign file leaves the record as it was and gives false.
bool ReadScanPos(const std::string& path, ScanPosRecord& record, int setFlags);
// Creates or replaces the file; false when it cannot be written.
bool WriteScanPosFile(const ScanPosRecord& record, const std::string& path);
// The calibrated sets of `user` among `setFlags` into `inUse`; false (last error 2) when the
// identification words differ.
bool MergeUserScanPos(ScanPosRecord& inUse, const ScanPosRecord& user, int setFlags, int& lastError);
// The calibration date of the set of flag 1, 2, 4 or 8 (cleared for an uncalibrated set); false
// (last error 2) for any other flag.
bool GetScanSetDate(int setFlag, RefFileStatus& out, const ScanPosRecord& user, int& lastError);

// What a scanner camera keeps: the camera's set, the user's calibration and the set in use, and
// the scan position file of the user's calibration.
struct ScanPositions {
    ScanPosRecord camera;
    ScanPosRecord user;
    ScanPosRecord inUse;
    std::string file;
};
