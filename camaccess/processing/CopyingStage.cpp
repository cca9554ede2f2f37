#include "camaccess/processing/CopyingStage.h"

#include "camaccess/processing/DibLuts.h"
#include "camaccess/processing/TiledImage.h"

#include <cstring>

namespace vyk::lumbrix {

CopyingStage::CopyingStage(WorkerPool* pool, std::uint16_t borderLines) : ParallelAbstraction(pool)
{
    m_nBorderLines = borderLines;
    RegisterWithPool();
}

std::int32_t CopyingStage::ProcessWhole()
{
    const LUMX_IMAGE* in = m_pIn ? m_pIn->Record() : nullptr;
    LUMX_IMAGE* out = m_pOut ? m_pOut->Record() : nullptr;
    if (!in || !out || in->Channels != out->Channels || in->Width != out->Width || in->Height != out->Height ||
        in->BitsPerSample != out->BitsPerSample) {
        return 2;
    }
    const std::size_t bytes = in->Channels == LUMX_CHANNELS_DIB
                                  ? static_cast<std::size_t>(DibSize(*in))
                                  : std::size_t{in->Width} * in->Height * ((in->BitsPerSample + 7) / 8);
    const bool three = in->Channels == 3;
    void* const from[3] = {three ? in->Red : in->Plane, in->Green, in->Blue};
    void* const to[3] = {three ? out->Red : out->Plane, out->Green, out->Blue};
    for (int p = 0; p < (three ? 3 : 1); ++p) {
        if (!from[p] || !to[p]) {
            return 2;
        }
        if (from[p] != to[p]) {
            std::memcpy(to[p], from[p], bytes);
        }
    }
    m_pSteps->WindowX = 0;
    m_pSteps->WindowY = 0;
    m_pSteps->WindowWidth = static_cast<std::int32_t>(out->Width);
    m_pSteps->WindowHeight = static_cast<std::int32_t>(out->Height);
    m_pSteps->Binning = 1;
    return 0;
}

}  // namespace vyk::lumbrix
