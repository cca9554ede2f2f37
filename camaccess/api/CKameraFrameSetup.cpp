// The camera object's frame set-up: what the camera reads out for a start, how its
// frame-feature sets are programmed, and the frame buffers the driver fills.

#include "camaccess/api/CKamera.h"

#include "camaccess/api/CodeMaps.h"
#include "camaccess/api/DriverBinding.h"
#include "camaccess/api/FrameLayout.h"
#include "camaccess/api/FrameWindow.h"
#include "camaccess/api/ModeReadout.h"
#include "camaccess/api/StepRecordAccess.h"
#include "Toolkit/Common/TKCriticalSectionAutoBlock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace vyk::lumbrix {

namespace {

// Works out what the camera reads out for a start, writes that into its frame-feature sets and
// gives the driver buffers to fill. SetUpFrame comes first: it fills the frame set-up and corrects
// the step window, and the later methods read the stored result from m_setup. The buffer methods
// then program one or more sets, open a transfer if the present one no longer fits, and register
// memories for its frames. The transfer kind, the open and reopen flags and the sub-frame setting
// are shared state that decides whether an open transfer can be kept.
bool inModes(std::int32_t mode, std::initializer_list<std::int32_t> modes)
{
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// Usable size and window of the modes that read a fixed part of the sensor.
struct FixedSize {
    std::int32_t width;
    std::int32_t height;
};
// An empty result means the mode has no fixed size; SetUpFrame then aligns the client's window and
// takes the size from the geometry.
std::optional<FixedSize> fixedSizeOf(std::int32_t mode)
{
    if (mode == 304 || mode == 292 || mode == 293 || mode == 310) {
        return FixedSize{1536, 232};
    }
    if (mode == 305) {
        return FixedSize{1536, 50};
    }
    if (mode == 290 || mode == 291 || mode == 308) {
        return FixedSize{1536, 466};
    }
    return std::nullopt;
}

// A signal of a frame-feature record switched on or off; `word5` is the entry's word at
// offset 20 when given.
void switchSignal(FrameFeatureRecord& record, std::int32_t signal, bool on, std::optional<std::uint32_t> word5 = {})
{
    // The signal number is a bit position in both 32-bit words, so it must lie between 0 and 31.
    // Signal 6, for example, is the bit 0x40.
    const std::uint32_t bit = 1u << signal;
    for (std::size_t offset : {FrameFeatureRecord::kEnableWord, FrameFeatureRecord::kActiveWord}) {
        const std::uint32_t word = record.Word(offset);
        record.SetWord(offset, on ? word | bit : word & ~bit);
    }
    // The count comes from the record itself, so it is capped to keep the loop within the entries
    // the record can hold.
    const int entries = std::min(record.SignalCount(), FrameFeatureRecord::kMaxSignals);
    for (int e = 0; e < entries; ++e) {
        // Word 2 of an entry names its signal. Entries of other signals stay untouched, and if no
        // entry matches, only the two bit words change.
        if (static_cast<std::int32_t>(record.SignalWord(e, 2)) == signal) {
            record.SetSignalWord(e, 0, on ? 1 : 0);
            record.SetSignalWord(e, 1, on ? 1 : 0);
            if (word5) {
                record.SetSignalWord(e, 5, *word5);
            }
        }
    }
}

// The sub-frame signals, read-out word and exposure timing of a type-20 camera's set.
void applyType20Features(FrameFeatureRecord& record, std::int32_t mode, std::int32_t set, std::int32_t stdTicks,
                         const std::array<std::uint32_t, 2>& timing)
{
    // Only set 0 keeps signal 2 as the record has it; the sets that follow switch it off.
    if (set > 0) {
        switchSignal(record, 2, false);
    }
    if (inModes(mode, {311, 312, 313, 320})) {
        // Word 116 counts from one here, so set 0 is written as 1.
        record.SetWord(116, static_cast<std::uint32_t>(set + 1));
    } else if (inModes(mode, {294, 295, 321})) {
        record.SetWord(116, 0);
    }
    if (inModes(mode, {311, 312, 313, 320, 294, 295, 321})) {
        for (std::int32_t signal : {6, 11, 18}) {
            switchSignal(record, signal, true);
        }
        // Signals 6, 11 and 18 are already on at this point. In mode 311, set 0 adds signal 12,
        // the later sets drop 6 and 11 again, and set 4 also adds 19.
        if (mode == 313) {
            switchSignal(record, 12, true, 1);
            switchSignal(record, 19, true, 2);
        } else if (mode == 311 && set == 0) {
            switchSignal(record, 12, true, 1);
        } else if (mode == 311) {
            switchSignal(record, 6, false);
            switchSignal(record, 11, false);
            if (set == 4) {
                switchSignal(record, 19, true, 2);
            }
        }
    }
    // A mode that sets no factor goes into the timing calculation with 0, and a mode without a
    // read-out value leaves word 120 as it was.
    std::int32_t factor = 0;
    std::optional<std::uint32_t> readout;
    if (inModes(mode, {290, 291, 308})) {
        readout = 0;
        factor = 6;
    } else if (inModes(mode, {292, 293, 310})) {
        readout = 2;
        factor = 7;
    } else if (inModes(mode, {294, 295, 321})) {
        readout = 5;
    } else if (mode == 306) {
        readout = 1;
    } else if (mode == 307) {
        readout = 3;
    } else if (mode == 311 || mode == 312) {
        readout = 5;
        // The factor grows with the set, so set 0 uses 1 and set 4 uses 5.
        factor = set + 1;
    } else if (mode == 313 || mode == 320) {
        readout = 4;
        factor = 8;
    }
    if (readout) {
        record.SetWord(120, *readout);
    }
    std::int64_t offset = 0;
    std::int64_t exposure = 0;
    // The exposure is quantised with the offset from the first call, so the order matters. If
    // either call returns non-zero, word 168 keeps the value it already had.
    if (FrameFeatureSet::StartOffset(timing[0], timing[1], factor, &offset) == 0 &&
        FrameFeatureSet::QuantisedValue(stdTicks, offset, timing[1], factor, &exposure) == 0) {
        record.SetWord(168, static_cast<std::uint32_t>(exposure));
    }
}

}  // namespace

// Runs the set-up on the camera's own record and copies the sub-frame count, which the buffer
// methods compare and multiply by. The copy is made even when the set-up is refused.
std::int32_t CKamera::SetUpFrame(LumxAcquisitionParameters& acq, StepRecord& steps)
{
    const std::int32_t result = SetUpFrame(acq, steps, m_setup);
    m_nSubFrameSetting = m_setup.subFrames;
    return result;
}

// Fills `f` and changes `acq` and `steps` in place. It returns 0 when the set-up is accepted and 2
// when the mode, binning, step list or window is refused.
std::int32_t CKamera::SetUpFrame(LumxAcquisitionParameters& acq, StepRecord& steps, FrameSetup& f)
{
    const std::int32_t type = m_nCameraType;
    const Geometry& g = m_geometry;
    // 1. Nothing binned, no markers.
    f.rowPattern = 0;
    f.cameraBinX = 1;
    f.cameraBinY = 1;
    f.oddBinning1 = 0;
    f.oddBinning2 = 0;
    f.dualWidth = 0;
    f.dualHeight = 0;

    // 2. Usable size; the line modes set up as mode 0.
    const std::int32_t requestedMode = acq.AcquisMode;
    Window window = StepWindow(steps);
    // For these modes the client's window is replaced by the whole fixed area and step binning is
    // forced to 1, so nothing the client asked for there survives.
    if (const std::optional<FixedSize> fixed = fixedSizeOf(requestedMode)) {
        f.usableWidth = fixed->width;
        f.usableHeight = fixed->height;
        window = {0, 0, fixed->width, fixed->height};
        steps.Binning = 1;
        if (requestedMode == 304 || requestedMode == 305) {
            // Every later decision sees mode 0 for 304 and 305. The requested mode is put back by
            // `finish`.
            acq.AcquisMode = 0;
        }
    } else {
        AlignWindow(acq, window, steps.Binning);
        f.usableWidth = g.width;
        f.usableHeight = g.height;
    }
    // This comes after the fixed sizes and overrides them too, but only the usable size changes,
    // not the window chosen above.
    if (acq.AltFrame != 0 && inModes(type, {5, 7, 18, 19, 20, 21, 24})) {
        f.usableWidth = g.secondWidth;
        f.usableHeight = g.secondHeight;
    }
    SetStepWindow(steps, window);
    const std::int32_t mode = acq.AcquisMode;

    // Every return below this point must go through this helper, or the caller would get mode 0
    // back for 304 and 305.
    const auto finish = [&](std::int32_t result) {
        // 8. The line modes come back; these modes deliver 234 lines.
        acq.AcquisMode = requestedMode == 304 || requestedMode == 305 ? requestedMode : acq.AcquisMode;
        // The window checks have used the fixed height of 232; the frame height becomes 234 only
        // afterwards, for the feature set and the raw frame size.
        if (inModes(mode, {292, 293, 310})) {
            f.frame.height = 234;
        }
        return result;
    };

    // 3. The step list.
    const StepClasses classes = ClassifyStepList(steps, true);
    const bool ci = classes.interpolation > 0;
    if (classes.flags != 0 || (HasStep(steps, 10, 15) && !ci)) {
        return finish(2);
    }

    // 4. Full frame with its margins.
    f.lineStep = 1;
    f.reductionX = 1;
    f.reductionY = 1;
    f.binX = 1;
    f.binY = 1;
    f.subFrames = 0;
    // The full frame takes the second size whole and returns before the mode and window checks,
    // with camera binning left at 1.
    if (m_fullFrame.result == 1 || m_fullFrame.result == 2) {
        if (m_nCurrentColourCode == 0 && !ci) {
            f.reductionX = steps.Binning;
            f.reductionY = steps.Binning;
        }
        f.frame = {0, 0, g.secondWidth, g.secondHeight};
        return finish(0);
    }

    // 5. Per mode.
    std::int32_t result = 0;
    const bool colour = ColourCamera();
    // One less than the geometry's sub-frame count and never negative, so a count of 0 or 1 gives
    // 0.
    const std::int32_t cameraSubFrames = std::max(m_geometry.subFrameCount - 1, 0);
    if (const std::optional<ModeReadout> readout = ReducedModeReadout(mode, type, acq.AltFrame, ci)) {
        f.lineStep = readout->lineStep;
        f.reductionX = readout->reduction;
        f.rowPattern = readout->rowPattern;
        f.subFrames = readout->subFrames;
        if (!readout->accepted) {
            // A refusal does not return at once: the read-out window is still worked out, so `f`
            // is filled as for an accepted mode.
            result = 2;
        }
    } else if (mode == 0 && (acq.BinningMode == 1 || acq.BinningMode == 2)) {
        // Binning in the camera, vertical only in mode 1.
        const bool vertical = acq.BinningMode == 1;
        std::int32_t refused = 0;
        if (vertical || type == 11) {
            // Only bit value 2 of the answer counts as a refusal here, whereas the other branches
            // refuse on a non-zero answer of any kind.
            refused = m_frameFeatures.CanBin(1, acq.BinningY) & 2;
        } else if (type == 16 || type == 25) {
            refused = m_frameFeatures.CanBin3(acq.BinningX, acq.SubSampX, acq.BinningY);
            DualOutputBinnedSize({type == 16 ? 2520 : 3024, type == 16 ? 6668 : 8000}, acq.BinningX, acq.BinningY,
                                 acq.SubSampX, window, &f.dualWidth, &f.dualHeight);
        } else if (type == 18 || type == 19 || type == 21) {
            refused = m_frameFeatures.CanBin4(acq.BinningX, acq.SubSampX, acq.BinningY, acq.SubSampY);
        } else {
            refused = m_frameFeatures.CanBin(acq.BinningX, acq.BinningY);
        }
        if (refused != 0) {
            result = 2;
        }
        // In vertical binning the camera combines rows only. cameraBinX stays 1 and the horizontal
        // factor becomes a reduction, while cameraBinY applies in both modes.
        if (vertical) {
            f.reductionX = acq.SubSampX;
        } else {
            f.cameraBinX = acq.BinningX;
        }
        f.cameraBinY = acq.BinningY;
        f.subFrames = cameraSubFrames;
        if (ci) {
            f.rowPattern = -1;
            // Odd factors from 3 to 15 qualify. With BinningY 5, SubSampX 1 and no sub-frames, the
            // matching odd-binning field becomes 5 and the horizontal reduction is reset to 1;
            // with BinningY 4 nothing changes.
            const bool odd = f.cameraBinY % 2 == 1 && f.cameraBinY >= 3 && f.cameraBinY <= 15;
            if ((vertical || acq.SubSampX == 1) && f.subFrames == 0 && odd) {
                (vertical ? f.oddBinning1 : f.oddBinning2) = f.cameraBinY;
                f.reductionX = 1;
            }
        }
    } else {
        f.subFrames = cameraSubFrames;
        if (m_nCurrentColourCode == 0 && !ci && type != 26) {
            f.reductionX = steps.Binning;
            f.reductionY = steps.Binning;
        }
    }

    // 6 and 7. The read-out window and its checks.
    Window stepWindow = StepWindow(steps);
    // The check needs the line step and camera binning decided above, so it has to come after the
    // mode branches. The step window goes in as a variable and is stored back, whether or not the
    // frame lies inside.
    const FrameWindowResult frame = SetUpFrameWindow({mode, type, colour, f.lineStep, f.usableWidth, f.usableHeight,
                                                      acq.BinningMode, acq.BinningX, f.cameraBinX, f.cameraBinY},
                                                     stepWindow);
    f.frame = frame.frame;
    f.binX = frame.binX;
    f.binY = frame.binY;
    SetStepWindow(steps, stepWindow);
    if (!frame.inside) {
        result = 2;
    }
    return finish(result);
}

// Scales the step window by the reductions in m_setup, so it must run once after SetUpFrame; a
// second call would divide again. Factors of 1 or less leave a value as it is, and 103 divided by
// 2 gives 51 before the colour rounding.
void CKamera::ReduceStepWindow(StepRecord& steps) const
{
    const bool colour = ColourCamera();
    const auto divide = [colour](std::int32_t v, std::int32_t d) {
        const std::int32_t q = d > 1 ? v / d : v;
        return colour ? EvenDown(q) : q;
    };
    SetStepWindow(steps, {divide(steps.WindowX, m_setup.reductionX), divide(steps.WindowY, m_setup.reductionY),
                          divide(steps.WindowWidth, m_setup.reductionX),
                          divide(steps.WindowHeight, m_setup.reductionY)});
}

// Describes the raw frame from the stored set-up. The record is cleared first, so no plane pointer
// or other field from an earlier frame remains.
void CKamera::DescribeRawFrame()
{
    const FrameSetup& f = m_setup;
    const RawFrameSize size = RawFrameDimensions(f.frame.width, f.frame.height,
                                                 {f.reductionX, f.reductionY, f.cameraBinX, f.cameraBinY},
                                                 m_nCameraType, ColourCamera());
    m_rawFrame = {};
    m_rawFrame.Channels = 1;
    m_rawFrame.BitsPerSample = static_cast<std::uint32_t>(m_geometry.bitsPerSample);
    m_rawFrame.CameraClass = static_cast<std::uint32_t>(m_nCurrentColourCode);
    m_rawFrame.Width = static_cast<std::uint32_t>(size.width);
    m_rawFrame.Height = static_cast<std::uint32_t>(size.height);
}

// The reductions are only recorded here, while camera binning divides the size. A height of 1000
// at cameraBinY 3 becomes 333, which a colour camera then passes through EvenDown; the width gets
// that step only for types 18, 19 and 21.
void CKamera::RecordFrameGeometry()
{
    const FrameSetup& f = m_setup;
    const bool colour = ColourCamera();
    const auto even = [colour](std::int32_t v) { return colour ? EvenDown(v) : v; };
    FrameGeometry& g = m_frameGeometry;
    g = {f.frame.x, f.frame.y, f.reductionX, f.reductionY, m_nSubFrameSetting, f.frame.width, f.frame.height,
         f.dualWidth, f.dualHeight};
    if (f.cameraBinY > 1) {
        g.height = even(g.height / f.cameraBinY);
    }
    if (f.cameraBinX > 1) {
        g.width = g.width / f.cameraBinX;
        if (m_nCameraType == 18 || m_nCameraType == 19 || m_nCameraType == 21) {
            g.width = even(g.width);
        }
    }
}

// Compares the new parameters with m_acquisition, so it must run before they are stored there. It
// only ever sets the reopen flag; RegisterFrames clears it.
void CKamera::CheckFrameTransfer(const LumxAcquisitionParameters& acq)
{
    if (acq.OnlineMode != m_acquisition.OnlineMode) {
        m_bReopenTransfer = true;
    }
    if (acq.OnlineMode == 3 || acq.OnlineMode == 4) {
        // Mode 4 uses the records four places after those of mode 3: noise level 2 reads record 2
        // in mode 3 and record 6 in mode 4.
        const std::size_t record = static_cast<std::size_t>(m_nNoiseLevel + (acq.OnlineMode == 4 ? 4 : 0));
        if (m_driverAcquisition.FrameCount != m_noise[record][7]) {
            m_bReopenTransfer = true;
        }
    }
}

// Reads a set, fills it from m_setup and the per-set tables, writes it back and commits. Each
// failing step ends the call with its own result, so a set that cannot be read is never written.
std::int32_t CKamera::ProgramFrameFeatureSet(std::int32_t index, const LumxAcquisitionParameters& acq,
                                             bool retryClosed, bool* committed)
{
    if (committed) {
        *committed = false;
    }
    FrameFeatureRecord record;
    if (const std::int32_t result = m_frameFeatures.ReadSet(index, &record); result != 0) {
        return result;
    }
    const auto i = static_cast<std::size_t>(index);
    const FrameSetup& f = m_setup;
    FrameFeatureSet::FillInputs in{};
    in.cameraType = m_nCameraType;
    in.exposure = acq.stdTicks;
    in.firstExtra = m_setupWords[0];
    in.secondExtra = m_setupWords[1];
    in.x = f.frame.x;
    in.y = f.frame.y;
    in.width = f.frame.width;
    in.height = f.frame.height;
    in.setFlags = m_wordTable[i];
    in.gain1 = Gain(0, index);
    in.gain2 = Gain(1, index);
    in.word44 = m_flags[i];
    in.forcedTrigger = m_bMode513;
    in.subMode = m_nSubMode;
    in.words80 = {m_flagsB[i], m_flagsD[i] & 3, m_flagsC[i], 0, 0};
    in.word984 = m_bMarkedType ? 1 : 0;
    in.word280 = 0;
    in.word24 = m_bDualBinning ? 1 : 0;
    in.word116 = index;
    in.modeBinX = 1;
    in.modeBinY = f.lineStep;
    in.modeWord48 = f.lineStep > 1 ? 1 : 0;
    in.modeWord52 = 0;
    // At most one of the two odd-binning fields is non-zero after SetUpFrame, so this picks the
    // one in use, or 0 when there is none.
    in.modeFactor = f.oddBinning1 != 0 ? f.oddBinning1 : f.oddBinning2;
    m_frameFeatures.Fill(acq, in, record);
    // Must follow Fill, because these words and signals are meant to replace what the general fill
    // put into the record.
    if (m_nCameraType == 20) {
        applyType20Features(record, acq.AcquisMode, index, acq.stdTicks, m_sensorGain);
    }
    if (const std::int32_t result = m_frameFeatures.WriteSet(index, &record); result != 0) {
        return result;
    }
    // Set before the commit, so true tells the caller that the set was written, even if the commit
    // then fails.
    if (committed) {
        *committed = true;
    }
    std::int32_t result = m_frameFeatures.Commit();
    // An open transfer may be what holds up the commit, so it is closed and the commit tried once
    // more. Clearing the open flag makes TransferToOpen ask for a new transfer afterwards.
    if (result != 0 && retryClosed) {
        CloseFrameTransfer();
        m_bTransferOpen = false;
        result = m_frameFeatures.Commit();
    }
    return result;
}

// With m_bKeepBuffers set, a memory that is already large enough is reused at its present size.
// Otherwise it is resized even when it would fit.
bool CKamera::SizeBuffer(TKMemory& memory, std::uint32_t size) const
{
    if (m_bKeepBuffers && memory.GetSize() >= size && memory.GetPtr()) {
        return true;
    }
    return memory.Resize(size) == 0 && memory.GetPtr();
}

// Asks the driver for `sets` consecutive feature sets starting at `first`: 3 sets from 0 name sets
// 0, 1 and 2. The frame sizes are read from the same request after the call.
std::int32_t CKamera::OpenFrameTransfer(std::int32_t sets, std::int32_t first, AmbrFrameTransferRequest& request)
{
    request = {};
    request.Count = sets;
    for (std::int32_t i = 0; i < sets && i < AMBR_MAX_TRANSFER_ENTRIES; ++i) {
        request.Entries[static_cast<std::size_t>(i)].SetIndex = first + i;
    }
    return MapDriverResult(ambr::OpenFrameTransfer(IdLo(), IdHi(), &request));
}

bool CKamera::TransferToOpen()
{
    // The number of sub-frames affects how many sets and buffers a transfer has, so a change since
    // the last registration forces a new one.
    if (m_nSubFrameSetting != m_nTransferSubFrames) {
        m_bReopenTransfer = true;
    }
    return m_bReopenTransfer || !m_bTransferOpen;
}

std::int32_t CKamera::RegisterFrames(std::int32_t count, std::int32_t memories, const AmbrFrameTransferRequest& request,
                                     std::int32_t framesPerEntry)
{
    m_bTransferOpen = true;
    m_bReopenTransfer = false;
    m_nTransferSubFrames = m_nSubFrameSetting;
    // Fewer frames than memories leave the spare memories unused, not sized for nothing.
    memories = std::max(std::min(memories, count), 1);
    // Frames that belong to one entry share its size. With two frames per entry, frames 4 and 5
    // both take the size of entry 2.
    const auto sizeOf = [&](std::int32_t frame) {
        return request.Entries[static_cast<std::size_t>(frame / framesPerEntry)].FrameSize;
    };
    // A memory that buffers share holds the largest of their frames, so that none overruns it.
    std::array<std::uint32_t, kMaxFrameBuffers> needed{};
    // Frames go round the memories in turn: with 3 memories, memory 1 serves frames 1, 4 and 7 and
    // must fit the largest of them.
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint32_t& size = needed[static_cast<std::size_t>(i % memories)];
        size = std::max(size, sizeOf(i));
    }
    for (std::size_t m = 0; m < m_frameBuffers.size(); ++m) {
        if (m >= static_cast<std::size_t>(memories)) {
            m_frameBuffers[m].Free();
        } else if (!SizeBuffer(m_frameBuffers[m], needed[m])) {
            return LUMX_RES_FAILED;
        }
    }
    // Slots beyond `count` are emptied, so no pointer to a memory freed above stays behind from a
    // longer registration.
    for (std::size_t b = 0; b < m_frameInfo.size(); ++b) {
        const auto i = static_cast<std::int32_t>(b);
        m_frameInfo[b] = i < count ? AmbrFrameInfo{m_frameBuffers[b % static_cast<std::size_t>(memories)].GetPtr(),
                                                   sizeOf(i)}
                                   : AmbrFrameInfo{};
        m_frameInfoPointers[b] = i < count ? &m_frameInfo[b] : nullptr;
    }
    m_nFrameBuffers = count;
    return 0;
}

