#pragma once

#include "app/image/VykImg.h"
#include "app/pages/AviWriter.h"
#include "app/pages/TextStampSet.h"
#include "app/pages/TimeLapseLog.h"
#include "app/shell/AutoExposureControl.h"
#include "app/shell/AcquisitionWindow.h"
#include "app/shell/SavedFileList.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykFrameIF.h"
#include "app/shell/VykMsgTarget.h"
#include "app/shell/ProgramOptions.h"
#include "app/shell/RcModule.h"
#include "app/shell/VykPreferences.h"
#include "app/shell/WorkSignal.h"
#include "app/util/FilePath.h"

#include "Toolkit/Common/TKThread.h"
#include "app/shell/CmdProcWorker.h"

class QSettings;

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AutoExposureWindowIF;
class BalanceWindowIF;
class ControlPanelIF;
class NaviWindowIF;
class GalleryViewIF;
class ImageWindowIF;
class CDlgAutoWhiteProgress;
class CPropertyFunc;
class VykCam;
class VykImgProc;
struct LUMX_IMAGE;

// The command processor: owns the camera controller, the display image processor, the
// preference record and the image buffers, and runs a worker thread that converts the pending
// live or capture image while the GUI thread stays free. Live images travel through a ring of
// three buffers, at most three in flight (the free-buffer credits).
class VykCmdProc : public VykCmdProcIF, public TKThread {
public:
    // Ring buffer states.
    enum BufferState : int { kFree = 0, kFilling = 1, kProcessed = 2, kShown = 3 };

    VykCmdProc();
    ~VykCmdProc() noexcept override;
    // Starts the worker that converts live frames; it then runs until the object goes. Called
    // once the object (of a derived class too) is fully built, so the worker never sees it
    // half-made. Without it the GUI thread converts the frames itself.
    void StartWorker();
    // Ends the worker (the destructor does it too). A derived class whose object runs the
    // worker calls it in its own destructor, so that the worker never sees it half taken down.
    void StopWorker();

    // The main frame and the windows it holds (GUI thread, before Init).
    void SetMainFrame(VykFrameIF* frame) { frame_ = frame; }
    VykFrameIF* GetMainFrame() const { return frame_; }
    // The colour-camera flag of the last connection update (1 also without controller).
    int GetColorCamFlag() const { return colorCam_; }
    // The program folder used by the installation check; the program's own folder by default.
    void SetProgramFolder(std::string folder) { programFolder_ = std::move(folder); }
    bool CheckInstallation();

    // Hands a live driver image to the worker for the ring buffer at the fill index.
    void HandLiveImage(puxImg* image);
    int GetBufferState(int index) const { return ring_[index].state.load(); }
    // Worker passes finished so far.
    int GetDoWorkPasses() const { return doWorkPasses_.load(); }
    void SetInitialised(bool on) { initialised_.store(on); }
    bool IsInitialised() const { return initialised_.load(); }
    std::string GetProfilePath() const { return preferences_.filePath; }
    // The named profile's file name as the program options keep it (name and extension).
    void SetStoredProfileName(std::string name) { profileFileName_ = std::move(name); }
    const std::string& GetStoredProfileName() const { return profileFileName_; }
    // Where ListFiles finds the active camera's current reference file of kind 2 or 3; the
    // camera controller connects it.
    void SetRefPathSource(std::function<std::string(int kind)> source) { refPathSource_ = std::move(source); }
    // The work signal: frame intake and capture post it, stopping live suppresses it.
    int PostWorkSignal(bool force);
    void SuppressWorkSignal();

    // Live view beyond the interface: the wait for the worker after a stop, the restart on the
    // controller alone, and the image window's display state (0 nothing, 1 loaded, 2 live,
    // 4 stopped) until the image window keeps it.
    void WaitStopLive();
    bool RestartLive();
    int GetImageDisplayState() const { return imageDisplayState_; }
    // The auto-exposure mode word's operations with their store and restore choices.
    void SetContinuousAutoExposure(bool on, bool store);
    void SetRegionAutoExposure(bool on, bool store);
    void SetImageRegionAutoExposure(bool on, bool store);
    void SetAutoExposureLive(bool live, bool restore);
    void SetRegionAutoExposureGate(bool on, bool restore);
    void SetAutoExposureRoiMode(bool allowed, bool restore);
    void SetBrightness(int value, bool store);
    // The continuous auto exposure's step on a processed live or captured image, the reset of
    // its state, and the single mode's split of a factor into gain steps and an exposure (the
    // gain is set at once, the exposure returned; the flag tells that the gain hit the model's
    // maximum).
    void ContinuousAutoExposureStep(VykImg* image);
    void ResetContinuousAutoExposure();
    double SplitExposureGain(double maxExposure, double factor, double exposure);
    bool IsGainLimited() const { return gainLimited_; }
    const AeState& GetAutoExposureState() const { return aeState_; }
    // One-shot requests of the region commands for the next continuous step: restore the
    // stored region rectangle in the image window, and put the window into its region tool.
    void RequestAutoExposureRegion(bool restore, bool tool);

    // The controller that Init makes (null: the real one); tests hand in a scripted one.
    using CamCtrlMaker = std::function<std::unique_ptr<VykCamCtrl>(VykCmdProc*)>;
    void SetCamCtrlMaker(CamCtrlMaker maker) { camCtrlMaker_ = std::move(maker); }

