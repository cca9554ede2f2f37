/*
 * Converts a driver image into the display image, either an 8-bit bitmap or planes of 16-bit
 * samples, applying tone tables, orientation and border in a single pass. ProcessImg takes the
 * lock, copies the frame data and picks the route: UpdateDisplayImage for the bitmap, Make16 for
 * the planes. Both reuse the display buffers when size and format still match, and convert when
 * conversion is switched on or new buffers wait to be filled. SetLutParam changes one stage and
 * ResetLuts merges the stages into the three combined tables, which each conversion resizes to its
 * own sample range. The walk helpers turn an orientation code into source offsets, so the pixel
 * lambdas deal with samples alone.
 */
#include "app/image/VykImgProc.h"

#include "app/image/Orientation.h"
#include "app/image/VykImg.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/C42Log.h"
#include "driver/api/pux.h"
#include "platform/debug/DebugOutput.h"

#include "Toolkit/Common/TKCriticalSectionAutoBlock.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>

namespace {

constexpr std::uint32_t kDetailProcessing = 0x80;

void Log(const std::string& text, int level, std::uint32_t bits = C42Log::kAllDetailBits)
{
    C42Log::GetInstance().Write(text, level, bits);
}

// The significant bits of the driver image's samples.
int BitRange(const puxImg& image) { return std::bit_width(image.bitmask); }

// Where the inner region of the source lies and how the target walks it.
struct Geometry {
    // In pixels, and the same on source and target. The walks skip it on both sides, so the border
    // pixels of the target are not written.
    int border = 0;
    int width = 0;   // inner source width
    int height = 0;  // inner source height
    int targetWidth = 0;  // inner target width and height, as far as the target holds them
    int targetHeight = 0;
};

// Codes 4 to 7 exchange rows and columns, so the target is as wide as the source is high.
bool TurnsSize(int code) { return code >= 4; }

// Example: a 1280 x 1024 source with border 2 and code 4 has an inner size of 1276 x 1020 and
// wants 1020 x 1276 on the target, which a 1024 x 1280 target holds exactly. A smaller target
// crops the picture, a larger one keeps a rest that is not written.
Geometry MakeGeometry(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight, int border, int code)
{
    Geometry g;
    g.border = std::max(border, 0);
    // Cutting at 0 also serves the clamps below, as std::clamp needs an upper bound that is not
    // under its lower one.
    g.width = std::max(sourceWidth - 2 * g.border, 0);
    g.height = std::max(sourceHeight - 2 * g.border, 0);
    const int wantWidth = TurnsSize(code) ? g.height : g.width;
    const int wantHeight = TurnsSize(code) ? g.width : g.height;
    g.targetWidth = std::clamp(targetWidth - 2 * g.border, 0, wantWidth);
    g.targetHeight = std::clamp(targetHeight - 2 * g.border, 0, wantHeight);
    return g;
}

// The source pixel (column, row) of the first inner target pixel of target row y, and its step
// per target pixel, in (columns, rows).
struct Walk {
    // Relative to the inner region; WalkInner adds the border.
    int x;
    int y;
    int dx;
    int dy;
};

// Here w and h are the inner size of the source, not of the target. Codes 0 to 3 run along source
// rows, 4 to 7 along source columns. With w = 4, h = 3 and code 5, target row 0 reads (0,2),
// (0,1), (0,0): the left column from the bottom up, a clockwise quarter turn.
Walk RowWalk(int code, int y, int w, int h)
{
    switch (code) {
    case 1: return {w - 1, y, -1, 0};
    case 2: return {w - 1, h - 1 - y, -1, 0};
    case 3: return {0, h - 1 - y, 1, 0};
    case 4: return {y, 0, 0, 1};
    case 5: return {y, h - 1, 0, -1};
    case 6: return {w - 1 - y, h - 1, 0, -1};
    case 7: return {w - 1 - y, 0, 0, 1};
    default: return {0, y, 1, 0};
    }
}

// Sizes the three combined tables for `inputs` input values onto `outputs` output values and
// hands out their entries; false when one of them could not be made.
bool SizedTables(std::array<C42Lut, 3>& combined, int inputs, int outputs, const std::uint16_t* (&tables)[3])
{
    // The combined tables are shared by all conversions and change size with the route: for 12-bit
    // samples 4096 to 4096 values for the planes and 4096 to 256 for the colour bitmap. Two
    // conversions must therefore not overlap, and the pointers handed out must not be used after
    // the next resize.
    for (std::size_t c = 0; c < 3; ++c) {
        combined[c].SetDim(inputs, outputs);
        combined[c].UpdateTab();
        if ((tables[c] = combined[c].GetTable()) == nullptr)
            return false;
    }
    return true;
}

// The orientation code for a driver image: one of orientation 2 lies bottom-up, so its code
// composes with a top-bottom mirror. Orientation 0 is refused silently, any other is reported.
bool OrientedCode(const puxImg& driver, const char* caller, int& code)
{
    // Entry n is code n with the source rows reversed: 0 (plain) becomes 3 (rows from the bottom),
    // and 4 (columns downwards) becomes 5 (columns upwards). Applying the table twice gives the
    // old code again.
    static constexpr int kRemap[8] = {3, 2, 1, 0, 5, 4, 7, 6};
    switch (driver.orientation) {
    case 1:
        return true;
    case 2:
        code = kRemap[code & 7];
        return true;
    case 0:
        return false;
    default:
        vyk::platform::debugOutput(FormatText("E VykImgProc::%s: Orientation-Type = %d ???\n", caller,
                                              static_cast<int>(driver.orientation)));
        return false;
    }
}

// Calls out(rowBase, x, sourceOffset) for every inner target pixel, with rowBase = rowStart(y) of
// its inner row y; offsets in source elements. Turned codes read the source along its columns, so
// they fill a band of target rows column by column and the source is read along its rows: 64
// rows, so that each source row gives whole cache lines of 16-bit samples.
template <class RowStart, class Out>
void WalkInner(const Geometry& g, int code, std::ptrdiff_t rowStride, std::ptrdiff_t pixelStride, RowStart&& rowStart,
               Out&& out)
{
    constexpr int kBand = 64;
    const auto sourceStart = [&](int y, std::ptrdiff_t& step) {
        // Folds row and column movement into one signed step. With code 1, no border, 1280 pixels
        // of 3 bytes and a row stride of 3840, row 2 starts at 2 * 3840 + 1279 * 3 = 11517 and
        // steps by -3.
        const Walk walk = RowWalk(code, y, g.width, g.height);
        step = walk.dy * rowStride + walk.dx * pixelStride;
        return (walk.y + g.border) * rowStride + (walk.x + g.border) * pixelStride;
    };
    using Base = decltype(rowStart(0));
    if (code < 4) {
        for (int y = 0; y < g.targetHeight; ++y) {
            std::ptrdiff_t step = 0;
            std::ptrdiff_t offset = sourceStart(y, step);
            const Base base = rowStart(y);
            for (int x = 0; x < g.targetWidth; ++x, offset += step)
                out(base, x, offset);
        }
        return;
    }
    for (int y0 = 0; y0 < g.targetHeight; y0 += kBand) {
        // The last band may hold fewer than 64 rows; the entries of both arrays beyond that count
        // stay unset.
        const int rows = std::min(kBand, g.targetHeight - y0);
        Base bases[kBand];
        std::ptrdiff_t offsets[kBand];
        std::ptrdiff_t step = 0;
        for (int r = 0; r < rows; ++r) {
            bases[r] = rowStart(y0 + r);
            offsets[r] = sourceStart(y0 + r, step);
        }
        // For a fixed x the band's rows read neighbouring pixels of one source row, so the inner
        // loop has to be the one over r. The step is the same for all rows of a code, so one
        // variable serves the band.
        for (int x = 0; x < g.targetWidth; ++x)
            for (int r = 0; r < rows; ++r)
                out(bases[r], x, offsets[r] + x * step);
    }
}

// Calls out(targetPixel, sourceOffset) for every inner target pixel of the DIB.
template <class Out>
void WalkTarget(const Geometry& g, int code, std::ptrdiff_t rowStride, std::ptrdiff_t pixelStride, VykImg& target,
                Out&& out)
{
    // The rows are checked before the first write, so the bitmap is either walked completely or
    // left alone, and the lambda below can add to the row pointer without a test.
    for (int y = 0; y < g.targetHeight; ++y)
        if (target.GetDibRow(y + g.border) == nullptr)
            return;
    WalkInner(
        g, code, rowStride, pixelStride,
        [&](int y) { return target.GetDibRow(y + g.border) + 3 * static_cast<std::ptrdiff_t>(g.border); },
        [&](std::uint8_t* row, int x, std::ptrdiff_t offset) { out(row + 3 * static_cast<std::ptrdiff_t>(x), offset); });
}

// Calls out(targetIndex, sourceOffset) for the 16-bit planes; offsets in samples.
template <class Out>
void WalkPlanes(const Geometry& g, int code, std::ptrdiff_t rowStride, int targetStride, Out&& out)
{
    // The row base is an index and not a pointer, so a single walk can fill three colour planes at
    // once. Target rows follow each other without padding.
    WalkInner(
        g, code, rowStride, 1,
        [&](int y) { return static_cast<std::ptrdiff_t>(y + g.border) * targetStride + g.border; },
        [&](std::ptrdiff_t row, int x, std::ptrdiff_t offset) { out(row + x, offset); });
}

// A plane record holds what its size needs (a size of 0 is not checked).
bool PlaneFits(const puxImg& image, std::uint64_t bytes) { return image.channelBytes == 0 || bytes <= image.channelBytes; }

// The bytes of one dimX x dimY plane of `sampleBytes` per sample.
std::uint64_t PlaneBytes(const puxImg& image, std::uint32_t sampleBytes)
{
    // The first factor is widened to 64 bits, so the product is not cut to 32 bits for large
    // images. Negative dimensions count as 0.
    return static_cast<std::uint64_t>(sampleBytes) * static_cast<std::uint32_t>(std::max(image.dimX, 0)) *
           static_cast<std::uint32_t>(std::max(image.dimY, 0));
}

// Rows are padded to a multiple of four bytes: 5 pixels need 15 bytes and take 16.
std::uint32_t DibRowBytes(int width) { return (3u * static_cast<std::uint32_t>(width) + 3u) & ~3u; }

} // namespace

