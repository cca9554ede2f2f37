#pragma once

#include "camaccess/api/Lumbrix.h"
#include "camaccess/processing/CBildverarbeitung.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace vyk::lumbrix {

// The library's object for one connected camera, created by the camera manager when the
// camera is connected and deleted when it is closed.
class CKamera {
public:
    CKamera();
    // Calls Release, then destroys the members in reverse order.
    virtual ~CKamera();
    CKamera(const CKamera&) = delete;
    CKamera& operator=(const CKamera&) = delete;

    // Virtual operations in their fixed order; callers call them by name.
    virtual void OnDriverEvent(std::int32_t status, void* frame);
    virtual void OnFrameStatus(std::int32_t status, void* data);
    virtual void OnTransferEvent(std::int32_t message);
    virtual void OnWorkerMessage(std::int32_t message);
    virtual void ProcessFrame(std::int32_t unused);
    virtual void OnDataReceived(std::int32_t message);
    virtual void OnAcquisitionState(std::int32_t message);
    virtual void OnEvent(std::int32_t status, LUMX_IMAGE* image);
    virtual std::int32_t ReportProgress(std::int32_t a, std::int32_t b);
    virtual void OnBlockDone(std::int32_t status, LUMX_IMAGE* image);

    // Back to the unconnected state; returns 0.
    std::int32_t Release();
    bool IsCamera(std::uint32_t idLo, std::uint32_t idHi) const { return idLo == m_nIdLo && idHi == m_nIdHi; }
    std::uint32_t IdLo() const { return m_nIdLo; }
    std::uint32_t IdHi() const { return m_nIdHi; }

    // Camera commands of LUMX_Dispatch; the command handler arrives with the connection code.
    std::int32_t Dispatch(std::int32_t command, void* data);

    CBildverarbeitung& Processing() { return m_processing; }

    // Construction defaults that later parts read.
    static constexpr int kNoiseRecords = 8;
    static constexpr int kRgbFilterTriples = 12;
    static constexpr int kFlagBytes = 40;
    static constexpr int kGainPairs = 20;
    using NoiseRecord = std::array<std::int32_t, 8>;
    const std::array<NoiseRecord, kNoiseRecords>& NoiseParameters() const { return m_noise; }
    const NoiseRecord& NoiseWorkingRecord() const { return m_noiseWorking; }
    const std::array<std::array<std::int32_t, 3>, kRgbFilterTriples>& RgbFilterTriples() const { return m_rgbFilter; }
    const std::array<std::uint8_t, kFlagBytes>& FlagBytes() const { return m_flags; }
    std::uint32_t GainPair(int i) const { return m_gainPairs[static_cast<std::size_t>(i)]; }
    std::int32_t GainWord(int i) const { return m_gainWords[static_cast<std::size_t>(i)]; }
    std::int32_t PipelineStateWord(int i) const { return m_pipelineState[static_cast<std::size_t>(i)]; }
    std::int32_t FramesPerImage() const { return m_nFramesPerImage; }
    std::int32_t ColourCode() const { return m_nColourCode; }
    std::int32_t LastHalfImageId() const { return m_nLastHalfImageId; }

private:
    void InitNoiseParameters();
    void InitRgbFilterParameters();

    CBildverarbeitung m_processing;
    std::int32_t m_nFramesPerImage = 1;
    std::int32_t m_nColourCode = 1;
    std::int32_t m_nLastHalfImageId = -1;
    std::uint32_t m_nIdLo = 0;
    std::uint32_t m_nIdHi = 0;
    std::array<NoiseRecord, kNoiseRecords> m_noise{};
    NoiseRecord m_noiseWorking{};
    std::array<std::array<std::int32_t, 3>, kRgbFilterTriples> m_rgbFilter{};
    std::array<std::uint8_t, kFlagBytes> m_flags{};
    std::array<std::uint32_t, kGainPairs> m_gainPairs{};
    std::array<std::int32_t, kGainPairs> m_gainWords{};
    std::array<std::int32_t, 99> m_pipelineState{};  // the 396-byte pipeline state record
};

}  // namespace vyk::lumbrix