std::int32_t CKamera::SetUpFrameBuffers(const LumxAcquisitionParameters& acq)
{
    // Burst counts come from records clients can overwrite: refuse what the buffers cannot
    // hold before anything is opened.
    const std::int32_t burst = m_noise[static_cast<std::size_t>(m_nNoiseLevel)][7];
    const std::optional<std::int32_t> buffers = FrameBufferCount(acq.OnlineMode, burst, m_nSubFrameSetting);
    if (!buffers) {
        return 2;
    }
    // A transfer opened for another purpose cannot serve live frames. Closing it clears the open
    // flag on success, which makes the check further down open a new one.
    if (m_nAcqKind != 0 && m_nAcqKind != 1) {
        CloseFrameTransfer();
    }
    // Modes 311 and 312 on type 20 use one set per sub-frame: a setting of 4 programs sets 0 to 4.
    const std::int32_t sets =
        m_nCameraType == 20 && (acq.AcquisMode == 311 || acq.AcquisMode == 312) ? m_nSubFrameSetting + 1 : 1;
    if (!m_pSyntheticCamera) {
        for (std::int32_t i = 0; i < sets; ++i) {
            if (const std::int32_t result = ProgramFrameFeatureSet(i, acq, true); result != 0) {
                return result;
            }
        }
    }
    if (TransferToOpen()) {
        AmbrFrameTransferRequest request;
        const std::int32_t result = OpenFrameTransfer(sets, 0, request);
        m_nAcqKind = 1;
        if (result != 0) {
            return result;
        }
        // Every buffer holds a frame of the first set.
        if (const std::int32_t registered = RegisterFrames(*buffers, *buffers, request, *buffers); registered != 0) {
            return registered;
        }
    }
    // The counts restart for each set-up, including one that keeps its open transfer.
    m_setFrameCounts.fill(0);
    return 0;
}

