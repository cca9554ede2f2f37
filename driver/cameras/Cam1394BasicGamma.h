#pragma once

// Gamma of the FireWire camera: the gamma curve as lookup tables, loaded into the camera
// access library's DIB tables for 24-bit output or applied in place to delivered images.
// The client's thread fills the tables while the frame thread applies them, so both happen
// under the object's lock; what the camera answers is asked before that lock is taken.

#include "camaccess/api/Lumbrix.h"
#include "driver/cameras/FeatureInterfaces.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace vyk::driver {

class CamBase;

class Cam1394BasicGamma : public GammaIF {
public:
    // What the gamma needs of its camera beyond the base class: the bit depth of its camera
    // information and the transfer code (ccdtransferCode) of its acquisition record.
    struct Sources {
        std::function<uint32_t()> bitDepth;
        std::function<int32_t()> transferCode;
    };
    static constexpr int32_t kDibTransfer = 219;

    Cam1394BasicGamma(CamBase& camera, Sources sources);

    // 8 for a null record or, when enabled, a gamma outside 0.2 .. 5.0; else 0. A live
    // acquisition takes the change at once.
    int32_t ActivateGammaProcessing(const puxGamma* record) override;
    int32_t GetGammaState() override { return active_.load(); }
    int32_t SetGammaState(int32_t state) override;

    // Loads the byte table into the camera access library for a DIB transfer (or removes it
    // while gamma is off).
    void ApplyDibLuts(int32_t transferCode);
    // Maps the samples of a grey or three-plane image through the table of its sample format.
    void ApplyGammaToImage(const LUMX_IMAGE& image);
    // The client loaded DIB tables of its own: when the gamma's tables were loaded, gamma
    // processing is switched off and the tables count as removed.
    void YieldDibLuts();

    // The gamma value last given (the white balance inverts its curve while gamma is on).
    double Gamma() const;

private:
    // Allocates missing tables for n bits; true when one was new.
    bool AllocateTables(uint32_t bits);
    void FillTables(uint32_t bits);
    void ApplyDibLutsLocked(int32_t transferCode, uint32_t bits);

    CamBase& camera_;
    Sources sources_;
    mutable std::mutex mutex_;
    std::atomic<int32_t> active_{0};
    double gamma_ = 0.5;
    std::vector<uint8_t> table8_;
    std::vector<uint16_t> table16_;
    std::vector<uint8_t> byteTable_;
    bool dibLutsSet_ = false;
    bool dibLutsChanged_ = false;
};

}  // namespace vyk::driver