    // White balance beyond the interface: the retry rule of a balance whose capture was too dark
    // (51) or too bright (52), the balance and the black level at the image window's picked
    // points, and the phase (0 idle, 1 bright, 2 dark calibration, 3 image-based balance) with
    // its working exposure and adaptation factor.
    bool UpdateAutoWhiteExposureTime(int code);
    bool CalcWhiteBalance(const VykImg& image);
    void BlackBalanceFromPoint(const VykImg& image);
    int GetAwbPhase() const { return awbPhase_.load(); }
    double GetAwbExposure() const { return awbExposure_; }
    double GetAwbAdaptation() const { return awbFactor_; }
    // The driver's balance result that WM_AWB_DONE carries (wParam 1).
    struct AwbResult {
        double factors[3] = {1.0, 1.0, 1.0};
        int quality = 0;
    };
    AwbResult GetAwbResult();
    // Colour: the gamma by the gamma mode, and the saturation last set.
    void ApplyGamma(double value);
    double GetSaturation() const { return saturation_; }

    // Camera parameters beyond the interface.
    void ApplyCaptureResPref();
    void ApplyLiveResPref();
    double SetExposure(double milliseconds, bool temporary);
    bool SetDisplayParam(int kind, double value, bool temporary);
    double GetEffectiveExposure();
    // The border of live frames that GetFrameSkip reports while it applies.
    void SetFrameSkipValue(int pixels) { frameSkip_.store(pixels); }

    // Single acquisitions. The wait sleeps through a seam (null: the real 10 ms sleep that keeps
    // the event loop serviced); CancelAcquire ends a wait as the user's cancel does.
    bool AcquireImg(VykImg* out, int source);
    bool RefreshImg(int resolution, int count);
    using AcquireSleep = void (*)(int milliseconds);
    void SetAcquireSleep(AcquireSleep sleep) { acquireSleep_ = sleep; }
    void CancelAcquire() { acquireCancelled_.store(true); }
    bool IsAcquiring() const { return acquiring_; }

    // Capture: the capture buffer's state (0 free, 1 converting, 2 converted), exposure and
    // gain folded into the exposure for a capture ("Minimize gain during capture") and back.
    int GetCaptureBufferState() const { return captureState_.load(); }
    bool SetSnapGainFolding(bool on);
    // Recordings: the image window's mode, the video writer and the timing log.
    void SetImageWindowMode(int mode);
    AviWriter& GetAviWriter() { return aviWriter_; }
    TimeLapseLog& GetTimeLapseLog() { return timeLapseLog_; }

    // Whether the reference or the scanner-calibration worker still runs.
    bool IsRefWorkerRunning() const { return refWorker_.IsRunning(); }
    bool IsScanWorkerRunning() const { return scanWorker_.IsRunning(); }

    // Frees the shared and then the language resource library (program end).
    void FreeResourceLibraries();

