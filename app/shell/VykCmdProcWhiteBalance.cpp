// The white balance of the command processor: the shading, normal and driver sets in the
// preference record and their previous values, the bright and dark calibration and the
// image-based balance with its retries and progress dialog, and the white balance and black level
// from the points the user picked in the image window.
#include "app/shell/VykCmdProc.h"

#include "app/camera/CPuxCtrl.h"
#include "app/camera/CamLibRecords.h"
#include "app/camera/LumxBinding.h"
#include "app/camera/VykCam.h"
#include "app/camera/VykCamCtrl.h"
#include "app/dialogs/CDlgAutoWhiteProgress.h"
#include "app/image/VykImgProc.h"
#include "app/resources/ProgramStrings.h"
#include "app/shell/AppMessages.h"
#include "app/shell/BalanceWindowIF.h"
#include "app/shell/CmdProcText.h"
#include "app/util/C42Log.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"
#include "driver/api/pux.h"
#include "platform/debug/DebugOutput.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kShadingSet = 1;
constexpr int kNormalSet = 2;
constexpr int kBothSets = 3;
constexpr int kDriverSet = 14;
constexpr int kTooDark = 51;
constexpr int kTooBright = 52;
constexpr int kImageWindow = 1;
constexpr int kCaptureNotStarted = 2004;
constexpr int kNoActiveCamera = 2006;
constexpr int kMaxRetries = 16;
constexpr double kMaxAwbExposureMs = 3000.0;
constexpr uint32_t kAwbDetailBits = 6;
// The driver balances the square reaching this far each way from the picked point.
constexpr int kUsbPickReach = 8;
constexpr int kOtherPickReach = 2;

std::array<double, 3> Triple(const double* values)
{
    return {values[0], values[1], values[2]};
}

} // namespace

BalanceWindowIF* VykCmdProc::BalanceWindow() const
{
    return dynamic_cast<BalanceWindowIF*>(imgWnd_.Object());
}

void VykCmdProc::ShowCamCtrlException(const char* function)
{
    ShowPrompt({FormatText("%s\n('%s()': maybe no CamCtrl)", LoadAppString(IDS_ERR_EXCEPTION), std::string(function)),
                PromptButtons::Ok, PromptIcon::Error});
}

bool VykCmdProc::ShadingSetInUse() const
{
    return camCtrl_ && camCtrl_->HasShadingData() && (camCtrl_->GetShadingFlags() & 2) != 0;
}

// --- the sets ------------------------------------------------------------------------------------

bool VykCmdProc::SetWhiteBalanceKind(double red, double green, double blue, int kind, bool apply)
{
    if (!camCtrl_)
        return false;
    camCtrl_->SetWhiteBalance(kind, apply, red, green, blue);
    return true;
}

bool VykCmdProc::GetWhiteBalance(double& red, double& green, double& blue, int kind)
{
    if (!camCtrl_) {
        ShowCamCtrlException("GetWhiteBalance");
        return false;
    }
    try {
        // The driver's factors are read back into their set and handed out from there: reading
        // kind 14 as kind 2 would give the normal set in their place.
        if (kind == kDriverSet) {
            StoreWhiteBalance(kDriverSet);
            red = preferences_.whiteBalance[0];
            green = preferences_.whiteBalance[1];
            blue = preferences_.whiteBalance[2];
            return true;
        }
        if (kind > 3) {
            kind &= 3;
            StoreWhiteBalance(kind);
        }
        camCtrl_->GetWhiteBalance(kind, red, green, blue);
        return true;
    } catch (...) {
        ShowCamCtrlException("GetWhiteBalance");
        return false;
    }
}

