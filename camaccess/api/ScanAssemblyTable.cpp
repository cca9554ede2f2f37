#include "camaccess/api/ScanAssemblyTable.h"

#include "camaccess/api/CKameraManager.h"
#include "camaccess/processing/ScanAssembler.h"

#include <cstring>

namespace vyk::lumbrix {

namespace {

constexpr std::int32_t kAllBusy = 1;
constexpr std::int32_t kUnsuitable = 2;

std::intptr_t keyOf(const LUMX_IMAGE& target) { return reinterpret_cast<std::intptr_t>(&target); }

// The slot of the key, else the first free one given the key (`fresh` then); null when every
// slot is busy.
ScanAssemblySlot* takeSlot(CKameraManager& manager, std::intptr_t key, bool& fresh)
{
    TKCriticalSectionAutoBlock lock(manager.ScanAssemblyLock());
    auto& slots = manager.ScanAssemblySlots();
    fresh = false;
    for (ScanAssemblySlot& slot : slots) {
        if (slot.key == key) {
            return &slot;
        }
    }
    for (ScanAssemblySlot& slot : slots) {
        if (slot.key == 0) {
            slot.key = key;
            fresh = true;
            return &slot;
        }
    }
    return nullptr;
}

void releaseSlot(CKameraManager& manager, std::intptr_t key)
{
    TKCriticalSectionAutoBlock lock(manager.ScanAssemblyLock());
    for (ScanAssemblySlot& slot : manager.ScanAssemblySlots()) {
        if (slot.key == key) {
            slot.Release();
            return;
        }
    }
}

// A shot the assembler can read: a plane of one channel. The assembler reads 16-bit samples,
// so a shot of 8 bits or fewer (one byte a sample) would be read beyond its plane.
bool usableShot(const LUMX_IMAGE* shot) { return shot && shot->Plane && shot->Channels == 1 && shot->BitsPerSample > 8; }

std::int32_t setUp(ScanAssembler& assembler, const LumxScanAssembleParameters& p, const LUMX_IMAGE& shot)
{
    assembler.SetColorMask(p.BayerLayout);
    return assembler.Setup(p.ScanMode, static_cast<std::int32_t>(shot.Width), static_cast<std::int32_t>(shot.Height),
                           static_cast<std::int32_t>(shot.BitsPerSample), p.WindowX, p.WindowY, p.WindowWidth,
                           p.WindowHeight);
}

// Set-up of a slot for a new assembly into the target's planes.
std::int32_t begin(ScanAssemblySlot& slot, const LumxScanAssembleParameters& p, const LUMX_IMAGE& shot,
                   const LUMX_IMAGE& target)
{
    ScanAssembler& assembler = slot.assembler;
    std::int32_t width = 0, height = 0, channels = 0;
    if (setUp(assembler, p, shot) != 0 || assembler.GetImageSize(&width, &height, &channels) != 0) {
        return kUnsuitable;
    }
    const std::int32_t perSide = assembler.GetShotsPerSide();
    if (target.Width < static_cast<std::uint32_t>(width) || target.Height < static_cast<std::uint32_t>(height) ||
        target.Channels != static_cast<std::uint32_t>(channels) || target.BitsPerSample <= 8 || !p.Shots ||
        p.ShotCount < perSide * perSide) {
        return kUnsuitable;
    }
    assembler.SetShotOrder(p.StartIndex);
    assembler.SetEqualizer(p.EqualizerOn, p.EqualizerLimit);
    const auto w = static_cast<std::int32_t>(target.Width);
    const auto h = static_cast<std::int32_t>(target.Height);
    std::int32_t begun = 1;
    if (channels == 3) {
        if (target.Red && target.Green && target.Blue) {
            slot.red.Attach(target.Red, w, h, 2);
            slot.green.Attach(target.Green, w, h, 2);
            slot.blue.Attach(target.Blue, w, h, 2);
            begun = assembler.Begin(slot.red, slot.green, slot.blue, w, h);
        }
    } else if (target.Plane) {
        slot.grey.Attach(target.Plane, w, h, 2);
        begun = assembler.BeginMono(slot.grey, w, h);
    }
    if (begun != 0) {
        return kUnsuitable;
    }
    assembler.ResetCount();
    return 0;
}

}  // namespace

std::int32_t ScanAssembleStep(CKameraManager& manager, const LumxScanAssembleParameters& p, LUMX_IMAGE& target)
{
    bool fresh = false;
    ScanAssemblySlot* slot = takeSlot(manager, keyOf(target), fresh);
    if (!slot) {
        return kAllBusy;
    }
    const LUMX_IMAGE* shot = p.Shot;
    if (!usableShot(shot)) {
        return kUnsuitable;
    }
    ScanAssembler& assembler = slot->assembler;
    if (p.AlreadySetUp != 0) {
        // A slot taken just now has no set-up to add to.
        if (fresh || assembler.SetupChanged(static_cast<std::int32_t>(shot->Width), static_cast<std::int32_t>(shot->Height),
                                   static_cast<std::int32_t>(shot->BitsPerSample))) {
            return kUnsuitable;
        }
    } else if (const std::int32_t result = begin(*slot, p, *shot, target); result != 0) {
        return result;
    }
    assembler.AddShot(static_cast<const std::uint16_t*>(shot->Plane));
    if (!assembler.IsComplete()) {
        return 0;
    }
    assembler.Finish();
    target.CameraClass = static_cast<std::uint32_t>(p.BayerLayout);
    target.Attribute1 = shot->Attribute1;
    target.Attribute2 = shot->Attribute2;
    target.Ticks = shot->Ticks;
    target.AdditionalTicks = shot->AdditionalTicks;
    target.ColourFlag = target.Channels == 3 ? 1 : 0;
    releaseSlot(manager, keyOf(target));
    return 0;
}

std::int32_t ScanAssembleEnd(CKameraManager& manager, const LUMX_IMAGE& target)
{
    releaseSlot(manager, keyOf(target));
    return 0;
}

std::int32_t GetImageInfoScanAssemble(const LumxScanAssembleParameters& p, LumxImageInfo& info)
{
    const LUMX_IMAGE* shot = p.Shot;
    if (!shot || shot->Channels != 1) {
        return kUnsuitable;
    }
    ScanAssembler assembler;
    std::int32_t width = 0, height = 0, channels = 0;
    if (setUp(assembler, p, *shot) != 0 || assembler.GetImageSize(&width, &height, &channels) != 0) {
        return kUnsuitable;
    }
    info.Width = width;
    info.Height = height;
    info.BitsPerSample = static_cast<std::int32_t>(shot->BitsPerSample);
    info.BytesPerSample = 2;
    info.Channels = channels;
    // Words 6 and 8 of the record.
    std::memset(info.Reserved1 + 4, 0, 4);
    std::memset(info.Reserved1 + 12, 0, 4);
    return 0;
}

}  // namespace vyk::lumbrix