    // Built in full here: lifecycle, ring, hub and the accessors of the interface.
    bool Init() override;
    void Exit() override;
    bool BindWindows() override;
    bool ApplySettings() override;
    void StopLiveAndSuspend() override;
    bool IsReady() override;
    bool StartLive(bool restart) override;
    bool AllowWorkSignal() override;
    bool StopLive(bool wait) override;
    bool IsStoppingLive() override;
    bool IsCamReady() override;
    bool IsLive() override;
    int GetLiveState() override;
    bool IsLoadedImageShown() override;
    bool HasShownImage() override;
    bool IsLiveStateChanged() override;
    bool IsNaviRestorePending() override;
    bool IsFocusStackActive() override;
    int GetFocusStackState() override;
    int GetFocusStackSource() override;
    void RemoveCam(uint32_t idLo, uint32_t idHi) override;
    void NewCam(uint32_t idLo, uint32_t idHi) override;
    bool RefreshImg(int mode) override;
    bool RefreshFocusImg() override;
    bool CaptureStart(int mode) override;
    bool StoreCapturedImg() override;
    void CaptureDone(int result, puxImg* image) override;
    bool GetCamImg(int result, puxImg* image) override;
    int FinishCapture() override;
    int SaveImageFile(VykImg* image, std::string* name) override;
    bool SendToTwain() override;
    void SetCaptureRes(int mode) override;
    int GetCaptureRes() override;
    bool SetLiveRes(int mode) override;
    int GetLiveRes() override;
    int GetResMode() override;
    QSize GetLiveSize() override;
    VykImg* GetImg(int kind) override;
    void WhileNoFrameIsConverted(const std::function<void()>& read) override;
    void RecycleBuffers() override;
    int GetFreeBufferCount() override;
    int TakeBuffer() override;
    int ReleaseBuffer() override;
    QObject* GetWnd(int id, bool evenWithoutWindow) override;
    void RemoveAllForms() override;
    bool EnableDetail(int mode) override;
    bool EnableCrop(int mode) override;
    void SetNavigationMode(bool on) override;
    bool RefreshNaviImg() override;
    bool SetNaviImage(VykImg* image) override;
    bool IsDetailShown() override;
    bool IsNaviActive() override;
    bool IsCamCtrlFlagSet() override;
    WinRect UpdateDetailRoi(bool keepCamera) override;
    QRect GetViewRect(int kind) override;
    bool IsDetailMagnified() override;
    bool SetCamParam(int kind) override;
    bool SetDisplayParam(int kind, double value) override;
    void ToggleGreyDisplay(bool on) override;
    bool AddGalleryEntry(const std::string& path, int number) override;
    int GetSavedFileCount() override;
    std::string FindSavedPathByName(const std::string& name) override;
    std::string GetSavedFileName(int index) override;
    bool IsTwainMode() override;
    bool SetCaptureFolder(const std::string& path, bool refresh) override;
    std::string GetProjectFolder() override;
    void SetProjectFolder(const std::string& text) override;
    std::string GetStackFileRoot() override;
    void SetStackFileRoot(const std::string& text) override;
    std::string GetResultFileRoot() override;
    void SetResultFileRoot(const std::string& text) override;
    bool IsAutoSave() override;
    std::string GetEvalToolPath() override;
    std::string GetManualPath(int languageCode) override;
    void SetEvalToolPath(const std::string& path) override;
    void SetManualPath(const std::string& path) override;
    void ResetSettings(unsigned flags) override;
    bool HasImageWindow() override;
    void SetAutoSave(bool on) override;
    void SetDisplayAfterCapture(bool on) override;
    bool IsDisplayAfterCapture() override;
    void SetOverlayMergeEnabled(bool on) override;
    bool IsOverlayMergeEnabled() override;
    void SetStoredFlag(bool on) override;
    void SetCaptureDialogFlag(bool on) override;
    bool GetCaptureDialogFlag() override;
    void SetFluorSceneMode(bool on) override;
    bool GetStoredFlag() override;
    void SetColorAdjustApply(bool on) override;
    void SetGammaApply(bool on) override;
    void SetColorBalanceApply(bool on) override;
    bool GetColorAdjustApply() override;
    bool GetGammaApply() override;
    bool IsSpecialColorMode() override;
    void ResetWhiteBalance() override;
    void ResetDisplayGain() override;
    void CenterMainFrame() override;
    bool IsCamBusy(int what) override;
    bool IsCapturing() override;
    bool IsFluorSceneMode() override;
    bool IsTargetPageOpen() override;
    bool IsFluorescenceMode() override;
    void GetElapsedTime(int& minutes, int& seconds, int& milliseconds) override;
    bool IsLogFileActive() override;
    bool SetLog(int on) override;
    void SetSaveFormatIndex(int index) override;
    int GetSaveFormat() override;
    int GetNextImageNumber(int kind, const std::string& folder, const std::string& extension) override;
    void SetImagePath(const FilePath& path) override;
    void GetImagePath(FilePath& out) override;
    void SetImageFileName(const std::string& name) override;
    std::string GetImageFileName() override;
    void SetNextImageIndex(int index) override;
    int GetNextImageIndex() override;
    unsigned GetShadingFlags() override;
    bool SetShadingFlags(unsigned flags) override;
    bool SetShadingFlags(unsigned flags, bool refresh);
    InfoRecord GetVersionInfo(int kind) override;
    std::string GetDataPath() override;
    std::string GetPicturesPath() override;
    std::string GetSubFolder() override;
    bool GetResModeInfo(int modeKey, VykResModeInfo& out) override;
    int GetLanguage(bool determine, void** module) override;
    void SetLanguage(int bit, bool storeText) override;
    int LanguageBitFromText(const std::string& text) override;
    void* GetResourceModule() override;
    void* GetSharedResourceModule() override;
    bool SetPackSize(int mode) override;
    bool SetPixClock(int mode) override;
    int GetPackSize() override;
    int GetPixClock() override;
    bool OnNewCam(int kind) override;
    bool OnRemoveCam(int kind) override;
    bool OnRemoveAllCams() override;
    std::string GetNextCaptureFileName() override;
    bool ResetCamera() override;
    bool CaptureRefImage(int kind) override;
    int AbortCapture() override;
    void AbortRefImage() override;
    void ApplyPendingExposure() override;
    bool UpdateCamImg(VykImg* image) override;
    bool UpdateCamImgCC(puxImg* image) override;
    bool UpdateCamImgCC(LUMX_IMAGE* image) override;
    bool UpdateCamImgAcq(puxImg* image) override;
    bool UpdateCamImgAcq(LUMX_IMAGE* image) override;
    void SetTriggerMode(int mode) override;
    int GetTriggerMode() override;
    void SetLogInfoShown(bool on) override;
    void PostImgStatus(int kind, intptr_t value) override;
    bool IsLogInfoShown() override;
    bool IsMarginProcessed() override;
    void SetMarginProcessed(bool on) override;
    void BuildFilePath(bool open, int mode, FilePath& out) override;
    VykStatusBar* GetStatusBar() override;
    intptr_t PostMsg(int target, unsigned msg, intptr_t wParam, intptr_t lParam) override;
    intptr_t SendMsg(int target, unsigned msg, intptr_t wParam, intptr_t lParam) override;
    void OnImgForced(intptr_t image, intptr_t kind) override;
    void OnImgFailed(intptr_t wParam, intptr_t lParam) override;
    void ShowLiveImg(bool live) override;
    void ShowStatusText(int kind) override;
    void ShowStatusMessage(const std::string& text) override;
    void OnNextImg() override;
    VykCamCtrl* GetCamCtrl() override;
    void SetCamName(const std::string& name) override;
    bool SetCooling(bool on) override;
    int GetCoolingState() override;
    void SetIntensityCorrection(bool on) override;
    void SetIntensityThreshold(double threshold) override;
    bool IsIntensityCorrectionOn() override;
    double GetIntensityThreshold() override;
    void SetUserCalibChoice(unsigned bits) override;
    bool UpdateCalibData(ScanCalibRecord* record) override;
    bool IsTriggerActive() override;
    bool SetTriggerIn(int value) override;
    int GetTriggerIn() override;
    bool SetTriggerOut(int value) override;
    int GetTriggerOut() override;
    bool SetTriggerLevel(int mode, int level) override;
    int GetTriggerLevel() override;
    void SetCaptureOption(bool on, bool store) override;
    bool GetCaptureOption(bool stored) override;
    bool IsPendingMessage(unsigned msg) override;
    void KillMessage(unsigned msg) override;
    bool IsCalibLineActive() override;
    void CloseCalibLine() override;
    int ListFiles(int kind, std::vector<std::string>& out) override;
    int FillCameraList(std::vector<std::string>& out) override;
    void SetToolActive(bool on) override;
    bool IsToolActive() override;
    void SetFocusStackMode(bool on) override;
    int GetOldDataMask(int kind) override;
    bool MigrateOldData(int mask) override;
    void SetMigrationState(int state) override;
    int GetOldDataCount() override;
    bool SelectCamera(int index) override;
    bool LoadImageFile(const std::string& path) override;
    bool ShowImage(VykImg* image, bool updateStatus) override;
    int GetGammaMode() override;
    bool SetGammaMode(int mode) override;
    bool SetSaturation(double value) override;
    int GetPuxSdkIndex() override;
    bool SetPuxSdkIndex(int variant, bool keepStored) override;
    bool IsColorMatrixOn() override;
    unsigned GetColorMatrixFlags() override;
    bool SetColorMatrixMode(unsigned value, bool explicitRequest) override;
    int GetColorPreset() override;
    int GetStoredColorPreset() override;
    void SetColorPreset(int preset, bool store) override;
    bool SetWhiteBalanceKind(double red, double green, double blue, int kind, bool apply) override;
    bool GetWhiteBalance(double& red, double& green, double& blue, int kind) override;
    int StoreWhiteBalance(int kind) override;
    int StartAwbBright() override;
    int StartAwbDark() override;
    bool IsAutoWhiteBalanceValid(int& zeros) override;
    bool PerformAutoWhiteBalance() override;
    int callback_awbFromImage(int result, const double* factors, int quality) override;
    bool FinishAutoWhiteBalance(intptr_t success, intptr_t result) override;
    void SetSaveAwbImages(bool on) override;
    bool IsSaveAwbImages() override;
    double GetGamma() override;
    void GetColorBalance(double& red, double& green, double& blue) override;
    bool SetColorBalance(double red, double green, double blue, unsigned flags) override;
    double GetExposure() override;
    bool SetExposure(double milliseconds) override;
    double GetGain() override;
    bool SetGain(double gain) override;
    bool SetGain(double gain, bool temporary);
    int GetGainMode() override;
    bool IsSnapOnly() override;
    void SetSnapOnly(bool on) override;
    bool IsSlowMode() override;
    bool SetExposureMode(int mode) override;
    int GetExposureMode(bool stored) override;
    double ClampExposure(double milliseconds) override;
    bool IsOverexposureShown() override;
    void ShowOverexposure(bool on) override;
    void SetOverexposureMode(int mode) override;
    int GetOverexposureMode() override;
    void SetExposureScale(int scale) override;
    int GetExposureScale() override;
    void SetStoredWord(int value) override;
    int GetStoredWord() override;
    bool AutoExposure() override;
    void SetAutoExposureRoi(int mode) override;
    void EnterAutoExposureRoiMode() override;
    bool IsAutoExposureRunning() override;
    int GetAutoExposureRoi() override;
    void SetContinuousAutoExposure(bool on) override;
    void SetRegionAutoExposure(bool on) override;
    void SetImageRegionAutoExposure(bool on) override;
    void StoreAutoExposureRect(const QRect& rect) override;
    void SetAutoExposureLive(bool on) override;
    void SetRegionAutoExposureGate(bool on) override;
    void SetAutoExposureRoiMode(bool on) override;
    unsigned GetAutoExposureFlags() override;
    bool IsAutoExposureAllowed() override;
    bool IsRegionAutoExposureOn() override;
    bool IsImageRegionAutoExposureOn() override;
    bool IsAutoExposureUnblocked() override;
    bool IsRegionAutoExposureUnblocked() override;
    bool IsImageRegionAutoExposureUnblocked() override;
    int GetBrightness() override;
    void SetBrightness(int value) override;
    bool IsGalleryShown() override;
    bool ShowGallery(bool show, bool reload) override;
    void Reserved1() override;
    unsigned GetCallbackFlags() override;
    void SetCallbackFlags(unsigned flags) override;
    int GetCallbackDelay() override;
    void SetCallbackDelay(int milliseconds) override;
    void SetFrameProblem(int code) override;
    int TakeFrameProblem(int code) override;
    int GetFrameProblem() override;
    bool HasFrameProblem() override;
    bool StartScanCalib(unsigned modes) override;
    bool IsScanCalibCancelled() override;
    void MarkScanCalibStep(int code, unsigned mode, int result) override;
    int GetScanPosDelay() override;
    void SetScanPosDelay(int milliseconds) override;
    void SetLogLevel(int level) override;
    int GetLogLevel() override;
    void ClearRecordStartFlag() override;
    void SetFluorMergeMethod(int method) override;
    int GetFluorMergeMethod() override;
    bool OpenLog() override;
    VykPreferences& GetPreferences() override;
    bool ClampViewRect(const QRectF* rect) override;
    QRect SetViewRect(const QRectF* rect, bool updateNavigation) override;
    bool HasShadingData() override;
    bool IsResModeSized() override;
    void ClearNaviFlag() override;
    QSize GetImageSize() override;
    QPoint GetViewOrigin() override;
    QSize GetViewSize() override;
    void RedrawNavi() override;
    void ScrollView(const QPoint& origin) override;
    bool PrepareCaptureFile(std::string& name, bool check) override;
    void SetCaptureFileName(const std::string& name) override;
    void SetProfileFileName(const std::string& name) override;
    void LoadRegistryNames() override;
    void ReadRegistryOptions() override;
    void WriteRegistryOptions() override;
    int ResetRegistryOptions() override;
    std::string GetProductName() override;
    std::string GetProductVersion() override;
    std::string GetVersionDetail() override;
    std::string GetTitlePart() override;
    std::string GetTitleText() override;
    std::string GetTitleSuffix() override;
    std::string GetTwainFolder() override;
    int GetFrameSkip() override;
    void Reserved2() override;
    void StartPerfTimer() override;
    double StopPerfTimer(int elapsed) override;
    void SetSettingD(int type, double value) override;
    void SetSetting(int type, int value) override;
    int GetSetting(int index) override;
    double GetSettingD(int type) override;
    bool IsRecordRunning() override;
    bool IsRecordWaiting() override;
    unsigned GetRecordMode() override;
    void SetRecordMode(unsigned flags) override;
    int GetRecordImageCount() override;
    bool StartRecord() override;
    bool UpdateRecordLive(VykImg* image) override;
    void UpdateRecordInterval(bool succeeded) override;
    int RecordIntervalTick() override;
    bool StopRecord() override;
    unsigned GetOptionalTabs(bool stored) override;
    void SetOptionalTabs(unsigned flags, bool store) override;
    void SetCaptureDoneChoice(int choice) override;
    int GetCaptureDoneChoice() override;
    bool SaveImage(VykImg* image, int bitsPerChannel, bool colorCam, const std::string& path, int format) override;
    void SetMergeState(unsigned flags, const std::string& name, FormManager* formManager) override;
    MergeState& GetMergeState() override;
    CPropertyMeasure* GetMeasurePage() override;
    CPropertyFunc* GetPropertySheet() override { return Sheet(); }
    unsigned GetColorMode() override;
    using VykCmdProcIF::GetColorMode;
    void SetColorMode(unsigned mode) override;
    bool HasActiveOverlay() override;
    bool IsRecordStarting() override;
    bool IsOverlayVisible() override;
    bool IsOverlaySaveEnabled() override { return overlaySaveEnabled_; }
    void SetOverlaySaveEnabled(bool on) override { overlaySaveEnabled_ = on; }
    int GetOverlayState() override { return IsGalleryShown() ? 1 : 0; }
    void SetOverlayVisible(bool on) override;
    bool EnableResources(void** sharedModule, void** languageModule, int mode) override;
    unsigned GetLanguageConfig() override;
    int GetProfileMode() override;
    void SetProfileMode(int mode) override;
    void UpdateZoomStatus(int numerator, int denominator, double stretchFactor) override;
    VykLogFont GetFontHandle() override;
    std::string GetRefFileName1(std::string* out) override;
    bool SetRefFileName1(const std::string& name) override;
    std::string GetRefFileName2() override;
    bool SetRefFileName2(const std::string& name) override;
    int SaveRefImage(const std::string& suffix, int kind, std::string& name) override;
    bool IsOverlayShown() override;
    void RefreshNavigation() override;
    int GetImageWndWidth() override;
    bool LoadPreferences(const std::string& path) override;
    bool IsBusy() override;
    void SetRecordStopFlag(bool on) override;
    double GetCaptureExposure() override;
    bool UpdateConnection(int mode) override;
    bool IsLoaderMode() override;
    bool RetryConnection() override;
    bool IsConnectionUpdatePending() override;
    bool ConnectLoader() override;
    void SetUpdateDialog(QObject* dialog) override;
    int GetCaptureTimeout() override;
    bool IsOverlayFlagSet() override;
    void PostStatusInfo(int kind) override;
    bool SetFocusStackCapture(int mode) override;
    void SetLanguageId(uint16_t id) override;
    uint16_t GetLanguageId() override;
    void DrawTextStamps(QPainter* painter) override;
    void SetStampFont(const VykLogFont& font) override;
    VykLogFont GetStampLogFont() override;
    void SetStampColor(uint32_t color) override;
    uint32_t GetStampColor() override;
    void SetStampText(int index, const std::string& text) override;
    std::string GetStampText(int index) override;
    void SetStampEnabled(int index, bool on) override;
    bool GetStampEnabled(int index) override;
    void SetStampPosition(int index, int position) override;
    int GetStampPosition(int index) override;
    void LoadStampsFromPreferences() override;
    void RefreshStampCheck(int index) override;
    void SetTimeLapsePage(QObject* page) override;
    void ShowTextStamps(int shown) override;
    int GetTextStamps() override;
    void UpdateTextStampPage() override;
    int BurnTextStamps(VykImg* image, int bitsPerChannel) override;
    void StoreStampsToPreferences() override;
    bool HasTextStamps() override;
    void ZoomIn() override;
    void ZoomOut() override;
    void ToggleControlPanel() override;
    bool IsControlPanelHidden() override;
    void ClearFocusStackMode() override;
    int GetFocusStackMode() override;
    void SetBlindImageOn(bool on) override;
    bool IsBlindImageOn() override;
    void DrawStackCaption(QPainter* painter, int view) override;
    void SetStatusTextColor(int index) override;
    int GetFluorChannel() override;
    void HoldLiveUpdates() override;
    void ReleaseLiveUpdates() override;
    int GetSkippedFrameCount() override;
    void SetImageWndTool(bool on) override;
    void SetMeasureDetachPending(bool on) override;
    double GetCaptureExposure(double* reference) override;
    int GetAutoExposureLevel() override;
    void SetAutoExposureLevel(int level, bool store) override;
    void SetToneAdjustOn(bool on) override;
    bool IsToneAdjustOn() override;
    double GetDisplayParam(int kind) override;

protected:
    void Run() override;

private:
    // Renders the overlay of the merge record into the image; true when something was drawn.
    bool MergeOverlay(VykImg* image, int bitsPerChannel);
    // Capture: the conversion into the capture buffer (worker: ConvertCapture), the end of the
    // capturing state, the completion steps by result, and saving under the current name.
    // Bits and channels of the conversion, chosen on the GUI thread for the worker.
    void ChooseCaptureFormat();
    bool ConvertCaptureImage(const puxImg* image);
    void ConvertCapture(puxImg* image);
    bool NeedsCaptureFileName();
    void EndCapture();
    void CompleteCapture(int result);
    bool SaveAndEnter(VykImg* image);
    // Recordings.
    int VideoRate() const;
    uint32_t RecordElapsed() const;
    int RecordLimitReached() const;
    std::string RecordLine() const;
    void SendToTimeLapseDialog(intptr_t kind, intptr_t value);
    void LogWriteError();
    bool FailVideoFile();
    struct RingBuffer {
        VykImg image;
        std::atomic<int> state{kFree};
    };