// The plain pointer is kept and read again during later calls, so an owner that is given must
// outlive the processor.
VykImgProc::VykImgProc(VykCmdProcIF* owner) : owner_(owner) {}

// Returned by value, so changing the result does not affect the processor. The combined table
// comes in whatever size ResetLuts or the last conversion left it.
C42Lut VykImgProc::GetLut(int code) const
{
    switch (code) {
    case kLutGain: return gain_;
    case kLutRange: return range_;
    case kLutChannel: return channel_[0];
    case kLutGamma: return gamma_;
    case kLutContrast: return contrast_;
    case kLutBrightness: return brightness_;
    default: return combined_[0];
    }
}

// Stores the parameters in the stage and then rebuilds the combined tables, without which the
// change would not reach the picture. Contrast and brightness use dVal1 alone. Codes without a
// case, kLutChannel among them, return before the log entry and the rebuild.
void VykImgProc::SetLutParam(int code, double dVal1, double dVal2)
{
    const char* name = nullptr;
    switch (code) {
    case kLutGain:
        gain_.SetParam1(dVal1, dVal2);
        name = "VYK_LUT_GAIN";
        break;
    case kLutRange:
        range_.SetParam1(dVal1, dVal2);
        name = "VYK_LUT_RANGE";
        break;
    case kLutGamma: {
        // The slider's lower half spreads over [-1, 0.5); its middle and upper half stay.
        double mapped = 0.5;
        // For example 0 becomes -1, 0.25 becomes -0.25 and 0.8 stays 0.8. Values from 0.499 to
        // 0.501, and those outside [0, 1], end up as 0.5.
        if (dVal1 >= 0 && dVal1 < 0.499)
            mapped = 3 * dVal1 - 1;
        else if (dVal1 > 0.501 && dVal1 <= 1)
            mapped = dVal1;
        gamma_.SetParam2(mapped, dVal2);
        name = "VYK_LUT_GAMMA";
        break;
    }
    case kLutContrast:
        contrast_.SetParam3(dVal1);
        name = "VYK_LUT_CONTRAST";
        break;
    case kLutBrightness:
        brightness_.SetParam4(dVal1);
        name = "VYK_LUT_BRIGHTNESS";
        break;
    default:
        return;
    }
    Log(FormatText("SetLutParam():                type: %s, dVal1=%lf, dVal2=%lf, iCh=%i", name, dVal1, dVal2, 0), LOG_DETAIL,
        kDetailProcessing);
    ResetLuts();
}

