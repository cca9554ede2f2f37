// The auto-exposure mode word: which auto exposure the user chose (the low four bits, kept in a
// saved copy) and what suspends it (live stopped, continuous mode off, another image tool).
#include "app/shell/VykCmdProc.h"

#include "app/shell/AppMessages.h"
#include "app/shell/AutoExposureWindowIF.h"

#include <algorithm>

namespace {

constexpr unsigned kContinuous = 0x01;
constexpr unsigned kRegion = 0x02;
constexpr unsigned kImageRegion = 0x04;
constexpr unsigned kUserBits = 0x0F;
constexpr unsigned kLiveStopped = 0x10;
constexpr unsigned kContinuousOff = 0x20;
constexpr unsigned kToolBusy = 0x40;
constexpr int kExposurePage = 12;

} // namespace

void VykCmdProc::SetAutoExposureBits(unsigned set, unsigned clear)
{
    aeMode_.store((aeMode_.load() | set) & ~clear);
}

void VykCmdProc::PostToExposurePage(unsigned before)
{
    if (aeMode_.load() != before)
        PostMsg(kExposurePage, WM_NEW_DATA, 0, 0);
}

unsigned VykCmdProc::GetAutoExposureFlags()
{
    return aeMode_.load();
}

bool VykCmdProc::IsAutoExposureAllowed()
{
    const unsigned word = aeMode_.load();
    return (word & kContinuous) && !(word & kLiveStopped);
}

bool VykCmdProc::IsRegionAutoExposureOn()
{
    const unsigned word = aeMode_.load();
    return (word & kRegion) && !(word & kContinuousOff);
}

bool VykCmdProc::IsImageRegionAutoExposureOn()
{
    const unsigned word = aeMode_.load();
    return (word & kImageRegion) && !(word & kToolBusy);
}

bool VykCmdProc::IsAutoExposureUnblocked()
{
    return !(aeMode_.load() & kLiveStopped);
}

bool VykCmdProc::IsRegionAutoExposureUnblocked()
{
    return !(aeMode_.load() & (kLiveStopped | kContinuousOff));
}

bool VykCmdProc::IsImageRegionAutoExposureUnblocked()
{
    return !(aeMode_.load() & (kLiveStopped | kContinuousOff | kToolBusy));
}

void VykCmdProc::SetContinuousAutoExposure(bool on, bool store)
{
    const unsigned before = aeMode_.load();
    if (on) {
        ResetContinuousAutoExposure();
        if (IsAutoExposureUnblocked()) {
            SetAutoExposureBits(kContinuous, 0);
            SetRegionAutoExposureGate(true, false);
        } else {
            SetAutoExposureBits(0, kContinuous);
        }
    } else {
        SetAutoExposureBits(0, kContinuous);
        SetRegionAutoExposureGate(false, false);
    }
    PostToExposurePage(before);
    if (store)
        SaveAutoExposureModes();
}

int VykCmdProc::GetAutoExposureLevel()
{
    return autoExposureLevel_;
}

// The preferences record has no field for the level: it lasts as long as the program runs.
void VykCmdProc::SetAutoExposureLevel(int level, bool /*store*/)
{
    autoExposureLevel_ = std::clamp(level, -10, 10);
    PostMsg(kExposurePage, WM_NEW_DATA, 0, 0);
}

void VykCmdProc::SetContinuousAutoExposure(bool on)
{
    SetContinuousAutoExposure(on, true);
}

void VykCmdProc::SetRegionAutoExposure(bool on, bool store)
{
    if (!imgWnd_.Exists() || !frame_)
        return;
    const unsigned before = aeMode_.load();
    if (on) {
        if (IsRegionAutoExposureUnblocked()) {
            SetAutoExposureBits(kRegion, 0);
            SetAutoExposureRoiMode(true, false);
        } else {
            SetAutoExposureBits(0, kRegion);
        }
    } else {
        SetAutoExposureRoiMode(false, false);
        SetAutoExposureBits(0, kRegion | kImageRegion);
        if (AutoExposureWindowIF* window = AeWindow(); window && store) {
            const WinRect rect = window->ImageRegionRect();
            StoreRegionRect(rect.left, rect.top, rect.right, rect.bottom);
        }
    }
    PostToExposurePage(before);
    if (store)
        SaveAutoExposureModes();
}

void VykCmdProc::SetRegionAutoExposure(bool on)
{
    SetRegionAutoExposure(on, true);
}