    void DoWork();
    void ResetBufferRing();
    bool ActivateFirstCamera(const VykCam* skipped = nullptr);
    void ApplyCameraSettings();
    // Arrival, removal and reset: the logging raised while a handler runs, the navigation view
    // (and with `focusViewToo` the focus view) left and a form being drawn dropped, and a hint
    // for the update-connection dialog when it is open.
    class EventLogging;
    int eventLoggingDepth_ = 0;
    // Counts the removals handled (GUI thread): a wait for a camera's image ends with one.
    int cameraRemovals_ = 0;
    void LeaveViewsForCameraChange(bool focusViewToo);
    void ShowUpdateHint(int textId);
    bool TakeCameraNotice(int kind, const char* driverLine, const char* libraryLine, const char* message);
    // Frees the ring buffer of a frame handed to the worker whose pass will not convert it.
    void ReturnHandedFrame();
    // Live conversion of the pending driver image into `target` (worker thread).
    void ProcessImg(const puxImg* image, VykImg* target);
    void PostProcessed();
    // The display updates of a live start or stop (toolbar, live button, status panes, colour page).
    void UpdateLiveGui();
    // Applies bits 0..2 of `modes` (store false) and tells the exposure page.
    void ApplyAutoExposureModes(unsigned modes);
    unsigned SavedAutoExposureModes() const;
    void SaveAutoExposureModes();
    void PostToExposurePage(unsigned before);
    void SetAutoExposureBits(unsigned set, unsigned clear);
    // The image window's auto-exposure side; null without image window.
    AutoExposureWindowIF* AeWindow() const;
    // Keeps a rectangle of image pixels as the region rectangle, in fractions of the image.
    void StoreRegionRect(int left, int top, int right, int bottom);
    // The single mode's wait for a running capture before live starts again.
    void WaitWhileCapturing();
    // White balance: the image window's balance side (null without one), the start of a phase
    // off the driver route, its capture, the set in use (the shading set with shading data and
    // shading bit 1), and the picks that wait for the next live image.
    BalanceWindowIF* BalanceWindow() const;
    // The image window's side for the command processor; runs `call` at once on the GUI thread
    // and posts it there from any other thread.
    ImageWindowIF* ImageWindow() const;
    // The image frame's gallery view; null while there is none.
    GalleryViewIF* GalleryView() const;
    void OnImageWindow(std::function<void(ImageWindowIF&)> call);
    void SaveAwbExposure(int phase);
    int StartAwbCapture();
    int StartAwbPhase(int phase);
    void EndAutoWhiteBalance(bool driver);
    bool ShadingSetInUse() const;
    void RunBalancePicks(const puxImg* image);
    void AdvanceBalancePicks();
    void ShowCamCtrlException(const char* function);
    void Log(const std::string& text, int level, uint32_t detailBits = 0xFFFFFFFF);
    std::string ProgramFolder();
    CPropertyFunc* Sheet() const;
    // Exit's profile step: the last-used profile receives the settings.
    void SaveProfileAtExit(bool twain);
    VykMsgTarget PageTarget(int id) const;
    VykMsgTarget ResolveTarget(int id) const;
    // The capture option follows the triggers: on while one is active, else its stored copy.
    void FollowTrigger();
    void RepaintImageWindow();
    StampPlacement StampPlacementNow();
    // The focus window mode's switching on and off, and the control-panel view's side of it.
    bool SwitchDetailOn(int mode);
    void SwitchDetailOff();
    ControlPanelIF* ControlPanel() const;
    void SetNaviMode(NaviWindowIF& navi, int mode);
    // The active camera's current reference path of a ListFiles kind (2 the first, 3 the second).
    std::string CurrentRefPath(int listKind);
    // The parts of ResetSettings, and the display processor's rebuild of the shown image.
    void ApplyStoredCameraSettings();
    void ApplyStoredWhiteBalances();
    void RebuildDisplayImage();
    void ApplyStoredOptions();
    void RefreshAfterReset();
    // The reference and scanner-calibration workers: their bodies, the gain and exposure given
    // back after a reference, and the stop of both (the calibration's cancel path) at the end.
    void RunRefWorker();
    void RunScanWorker();
    void RestoreRefExposure();
    void StopCalibWorkers();

