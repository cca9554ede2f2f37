// The auto exposure: the blocking single mode with its test images, the continuous step wired
// to the camera and the image window, and the region mode.
#include "app/shell/VykCmdProc.h"

#include "app/camera/VykCamCtrl.h"
#include "app/image/VykImgProc.h"
#include "app/resources/ProgramStrings.h"
#include "app/shell/AppMessages.h"
#include "app/shell/AutoExposureSingle.h"
#include "app/shell/AutoExposureWindowIF.h"
#include "app/shell/CmdProcText.h"
#include "app/util/C42Log.h"
#include "app/util/Histogram.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"
#include "app/util/WaitCursor.h"
#include "platform/debug/DebugOutput.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <thread>

namespace {

constexpr int kExposurePage = 12;
constexpr int kRegionMode = 2;
constexpr double kSingleMaxExposure = 150.0;
constexpr int kMaxIterations = 10;
constexpr int kCapturePollMs = 4;

void LogBoth(const std::string& text)
{
    C42Log::GetInstance().Write(text, LOG_INFO, C42Log::kAllDetailBits);
    vyk::platform::debugOutput(text);
}

} // namespace

AutoExposureWindowIF* VykCmdProc::AeWindow() const
{
    return dynamic_cast<AutoExposureWindowIF*>(imgWnd_.Object());
}

bool VykCmdProc::IsAutoExposureRunning()
{
    return aeRunning_;
}

void VykCmdProc::SetAutoExposureRoi(int mode)
{
    aeRoiMode_ = mode;
    if (mode != 0 && IsAutoExposureAllowed())
        SetContinuousAutoExposure(false, true);
}

int VykCmdProc::GetAutoExposureRoi()
{
    return aeRoiMode_;
}

void VykCmdProc::EnterAutoExposureRoiMode()
{
    if (AutoExposureWindowIF* window = AeWindow()) {
        window->SelectImageTool(AutoExposureWindowIF::kAutoExposureTool);
        window->RepaintImage();
    }
    SendMsg(kExposurePage, WM_NEW_DATA, 0, 0);
}

void VykCmdProc::RequestAutoExposureRegion(bool restore, bool tool)
{
    aeRestoreRequest_ = restore;
    aeToolRequest_ = tool;
}

double VykCmdProc::SplitExposureGain(double maxExposure, double factor, double exposure)
{
    const int maxGain = camCtrl_ ? camCtrl_->GetModelRows() : 0;
    const AeSplit split = SplitExposureGainValues(GetGain() * exposure * factor, maxExposure, maxGain);
    gainLimited_ = split.gainLimited;
    SetGain(split.gain, true);
    return split.exposure;
}

void VykCmdProc::WaitWhileCapturing()
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(GetCaptureTimeout());
    while (IsCapturing() && std::chrono::steady_clock::now() < limit) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        std::this_thread::sleep_for(std::chrono::milliseconds(kCapturePollMs));
    }
}