// Rebuilds the three tables from the stages in a fixed order. Outside special colour mode they all
// receive the same stages; in it the channel LUT makes the difference. The mode is read here and
// not during a conversion, so after a mode change, or an edit through ChannelLut, this has to be
// called again.
void VykImgProc::ResetLuts()
{
    TKCriticalSectionAutoBlock hold(lock_);
    const bool special = owner_ && owner_->IsSpecialColorMode();
    for (std::size_t c = 0; c < combined_.size(); ++c) {
        C42Lut& lut = combined_[c];
        lut.SetDim(256, 256);
        lut.Reset();
        lut.Merge(gain_);
        if (special)
            lut.Merge(channel_[c]);
        lut.Merge(contrast_);
        lut.Merge(brightness_);
        lut.Merge(range_);
        lut.Merge(gamma_);
    }
}

int VykImgProc::OrientationCodeNow() const
{
    return owner_ ? OrientationCode(static_cast<int>(owner_->GetColorMode())) : 0;
}

// While setting 0 is 0 the picture stands still, except that newly allocated buffers are filled
// once through updatePending_.
bool VykImgProc::Converting() const { return !owner_ || owner_->GetSetting(0) != 0; }

bool VykImgProc::ProcessImg(VykImg* display, const puxImg* driver, int nDepth, int nCol)
{
    // Held until the return, so the combined tables cannot be rebuilt in the middle of the
    // picture. The methods called below do not lock by themselves; whoever calls them directly has
    // to hold GetLock().
    TKCriticalSectionAutoBlock hold(lock_);
    if (display == nullptr || driver == nullptr || (nDepth != 8 && nDepth != 16) || (nCol != 0 && nCol != 1 && nCol != 3))
        return false;
    // A 16-bit result needs more than 8 significant bits: a mask of 0xFF has 8 and is refused,
    // 0xFFF has 12 and passes.
    if (nDepth == 16 && BitRange(*driver) <= 8)
        return false;
    // The relaxed load reads the number in one piece but puts no order between it and the pixel
    // data. The const_cast is there because atomic_ref is given a non-const object.
    display->frameWord = std::atomic_ref(const_cast<uint32_t&>(driver->frameNumber)).load(std::memory_order_relaxed);
    std::fill(std::begin(display->frameExtra), std::end(display->frameExtra), 0);
    // Frame number and exposure data are taken over before the conversion is decided, so they move
    // on even while the pixels stand still.
    display->exposure = {driver->stdTicks, driver->addTicks, driver->exposuretime};
    Log(FormatText("ProcessImg():                 start... (nDepth=%i, nCol=%i)", nDepth, nCol), LOG_DETAIL,
        kDetailProcessing);
    const unsigned word = owner_ ? owner_->GetColorMode() : 0;
    // Width and height must be exchanged exactly when the orientation code is 4 or above;
    // otherwise MakeGeometry would crop the picture to the wrong shape.
    const bool turned = (word & 0xA0) != 0;
    const int width = turned ? driver->dimY : driver->dimX;
    const int height = turned ? driver->dimX : driver->dimY;
    // Must be set before the conversion, which takes its border from the display image.
    display->borderWidth = owner_ ? owner_->GetFrameSkip() : 0;
    display->ReleasePlanes();
    bool result = false;
    // The 8-bit route makes no difference between nCol 1 and 3, as the driver image's channel
    // count selects the converter. With nCol 0 nothing is converted and the answer is false.
    if (nDepth == 8) {
        if (nCol != 0)
            result = UpdateDisplayImage(width, height, driver, display);
    } else if (nCol == 3) {
        result = MakeRgb16(width, height, driver, display);
    } else if (nCol == 1) {
        result = MakeBw16(width, height, driver, display);
    } else {
        Log("ProcessImg():                 ## not supported parameters => image not processed ##", LOG_DETAIL,
            kDetailProcessing);
        return false;
    }
    Log("ProcessImg():                 ...done", LOG_DETAIL, kDetailProcessing);
    return result;
}