    // Owned objects.
    std::unique_ptr<VykCamCtrl> camCtrl_;
    std::unique_ptr<VykImgProc> imgProc_;
    VykPreferences preferences_;
    TextStampSet textStamps_;
    WorkSignal workSignal_;

    // Windows, not owned.
    VykFrameIF* frame_ = nullptr;
    VykMsgTarget imgWnd_;
    VykMsgTarget detailWnd_;
    VykMsgTarget naviWnd_;

    // Live ring and further buffers.
    std::array<RingBuffer, 3> ring_;
    VykImg captureBuffer_;
    VykImg buffer3_;
    VykImg buffer6_;
    std::atomic<VykImg*> currentImage_{nullptr};
    std::atomic<int> shownIndex_{0};
    std::atomic<int> fillIndex_{1};
    std::atomic<int> processedIndex_{0};
    std::atomic<int> freeCredits_{3};

    // Worker control; the pending pointers are handed over before a post and read after it.
    std::atomic<bool> stopRequest_{false};
    std::atomic<bool> workerWaiting_{false};
    std::atomic<bool> threadStarted_{false};
    std::atomic<puxImg*> pendingDriverImage_{nullptr};
    std::atomic<LUMX_IMAGE*> pendingLibraryImage_{nullptr};
    std::atomic<VykImg*> pendingTarget_{nullptr};
    std::atomic<int> doWorkPasses_{0};

