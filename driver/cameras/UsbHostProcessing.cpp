/*
 * Turns the raw one-plane frames of a colour USB camera into finished images with the LUMX
 * library, and makes, exports and imports the black and white reference blocks used for shading.
 * Processing loads the library on demand, chooses the steps, adds shading, matrix and window data,
 * and writes either into the client's image or into a buffer of its own, to which the raw record
 * then points. Reference capture takes frames through a multi-shot run and hands them to the
 * library. The black block must exist before the white one can be computed.
 */
#include "driver/cameras/UsbHostProcessing.h"

#include "driver/api/CameraServices.h"
#include "driver/cameras/CamUK.h"
#include "driver/cameras/LittleEndian.h"
#include "driver/cameras/LumxBinding.h"
#include "driver/cameras/UsbCapabilities.h"
#include "driver/cameras/UsbGamma.h"
#include "driver/cameras/UsbHostSteps.h"
#include "driver/cameras/UsbMultiShotRun.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vyk::driver {

namespace {

constexpr int32_t kNotForType = 19;
constexpr int32_t kUnprocessed = 1;
constexpr int32_t kRefused = 31;
constexpr int32_t kBlackKind = 1;
constexpr int32_t kWhiteKind = 0;
constexpr uint32_t kShadingStep = 3;
constexpr int32_t kTransferDib = 219;
constexpr int32_t kTransfer8Bit = 4;
constexpr size_t kZeroedHeader = 64;

size_t DibBytes(uint32_t width, uint32_t height)
{
    // Rows of three bytes per pixel are padded to a multiple of 4: width 5 gives 15 bytes, padded
    // to 16.
    return size_t{height} * ((3 * size_t{width} + 3) & ~size_t{3});
}

// A block of the library's size with its size in word 0; false without memory.
bool AllocateBlock(std::vector<uint8_t>& block, uint32_t size)
{
    try {
        block.assign(std::max<size_t>(size, kZeroedHeader), 0);
    } catch (const std::bad_alloc&) {
        block.clear();
        return false;
    }
    // The size never exceeds the length assigned above, so this only shrinks, allocates nothing
    // and can stand outside the try.
    block.resize(size);
    if (size >= 4) {
        le::Put32(block.data() + 0, size);
    }
    return true;
}

LUMX_IMAGE LumxImageOf(const puxImg& record)
{
    LUMX_IMAGE image{};
    ConvertPuxImgToLumxImage(record, image);
    image.CameraClass = 1;
    image.Attribute2 = 1;
    return image;
}

}  // namespace

int32_t UsbHostProcessing::Prepare()
{
    if (!camera_.Colour()) {
        return kNotForType;
    }
    std::lock_guard lock(loadMutex_);
    // The mutex lets one thread at a time load the library. A failed load leaves loaded_ clear, so
    // the next call tries again.
    if (!loaded_.load() && EnsureCameraAccessLibrary() == 0) {
        loaded_.store(true);
    }
    return loaded_.load() ? 0 : kNotForType;
}

int32_t UsbHostProcessing::Process(const void* raw, void* list)
{
    if (!raw) {
        return kUnprocessed;
    }
    auto* const* records = static_cast<puxImg* const*>(list);
    // The const is cast away because the other overload rewrites the raw record when no client
    // image is given, which is the case for a null list or a null first entry.
    return Process(*const_cast<puxImg*>(static_cast<const puxImg*>(raw)), records ? records[0] : nullptr);
}