// Success means that a bitmap of the requested size is there. It does not tell whether pixels were
// converted: conversion may be switched off, and the converters' own results are not passed on.
bool VykImgProc::UpdateDisplayImage(int width, int height, const puxImg* driver, VykImg* display)
{
    if (display == nullptr || driver == nullptr)
        return false;
    if (display->GetDibBits() == nullptr || display->GetWidth() != width || display->GetHeight() != height) {
        // Starting from the present format keeps the fields that are not set here.
        ImgInfo info = display->GetFormat();
        info.planeType = VykImg::kNoPlanes;
        info.width = width;
        info.height = height;
        info.bitsPerSample = 8;
        display->FreePlanes();
        display->SetFormat(info);
        if (!display->AllocBitmap())
            return false;
        // The new bitmap has no picture yet, so this forces one conversion even while conversion
        // is switched off.
        updatePending_ = true;
    }
    if (Converting() || updatePending_) {
        updatePending_ = false;
        ConvertPuxToBitmap(driver, display);
    }
    return true;
}

bool VykImgProc::MakeRgb16(int width, int height, const puxImg* driver, VykImg* display)
{
    return Make16(width, height, driver, display, true);
}

bool VykImgProc::MakeBw16(int width, int height, const puxImg* driver, VykImg* display)
{
    return Make16(width, height, driver, display, false);
}