    // State flags.
    std::atomic<bool> camLayerReady_{false};
    std::atomic<bool> initialised_{false};
    std::atomic<bool> stoppingLive_{false};
    // When the last live frame was shown: the frame-rate pane shows the rate from the lap.
    std::chrono::steady_clock::time_point lastShownFrame_{};
    std::atomic<bool> capturing_{false};
    std::atomic<bool> holdLiveUpdates_{false};
    // The connection update: 0 idle, 16 running, plus 0x100 and the mode of one queued request.
    std::atomic<unsigned> connectionUpdate_{0};
    bool connected_ = false;
    // 1 for a colour camera or without controller; the capture passes it on when saving.
    int colorCam_ = 1;
    int colorCamCopy_ = 1;
    QObject* updateDialog_ = nullptr;
    std::atomic<int> startingLive_{0};
    bool capturedImageShown_ = false;
    bool naviRestorePending_ = false;
    int triggerMode_ = 0;
    int logLevel_ = 4;
    int profileKind_ = 0;
    std::string profileFileName_;
    int savedSaveFormat_ = 0;
    std::function<std::string(int)> refPathSource_;
    uint16_t languageId_ = 0;
    int languageBit_ = 1;
    unsigned languageConfig_ = 0;
    bool twainFlag_ = false;
    bool controlPanelHidden_ = false;
    int fluorMergeMethod_ = 0;
    int exposureMode_ = 0;
    // The display's mirror and turn word; the worker reads it.
    std::atomic<unsigned> colorMode_{16};

