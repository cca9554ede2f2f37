#include "app/shell/VykCmdProc.h"

#include "app/camera/CPuxCtrl.h"
#include "app/camera/VykCamCtrl.h"
#include "app/dialogs/CDlgAutoWhiteProgress.h"
#include "app/image/VykImgProc.h"
#include "app/pages/CPropertyFunc.h"
#include "app/resources/ProgramStrings.h"
#include "app/shell/AppMessages.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/ImageWindowIF.h"
#include "app/shell/StandInRecord.h"
#include "app/util/C42Log.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"
#include "driver/api/pux.h"
#include "platform/debug/DebugOutput.h"
#include "platform/loader/SharedLibrary.h"
#include "Toolkit/Common/TKCriticalSectionAutoBlock.h"

#include <filesystem>
#include <new>

namespace {

constexpr int kStopTimeoutMs = 500;
constexpr int kExceptionDetected = IDS_ERR_EXCEPTION;

bool fileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

VykCmdProc::VykCmdProc()
{
    ResetBufferRing();
}

void VykCmdProc::StartWorker()
{
    if (!threadStarted_.load() && Start() == 0)
        threadStarted_.store(true);
}

void VykCmdProc::StopWorker()
{
    if (!threadStarted_.exchange(false))
        return;
    stopRequest_.store(true);
    workSignal_.Post(true);
    uint32_t exitCode = 0;
    if (Stop(&exitCode, kStopTimeoutMs) != 0) {
        // The worker was abandoned by the stop; it may still be inside DoWork, so the members it
        // uses must outlive it. (The logger may be gone at process exit: the debugger output tells.)
        vyk::platform::debugOutput("~VykCmdProc(): the worker did not stop within 500 ms\n");
        while (WaitStopped(1000) != 0)
            vyk::platform::debugOutput("~VykCmdProc(): waits for the worker to leave\n");
    }
}

VykCmdProc::~VykCmdProc() noexcept
{
    StopWorker();
    StopCalibWorkers();
    camCtrl_.reset();
    imgProc_.reset();
    FreeResourceLibraries();
}

VykCmdProcIF* GetVykCmdProc()
{
    static VykCmdProc* const cmdProc = [] {
        static VykCmdProc instance;
        instance.StartWorker();
        return &instance;
    }();
    return cmdProc;
}

void VykCmdProc::Log(const std::string& text, int level, uint32_t detailBits)
{
    C42Log::GetInstance().Write(text, level, detailBits);
}

std::string VykCmdProc::ProgramFolder()
{
    if (programFolder_.empty())
        programFolder_ = vyk::platform::programFolder().string() + "/";
    return programFolder_;
}

// --- lifecycle ------------------------------------------------------------------------------

bool VykCmdProc::Init()
{
    if (frame_)
        frame_->ResetFrameTiming();
    try {
        imgProc_ = std::make_unique<VykImgProc>(this);
        camCtrl_ = camCtrlMaker_ ? camCtrlMaker_(this) : std::make_unique<VykCamCtrl>(this);
    } catch (const std::bad_alloc&) {
        ShowPrompt({FormatText("%s\n('VykCmdProc::Init()': new operator failed)", LoadAppString(kExceptionDetected)),
                    PromptButtons::Ok, PromptIcon::Error});
        return false;
    }
    Log("Init():                       CheckInstallation()...", LOG_DETAIL);
    const bool ok = CheckInstallation();
    if (ok) {
        Log("Init():                       ...CheckInstallation(): ok.", LOG_DETAIL);
        camCtrl_->Init();
    } else {
        Log("Init():                       ...CheckInstallation(): ## failed ##", LOG_DETAIL);
    }
    return ok;
}

bool VykCmdProc::CheckInstallation()
{
    const std::string folder = IsTwainMode() ? GetTwainFolder() : ProgramFolder();
    if (folder.empty()) {
        Log(FormatText("CheckInstallation():  ## Installation problem: '%s' is empty ##", folder), LOG_WARNING);
        return false;
    }
    const auto notFound = [this](const std::string& path) {
        Log(FormatText("CheckInstallation():          ## Installation problem: '%s' not found ##", path), LOG_WARNING);
    };
    const std::string measureDef = GetSubFolder() + "MeasureDef.xml";
    if (!fileExists(measureDef))
        Log(FormatText("CheckInstallation():          ## Installation problem: '%s' not found ##", measureDef) +
                " => Measure calibrations will be reset to default (This is a warning only)",
            LOG_WARNING);
    int done = 0;
    for (const char* name : {"Overlay.xsd", "MeasureDef.xsd"}) {
        const std::string path = folder + name;
        if (fileExists(path))
            ++done;
        else
            notFound(path);
    }
    const bool ok = done == 2;
    Log(FormatText("CheckInstallation():          nDone =%i (2) => bOk ='%s'", done, ok ? "true" : "false"),
        LOG_DETAIL);
    return ok;
}

void VykCmdProc::Exit()
{
    Log("VykCmdProc:                   -- 'Exit()' called... --", LOG_DETAIL);
    StopCalibWorkers();
    const bool twain = IsTwainMode();
    const bool initialised = initialised_.load();
    if (!twain)
        StopLiveAndSuspend();
    textStamps_.StoreToPreferences(preferences_);
    if (CPropertyFunc* sheet = Sheet(); sheet && sheet->measurePage.IsMsgWindow())
        sheet->measurePage.measureWindow.DestroyWindow();
    if (CPropertyFunc* sheet = Sheet(); sheet && sheet->focusStackPage.State() > 0)
        sheet->focusStackPage.EndSession();
    imgProc_.reset();

    if (!initialised && !twain) {
        Log("VykCmdProc:                   -- ...'Exit()' done (during initialisation) --", LOG_DETAIL);
        return;
    }
    if (frame_ && !frame_->IsMinimized()) {
        const QRect rect = frame_->WindowRect();
        preferences_.windowRect[0] = rect.left();
        preferences_.windowRect[1] = rect.top();
        preferences_.windowRect[2] = rect.width();
        preferences_.windowRect[3] = rect.height();
    }
    preferences_.overlayVisible = overlayVisible_;
    if (ImageWindowIF* window = ImageWindow()) {
        if (!capturedImageShown_)
            window->ComputeZoomCode();
        preferences_.zoomCode = window->ZoomCode();
        preferences_.viewPosX = window->ViewOrigin().x();
        preferences_.viewPosY = window->ViewOrigin().y();
    }

    SaveProfileAtExit(twain);
    WriteRegistryOptions();
    if (camCtrl_) {
        camCtrl_->Exit();
        camCtrl_.reset();
    }
    camLayerReady_.store(false);
    Log("VykCmdProc:                   -- ...'Exit()' done (ok) --", LOG_DETAIL);
}

bool VykCmdProc::BindWindows()
{
    if (frame_) {
        imgWnd_ = frame_->ImageWindow();
        detailWnd_ = frame_->DetailWindow();
        naviWnd_ = frame_->NaviWindow();
        frame_->SetControlPanelNormal();
    }
    return true;
}

bool VykCmdProc::ApplySettings()
{
    if (camCtrl_ && imgProc_ && imgWnd_.Exists() && frame_) {
        if (IsCamReady())
            ResetSettings(1);
        ResetSettings(0x82);
        RebuildDisplayImage();
        ApplyStoredWhiteBalances();
        SetTriggerMode(preferences_.triggerMode);
        overlayVisible_ = preferences_.overlayVisible;
        SetLogInfoShown(true);
    }
    initialised_.store(true);
    return true;
}

void VykCmdProc::StopLiveAndSuspend()
{
    StopLive(true);
    initialised_.store(false);
}

bool VykCmdProc::IsReady()
{
    return initialised_.load() && connectionUpdate_.load() == 0;
}

bool VykCmdProc::AllowWorkSignal()
{
    workSignal_.Suppress(false);
    return true;
}

bool VykCmdProc::IsStoppingLive()
{
    return stoppingLive_.load();
}

bool VykCmdProc::IsCamReady()
{
    return camCtrl_ && camCtrl_->IsCamReady() && camLayerReady_.load() && connectionUpdate_.load() == 0;
}

void VykCmdProc::SetFluorMergeMethod(int method)
{
    if (method >= 1 && method <= 3)
        fluorMergeMethod_ = method;
}

int VykCmdProc::GetFluorMergeMethod()
{
    return fluorMergeMethod_;
}

// --- live buffer ring -----------------------------------------------------------------------

void VykCmdProc::ResetBufferRing()
{
    currentImage_.store(&ring_[0].image);
    shownIndex_.store(0);
    fillIndex_.store(1);
    processedIndex_.store(0);
    freeCredits_.store(3);
    for (RingBuffer& buffer : ring_)
        buffer.state.store(kFree);
}

int VykCmdProc::GetFreeBufferCount()
{
    return freeCredits_.load();
}

int VykCmdProc::TakeBuffer()
{
    int credits = freeCredits_.load();
    while (credits > 0)
        if (freeCredits_.compare_exchange_weak(credits, credits - 1))
            return 0;
    return 1;
}

int VykCmdProc::ReleaseBuffer()
{
    int credits = freeCredits_.load();
    while (credits <= 2)
        if (freeCredits_.compare_exchange_weak(credits, credits + 1))
            return 0;
    return 1;
}

void VykCmdProc::RecycleBuffers()
{
    const int shown = shownIndex_.load();
    RingBuffer& before = ring_[(shown + 2) % 3];
    if (before.state.load() == kShown) {
        before.state.store(kFree);
        ReleaseBuffer();
    }
    ring_[shown].state.store(kFree);
    ReleaseBuffer();
}

void VykCmdProc::HoldLiveUpdates()
{
    holdLiveUpdates_.store(true);
}

void VykCmdProc::ReleaseLiveUpdates()
{
    holdLiveUpdates_.store(false);
}

int VykCmdProc::PostWorkSignal(bool force)
{
    return workSignal_.Post(force);
}

void VykCmdProc::SuppressWorkSignal()
{
    workSignal_.Suppress(true);
}

void VykCmdProc::HandLiveImage(puxImg* image)
{
    RingBuffer& target = ring_[static_cast<std::size_t>(fillIndex_.load())];
    target.state.store(kFilling);
    pendingLibraryImage_.store(nullptr);
    pendingTarget_.store(&target.image);
    pendingDriverImage_.store(image);
    // A post dropped while live stops brings no pass that would give the buffer back.
    if (workSignal_.Post(false) != 0)
        ReturnHandedFrame();
}

void VykCmdProc::ReturnHandedFrame()
{
    VykImg* target = pendingTarget_.exchange(nullptr);
    if (!target)
        return;
    pendingDriverImage_.store(nullptr);
    pendingLibraryImage_.store(nullptr);
    for (RingBuffer& buffer : ring_)
        if (&buffer.image == target)
            buffer.state.store(kFree);
    ReleaseBuffer();
}

// --- worker ---------------------------------------------------------------------------------

void VykCmdProc::Run()
{
    DoWork();
}

void VykCmdProc::PostProcessed()
{
    PostMsg(1, WM_IMG_PROCESSED, 1, 0);
}

void VykCmdProc::DoWork()
{
    if (stopRequest_.load())
        return;
    workerWaiting_.store(true);
    workSignal_.Wait();
    workerWaiting_.store(false);
    // Counts the pass when it ends, whichever way it leaves.
    struct PassCount {
        std::atomic<int>& passes;
        ~PassCount() { passes.fetch_add(1); }
    } passCount{doWorkPasses_};
    if (stopRequest_.load() || workSignal_.IsSuppressed()) {
        // Live stopped between the post and this pass: the handed frame is not converted.
        if (currentImage_.load() != &captureBuffer_)
            ReturnHandedFrame();
        return;
    }

    // The header and the pixels it names are read under the converter's lock, which re-creating
    // the camera images (SetCamParam) takes to free the pixels.
    const TKCriticalSectionAutoBlock hold(imgProc_ ? &imgProc_->GetLock() : nullptr);
    CPuxCtrl* wrapper = CPuxCtrl::GetInstance();
    // The header of the posted round, taken once: the driver's own record has moved on.
    puxImg header{};
    puxImg* driverImage = pendingDriverImage_.load();
    if (driverImage) {
        header = wrapper ? wrapper->LiveHeader(driverImage) : *driverImage;
        driverImage = &header;
    }
    if (currentImage_.load() == &captureBuffer_) {
        if (!driverImage && !pendingLibraryImage_.load()) {
            vyk::platform::debugOutput("E DoWork::kein Image-Pointer\n");
            Log("VykCmdProc::DoWork\t\t\t\t***E DoWork::kein Image-Pointer", LOG_DETAIL, 6);
            return;
        }
        ConvertCapture(driverImage);
        return;
    }
    // Each handed frame is converted by one pass.
    VykImg* target = pendingTarget_.exchange(nullptr);
    if ((!driverImage && !pendingLibraryImage_.load()) || !target) {
        vyk::platform::debugOutput("E all pointer are NULL\n");
        return;
    }
    const auto clearPending = [this] {
        pendingDriverImage_.store(nullptr);
        pendingLibraryImage_.store(nullptr);
        pendingTarget_.store(nullptr);
    };

    if (IsDetailShown()) {
        if (driverImage && !pendingLibraryImage_.load()) {
            if (imgProc_)
                ProcessImg(driverImage, target);
            else
                vyk::platform::debugOutput("E C m_pImgProc is NULL\n");
        }
        for (RingBuffer& buffer : ring_)
            if (&buffer.image == target)
                buffer.state.store(kProcessed);
        processedIndex_.store(fillIndex_.load());
        clearPending();
        PostProcessed();
        return;
    }

    const int oldFill = fillIndex_.load();
    const int next = (oldFill + 1) % 3;
    // The frame goes into the buffer it was handed with, the one at the old fill index.
    const auto setTargetState = [&](int state) {
        for (RingBuffer& buffer : ring_)
            if (&buffer.image == target)
                buffer.state.store(state);
    };
    if (ring_[next].state.load() != kFree) {
        setTargetState(kFree);
        ReleaseBuffer();
        return;
    }
    fillIndex_.store(next);
    if (!driverImage) {
        vyk::platform::debugOutput("E wrong image pointer\n");
        setTargetState(kProcessed);
        processedIndex_.store(oldFill);
        PostProcessed();
        return;
    }
    const auto overwritten = [&] {
        vyk::platform::debugOutput("E BufferOverwritten PuxSDK 2\n");
        Log("VykCmdProc::DoWork\t\t\t\t***E BufferOverwritten PuxSDK 2", LOG_DETAIL, 0x1000);
        setTargetState(kFree);
        ReleaseBuffer();
    };
    if (!wrapper || wrapper->SetProcessingIndex(driverImage)) {
        overwritten();
        return;
    }
    if (imgProc_)
        ProcessImg(driverImage, target);
    else
        vyk::platform::debugOutput("E m_pImgProc is NULL\n");
    if (wrapper->IsBufferOverwritten(driverImage)) {
        overwritten();
        return;
    }
    setTargetState(kProcessed);
    processedIndex_.store(oldFill);
    PostProcessed();
}

void VykCmdProc::WhileNoFrameIsConverted(const std::function<void()>& read)
{
    if (!imgProc_) {
        read();
        return;
    }
    TKCriticalSectionAutoBlock hold(imgProc_->GetLock());
    read();
}

void VykCmdProc::ProcessImg(const puxImg* image, VykImg* target)
{
    imgProc_->ProcessImg(target, image, 8, 3);
}