bool VykCmdProc::AutoExposure()
{
    Log("                              *** Start AutoExposure ***", LOG_INFO);
    aeRunning_ = true;
    const WaitCursor cursor;
    Log("AutoExposure():               == Start AutoExposure ==", LOG_INFO);
    const bool wasLive = IsLive();
    const bool detail = IsDetailShown();
    if (detail)
        EnableDetail(2);
    else
        StopLive(true);

    bool shadingChanged = false;
    unsigned shadingFlags = 0;
    if (camCtrl_ && camCtrl_->HasShadingData()) {
        shadingFlags = camCtrl_->GetShadingFlags();
        shadingChanged = shadingFlags != 0 && SetShadingFlags(0, false);
    }
    bool displayGainChanged = false;
    double displayGain = 1.0;
    double displayOffset = 0.0;
    if (!imgProc_) {
        vyk::platform::debugOutput("E A m_pImgProc is NULL\n");
    } else {
        const C42Lut range = imgProc_->GetLut(VykImgProc::kLutRange);
        if (range.GetType() == 4 && (range.GetD1() != 1.0 || range.GetD2() != 0.0)) {
            displayGain = range.GetD1();
            displayOffset = range.GetD2();
            displayGainChanged = true;
            ResetDisplayGain();
        }
    }
    if (!detail)
        SetCamParam(GetLiveRes());

    const auto restore = [&] {
        if (shadingChanged)
            SetShadingFlags(shadingFlags, false);
        if (displayGainChanged) {
            if (imgProc_)
                imgProc_->SetLutParam(VykImgProc::kLutRange, displayGain, displayOffset);
            else
                vyk::platform::debugOutput("E B m_pImgProc is NULL\n");
        }
    };
    bool success = false;
    if (!AcquireImg(nullptr, detail ? 1 : 2)) {
        vyk::platform::debugOutput("-- VykCmdProc::AutoExposure():                    ## acquire 'blind' image failed\n");
        restore();
        aeRunning_ = false;
        return false;
    }

    Log("AutoExposure():               start iteration loop...", LOG_INFO);
    // Live frames land in the shown buffer; before the first one there is none to measure in.
    VykImg* buffer = detail ? &buffer3_ : currentImage_.load();
    Histogram histogram;
    std::vector<std::uint16_t> samples;
    double factor = 1.0;
    double exposure = GetExposure();
    int counter = 0;
    bool ended = false;
    while (buffer && !ended && counter < kMaxIterations) {
        ++counter;
        std::string text = FormatText("AutoExposure():               (%i): Start AcquireImg (%lf)\n", counter, GetExposure());
        if (!AcquireImg(buffer, detail ? 1 : 2)) {
            text += "AutoExposure():               ## AutoExposure: 'AcquireImg()' gescheitert ##\n";
            LogBoth(text);
            break;
        }
        if (buffer->GetBitsPerSample() > 8) {
            text += FormatText("AutoExposure():               -- %i bits per pixel => only 8 is valid => break --",
                               static_cast<int>(buffer->GetBitsPerSample()));
            LogBoth(text);
            break;
        }
        const WinRect region = AeWindow() ? AeWindow()->AutoExposureRect() : WinRect{};
        const AeGrid grid = MakeAeGrid(buffer->GetWidth(), buffer->GetHeight(),
                                       aeRoiMode_ == kRegionMode && AeWindow() ? &region : nullptr);
        if (grid.Count() < 1) {
            LogBoth(text);
            break;
        }
        text += "AutoExposure():               ...'AcquireImg()' done, create eval. image...";
        if (!TakeAeSamples(*buffer, grid, samples)) {
            text += "AutoExposure():               ## InImg invalid (no Bitmap, no BW) ##\n";
            LogBoth(text);
            break;
        }
        text += "AutoExposure():               ...eval. image created, calcul. histogram and new exposure time...";
        const AeSingleResult result = EvaluateAeSamples(samples, preferences_.brightness, histogram, factor);
        text += FormatText(" => dActOverExpo: %lf; GetExposure: %lf", result.clipped, GetExposure());
        if (result.level < 0) {
            text += FormatText(" => zu hell => dFac: %lf", result.factor);
        } else {
            text += FormatText(" => iVal=%i", result.level);
            if (result.good) {
                text += FormatText(" => ok (iVal=%i)", result.level);
                LogBoth(text);
                success = true;
                break;
            }
            if (result.invalid) {
                text += FormatText(" => iVal ungültig: %i => Abbruch", result.level);
                ended = true;
            } else {
                text += FormatText(" => zu dunkel => dFac: %lf", result.factor);
            }
        }
        factor = result.factor;
        exposure = SplitExposureGain(kSingleMaxExposure, factor, GetExposure());
        if (exposure <= 0)
            exposure = 0.5;
        SetExposure(exposure, false);
        text += FormatText(" => SetExposure (Schleife): %lf\n", exposure);
        LogBoth(text);
        PostMsg(kExposurePage, WM_NEW_DATA, 0, 0);
    }

    Log("AutoExposure():               ...iteration loop left", LOG_INFO);
    std::string closing;
    if (success) {
        SetExposure(GetExposure(), false);
        closing = FormatText(" => SetExposure (Success): %lf", GetExposure());
    } else {
        if (GetExposure() > 135 && camCtrl_ && GetGain() >= 0.9 * camCtrl_->GetModelRows())
            ShowPrompt({LoadAppString(IDS_AE_SINGLE_FAILED) + "\n" + LoadAppString(IDS_AE_MORE_LIGHT), PromptButtons::Ok,
                        PromptIcon::Warning});
        closing = "-- gescheitert --";
    }
    restore();
    if (wasLive || detail) {
        WaitWhileCapturing();
        if (detail) {
            EnableDetail(5);
            Log("AutoExposure():               focus live restarted", LOG_INFO);
        } else {
            if (frame_)
                frame_->StartLiveView();
            Log("AutoExposure():               live restarted", LOG_INFO);
        }
    }
    PostMsg(kExposurePage, WM_NEW_DATA, 0, 0);
    Log(closing + FormatText(" Ende (Success: %i / Counter: %i, Exposure: %lf)\n", success ? 1 : 0, counter, GetExposure()),
        LOG_INFO);
    Log("AutoExposure():               == AutoExposure done ==", LOG_INFO);
    Log("                              *** AutoExposure done ***", LOG_INFO);
    aeRunning_ = false;
    return success;
}