int VykCmdProc::StoreWhiteBalance(int kind)
{
    if (!camCtrl_)
        return 0;
    auto& previous = preferences_.whiteBalanceFurther;
    const auto storeShading = [&] {
        std::copy(preferences_.whiteBalanceKind1.begin(), preferences_.whiteBalanceKind1.end(), previous.begin());
        auto& set = preferences_.whiteBalanceKind1;
        camCtrl_->GetWhiteBalance(kShadingSet, set[0], set[1], set[2]);
    };
    const auto storeNormal = [&] {
        std::copy(preferences_.whiteBalanceKind2.begin(), preferences_.whiteBalanceKind2.end(), previous.begin() + 3);
        auto& set = preferences_.whiteBalanceKind2;
        camCtrl_->GetWhiteBalance(kNormalSet, set[0], set[1], set[2]);
    };
    switch (kind) {
    case kShadingSet:
        storeShading();
        return kShadingSet;
    case kNormalSet:
        storeNormal();
        return kNormalSet;
    case kBothSets:
        storeShading();
        storeNormal();
        return kBothSets;
    case kDriverSet: {
        if (!camCtrl_->IsPuxSupported())
            return 0;
        double* set = preferences_.whiteBalance;
        camCtrl_->GetWhiteBalance(kDriverSet, set[0], set[1], set[2]);
        camCtrl_->SetWhiteBalance(kDriverSet, false, set[0], set[1], set[2]);
        return kDriverSet;
    }
    default:
        if (ShadingSetInUse()) {
            storeShading();
            return kShadingSet;
        }
        storeNormal();
        return kNormalSet;
    }
}

bool VykCmdProc::IsAutoWhiteBalanceValid(int& zeros)
{
    const auto& triples = preferences_.whiteBalanceFurther;
    const auto first = std::count(triples.begin(), triples.begin() + 3, 0.0);
    zeros = static_cast<int>(std::count(triples.begin() + 3, triples.end(), 0.0));
    return first < 3 && zeros < 3;
}

void VykCmdProc::SetSaveAwbImages(bool on)
{
    saveAwbImages_ = on;
}

bool VykCmdProc::IsSaveAwbImages()
{
    return saveAwbImages_;
}

// --- the automatic white balance ---------------------------------------------------------------

void VykCmdProc::SaveAwbExposure(int phase)
{
    awbSavedGain_ = gain_;
    awbSavedExposure_ = GetExposure();
    awbRetries_ = 0;
    awbFactor_ = 0.0;
    if (phase == 2 && awbExposure_ > 0) {
        awbExposure_ *= 10;
        if (awbExposure_ >= kMaxAwbExposureMs)
            awbExposure_ -= 1;
    } else {
        awbExposure_ = awbSavedExposure_ * awbSavedGain_;
    }
    SetGain(1.0, true);
}

// The default mode index of the active camera is its full-resolution capture mode.
int VykCmdProc::StartAwbCapture()
{
    if (!camCtrl_ || !camCtrl_->GetActiveCam())
        return kNoActiveCamera;
    camCtrl_->SetWhiteBalance(ShadingSetInUse() ? kShadingSet : kNormalSet, false, 1.0, 1.0, 1.0);
    SetExposure(awbExposure_, false);
    return CaptureStart(GetCaptureRes()) ? 0 : kCaptureNotStarted;
}

int VykCmdProc::StartAwbPhase(int phase)
{
    const bool driver = camCtrl_ && camCtrl_->IsPuxSupported();
    if (!driver)
        SaveAwbExposure(phase);
    awbPhase_.store(phase);
    if (driver)
        return phase == 1 ? camCtrl_->AwbCalibrationBright() : camCtrl_->AwbCalibrationDark();
    return StartAwbCapture();
}

int VykCmdProc::StartAwbBright()
{
    return StartAwbPhase(1);
}

int VykCmdProc::StartAwbDark()
{
    return StartAwbPhase(2);
}

bool VykCmdProc::PerformAutoWhiteBalance()
{
    Log("VykCmdProc:                   -- PerformAutoWhiteBalance --", LOG_DETAIL);
    const bool driver = camCtrl_ && camCtrl_->IsPuxSupported();
    if (!driver)
        SaveAwbExposure(1);
    awbPhase_.store(3);
    const bool started = driver ? camCtrl_->ApplyAwbCalibration() : StartAwbCapture() == 0;
    // Nothing would close the dialog of a balance that did not start.
    if (!started) {
        EndAutoWhiteBalance(driver);
        return false;
    }
    if (!awbProgress_)
        awbProgress_ = std::make_unique<CDlgAutoWhiteProgress>();
    awbProgress_->DoModal();
    awbProgress_.reset();
    return true;
}