    // Live view. The driver threads read the flags and count; the rest is the GUI thread's.
    std::atomic<bool> liveRunning_{false};
    std::atomic<int> skippedFrames_{0};
    std::atomic<int> frameCounter_{0};
    std::atomic<bool> moreImagesWaiting_{false};
    std::atomic<int> triggerIn_{0};
    std::atomic<int> frameSkip_{0};
    std::atomic<unsigned> recordMode_{0};
    uint32_t pauseEnd_ = 0;
    int aeFrameCounter_ = 0;
    bool liveAtLastStop_ = false;
    int imageDisplayState_ = 0;
    // Auto-exposure mode word; the user's low four bits are kept in the preferences record.
    std::atomic<unsigned> aeMode_{1};
    int brightness_ = 0;
    std::array<double, 4> aeRegion_{0.45, 0.45, 0.55, 0.55};
    int aeRoiMode_ = 0;
    bool aeRunning_ = false;
    bool gainLimited_ = false;
    // The continuous step's state; a step that asks the user does not run again until answered.
    AeState aeState_;
    bool aeQuestionOpen_ = false;
    bool aeRestoreRequest_ = false;
    bool aeToolRequest_ = false;

    // White balance. The phase is read by the capture and ended by the driver's callback; the
    // result record is written by the callback and read by FinishAutoWhiteBalance under the lock.
    CamCtrlMaker camCtrlMaker_;
    std::atomic<int> awbPhase_{0};
    double awbSavedGain_ = 1.0;
    double awbSavedExposure_ = 0.0;
    double awbExposure_ = 0.0;
    double awbFactor_ = 0.0;
    int awbRetries_ = 0;
    bool saveAwbImages_ = false;
    std::unique_ptr<CDlgAutoWhiteProgress> awbProgress_;
    std::mutex awbResultLock_;
    AwbResult awbResult_;
    // Colour settings: the current preset (the stored one is the preference record's), the
    // saturation (-1: grey), the gamma mode and the driver's colour-processing variant.
    int colorPreset_ = 1;
    double saturation_ = -1.0;
    int gammaMode_ = 0;
    int puxSdkIndex_ = -1;

    // Crop mode, the overview window's mode as last set (the worker reads both) and the stored
    // crop rectangle; while the overview takes a full-field image the crop is held off.
    std::atomic<bool> cropActive_{false};
    std::atomic<int> naviMode_{0};
    std::atomic<bool> naviBusy_{false};
    RelativeRect cropRect_;
    // The focus window mode: the detail region is the image window's focus window, active while
    // the detail is shown; its kind is what the detail window shows (1 the camera's detail
    // readout, 2 the view, 3 the second view; 5 the readout of camera type 14).
    std::atomic<bool> detailActive_{false};
    std::atomic<int> detailKind_{0};
    // The key of the resolution mode the camera images were last made for.
    int resMode_ = 0;
    double liveExposure_ = 20.0;
    double captureExposure_ = 20.0;
    double gain_ = 1.0;
    double storedGain_ = 1.0;
    int gainMode_ = 1;
    std::array<double, 3> liveColorBalance_{0, 0, 0};
    std::array<double, 3> captureColorBalance_{0, 0, 0};
    // Stored display parameters by kind; the gamma (kind 3) is kept in the preferences.
    std::array<double, 5> displayParams_{0, 0, 0, 0, 0};

