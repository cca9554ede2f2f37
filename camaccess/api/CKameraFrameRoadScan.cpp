// Scan delivery: the processed shots of a scan into the assembly and, once complete, the
// assembled image through its own processing into the client's record.

#include "camaccess/api/CKamera.h"

#include "camaccess/api/FrameHeader.h"
#include "camaccess/processing/DibLuts.h"
#include "camaccess/processing/ImageRecords.h"
#include "platform/debug/DebugOutput.h"

#include <cstdio>

namespace vyk::lumbrix {

// Collects the shots of a scan and delivers the assembled image to the client. DeliverScanShot
// adds one processed shot per call and returns early until the assembler is complete. The
// completing call finishes the assembly, waits for delivery credit in TakeScanCredit, and only
// then asks for the target record, since the records may change during the wait. The image is
// processed or converted into that record, filtered and perhaps turned into a bitmap before the
// client hears of it.
void CKamera::TakeScanCredit()
{
    std::unique_lock lock(m_creditMutex);
    const auto waiting = [this] {
        return m_nDeliveryCredit.load() == 0 && m_targets.Count() != 0 && m_bLive.load() && !m_bWorkersStopped.load() &&
               !m_bReleased.load();
    };
    char text[32];
    if (waiting()) {
        std::snprintf(text, sizeof(text), "<s%d>", static_cast<int>(m_nDeliveryCredit.load()));
        platform::debugOutput(text);
        // The wait also ends when no targets are left, live mode ends, the workers stop or the
        // camera is released. Returning therefore does not mean a credit was taken, and the caller
        // must check its target again.
        m_creditChanged.wait(lock, [&] { return !waiting(); });
        std::snprintf(text, sizeof(text), "<S%d>", static_cast<int>(m_nDeliveryCredit.load()));
        platform::debugOutput(text);
    }
    if (m_nDeliveryCredit.load() > 0) {
        --m_nDeliveryCredit;
    }
}

void CKamera::DeliverScanShot(const LUMX_IMAGE& work, const FrameHeaderInfo& info)
{
    std::int32_t added = 0;
    std::int32_t needed = 0;
    m_scanAssembler.GetProgress(&added, &needed);
    // The current shot is not yet counted here. With 4 needed and 2 added the difference is 2 and
    // another shot is requested; with 3 added this shot is the last one.
    if (needed - added > 1) {
        AskNextShot();
    }
    m_scanAssembler.AddShot(static_cast<const std::uint16_t*>(work.Plane));
    m_scanAssembler.GetProgress(&added, &needed);
    m_nScanShotsAdded.store(added);
    m_nScanShotsNeeded.store(needed);
    PostToCallbackWorker(4);
    if (!m_scanAssembler.IsComplete()) {
        return;
    }
    m_scanAssembler.Finish();
    const bool outOfRange = m_scanAssembler.EqualizerOutOfRange();
    m_scanImage.CameraClass = static_cast<std::uint32_t>(m_cameraClass[0]);
    m_scanImage.Attribute1 = work.Attribute1;
    m_scanImage.Attribute2 = work.Attribute2;
    m_scanImage.Ticks = static_cast<std::uint32_t>(info.exposureTicks);
    m_scanImage.AdditionalTicks = static_cast<std::uint32_t>(info.additionalTicks);
    m_scanImage.ColourFlag = m_scanAssembler.GetLayout() == ScanAssembler::kColour ? 1 : 0;
    m_scanImage.BitMask = work.BitMask;
    m_scanAssembler.FreeWork();

    TakeScanCredit();
    LUMX_IMAGE* target = m_targets.Current();
    if (!target) {
        // The records were taken back while the worker waited.
        m_nFrameStatus.store(LUMX_FRAME_STATUS_BUFFER_MISSING);
        Report(LUMX_FRAME_STATUS_BUFFER_MISSING, nullptr, 2);
        m_nAcqState.store(0);
        return;
    }
    const LumxLinearity* linearity = m_linearity.Table ? &m_linearity : nullptr;
    // Case 1 writes its result into m_scanImage, so the source is described by a separate copy of
    // the record. Case 2 skips processing, and case 3 goes through the work image and leaves
    // m_scanImage as it was.
    LUMX_IMAGE scanImage = m_scanImage;
    switch (m_nOutputConversion) {
    case 0:
        m_processing.ProcessImage(scanImage, m_scanSteps, linearity, *target);
        break;
    case 1:
        m_processing.ProcessImage(scanImage, m_scanSteps, linearity, m_scanImage);
        ConvertImageDepth(m_scanImage, *target);
        break;
    case 2:
        ConvertImageDepth(m_scanImage, *target);
        break;
    case 3:
        m_processing.ProcessImage(scanImage, m_scanSteps, linearity, m_workImage.Record());
        ConvertImageDepth(m_workImage.Record(), *target);
        break;
    default:
        break;
    }
    m_targets.Advance();
    m_workImage.FreePlanes();
    m_scanMemory.Free();
    LUMX_IMAGE* delivered = target;
    delivered->Ticks = m_scanImage.Ticks;
    delivered->AdditionalTicks = m_scanImage.AdditionalTicks;
    delivered->BitMask = m_scanImage.BitMask;
    if (outOfRange) {
        m_nFrameStatus.store(LUMX_FRAME_STATUS_SCAN_EQUOUTOFRANGE);
    }
    m_pDeliveredImage = delivered;
    BinDeliveredImage();
    if (delivered->BitsPerSample > 8 && m_nRgbFilterLevel >= 1 && m_nRgbFilterLevel <= 4 && needed >= 9) {
        // Three filter rows per level, chosen by 9, 16 or more shots: level 2 with 16 shots gives
        // row 3 + 1 = 4.
        const std::size_t row = std::size_t(m_nRgbFilterLevel - 1) * 3 + (needed == 9 ? 0 : needed == 16 ? 1 : 2);
        m_processing.FilterRgbPlanes(*delivered, m_rgbFilter[row]);
    }
    if (m_bDibOutput && m_pDibClient) {
        ConvertImageToDibIfPossible(m_processing.Luts(), *delivered, m_pDibClient);
        delivered = m_pDibClient;
        m_pDeliveredImage = delivered;
    }
    // The bitmap's source lies in the DIB memory: it goes once the bitmap is made.
    m_dibMemory.Free();
    m_sparePlanes.FreePlanes();
    if (LumxAcquisitionCallback callback = m_pfnImageCallback.load()) {
        callback(LUMX_FRAME_STATUS_PROCESS_END, delivered, m_pImageUser.load());
    }
    Report(m_nFrameStatus.load(), delivered, 0);
    m_nAcqState.store(0);
}

}  // namespace vyk::lumbrix