std::int32_t CKamera::SetUpScanFrameBuffers(const LumxScanParameters& scan, LumxAcquisitionParameters& derived)
{
    static constexpr std::int32_t kShotsOfMode[] = {1, 4, 9, 16, 36};
    // Modes outside 1 to 4 count as a single shot. Mode 3 allows 16 shots, but a ShotCount of 10
    // reduces that to 10, and a count below 1 is refused.
    std::int32_t shots = derived.AcquisMode >= 1 && derived.AcquisMode <= 4 ? kShotsOfMode[derived.AcquisMode] : 1;
    shots = std::min(shots, scan.ShotCount);
    if (shots < 1) {
        return 2;
    }
    // Each shot has its own set in the transfer, so a scan with a different number of shots cannot
    // keep the open one.
    if ((m_nAcqKind != 3 && m_nAcqKind != 4) || m_nTransferShots != shots) {
        CloseFrameTransfer();
    }
    // One frame-sequence block per shot: count, word, entry pointers.
    struct ShotSequence {
        std::int32_t count;
        std::int32_t word;
        void** entries;
    };
    for (std::int32_t i = 0; i < shots; ++i) {
        const auto* sequence =
            scan.ShotSequences ? static_cast<const ShotSequence*>(scan.ShotSequences[i]) : nullptr;
        // The client's count is limited to what a sequence may hold, and a shot without a block or
        // without entries is programmed with an empty sequence.
        derived.SequenceCount = sequence ? std::clamp(sequence->count, 0, PendingRestart::kMaxSequenceEntries) : 0;
        derived.SequenceWord = sequence ? sequence->word : 0;
        derived.SequenceEntries = sequence ? sequence->entries : nullptr;
        if (derived.SequenceCount > 0 && !derived.SequenceEntries) {
            derived.SequenceCount = 0;
        }
        if (const std::int32_t result = ProgramFrameFeatureSet(i, derived, true); result != 0) {
            return result;
        }
    }
    // The entries belong to the client's shot blocks, so the derived parameters must not carry the
    // last shot's pointer onwards.
    derived.SequenceCount = 0;
    derived.SequenceEntries = nullptr;
    if (TransferToOpen()) {
        AmbrFrameTransferRequest request;
        const std::int32_t result = OpenFrameTransfer(shots, 0, request);
        m_nAcqKind = 3;
        m_nTransferShots = shots;
        if (result != 0) {
            return result;
        }
        // A scan of up to 36 shots needs three memories; pairs take two buffers a shot.
        const std::int32_t perShot = m_nSubFrameSetting == 1 ? 2 : 1;
        // With pairs, 9 shots register 18 frames that take turns in three memories, and frames 0
        // and 1 both use the size of entry 0.
        if (const std::int32_t registered = RegisterFrames(shots * perShot, 3, request, perShot); registered != 0) {
            return registered;
        }
    }
    m_setFrameCounts.fill(0);
    return 0;
}

