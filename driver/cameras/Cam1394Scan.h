#pragma once

// The FireWire camera with a piezo micro-scanning unit: the sensor is shifted between the
// shots of one image, and the camera access library assembles 4, 9, 16 or 36 shots into one
// image (runas 0) or hands every shot over (runas 4). Single-shot modes run as on
// Cam1394Basic.

#include "driver/cameras/Cam1394Basic.h"
#include "driver/cameras/FeatureInterfaces.h"
#include "driver/cameras/ScanPositions.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

namespace vyk::driver {

class Cam1394Scan : public Cam1394Basic {
public:
    // The positions block, the scanner calibration and the scan start.
    class Scanner : public ScanIF {
    public:
        using Positions = std::array<uint8_t, kScanPositionsSize>;
        // The calibration output of the camera access library: two results, then the shots'
        // x positions from byte 20 and y positions from byte 164.
        static constexpr size_t kCalibrationOutputBytes = 856;

        explicit Scanner(Cam1394Scan& camera) : camera_(camera) {}

        bool IsAvailable() override { return true; }
        // Reads the positions block and switches the unit on: the read's result.
        int32_t LoadCalibration() override;
        // Field 1 of the control register to on (2) or off (1); false when a command failed.
        bool EnableScanning(bool on) override;
        int32_t SetScannerPositions(const puxScannerPositions* positions) override;
        int32_t GetScannerPositions(puxScannerPositions* positions) override;
        // 3 on a closed camera, else the positions block is read again.
        int32_t ResetScannerPositions() override;
        int32_t CalibrateScanner(const puxAcquisParams* record, void* calibration, puxScanCalibProc callback,
                                 intptr_t user) override;
        void SetConfigWord0(uint32_t value) override { configWords_[0] = value; }
        void SetConfigWord1(uint32_t value) override { configWords_[1] = value; }

        // Starts a scan of the record's mode: one assembled image (runas 0) or every shot
        // (runas 4), into the list when one is given.
        int32_t StartScan(const puxAcquisParams* record, puxImg** list, uint32_t size);
        // The camera access library's scan records of a client's record (flags 0x10: without
        // the shots' signal sets): 0, or 8.
        int32_t BuildScanRecords(const puxAcquisParams& record, LumxScanParameters& scan,
                                 LumxProcessingParameters& proc, const Positions& positions, uint32_t flags);
        // Moves the unit unless it already stands there; a failed command ends the move.
        void MoveTo(uint16_t x, uint16_t y);
        // 3 on a closed camera, 8 for a failed read, else 0.
        int32_t ReadScannerPositions(Positions& block);
        const LumxImageInfo& ScanGeometry() const { return geometry_; }
        std::array<uint32_t, 2> ConfigWords() const { return configWords_; }

    private:
        void ScanExposure(const puxAcquisParams& record, LumxScanParameters& scan, int32_t modeRow);
        // One calibration round; false ends the rounds (result in `result`).
        bool CalibrationRound(int32_t round, const puxAcquisParams& record, uint8_t* calibration, Positions& working,
                              int32_t& result);

        Cam1394Scan& camera_;
        LumxImageInfo geometry_{};
        // Their doubles are written through pointers: the 4-packed records sit on 8 bytes.
        alignas(8) LumxScanParameters scan_{};
        alignas(8) LumxProcessingParameters proc_{};
        Positions positions_{};
        std::unique_ptr<Positions> working_;
        std::array<uint8_t, kCalibrationOutputBytes> calibrationOutput_{};
        std::array<uint32_t, 2> configWords_{10000, 10000};
        puxScanCalibProc calibrationCallback_ = nullptr;
        intptr_t calibrationUser_ = 0;
        // Position commands come from the client, from an abort and from the frame-status
        // worker: each read-compare-write is one step.
        std::recursive_mutex commandMutex_;
    };

    // The switch and limit of the camera access library's brightness equalizer of the shots.
    class Equalizer : public EqualizerIF {
    public:
        int32_t SetEqualizer(const puxEqualizer* equalizer) override;
        int32_t GetEqualizer(puxEqualizer* equalizer) override;
        puxEqualizer Values() const
        {
            std::lock_guard lock(mutex_);
            return values_;
        }

    private:
        mutable std::mutex mutex_;
        puxEqualizer values_{0, 0.5};
    };

    Cam1394Scan(uint32_t guidLow, uint32_t guidHigh, int32_t modelIndex);
    ~Cam1394Scan() noexcept override;

    int32_t GetAcquisitionInfo(const puxAcquisParams* pPars, puxImgInfo* pImgInfo) override;
    int32_t Grab(const puxAcquisParams* pPars, puxImg* pImg) override;
    int32_t Acquire(const puxAcquisParams* pPars, puxImg** imgList, uint32_t listSize) override;
    ScanIF* GetScanIF() override { return &scanner_; }
    EqualizerIF* GetEqualizerIF() override { return &equalizer_; }
    int32_t Open() override;

    // The camera access library's scan progress: the client's progress in percent.
    static void ScanProgressCallback(int32_t step, int32_t total, intptr_t user);

protected:
    void MoveScannerToRest() override;

private:
    Scanner scanner_{*this};
    Equalizer equalizer_;
};

}  // namespace vyk::driver
