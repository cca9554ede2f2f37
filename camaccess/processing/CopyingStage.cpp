/*
 * Passes images through unchanged, plane by plane. The whole-image run and the tile run share
 * copyImage, the latter on the views that JobImages gives for its job.
 */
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

namespace {

std::int32_t copyImage(const LUMX_IMAGE* in, LUMX_IMAGE* out, StepRecord& steps)
{
    if (!in || !out || in->Channels != out->Channels || in->Width != out->Width || in->Height != out->Height ||
        in->BitsPerSample != out->BitsPerSample) {
        return 2;
    }
    // The bits are rounded up to whole bytes, so 12-bit samples count 2 bytes and 8-bit samples 1.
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
        // memcpy must not get overlapping memory, so a plane that is its own target is left alone.
        if (from[p] != to[p]) {
            std::memcpy(to[p], from[p], bytes);
        }
    }
    // The window and binning that came in do not affect the copy. The record is reset to describe
    // the output as whole and unbinned, and only after every plane has been handled.
    steps.WindowX = 0;
    steps.WindowY = 0;
    steps.WindowWidth = static_cast<std::int32_t>(out->Width);
    steps.WindowHeight = static_cast<std::int32_t>(out->Height);
    steps.Binning = 1;
    return 0;
}

}  // namespace

std::int32_t CopyingStage::ProcessWhole() { return copyImage(InputRecord(), OutputRecord(), *m_pSteps); }

std::int32_t CopyingStage::WorkTileVirtual(std::int32_t job)
{
    const JobView view = JobImages(job);
    return copyImage(view.in, view.out, *view.steps);
}

}  // namespace vyk::lumbrix