void VykCmdProc::SetImageRegionAutoExposure(bool on, bool store)
{
    const unsigned before = aeMode_.load();
    AutoExposureWindowIF* window = AeWindow();
    if (on && IsImageRegionAutoExposureUnblocked()) {
        SetAutoExposureBits(kImageRegion, 0);
    } else {
        if (window && window->ImageTool() == AutoExposureWindowIF::kImageRegionTool) {
            window->SelectImageTool(0);
            const WinRect rect = window->ImageRegionRect().Normalized();
            StoreRegionRect(rect.left, rect.top, rect.right, rect.bottom);
        }
        SetAutoExposureBits(0, kImageRegion);
    }
    if (aeMode_.load() != before) {
        PostToExposurePage(before);
        if (window)
            window->RepaintImage();
    }
    if (store)
        SaveAutoExposureModes();
}

void VykCmdProc::SetImageRegionAutoExposure(bool on)
{
    SetImageRegionAutoExposure(on, true);
}

void VykCmdProc::StoreAutoExposureRect(const QRect& rect)
{
    SaveAutoExposureModes();
    if (rect.isValid())
        StoreRegionRect(rect.left(), rect.top(), rect.right(), rect.bottom());
}

// In fractions of the shown image, the one the image window's rectangles lie on.
void VykCmdProc::StoreRegionRect(int left, int top, int right, int bottom)
{
    const VykImg* shown = GetImg(2);
    const int width = shown ? shown->GetWidth() : 0;
    const int height = shown ? shown->GetHeight() : 0;
    if (width > 0 && height > 0)
        aeRegion_ = {static_cast<double>(top) / height, static_cast<double>(left) / width,
                     static_cast<double>(bottom) / height, static_cast<double>(right) / width};
}

// The user's choice is the preferences record's auto-exposure word: the Exposure page shows it
// and a profile keeps it.
unsigned VykCmdProc::SavedAutoExposureModes() const
{
    return static_cast<unsigned>(preferences_.autoExposureMode) & kUserBits;
}

void VykCmdProc::SaveAutoExposureModes()
{
    preferences_.autoExposureMode = static_cast<std::int32_t>(aeMode_.load() & kUserBits);
}

void VykCmdProc::ApplyAutoExposureModes(unsigned modes)
{
    SetContinuousAutoExposure((modes & kContinuous) != 0, false);
    SetRegionAutoExposure((modes & kRegion) != 0, false);
    SetImageRegionAutoExposure((modes & kImageRegion) != 0, false);
    PostMsg(kExposurePage, WM_NEW_DATA, 0, 0);
}

void VykCmdProc::SetAutoExposureLive(bool live, bool restore)
{
    const unsigned before = aeMode_.load();
    if (!live)
        SetAutoExposureBits(kLiveStopped, 0);
    else if (!IsDetailShown())
        SetAutoExposureBits(0, kLiveStopped);
    if (aeMode_.load() != before)
        ApplyAutoExposureModes(restore ? SavedAutoExposureModes() : aeMode_.load());
    else if (restore)
        ApplyAutoExposureModes(SavedAutoExposureModes());
}

void VykCmdProc::SetAutoExposureLive(bool on)
{
    SetAutoExposureLive(on, on);
}

void VykCmdProc::SetRegionAutoExposureGate(bool on, bool restore)
{
    if (!on)
        SetAutoExposureBits(kContinuousOff, 0);
    else if (!IsDetailShown())
        SetAutoExposureBits(0, kContinuousOff);
    const unsigned modes = restore ? SavedAutoExposureModes() : aeMode_.load();
    SetRegionAutoExposure((modes & kRegion) != 0, false);
    SetImageRegionAutoExposure((modes & kImageRegion) != 0, false);
}

void VykCmdProc::SetRegionAutoExposureGate(bool on)
{
    SetRegionAutoExposureGate(on, false);
}

void VykCmdProc::SetAutoExposureRoiMode(bool allowed, bool restore)
{
    if (allowed) {
        if (!IsDetailShown() && !imageWndTool_)
            SetAutoExposureBits(0, kToolBusy);
    } else {
        if (IsImageRegionAutoExposureOn())
            SetImageRegionAutoExposure(false, false);
        SetAutoExposureBits(kToolBusy, 0);
    }
    const unsigned modes = restore ? SavedAutoExposureModes() : aeMode_.load();
    SetImageRegionAutoExposure((modes & kImageRegion) != 0, false);
}

void VykCmdProc::SetAutoExposureRoiMode(bool on)
{
    SetAutoExposureRoiMode(on, false);
}

int VykCmdProc::GetBrightness()
{
    return brightness_;
}

void VykCmdProc::SetBrightness(int value, bool store)
{
    brightness_ = value;
    if (store)
        preferences_.brightness = value;
    PostMsg(kExposurePage, WM_NEW_DATA, 0, 0);
}

void VykCmdProc::SetBrightness(int value)
{
    SetBrightness(value, true);
}