// Common part of the colour and grey planes. False means unsuitable arguments or a failed
// allocation. Once the planes are in place the answer is true, even if the source cannot be
// converted; MarkPlanesChanged is reached only after samples were written.
bool VykImgProc::Make16(int width, int height, const puxImg* driver, VykImg* display, bool colour)
{
    if (display == nullptr || driver == nullptr)
        return false;
    const int bits = BitRange(*driver);
    if (bits < 9 || bits > 16)
        return false;
    const int planeType = colour ? VykImg::kColourPlanes : VykImg::kGreyPlane;
    const bool hasPlanes = colour ? display->GetRedPlane() && display->GetGreenPlane() && display->GetBluePlane()
                                  : display->HasGrey();
    // The bit depth belongs to the comparison, so a change from 12 to 14 bits also brings new
    // planes.
    if (!hasPlanes || display->GetPlaneType() != planeType || display->GetWidth() != width ||
        display->GetHeight() != height || display->GetBitsPerSample() != static_cast<std::uint32_t>(bits)) {
        ImgInfo info = display->GetFormat();
        info.planeType = planeType;
        info.width = width;
        info.height = height;
        info.bitsPerSample = bits;
        display->FreePlanes();
        display->SetFormat(info);
        if (!display->AllocPlanesOrFree()) {
            Log(colour ? "MakeRgb16():                  ## 'Alloc()' failed ##"
                       : "MakeBw16():                  ## 'Alloc()' failed ##",
                LOG_DETAIL, kDetailProcessing);
            return false;
        }
        updatePending_ = true;
    }
    if (!Converting() && !updatePending_)
        return true;
    updatePending_ = false;

    const int code = OrientationCodeNow();
    // With 12 bits the tables have 4096 entries and results move up by 4 bits, so a table value of
    // 4095 is stored as 65520 and the planes use the 16-bit range whatever the depth.
    const int count = 1 << bits;
    const int shift = 16 - bits;
    const std::uint16_t* tables[3] = {};
    if (!SizedTables(combined_, count, count, tables))
        return true;
    if (driver->bytesperPixel != 2)
        return true;
    const Geometry g = MakeGeometry(driver->dimX, driver->dimY, width, height, display->borderWidth, code);
    if (!PlaneFits(*driver, PlaneBytes(*driver, 2)))
        return true;
    const std::ptrdiff_t rowStride = driver->dimX;
    const auto lookup = [&](const std::uint16_t* table, std::uint16_t sample) {
        // The limit keeps a sample with bits above the mask from reading behind the end of the
        // table.
        return static_cast<std::uint16_t>(table[std::min<int>(sample, count - 1)] << shift);
    };
    const auto planeOf = [&](int channel) {
        std::uint8_t* plane = channel == 0 ? display->GetRedPlane() : channel == 1 ? display->GetGreenPlane()
                                                                                   : display->GetBluePlane();
        return reinterpret_cast<std::uint16_t*>(plane);
    };
    if (colour) {
        if (driver->channels != 3 || !driver->pRed || !driver->pGreen || !driver->pBlue)
            return true;
        const std::uint16_t* source[3] = {static_cast<const std::uint16_t*>(driver->pRed),
                                          static_cast<const std::uint16_t*>(driver->pGreen),
                                          static_cast<const std::uint16_t*>(driver->pBlue)};
        std::uint16_t* target[3] = {planeOf(0), planeOf(1), planeOf(2)};
        WalkPlanes(g, code, rowStride, width, [&](std::ptrdiff_t index, std::ptrdiff_t offset) {
            for (int c = 0; c < 3; ++c)
                target[c][index] = lookup(tables[c], source[c][offset]);
        });
    } else {
        // A colour source gives its green plane for the grey picture. Other channel counts give no
        // plane and leave the target as it is.
        const void* plane = driver->channels == 1 ? driver->pBw : driver->channels == 3 ? driver->pGreen : nullptr;
        std::uint16_t* target = reinterpret_cast<std::uint16_t*>(display->GetGreyData());
        if (plane == nullptr || target == nullptr)
            return true;
        const auto* source = static_cast<const std::uint16_t*>(plane);
        WalkPlanes(g, code, rowStride, width,
                   [&](std::ptrdiff_t index, std::ptrdiff_t offset) { target[index] = lookup(tables[0], source[offset]); });
    }
    display->MarkPlanesChanged();
    return true;
}