bool VykCmdProc::UpdateAutoWhiteExposureTime(int code)
{
    double& f = awbFactor_;
    if (f == 0)
        f = code == kTooBright ? 0.5 : 2.0;
    else if (f > 1 && code == kTooBright)
        f = 1 / ((f + 1) * 0.5);
    else if (f < 1 && code == kTooDark)
        f = (1 / f + 1) * 0.5;
    awbExposure_ *= f;
    Log(FormatText("UpdateAutoWhiteExposureTime: next exposure time is %i ms", static_cast<int>(awbExposure_)),
        LOG_DETAIL);
    if (awbExposure_ > kMaxAwbExposureMs) {
        PostMsg(kImageWindow, WM_AWB_DONE, 0, kTooDark);
        return false;
    }
    if (++awbRetries_ >= kMaxRetries) {
        PostMsg(kImageWindow, WM_AWB_DONE, 0, code);
        return false;
    }
    if (GetCaptureRes() == 0)
        return false;
    // The next capture starts here, with the working exposure, as the first one did.
    return StartAwbCapture() == 0;
}

int VykCmdProc::callback_awbFromImage(int result, const double* factors, int quality)
{
    int32_t imageQuality = 0;
    if (VykCam* camera = camCtrl_ ? camCtrl_->GetActiveCam() : nullptr) {
        const uint64_t id = camera->GetId();
        vyk::camera::lumx::LUMX_Dispatch(vyk::camera::IdLow(id), vyk::camera::IdHigh(id),
                                         vyk::camera::kDispatchImageQuality, &imageQuality);
    }
    Log(FormatText("callback_awbFromImage(): result=%i, quality=%i, iQuality=%i", result, quality, imageQuality),
        LOG_DETAIL, kAwbDetailBits);
    const std::array<double, 3> balance = factors ? Triple(factors) : std::array<double, 3>{0, 0, 0};
    Log(FormatText("callback_awbFromImage(): balance = %1.3lf, %1.3lf, %1.3lf", balance[0], balance[1], balance[2]),
        LOG_DETAIL, kAwbDetailBits);
    if (result == kTooDark || result == kTooBright) {
        PostMsg(kImageWindow, WM_AWB_DONE, 0, result);
        return 0;
    }
    if (result == 0 && factors) {
        {
            std::lock_guard lock(awbResultLock_);
            std::copy(balance.begin(), balance.end(), awbResult_.factors);
            awbResult_.quality = quality;
        }
        PostMsg(kImageWindow, WM_AWB_DONE, 1, reinterpret_cast<intptr_t>(&awbResult_));
    } else {
        PostMsg(kImageWindow, WM_AWB_DONE, 0, result);
    }
    if (camCtrl_ && camCtrl_->IsPuxSupported())
        awbPhase_.store(0);
    return 0;
}

VykCmdProc::AwbResult VykCmdProc::GetAwbResult()
{
    std::lock_guard lock(awbResultLock_);
    return awbResult_;
}

bool VykCmdProc::FinishAutoWhiteBalance(intptr_t success, intptr_t result)
{
    const bool driver = camCtrl_ && camCtrl_->IsPuxSupported();
    try {
        if (success) {
            const AwbResult done = GetAwbResult();
            const double* f = done.factors;
            if (camCtrl_ && driver) {
                camCtrl_->SetWhiteBalance(kDriverSet, true, f[0], f[1], f[2]);
                StoreWhiteBalance(kDriverSet);
            } else if (camCtrl_) {
                camCtrl_->SetWhiteBalance(ShadingSetInUse() ? kShadingSet : kNormalSet, false, f[0], f[1], f[2]);
                camCtrl_->ApplyWhiteBalance();
                StoreWhiteBalance(0);
            }
        } else if (result == kTooDark || result == kTooBright) {
            // The driver's search reports each of its steps and goes on until it ends with a
            // balance or gives up; without it the next capture is ours to take.
            if (driver || UpdateAutoWhiteExposureTime(static_cast<int>(result)))
                return false;
        }
    } catch (...) {
        ShowCamCtrlException("FinishAutoWhiteBalance");
    }
    EndAutoWhiteBalance(driver);
    return true;
}

void VykCmdProc::EndAutoWhiteBalance(bool driver)
{
    awbPhase_.store(0);
    if (awbProgress_) {
        awbProgress_->KillTimer(CDlgAutoWhiteProgress::kTimerId);
        awbProgress_->OnOK();
    }
    const auto& shading = preferences_.whiteBalanceKind1;
    const auto& normal = preferences_.whiteBalanceKind2;
    SetWhiteBalanceKind(shading[0], shading[1], shading[2], kShadingSet, false);
    SetWhiteBalanceKind(normal[0], normal[1], normal[2], kNormalSet, true);
    if (!driver) {
        SetExposure(awbSavedExposure_, false);
        SetGain(awbSavedGain_, false);
    }
}