bool UsbHostProcessing::ComputeShading(bool black, bool white, const puxImg& raw)
{
    const bool haveBlack = !black_.empty();
    const bool haveWhite = !white_.empty();
    // A wanted reference without its block fails the whole shading, even when the other block is
    // present.
    if ((black && !haveBlack) || (white && !haveWhite)) {
        return false;
    }
    const size_t plane = size_t{camera_.typeInfo_.SensorX} * camera_.typeInfo_.SensorY;
    try {
        // The planes cover the whole sensor and are kept between frames; they are filled anew only
        // when the size differs, for instance after Free.
        if (firstPlane_.size() != plane) {
            firstPlane_.assign(plane, 0);
        }
        if (white && secondPlane_.size() != plane) {
            secondPlane_.assign(plane, 0);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    shading_ = LumxShadingData{};
    // shading_ holds bare pointers into the two planes, so neither may be resized before
    // LUMX_ProcessImage has used them.
    shading_.GainTable = firstPlane_.data();
    shading_.DarkTable = secondPlane_.empty() ? nullptr : secondPlane_.data();
    shading_.RawChannels = 4;
    shading_.DimX = int32_t(camera_.typeInfo_.SensorX);
    shading_.DimY = int32_t(camera_.typeInfo_.SensorY);
    shading_.BitDepth = int32_t(camera_.typeInfo_.BitDepth);
    shading_.user_rawfactors = camera_.acquisParams_.bwhitebalance ? 1 : 0;
    std::fill(std::begin(shading_.rawfactors), std::end(shading_.rawfactors), 1.0);
    shading_.ShadingType = int32_t(UsbShadingMode(black, white));
    return LUMX_ComputeShadingDataEx4(0, 0, 1, 1, 1, 1, 0, 0, black ? black_.data() : nullptr, nullptr,
                                      white ? white_.data() : nullptr, int32_t(raw.stdTicks), &shading_) == 0;
}

int32_t UsbHostProcessing::Process(puxImg& raw, puxImg* client)
{
    // A frame already converted to three planes has 3 channels and no pBw, so it is turned away
    // here.
    if (Prepare() != 0 || raw.channels != 1 || !raw.pBw) {
        return kUnprocessed;
    }
    const puxAcquisParams& params = camera_.acquisParams_;
    const int32_t transfer = params.ccdtransferCode;
    const LUMX_IMAGE input = LumxImageOf(raw);
    const auto width = uint32_t(std::max(raw.dimX, 0));
    const auto height = uint32_t(std::max(raw.dimY, 0));
    const bool eightBit = transfer == kTransfer8Bit || transfer == kTransferDib;

    LUMX_IMAGE output{};
    output.Width = width;
    output.Height = height;
    output.Channels = transfer == kTransferDib ? LUMX_CHANNELS_DIB : 3;
    // A client image brings its own planes, which must be large enough for width x height samples;
    // the sample depth follows the raw frame's bit mask.
    if (client) {
        output.Plane = client->pBw;
        output.Red = client->pRed;
        output.Green = client->pGreen;
        output.Blue = client->pBlue;
        output.BitsPerSample = eightBit ? 8 : UsbBitsOfMask(raw.bitmask);
        client->bitmask = eightBit ? 255 : raw.bitmask;
    } else {
        const size_t plane = size_t{width} * height;
        const uint32_t bits = eightBit ? 8 : camera_.typeInfo_.BitDepth;
        try {
            // A 12-bit frame of 100 x 50 pixels needs 3 x 5000 x 2 = 30000 bytes, laid out as red,
            // green and blue planes. The buffer is reused, so a raw record pointing into it holds
            // good only until the next call without a client image.
            output_.assign(transfer == kTransferDib ? DibBytes(width, height) : 3 * plane * (bits > 8 ? 2 : 1), 0);
        } catch (const std::bad_alloc&) {
            return kUnprocessed;
        }
        output.BitsPerSample = bits;
        if (transfer == kTransferDib) {
            output.Plane = output_.data();
        } else {
            const size_t planeBytes = plane * (bits > 8 ? 2 : 1);
            output.Red = output_.data();
            output.Green = output_.data() + planeBytes;
            output.Blue = output_.data() + 2 * planeBytes;
        }
    }

    const bool matrixEnabled = camera_.colorMatrixRecord_[0] != 0;
    const bool useReferences = params.buseblackref || params.busewhiteref;
    std::vector<uint32_t> steps = UsbHostSteps({useReferences && (!black_.empty() || !white_.empty()), matrixEnabled,
                                                uint32_t(params.correctColors), params.ciCode, transfer});
    parameters_ = LumxProcessingParameters{};
    parameters_.ShadingData = nullptr;
    if (!steps.empty() && steps.front() == kShadingStep) {
        // Only a leading shading step is recognised. When its data cannot be computed the step is
        // removed, and the other steps still run.
        if (ComputeShading(params.buseblackref != 0, params.busewhiteref != 0, raw)) {
            parameters_.ShadingData = &shading_;
        } else {
            steps.erase(steps.begin());
        }
    }
    std::copy_n(steps.begin(), std::min<size_t>(steps.size(), LUMX_MAX_STEPS), parameters_.LumxStepList);
    if (matrixEnabled) {
        // The matrix is kept in a member because parameters_ stores only its address.
        matrix_ = camera_.colorMatrixFeature_.Final();
        parameters_.MatrixData = matrix_.data();
    }
    parameters_.WindowX = params.rcsensorBounds[0];
    parameters_.WindowY = params.rcsensorBounds[1];
    // The bounds are left, top, right and bottom: 100 and 740 give a width of 640.
    parameters_.WindowWidth = params.rcsensorBounds[2] - params.rcsensorBounds[0];
    parameters_.WindowHeight = params.rcsensorBounds[3] - params.rcsensorBounds[1];
    parameters_.Binning = 1;
    std::fill(std::begin(parameters_.BayerFactors), std::end(parameters_.BayerFactors), 1.0);

    auto& gamma = camera_.gammaFeature_;
    const bool gammaOn = gamma.GetGammaState() != 0 && gamma.Tables().Built();
    if (transfer == kTransferDib) {
        if (gammaOn) {
            // For a DIB the curve goes to the library as 8-bit tables, so the host step at the end
            // leaves this transfer out and gamma is not applied twice.
            const uint8_t* reduced = gamma.Tables().Reduced().data();
            LUMX_Set_DIBLuts(0, 0, nullptr, reduced, reduced, reduced, int32_t(gamma.Tables().Reduced().size()));
        } else {
            LUMX_Set_DIBLuts(0, 0, nullptr, nullptr, nullptr, nullptr, 0);
        }
    }

    const int32_t result = LUMX_ProcessImage(&input, &parameters_, &output);
    // The raw record is unchanged up to here, so after a failure it still describes the
    // unprocessed plane.
    if (result != 0) {
        return result;
    }
    puxImg& finished = client ? *client : raw;
    if (client) {
        client->exposuretime = raw.exposuretime;
        client->stdTicks = raw.stdTicks;
        client->addTicks = raw.addTicks;
        client->orientation = transfer == kTransferDib ? 2 : raw.orientation;
    } else if (transfer == kTransferDib) {
        // Without a client image the raw record itself becomes the result and now points into
        // output_.
        raw.pBw = output.Plane;
        raw.pRed = raw.pGreen = raw.pBlue = nullptr;
        raw.channels = PUX_CHANNELS_DIB;
        raw.bitmask = 255;
        raw.bytesperPixel = 1;
        raw.orientation = 2;
        raw.channelBytes = uint32_t(DibBytes(width, height));
    } else {
        // Three planes: of bytes for transfer 4, else of 16-bit samples.
        const uint32_t bytes = transfer == kTransfer8Bit ? 1 : 2;
        raw.pBw = nullptr;
        raw.pRed = output.Red;
        raw.pGreen = output.Green;
        raw.pBlue = output.Blue;
        raw.channels = 3;
        raw.bitmask = bytes == 1 ? 255 : raw.bitmask;
        raw.bytesperPixel = bytes;
        raw.orientation = 1;
        raw.channelBytes = bytes * width * height;
    }
    if (gammaOn && finished.channels != PUX_CHANNELS_DIB && transfer != kTransferDib) {
        // The table is applied in place to whichever record is finished; depths without a table
        // kind, such as 8 bits, stay as they are.
        if (const auto kind = UsbGammaTableKind(camera_.typeInfo_.BitDepth, transfer)) {
            ApplyUsbGamma(gamma.Tables(), *kind, finished);
        }
    }
    return 0;
}

uint32_t UsbHostProcessing::OfflineSize(int32_t kind)
{
    int32_t size = 0;
    const auto& info = camera_.typeInfo_;
    if (LUMX_GetDataSizeOffline(int32_t(info.SensorX), int32_t(info.SensorY), int32_t(info.BitDepth), kind, &size) !=
            0 ||
        size < 0) {
        return 0;
    }
    return uint32_t(size);
}

uint32_t UsbHostProcessing::BlackSize()
{
    return camera_.IsOpen() ? OfflineSize(kBlackKind) : 0;
}

uint32_t UsbHostProcessing::WhiteSize()
{
    return camera_.IsOpen() ? OfflineSize(kWhiteKind) : 0;
}

bool UsbHostProcessing::CaptureRaw(std::span<const uint32_t> exposures)
{
    const auto n = uint32_t(exposures.size());
    // The camera must manage as many images as there are exposures: for two, a limit of 1 is
    // refused and 2 passes.
    if (UsbMultiShotImages(camera_.Functions().Caps(usbfn::kMultiShot)) <= n - 1) {
        return false;
    }
    puxAcquisParams params = CamBase::DriverAcquisParams();
    params.Version = 0x56303033;
    params.Bytes = 100;
    params.runas = 0;
    params.mode = 0;
    params.rcsensorBounds[2] = int32_t(camera_.typeInfo_.SensorX);
    params.rcsensorBounds[3] = int32_t(camera_.typeInfo_.SensorY);
    auto& timing = camera_.exposureTiming_;
    const uint32_t saved = timing.Time;
    // The stored time is set aside during the capture and restored at the common exit below, after
    // a failure too.
    timing.Time = ExposureTiming::kNoTime;
    bool done = camera_.PrepareAcquisition(params, true) == 0;
    if (done) {
        camera_.ApplyGamma(0);
        std::vector<uint32_t> applied(exposures.begin(), exposures.end());
        for (uint32_t& e : applied) {
            camera_.ApplyExposure(e);
        }
        done = UsbMultiShotRun::PrepareList(camera_, n, params) && UsbMultiShotRun::Run(camera_, applied, 0);
    }
    timing.Time = saved;
    return done;
}

int32_t UsbHostProcessing::ComputeBlackReference(uint32_t exposure)
{
    if (Prepare() != 0) {
        return kRefused;
    }
    // The smallest exposure goes first; the library call below takes records 0 and 1 as its first
    // and second frame.
    const uint32_t exposures[2] = {camera_.smallestExposure_, exposure};
    if (!CaptureRaw(exposures)) {
        return kRefused;
    }
    int32_t size = 0;
    const auto& info = camera_.typeInfo_;
    // An existing block keeps its memory and is computed anew, so the size is asked for only when
    // there is none.
    if (black_.empty()) {
        const int32_t answer = LUMX_GetDataSizeOffline(int32_t(info.SensorX), int32_t(info.SensorY),
                                                       int32_t(info.BitDepth), kBlackKind, &size);
        if (answer != 0 || size <= 0) {
            return answer == 30 ? 41 : kRefused;
        }
        if (!AllocateBlock(black_, uint32_t(size))) {
            return 7;
        }
    }
    const LUMX_IMAGE first = LumxImageOf(*camera_.ImageList().Records()[0]);
    const LUMX_IMAGE second = LumxImageOf(*camera_.ImageList().Records()[1]);
    const int32_t answer = LUMX_BlackShading2FromRawImages(&first, &second, black_.data());
    if (answer == 0) {
        // The two id words fill bytes 40 to 47, hence the minimum of 48.
        if (black_.size() >= 48) {
            le::Put32(black_.data() + 40, camera_.guidLow_);
            le::Put32(black_.data() + 44, camera_.guidHigh_);
        }
        return 0;
    }
    return answer == 30 ? 41 : kRefused;
}

int32_t UsbHostProcessing::ComputeWhiteReference(uint32_t exposure)
{
    if (Prepare() != 0) {
        return kUnprocessed;
    }
    // The library computes the white block from the black one, so ComputeBlackReference or
    // CopyBlackIn has to come first.
    if (black_.empty()) {
        return 40;
    }
    const uint32_t exposures[1] = {exposure};
    if (!CaptureRaw(exposures)) {
        return kRefused;
    }
    if (white_.empty()) {
        int32_t size = 0;
        const auto& info = camera_.typeInfo_;
        if (LUMX_GetDataSizeOffline(int32_t(info.SensorX), int32_t(info.SensorY), int32_t(info.BitDepth), kWhiteKind,
                                    &size) != 0 ||
            size <= 0) {
            return kRefused;
        }
        if (!AllocateBlock(white_, uint32_t(size))) {
            return 7;
        }
    }
    const LUMX_IMAGE frame = LumxImageOf(*camera_.ImageList().Records()[0]);
    switch (LUMX_WhiteShading2FromRawImage(&frame, black_.data(), white_.data())) {
    case 0:
        if (white_.size() >= 88) {
            le::Put32(white_.data() + 80, camera_.guidLow_);
            le::Put32(white_.data() + 84, camera_.guidHigh_);
        }
        return 0;
    case 31:
        return 43;
    case 32:
        return 42;
    default:
        return kRefused;
    }
}

int32_t UsbHostProcessing::CopyOut(const std::vector<uint8_t>& block, uint8_t* buffer)
{
    if (block.empty() || !buffer) {
        return 8;
    }
    // The whole block is copied, so the caller's buffer must hold at least as many bytes as the
    // block.
    std::memcpy(buffer, block.data(), block.size());
    return 0;
}

int32_t UsbHostProcessing::CopyBlackOut(uint8_t* buffer) const
{
    return CopyOut(black_, buffer);
}

int32_t UsbHostProcessing::CopyWhiteOut(uint8_t* buffer) const
{
    return CopyOut(white_, buffer);
}

int32_t UsbHostProcessing::CopyIn(std::vector<uint8_t>& block, int32_t kind, const uint8_t* buffer)
{
    if (block.empty()) {
        const uint32_t size = OfflineSize(kind);
        if (size == 0) {
            return 8;
        }
        if (!AllocateBlock(block, size)) {
            return 7;
        }
    }
    // The length comes from the block, not from the caller, so the buffer must supply that many
    // bytes. Its first word replaces the size that AllocateBlock wrote.
    std::memcpy(block.data(), buffer, block.size());
    return 0;
}

int32_t UsbHostProcessing::CopyBlackIn(const uint8_t* buffer)
{
    return CopyIn(black_, kBlackKind, buffer);
}

int32_t UsbHostProcessing::CopyWhiteIn(const uint8_t* buffer)
{
    return CopyIn(white_, kWhiteKind, buffer);
}

void UsbHostProcessing::Free(int32_t flags)
{
    // The two bits are independent, so 6 drops both references. Each block goes together with one
    // work plane, which ComputeShading fills again when it needs it.
    if (flags & 2) {
        black_ = {};
        firstPlane_ = {};
    }
    if (flags & 4) {
        white_ = {};
        secondPlane_ = {};
    }
}

}  // namespace vyk::driver