// The channel count selects the converter. The code passed on describes the display orientation
// alone; the DIB and RGB converters combine it with the driver image's own orientation.
void VykImgProc::ConvertPuxToBitmap(const puxImg* driver, VykImg* display)
{
    const int code = OrientationCodeNow();
    if (driver->channels == static_cast<std::int32_t>(PUX_CHANNELS_DIB))
        PuxDibToBitmap(driver, display, code);
    else if (driver->channels == 1)
        PuxGreyToBitmap(driver, display, code);
    else if (driver->channels == 3)
        PuxRgbToBitmap(driver, display, code);
    else
        Log("ConvertPuxToBitmap():         ## Conversion failed ('puxImg::channels' invalid) ##", LOG_WARNING);
}

bool VykImgProc::PuxDibToBitmap(const puxImg* driver, VykImg* display, int code)
{
    if (driver->channels != static_cast<std::int32_t>(PUX_CHANNELS_DIB)) {
        Log("PuxDibToBitmap():             ## 'puxImg' is NOT a DIB image ##", LOG_WARNING);
        return false;
    }
    if (driver->pBw == nullptr) {
        Log("PuxDibToBitmap():             ## 'puxImg' has no image data ##", LOG_WARNING);
        return false;
    }
    // Changes the local copy of the code, so it must come before the geometry, which depends on
    // it.
    if (!OrientedCode(*driver, "PuxDibToBitmap", code))
        return false;
    // Source rows are padded like those of a DIB, so both the size check and the row stride use
    // the padded length, and the offsets of the walk count bytes.
    const std::uint32_t rowBytes = DibRowBytes(std::max(driver->dimX, 0));
    if (!PlaneFits(*driver, static_cast<std::uint64_t>(rowBytes) * static_cast<std::uint32_t>(std::max(driver->dimY, 0))))
        return false;
    const std::uint16_t* tables[3] = {};
    if (!SizedTables(combined_, 256, 256, tables))
        return false;
    const Geometry g = MakeGeometry(driver->dimX, driver->dimY, display->GetWidth(), display->GetHeight(),
                                    display->borderWidth, code);
    const auto* source = static_cast<const std::uint8_t*>(driver->pBw);
    // Bytes run blue, green, red in both DIBs; tables[0] is red.
    WalkTarget(g, code, rowBytes, 3, *display, [&](std::uint8_t* out, std::ptrdiff_t offset) {
        const std::uint8_t* in = source + offset;
        out[0] = static_cast<std::uint8_t>(tables[2][in[0]]);
        out[1] = static_cast<std::uint8_t>(tables[1][in[1]]);
        out[2] = static_cast<std::uint8_t>(tables[0][in[2]]);
    });
    return true;
}