void VykCmdProc::ResetContinuousAutoExposure()
{
    ResetAeState(aeState_, GetExposure(), GetGain());
}

void VykCmdProc::ContinuousAutoExposureStep(VykImg* image)
{
    if (aeQuestionOpen_ || AeSkipFrame(aeState_))
        return;
    const double gain = GetGain();
    if (image == nullptr || image->GetDibBits() == nullptr)
        return;
    AeMeasurement frame;
    frame.width = image->GetWidth();
    frame.height = image->GetHeight();
    BrightnessMeasure measure;
    measure.image = image;
    const int type = camCtrl_ ? camCtrl_->GetCamTypeId() : 0;
    measure.threshold = AeBlackLevel(type);
    if (IsRegionAutoExposureOn()) {
        if (AutoExposureWindowIF* window = AeWindow()) {
            if (aeRestoreRequest_)
                window->RestoreImageRegionRect(aeRegion_);
            if (aeToolRequest_)
                window->SelectImageTool(AutoExposureWindowIF::kImageRegionTool);
            const WinRect rect = window->AutoExposureRect().Normalized();
            measure.region = {rect.left, rect.top, rect.right, rect.bottom};
        }
        aeRestoreRequest_ = false;
        aeToolRequest_ = false;
    }
    if (!imgProc_) {
        vyk::platform::debugOutput("E5 m_pImgProc is NULL\n");
        return;
    }
    if (!imgProc_->MeasureBrightness(measure))
        return;
    frame.rect = {measure.region.left, measure.region.top, measure.region.right, measure.region.bottom};
    for (int c = 0; c < 3; ++c) {
        frame.mean[c] = measure.mean[c];
        frame.clipped[c] = measure.saturated[c];
        frame.dark[c] = measure.dark[c];
        frame.nearClip[c] = measure.nearSaturation[c];
        frame.histogram[c] = &image->histograms[c];
    }
    AeCameraFacts camera;
    camera.camType = type;
    camera.usb = camCtrl_ && camCtrl_->IsUsbCam();
    camera.resMode = GetResMode();
    camera.gain = gain;
    camera.maxGain = camCtrl_ ? camCtrl_->GetModelRows() : 1;
    camera.exposure = image->exposure.exposureTime / 1000.0;
    camera.brightness = GetBrightness();

    const AeStepResult result = AeControlStep(aeState_, frame, camera);
    if (result.gain)
        SetGain(*result.gain, true);
    if (result.exposure)
        SetExposure(*result.exposure, false);
    if (result.updatePage)
        PostMsg(kExposurePage, WM_NEW_DATA, kNewDataAutoExposureStep, 0);
    if (result.askUser) {
        // Frames go on arriving while the question is open; the flag keeps the step out.
        aeQuestionOpen_ = true;
        const int answer =
            ShowPrompt({LoadAppString(IDS_AE_CONTINUOUS_FAILED) + "\n" + LoadAppString(IDS_AE_MORE_LIGHT),
                        PromptButtons::RetryCancel, PromptIcon::Warning});
        aeQuestionOpen_ = false;
        if (answer == kPromptCancel)
            SetContinuousAutoExposure(false, true);
        else
            aeState_.failures = 0;
    }
}
