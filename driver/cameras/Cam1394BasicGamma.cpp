/*
 * Builds lookup tables from a gamma value and applies them in one of two ways: loaded into the
 * camera access library for DIB transfers, or mapped in place over the samples of a delivered
 * image. Activation checks the request, sizes and fills the tables and, during a live acquisition,
 * loads them at once; otherwise they wait for a later call. Two flags track whether the library
 * holds these tables and whether they have changed since loading. The mutex guards tables, gamma
 * and flags, while the on/off state is atomic so that it can be read without it.
 */
#include "driver/cameras/Cam1394BasicGamma.h"

#include "driver/cameras/CamBase.h"
#include "driver/cameras/GammaCurve.h"
#include "driver/cameras/LumxBinding.h"
#include "driver/cameras/UsbGamma.h"

#include <algorithm>
#include <new>
#include <span>
#include <utility>

namespace vyk::driver {

namespace {

constexpr int32_t kArgumentError = 8;
constexpr double kLowestGamma = 0.2;
constexpr double kHighestGamma = 5.0;
constexpr int32_t kMonochromeType = 3;

// Keeps the shift in 1 << bits valid and the tables between 2 and 65536 entries.
uint32_t tableBits(uint32_t bits) { return std::clamp<uint32_t>(bits, 1, 16); }

bool liveState(int32_t state) { return state == 1 || state > 4; }

// True means the table was resized and holds zeros, so it must be filled. When memory runs out the
// table is left empty and the result is false.
template <class Table>
bool allocate(Table& table, size_t size)
{
    if (table.size() == size) {
        return false;
    }
    try {
        table.assign(size, 0);
    } catch (const std::bad_alloc&) {
        table.clear();
        return false;
    }
    return true;
}

}  // namespace

Cam1394BasicGamma::Cam1394BasicGamma(CamBase& camera, Sources sources)
    : camera_(camera), sources_(std::move(sources))
{
}

double Cam1394BasicGamma::Gamma() const
{
    std::lock_guard lock(mutex_);
    return gamma_;
}

bool Cam1394BasicGamma::AllocateTables(uint32_t bits)
{
    const size_t size = size_t{1} << tableBits(bits);
    // Each result gets its own variable because chaining the calls with || would stop at the first
    // new table and leave the others unallocated.
    const bool new8 = allocate(table8_, 256);
    const bool new16 = allocate(table16_, size);
    const bool newBytes = allocate(byteTable_, size);
    return new8 || new16 || newBytes;
}

void Cam1394BasicGamma::FillTables(uint32_t bits)
{
    const uint32_t n = tableBits(bits);
    const GammaCurve curve = GammaCurveParams(gamma_);
    for (size_t i = 0; i < table16_.size(); ++i) {
        table16_[i] = uint16_t(GammaTableLevel(curve, i, table16_.size() - 1));
    }
    for (size_t j = 0; j < table8_.size(); ++j) {
        table8_[j] = uint8_t(GammaTableLevel(curve, j, 255));
    }
    // Without this, size() - 1 below would wrap around and the lookup would read an empty table.
    if (table8_.empty()) {
        return;
    }
    // The byte table repeats the 8-bit table's levels over the camera's n-bit inputs.
    for (size_t k = 0; k < byteTable_.size(); ++k) {
        // With 12 bits, input 4095 maps to entry 255; with 6 bits, input 63 maps to entry 252.
        const size_t j = n >= 8 ? k >> (n - 8) : k << (8 - n);
        byteTable_[k] = table8_[std::min<size_t>(j, table8_.size() - 1)];
    }
}

int32_t Cam1394BasicGamma::ActivateGammaProcessing(const puxGamma* record)
{
    if (!record) {
        return kArgumentError;
    }
    // What the camera answers is read before the lock: the frame thread holds the camera's
    // parameter lock when it asks for the tables.
    const uint32_t bits = sources_.bitDepth();
    const bool live = liveState(camera_.LiveStatus());
    const int32_t transferCode = live ? sources_.transferCode() : 0;
    std::lock_guard lock(mutex_);
    if (record->bActive == 0) {
        // The range is checked just when enabling, and the negated form also refuses NaN. A
        // refusal leaves state and gamma as they were.
        active_.store(0);
    } else if (!(record->gamma >= kLowestGamma && record->gamma <= kHighestGamma)) {
        return kArgumentError;
    }
    // The old state and gamma are taken before being overwritten, as the test below needs them to
    // tell whether a refill is due.
    const bool wasActive = active_.load() != 0;
    const double previousGamma = gamma_;
    active_.store(record->bActive);
    gamma_ = record->gamma;
    if (record->bActive != 0) {
        const bool fresh = AllocateTables(bits);
        if (gamma_ == previousGamma && wasActive && !fresh) {
            return 0;
        }
        FillTables(bits);
        dibLutsChanged_ = true;
    }
    if (live) {
        ApplyDibLutsLocked(transferCode, bits);
    }
    return 0;
}

int32_t Cam1394BasicGamma::SetGammaState(int32_t state)
{
    if (state == active_.load()) {
        return 0;
    }
    // The lock is released before activation, which takes the same non-recursive mutex. A gamma
    // stored unchecked while off can still be refused when switching on.
    double gamma = 0;
    {
        std::lock_guard lock(mutex_);
        gamma = gamma_;
    }
    // The new state goes through the activation, which then sees the change.
    const puxGamma record{state, gamma};
    return ActivateGammaProcessing(&record);
}

void Cam1394BasicGamma::ApplyDibLuts(int32_t transferCode)
{
    const uint32_t bits = sources_.bitDepth();
    std::lock_guard lock(mutex_);
    ApplyDibLutsLocked(transferCode, bits);
}

// The caller must hold mutex_ and pass a bit depth fetched before locking.
void Cam1394BasicGamma::ApplyDibLutsLocked(int32_t transferCode, uint32_t bits)
{
    const CameraGuid guid = camera_.Guid();
    const int32_t length = int32_t(size_t{1} << tableBits(bits));
    if (active_.load() == 0) {
        // Null tables remove the loaded ones, and this is done just when the tables in the library
        // are this object's.
        if (dibLutsSet_) {
            LUMX_Set_DIBLuts(guidLow(guid), guidHigh(guid), nullptr, nullptr, nullptr, nullptr, length);
            dibLutsSet_ = false;
        }
        return;
    }
    // A length mismatch means the byte table was not built for this bit depth or could not be
    // allocated, so nothing is loaded.
    if (transferCode != kDibTransfer || (dibLutsSet_ && !dibLutsChanged_) || byteTable_.size() != size_t(length)) {
        return;
    }
    const uint8_t* bytes = byteTable_.data();
    if (camera_.GetType() == kMonochromeType) {
        LUMX_Set_DIBLuts(guidLow(guid), guidHigh(guid), bytes, nullptr, nullptr, nullptr, length);
    } else {
        LUMX_Set_DIBLuts(guidLow(guid), guidHigh(guid), nullptr, bytes, bytes, bytes, length);
    }
    dibLutsSet_ = true;
    dibLutsChanged_ = false;
}

void Cam1394BasicGamma::YieldDibLuts()
{
    std::lock_guard lock(mutex_);
    // The library is not called, since removing tables now would drop the client's. Clearing
    // dibLutsSet_ stops a later ApplyDibLuts from doing so.
    if (dibLutsSet_) {
        active_.store(0);
        dibLutsSet_ = false;
    }
}

void Cam1394BasicGamma::ApplyGammaToImage(const LUMX_IMAGE& image)
{
    // active_ is not consulted, so the caller decides whether gamma applies. Mapping is in place,
    // and a second call would apply the curve twice.
    const auto kind = UsbGammaTableKind(sources_.bitDepth(), sources_.transferCode());
    if (!kind) {
        return;
    }
    void* const colour[] = {image.Red, image.Green, image.Blue};
    const std::span<void* const> planes = image.Channels == 1   ? std::span<void* const>(&image.Plane, 1)
                                          : image.Channels == 3 ? std::span<void* const>(colour)
                                                                : std::span<void* const>();
    // Planes are treated as rows without padding; other channel counts give an empty span and
    // leave the image unchanged.
    const size_t samples = size_t(image.Width) * image.Height;
    std::lock_guard lock(mutex_);
    for (void* plane : planes) {
        if (!plane) {
            continue;
        }
        if (*kind >= 2) {
            MapThroughTable(std::span(static_cast<uint16_t*>(plane), samples), table16_);
        } else {
            MapThroughTable(std::span(static_cast<uint8_t*>(plane), samples), table8_);
        }
    }
}

}  // namespace vyk::driver
