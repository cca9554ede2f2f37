#pragma once

#include "app/camera/ScanPositions.h"
#include "app/camera/VykFwCam.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

// The result buffer of one piezo calibration step: the deviations in x and y and the proposed
// position of each shot (the low byte of each 32-bit word), read little-endian.
struct ScanCalibResult {
    static constexpr std::size_t kSize = 856;
    static constexpr int kShots = 36;

    std::array<uint8_t, kSize> bytes{};

    double DeviationX() const;
    double DeviationY() const;
    uint8_t X(int shot) const;
    uint8_t Y(int shot) const;
};

// The shots of a resolution-mode key: 4, 9, 16 or 36 for the scan modes, 1 for every other key.
int ScanShotsOfMode(int modeKey);

// The FireWire cameras with a piezo-driven sensor shift, which take a colour image from 4, 9, 16
// or 36 shifted exposures. Beyond the family they keep the scan record of the camera access
// library, the three sets of scan positions and the scan position file, and calibrate the
// positions on the scanner-calibration worker.
class CScanCam : public VykFwCam {
public:
    static constexpr std::size_t kPositionTableSize = 20960;
    static constexpr int kStepLimit = 5;
    static constexpr double kDeviationLimit = 0.05;

    CScanCam(uint64_t id, int type);

    bool IsScanMode() override;
    bool SetScanShotMode(int mode) override;
    int GetScanShotMode() override;
    bool GetScanModeInfo(int mode, int* shots) override;
    double ComputeTiming(double ms, int mode, int kind) override;
    double ScaleTimeDown(double time, const LumxAcquisitionParameters& acq) override;
    double ScaleTimeUp(double time, const VykResModeInfo& mode) override;
    // Calibrates the set of shot flag 1, 2, 4 or 8: 0 success (the user set holds the new
    // positions), 2002 cancelled, 13 for any other flag, else the camera library's code.
    int ScanCalib(int shotFlag) override;
    bool Connect() override;
    int GetTriggerCaps() override;
    bool LoadScanPosData() override;
    ScanPositions* GetScanPositions() override { return &positions_; }
    int SetAcquisitionParams(const LumxAcquisitionParameters& acq, const LumxProcessingParameters& proc,
                             int mode) override;

    const LumxScanParameters& GetScanRecord() const { return scan_; }
    // The positioning delay; setting it clears the stored position table.
    int GetScanPosDelay() const { return scanPosDelay_; }
    void SetScanPosDelay(int delay);
    const std::array<uint8_t, kPositionTableSize>& GetPositionTable() const { return *positionTable_; }

private:
    // The frame-sequence part of a normal acquisition (the acquisition record's words from the
    // sequence count on), put back into the acquisition record outside the scan modes.
    struct NormalModeBlock {
        int32_t sequenceCount = 0;
        int32_t sequenceWord = 0;
        void** sequenceEntries = nullptr;
        std::array<uint8_t, 512> sequenceRest{};
    };

    // The scan record's words of the acquisition: mode code, ticks, slow clock, shots and the
    // intensity correction of the command processor.
    void FillScanRecord(const LumxAcquisitionParameters& acq, int modeKey);
    // The user set of `set` from the last result, dated now.
    void StoreCalibration(int set, const ScanCalibResult& result);
    // Sets the scan position file from the shared data folder, text 260, the type name and the
    // serial number; no file when either of those is no plain name part.
    void ChooseScanPosFile();
    void Detail(const std::string& text) const;

    LumxScanParameters scan_{};
    NormalModeBlock normalBlock_;
    ScanPositions positions_;
    int shotMode_ = 0;
    int scanPosDelay_ = 100;
    std::unique_ptr<std::array<uint8_t, kPositionTableSize>> positionTable_;
};