    // Single acquisitions.
    AcquireSleep acquireSleep_ = nullptr;
    std::atomic<bool> acquireCancelled_{false};
    bool acquiring_ = false;

    // Capture.
    std::atomic<int> captureState_{kFree};
    std::atomic<int> captureBits_{8};
    std::atomic<int> captureChannels_{3};
    bool aeWithCapture_ = false;
    bool captureBusy_ = false;
    bool gainFolded_ = false;
    double foldedExposure_ = 0.0;
    double foldedGain_ = 1.0;
    bool captureOption_ = false;
    bool captureOptionStored_ = false;
    int nextImageIndex_ = 0;
    std::string imageFileName_;
    std::string captureFileName_;
    std::string stackFileName_;

    // Reference and scanner-calibration workers; the workers read the kind and modes.
    CmdProcWorker refWorker_{"refimage"};
    CmdProcWorker scanWorker_{"scancalib"};
    std::atomic<int> refKind_{0};
    std::atomic<unsigned> scanModes_{0};
    std::atomic<bool> scanCalibStop_{false};
    double refSavedGain_ = 1.0;
    double refSavedExposure_ = 0.0;
    bool refExposureChanged_ = false;

    // Recordings: state 0 idle, 1 waiting for the start delay, 2 running.
    std::atomic<int> recordState_{0};
    int recordCounter_ = 0;
    uint32_t recordStartTick_ = 0;
    bool writeError_ = false;
    bool recordActive_ = false;
    int savedTriggerMode_ = 0;
    bool liveAtRecordStart_ = false;
    bool liveRestarted_ = false;
    AviWriter aviWriter_;
    TimeLapseLog timeLapseLog_{[this] { return GetPicturesPath(); }};

    // Settings 0..2: convert, update view, show; the focus-stacking flags of types 8 and 9.
    int settings_[3] = {1, 1, 1};
    bool settingFlags_[2] = {false, false};
    FilePath imagePath_;
    // The performance timer of StartPerfTimer and StopPerfTimer.
    std::int64_t perfStart_ = 0;
    bool perfTimerOk_ = false;
    // The text-stamp page registered for the stamp rows.
    VykMsgTarget stampPage_;

    // Options and small accessors of the interface.
    bool overlayVisible_ = true;
    bool overlaySaveEnabled_ = false;
    bool overlayMergeEnabled_ = false;
    bool fluorSceneMode_ = false;
    bool logFileActive_ = true;
    bool logInfoShown_ = false;
    bool marginProcessed_ = true;
    bool intensityCorrection_ = false;
    double intensityThreshold_ = 0.0;
    unsigned pendingMessage_ = 0xFFFF;
    bool toolActive_ = false;
    int textStampsShownSaved_ = 1;
    std::atomic<unsigned> callbackFlags_{0};
    std::atomic<int> callbackDelay_{0};
    std::atomic<int> frameProblem_{0};
    bool recordStartFlag_ = false;
    bool recordStopFlag_ = false;
    int captureDoneChoice_ = 0;
    int focusStackMode_ = 0;
    bool blindImageOn_ = false;
    bool imageWndTool_ = false;
    bool measureDetachPending_ = false;
    int autoExposureLevel_ = 0;
    bool toneAdjustOn_ = true;
    std::string evalToolPath_;
    std::string refFileName1_;
    std::string refFileName2_;
    SavedFileList savedFiles_;
    VykLogFont panelFont_;
    MergeState mergeState_;
    std::string productName_ = "VykApp";
    std::string productVersion_ = "1.0.0.0";
    std::string versionDetail_;
    std::string titlePart_ = "Microscope Capture";
    std::string titleText_;
    std::string titleSuffix_;
    std::string programFolder_;
    std::string dataPath_;
    std::string subFolder_;

    // Resource libraries and program options.
    bool CheckRcVersion(const RcModule& library);
    std::unique_ptr<RcModule> sharedRc_;
    std::unique_ptr<RcModule> languageRc_;
    RegistryNames registryNames_ = RegistryNames::Builtin();
    ProgramOptions options_;
    std::string languageText_;
    int resourceMode_ = -1;
    unsigned tabWord_ = 63;
    unsigned twainTabWord_ = 0;
    std::unique_ptr<QSettings> OpenSettings();

    // Migration from an older installation.
    std::filesystem::path OldUserFolder();
    std::filesystem::path OldSharedFolder();
    int ListOldProfiles(std::vector<std::string>* list);
    int ListOldScannerFiles(std::vector<std::string>* list);
    int HasOldMeasureDef(std::vector<std::string>* list);
    int ListOldShadingFiles(std::vector<std::string>* list);
    bool IsLegacyInstallation();
    bool CopyOldProfiles(std::vector<std::string>* list);
    bool CopyOldScannerFiles(std::vector<std::string>* list);
    bool CopyOldMeasureDef(std::vector<std::string>* list);
    bool CopyOldShadingFiles(std::vector<std::string>* list);
    // Rewrites a copied legacy profile in the current layout and reloads the current one.
    void ConvertOldProfile(const std::string& path);
};