// Works on a copy of the acquisition parameters, so the request's two words never reach
// m_acquisition. An open data transfer is reused with the frame size learnt when it was opened.
std::int32_t CKamera::SetUpDataTransferBuffer(const std::int32_t (&transfer)[2], void* clientBuffer,
                                              std::uint32_t capacity)
{
    // Set 1 describes the transfer: the request's words take the places of the mode's
    // extra words.
    LumxAcquisitionParameters acq = m_acquisition;
    acq.SequenceCount = 0;
    acq.SequenceEntries = nullptr;
    acq.AcquisExtra = transfer[0];
    acq.stdTicks = transfer[1];
    if (const std::int32_t result = ProgramFrameFeatureSet(1, acq, true); result != 0) {
        return result;
    }
    if (m_nAcqKind != 2 || !m_bTransferOpen) {
        if (m_nAcqKind != 0) {
            CloseFrameTransfer();
        }
        AmbrFrameTransferRequest request;
        const std::int32_t result = OpenFrameTransfer(1, 1, request);
        m_nAcqKind = 2;
        if (result != 0) {
            return result;
        }
        m_bTransferOpen = true;
        m_nDataTransferSize = request.Entries[0].FrameSize;
        m_nFrameBuffers = 1;
    }
    // The driver fills the client's buffer directly only if it can hold a whole transfer;
    // otherwise the first frame memory takes the data. This is decided on each call, as buffer and
    // capacity may differ.
    m_bDirectData = clientBuffer && capacity >= m_nDataTransferSize;
    void* buffer = clientBuffer;
    if (!m_bDirectData) {
        if (!SizeBuffer(m_frameBuffers[0], m_nDataTransferSize)) {
            return LUMX_RES_FAILED;
        }
        buffer = m_frameBuffers[0].GetPtr();
    }
    m_frameInfo[0] = {buffer, m_nDataTransferSize};
    m_frameInfoPointers[0] = &m_frameInfo[0];
    return 0;
}

// Tries up to three times. After each failed attempt the acquisition is stopped under its lock,
// and the lock is released before the 100 ms pause. The live, data and open flags are reset only
// when the driver accepts the close.
std::int32_t CKamera::CloseFrameTransfer()
{
    constexpr int kAttempts = 3;
    std::int32_t result = 0;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        result = ambr::CloseFrameTransfer(IdLo(), IdHi());
        if (result == 0) {
            m_bDriverHoldsFrames.store(false);
            m_nAcqState.store(0);
            m_bLive.store(false);
            m_bTransferOpen = false;
            m_nDataState.store(0);
            if (!m_bKeepBuffers) {
                for (auto buffer = m_frameBuffers.rbegin(); buffer != m_frameBuffers.rend(); ++buffer) {
                    buffer->Free();
                }
            }
            break;
        }
        {
            TKCriticalSectionAutoBlock lock(m_csAcquisition);
            StopAcquisition();
        }
        if (attempt < kAttempts) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    // The kind and shot count are cleared even after three failures, so later set-ups do not take
    // the old transfer for one of their own kind.
    m_nAcqKind = 0;
    m_nTransferShots = 0;
    return MapDriverResult(result);
}

}  // namespace vyk::lumbrix
