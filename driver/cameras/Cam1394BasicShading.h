#pragma once

// The black (dark) and white (flat-field) references of the FireWire camera: acquired by the
// camera access library, saved and restored by the client, and turned into the shading data
// that the library's processing applies to each frame. All of it runs on the client's thread.

#include "camaccess/api/Lumbrix.h"
#include "driver/cameras/FeatureInterfaces.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vyk::driver {

class CamBase;
class SignalSetTable;

class Cam1394BasicShading : public ShadingIF {
public:
    // The exposure of a white reference, in ticks and in milliseconds for the progress.
    struct Exposure {
        uint32_t ticks;
        uint32_t ms;
    };
    struct FrameSize {
        uint32_t width;
        uint32_t height;
    };
    using Gains = std::array<double, 4>;
    // What the shading needs of its camera beyond the base class.
    struct Sources {
        // The camera's signal-set table; row 1 travels with a reference acquisition.
        SignalSetTable* signals;
        // Milliseconds to ticks for a black reference (the camera's own conversion).
        std::function<uint32_t(uint32_t ms)> blackTicks;
        // A white reference's exposure from the client's ticks (or the camera's set time).
        std::function<Exposure(uint32_t ticks)> whiteExposure;
        // The defect data that the reference frames are corrected with ({count, entries}).
        std::function<const void*()> defectData;
        // The frame the shading tables cover (the sensor, or a scanning camera's image).
        std::function<FrameSize()> frameSize;
        std::function<uint32_t()> bitDepth;
        // The four white-balance gains in the order of the processing parameters.
        std::function<Gains()> whiteBalanceGains;
        // Clears the two message flags of the camera that a black reference resets: the stop
        // flag of the message list and the restart-in-progress flag.
        std::function<void()> clearMessageFlags;
    };
    // What an acquisition about to start asks of the shading.
    struct Request {
        bool black = false;
        bool white = false;
        bool whiteBalance = false;
        int32_t ticks = 0;     // the exposure word of the acquisition parameters
        int32_t modeCode = 0;  // the acquisition mode code
        int32_t modeId = 0;
        // The binning code and the four binning factors of the mode's translation row.
        int32_t binningCode = 0;
        std::array<int32_t, 4> binningFactors{1, 1, 1, 1};
        // The tables already hold this acquisition's data.
        bool tablesValid = false;
    };
    static constexpr int32_t kFreeBlack = 2;
    static constexpr int32_t kFreeWhite = 4;

    Cam1394BasicShading(CamBase& camera, Sources sources);

    bool IsAvailable() override { return true; }
    int32_t GetBlackRef(puxProgressProc procedure, intptr_t user) override;
    // 0 takes the type's default; 1-99 ms, and above 10000 ms for types 4, 5, 17 and 18: 8.
    int32_t GetBlackRefEx(puxProgressProc procedure, intptr_t user, uint32_t ms) override;
    int32_t GetBlackRefLength(uint32_t* length) override;
    int32_t SaveBlackRef(void* reference) override;
    // 8 for a buffer whose first word is not the camera's reference size.
    int32_t RestoreBlackRef(const void* reference) override;
    // 39 before any black reference.
    int32_t GetWhiteRef(int32_t ticks, puxProgressProc procedure, intptr_t user) override;
    int32_t GetWhiteRefLength(uint32_t* length) override;
    int32_t GetWhiteTable(void* table) override;
    int32_t SetWhiteTable(const void* table) override;

    // Frees the references and tables that the mask names (kFreeBlack, kFreeWhite); 0.
    int32_t FreeShadingMemory(int32_t parts);
    // Completes the processing parameters of an acquisition with the shading data: word 20
    // points to the record when the data is made, otherwise the first shading step (code 3) is
    // taken out of the step list.
    void PrepareShadingData(const Request& request, LumxProcessingParameters& processing);
    // New white-balance gains into the record; UpdateGains also recomputes the data of the
    // last prepared acquisition (its white balance changed while it runs): true when valid.
    void CopyGains(const Gains& gains);
    bool UpdateGains(const Gains& gains);
    // The record word 20 points to.
    LumxShadingData* Data() { return &data_; }

private:
    int32_t AcquireBlackReference(puxProgressProc procedure, intptr_t user, uint32_t ms);
    int32_t AcquireWhiteReference(uint32_t ticks, puxProgressProc procedure, intptr_t user);
    LumxShadingParameters ReferenceRecord(uint32_t ticks);
    void AdjustSignals(bool white);
    // Makes a missing reference buffer of the camera's size for a data kind (1 black, 0
    // white): 0, 8 when the size is unknown, 7 without memory.
    int32_t MakeReference(std::vector<uint8_t>& buffer, int32_t kind);
    int32_t ReferenceLength(int32_t kind, uint32_t* length);
    int32_t Restore(std::vector<uint8_t>& buffer, int32_t kind, const void* source);
    void StartProgress(puxProgressProc procedure, intptr_t user, uint32_t ms);
    void StopProgress(puxProgressProc procedure);
    bool ComputeShadingData(const Request& request, const Gains& gains);

    CamBase& camera_;
    Sources sources_;
    std::vector<uint8_t> black_;
    std::vector<uint8_t> white_;
    std::vector<uint16_t> blackTable_;
    std::vector<uint16_t> whiteTable_;
    LumxShadingData data_{};
    std::optional<Request> prepared_;
};

}  // namespace vyk::driver