bool VykImgProc::PuxRgbToBitmap(const puxImg* driver, VykImg* display, int code)
{
    if (driver->channels != 3) {
        Log("PuxRgbToBitmap():             ## 'puxImg' is NOT a DIB image ##", LOG_WARNING);
        return false;
    }
    if (!driver->pRed || !driver->pGreen || !driver->pBlue || driver->bytesperPixel != 2)
        return false;
    if (!OrientedCode(*driver, "PuxRgbToBitmap", code))
        return false;
    if (!PlaneFits(*driver, PlaneBytes(*driver, 2)))
        return false;
    const int bits = BitRange(*driver);
    // The table itself reduces the samples to 8 bits: 12-bit samples get 4096 inputs onto 256
    // outputs, so no shift is needed. A mask outside 9 to 16 bits falls back to 256 inputs, and
    // larger samples then use the last entry.
    const int count = bits >= 9 && bits <= 16 ? 1 << bits : 256;
    const std::uint16_t* tables[3] = {};
    if (!SizedTables(combined_, count, 256, tables))
        return false;
    const Geometry g = MakeGeometry(driver->dimX, driver->dimY, display->GetWidth(), display->GetHeight(),
                                    display->borderWidth, code);
    const auto* red = static_cast<const std::uint16_t*>(driver->pRed);
    const auto* green = static_cast<const std::uint16_t*>(driver->pGreen);
    const auto* blue = static_cast<const std::uint16_t*>(driver->pBlue);
    const int last = count - 1;
    WalkTarget(g, code, driver->dimX, 1, *display, [&](std::uint8_t* out, std::ptrdiff_t offset) {
        out[0] = static_cast<std::uint8_t>(tables[2][std::min<int>(blue[offset], last)]);
        out[1] = static_cast<std::uint8_t>(tables[1][std::min<int>(green[offset], last)]);
        out[2] = static_cast<std::uint8_t>(tables[0][std::min<int>(red[offset], last)]);
    });
    return true;
}

bool VykImgProc::PuxGreyToBitmap(const puxImg* driver, VykImg* display, int code)
{
    if (driver->pBw == nullptr || (driver->orientation != 1 && driver->orientation != 2))
        return false;
    const std::uint32_t sampleBytes = driver->bytesperPixel;
    if (sampleBytes != 1 && sampleBytes != 2)
        return false;
    if (!PlaneFits(*driver, PlaneBytes(*driver, sampleBytes)))
        return false;
    const std::uint16_t* tables[3] = {};
    if (!SizedTables(combined_, 256, 256, tables))
        return false;
    const int bits = BitRange(*driver);
    // Grey samples are reduced before the lookup, so 256 entries are enough: with 12 bits the
    // shift is 4 and 4095 becomes 255. Samples with bits above the mask are held at 255 in
    // sampleAt.
    const int shift = bits > 8 ? bits - 8 : 0;
    const Geometry g = MakeGeometry(driver->dimX, driver->dimY, display->GetWidth(), display->GetHeight(),
                                    display->borderWidth, code);
    const auto sampleAt = [&](std::ptrdiff_t offset) -> int {
        const int sample = sampleBytes == 2 ? static_cast<const std::uint16_t*>(driver->pBw)[offset]
                                            : static_cast<const std::uint8_t*>(driver->pBw)[offset];
        return std::min(sample >> shift, 255);
    };
    WalkTarget(g, code, driver->dimX, 1, *display, [&](std::uint8_t* out, std::ptrdiff_t offset) {
        const int index = sampleAt(offset);
        // One index goes through three tables. They can differ in special colour mode, so a grey
        // source may come out tinted.
        out[0] = static_cast<std::uint8_t>(tables[2][index]);
        out[1] = static_cast<std::uint8_t>(tables[1][index]);
        out[2] = static_cast<std::uint8_t>(tables[0][index]);
    });
    return true;
}