// --- balances at the picked points --------------------------------------------------------------

bool VykCmdProc::CalcWhiteBalance(const VykImg& image)
{
    try {
        if (!camCtrl_) {
            ShowCamCtrlException("CalcWhiteBalance");
            return false;
        }
        BalanceWindowIF* window = BalanceWindow();
        if (!window)
            return false;
        const BalancePick& pick = window->WhiteBalancePick();
        const WinPoint point = window->OrientImagePoint(pick.x, pick.y);
        if (camCtrl_->IsPuxSupported()) {
            const int reach = camCtrl_->IsUsbCam() ? kUsbPickReach : kOtherPickReach;
            const int rect[4] = {point.x - reach, point.y - reach, point.x + reach, point.y + reach};
            camCtrl_->SetWhiteBalanceFromRect(rect);
        }
        double factors[3] = {1.0, 1.0, 1.0};
        camCtrl_->GetWhiteBalance(0, factors[0], factors[1], factors[2]);
        std::array<double, 9> matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
        if (IsColorMatrixOn() && camCtrl_->GetActiveCam())
            if (const double* own = camCtrl_->GetColorMatrix())
                std::copy(own, own + 9, matrix.begin());
        if (!VykProcessWhiteBalance(image, point.x, point.y, matrix.data(), factors))
            return false;
        camCtrl_->SetWhiteBalance(ShadingSetInUse() ? kShadingSet : kNormalSet, false, factors[0], factors[1],
                                  factors[2]);
        camCtrl_->ApplyWhiteBalance();
        StoreWhiteBalance(0);
        return true;
    } catch (...) {
        ShowCamCtrlException("CalcWhiteBalance");
        return false;
    }
}

void VykCmdProc::BlackBalanceFromPoint(const VykImg& image)
{
    if (!imgProc_) {
        vyk::platform::debugOutput("E6 m_pImgProc is NULL\n");
        return;
    }
    BalanceWindowIF* window = BalanceWindow();
    if (!window)
        return;
    C42Lut table = imgProc_->GetLut(VykImgProc::kLutContrast);
    for (int code : {VykImgProc::kLutBrightness, VykImgProc::kLutGain, VykImgProc::kLutGamma}) {
        C42Lut next = imgProc_->GetLut(code);
        table.Merge(next);
    }
    const BalancePick& pick = window->BlackBalancePick();
    const WinPoint point = window->OrientImagePoint(pick.x, pick.y);
    double level = 0.0;
    if (!VykImgProc::GetPixelValue3x3(table, image, point.x, point.y, level))
        return;
    // A white point (or one the table cannot map) leaves no range to stretch.
    if (level >= 1.0) {
        Log(FormatText("BlackBalanceFromPoint():      ## level %1.3lf: no black level set ##", level), LOG_INFO);
        return;
    }
    imgProc_->SetLutParam(VykImgProc::kLutRange, 1 / (1 - level), -level / (1 - level));
}

void VykCmdProc::AdvanceBalancePicks()
{
    if (BalanceWindowIF* window = BalanceWindow())
        for (BalancePick* pick : {&window->WhiteBalancePick(), &window->BlackBalancePick()})
            if (pick->state == 1)
                pick->state = 2;
}

void VykCmdProc::RunBalancePicks(const puxImg* image)
{
    BalanceWindowIF* window = BalanceWindow();
    if (!window || !image)
        return;
    BalancePick& white = window->WhiteBalancePick();
    BalancePick& black = window->BlackBalancePick();
    if (white.state != 1 && black.state != 1)
        return;
    VykImg copy;
    bool copied = false;
    WhileNoFrameIsConverted([&] {
        // The posted record's header as a copy: the driver's record has moved on.
        CPuxCtrl* wrapper = CPuxCtrl::GetInstance();
        const puxImg header = wrapper ? wrapper->LiveHeader(image) : *image;
        copied = copy.FromDriverImage(&header, 0, 0);
    });
    if (white.state == 1) {
        if (copied)
            CalcWhiteBalance(copy);
        white.state = 2;
    }
    if (black.state == 1) {
        if (copied)
            BlackBalanceFromPoint(copy);
        black.state = 2;
    }
}
