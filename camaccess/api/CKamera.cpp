#include "camaccess/api/CKamera.h"

namespace vyk::lumbrix {

CKamera::CKamera()
{
    m_flags.fill(1);
    m_gainPairs.fill((256u << 16) | 256u);
    InitNoiseParameters();
    InitRgbFilterParameters();
    m_pipelineState[1] = -m_noise[0][7];
}

CKamera::~CKamera() { Release(); }

void CKamera::InitNoiseParameters()
{
    for (int i = 0; i < kNoiseRecords; ++i) {
        const std::int32_t level = 6 + i % 4;
        const std::int32_t burst = i < 4 ? 10 : -1;
        m_noise[static_cast<std::size_t>(i)] = {2, 14, 6, 48, level, 1, 9, burst};
    }
    m_noiseWorking = m_noise[0];
}

void CKamera::InitRgbFilterParameters()
{
    // Three triples per filter level 1..4: for 9 shots, 16 shots and other shot counts.
    m_rgbFilter = {{{0, 4, 4}, {1, 4, 4}, {2, 4, 4},
                    {0, 3, 3}, {1, 3, 3}, {2, 3, 3},
                    {0, 2, 2}, {1, 2, 2}, {2, 3, 3},
                    {0, 1, 1}, {1, 2, 2}, {2, 3, 3}}};
}

std::int32_t CKamera::Release()
{
    m_nIdLo = 0;
    m_nIdHi = 0;
    return 0;
}

std::int32_t CKamera::Dispatch(std::int32_t, void*) { return 2; }

void CKamera::OnDriverEvent(std::int32_t, void*) {}
void CKamera::OnFrameStatus(std::int32_t, void*) {}
void CKamera::OnTransferEvent(std::int32_t) {}
void CKamera::OnWorkerMessage(std::int32_t) {}
void CKamera::ProcessFrame(std::int32_t) {}
void CKamera::OnDataReceived(std::int32_t) {}
void CKamera::OnAcquisitionState(std::int32_t) {}
void CKamera::OnEvent(std::int32_t, LUMX_IMAGE*) {}
std::int32_t CKamera::ReportProgress(std::int32_t, std::int32_t) { return 0; }
void CKamera::OnBlockDone(std::int32_t, LUMX_IMAGE*) {}

}  // namespace vyk::lumbrix
