#pragma once

#include "app/shell/CmdProcRecords.h"
#include "app/util/WinRect.h"

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QObject;
class QPainter;
class CPropertyFunc;
class CPropertyMeasure;
class FilePath;
class VykCamCtrl;
class VykImg;
class VykPreferences;
class VykStatusBar;
struct LUMX_IMAGE;
struct ScanCalibRecord;
struct VykResModeInfo;
struct puxImg;

// The command processor's interface: every window, page, dialog, camera callback and worker
// reaches the command processor only through it (GetVykCmdProc). The operations keep their
// order of declaration; the two Reserved entries are empty operations that hold their places.
// Operations run on the GUI thread unless their implementation says otherwise.
class VykCmdProcIF {
public:
    virtual ~VykCmdProcIF() = default;

    virtual bool Init() = 0;
    virtual void Exit() = 0;
    virtual bool BindWindows() = 0;
    virtual bool ApplySettings() = 0;
    virtual void StopLiveAndSuspend() = 0;
    virtual bool IsReady() = 0;
    virtual bool StartLive(bool restart) = 0;
    virtual bool AllowWorkSignal() = 0;
    virtual bool StopLive(bool wait) = 0;
    virtual bool IsStoppingLive() = 0;
    virtual bool IsCamReady() = 0;
    virtual bool IsLive() = 0;
    virtual int GetLiveState() = 0;
    virtual bool IsLoadedImageShown() = 0;
    virtual bool HasShownImage() = 0;
    virtual bool IsLiveStateChanged() = 0;
    virtual bool IsNaviRestorePending() = 0;
    virtual bool IsFocusStackActive() = 0;
    virtual int GetFocusStackState() = 0;
    virtual int GetFocusStackSource() = 0;
    virtual void RemoveCam(uint32_t idLo, uint32_t idHi) = 0;
    virtual void NewCam(uint32_t idLo, uint32_t idHi) = 0;
    virtual bool RefreshImg(int mode) = 0;
    virtual bool RefreshFocusImg() = 0;
    virtual bool CaptureStart(int mode) = 0;
    virtual bool StoreCapturedImg() = 0;
    // Result code: bits 0-1 0 failed, 1 ok, 2 cancelled; 4 auto exposure for a recording; 8 a
    // driver image (null: the driver wrapper's first live buffer).
    virtual void CaptureDone(int result, puxImg* image) = 0;
    virtual bool GetCamImg(int result, puxImg* image) = 0;
    virtual int FinishCapture() = 0;
    // 1 saved under the next capture name (copied to `name` when given), 0 saving failed, else
    // the name builder's code.
    virtual int SaveImageFile(VykImg* image, std::string* name) = 0;
    virtual bool SendToTwain() = 0;
    virtual void SetCaptureRes(int mode) = 0;
    virtual int GetCaptureRes() = 0;
    virtual bool SetLiveRes(int mode) = 0;
    virtual int GetLiveRes() = 0;
    virtual int GetResMode() = 0;
    virtual QSize GetLiveSize() = 0;
    virtual VykImg* GetImg(int kind) = 0;
    // Runs `read` under the display processor's lock: no live frame is converted meanwhile.
    virtual void WhileNoFrameIsConverted(const std::function<void()>& read) = 0;
    virtual void RecycleBuffers() = 0;
    virtual int GetFreeBufferCount() = 0;
    virtual int TakeBuffer() = 0;
    virtual int ReleaseBuffer() = 0;
    virtual QObject* GetWnd(int id, bool evenWithoutWindow) = 0;
    virtual void RemoveAllForms() = 0;
    virtual bool EnableDetail(int mode) = 0;
    virtual bool EnableCrop(int mode) = 0;
    virtual void SetNavigationMode(bool on) = 0;
    virtual bool RefreshNaviImg() = 0;
    virtual bool SetNaviImage(VykImg* image) = 0;
    virtual bool IsDetailShown() = 0;
    virtual bool IsNaviActive() = 0;
    virtual bool IsCamCtrlFlagSet() = 0;
    // The focus window as the sensor rectangle the camera reads out; empty without a shown
    // detail. `keepCamera` leaves a driver-route camera's window origin where it is.
    virtual WinRect UpdateDetailRoi(bool keepCamera) = 0;
    virtual QRect GetViewRect(int kind) = 0;
    virtual bool IsDetailMagnified() = 0;
    virtual bool SetCamParam(int kind) = 0;
    virtual bool SetDisplayParam(int kind, double value) = 0;
    virtual void ToggleGreyDisplay(bool on) = 0;
    virtual bool AddGalleryEntry(const std::string& path, int number) = 0;
    virtual int GetSavedFileCount() = 0;
    virtual std::string FindSavedPathByName(const std::string& name) = 0;
    virtual std::string GetSavedFileName(int index) = 0;
    virtual bool IsTwainMode() = 0;
    virtual bool SetCaptureFolder(const std::string& path, bool refresh) = 0;
    virtual std::string GetProjectFolder() = 0;
    virtual void SetProjectFolder(const std::string& text) = 0;
    virtual std::string GetStackFileRoot() = 0;
    virtual void SetStackFileRoot(const std::string& text) = 0;
    virtual std::string GetResultFileRoot() = 0;
    virtual void SetResultFileRoot(const std::string& text) = 0;
    virtual bool IsAutoSave() = 0;
    virtual std::string GetEvalToolPath() = 0;
    virtual std::string GetManualPath(int languageCode) = 0;
    virtual void SetEvalToolPath(const std::string& path) = 0;
    virtual void SetManualPath(const std::string& path) = 0;
    virtual void ResetSettings(unsigned flags) = 0;
    virtual bool HasImageWindow() = 0;
    virtual void SetAutoSave(bool on) = 0;
    virtual void SetDisplayAfterCapture(bool on) = 0;
    virtual bool IsDisplayAfterCapture() = 0;
    virtual void SetOverlayMergeEnabled(bool on) = 0;
    virtual bool IsOverlayMergeEnabled() = 0;
    virtual void SetStoredFlag(bool on) = 0;
    virtual void SetCaptureDialogFlag(bool on) = 0;
    virtual bool GetCaptureDialogFlag() = 0;
    virtual void SetFluorSceneMode(bool on) = 0;
    virtual bool GetStoredFlag() = 0;
    virtual void SetColorAdjustApply(bool on) = 0;
    virtual void SetGammaApply(bool on) = 0;
    virtual void SetColorBalanceApply(bool on) = 0;
    virtual bool GetColorAdjustApply() = 0;
    virtual bool GetGammaApply() = 0;
    virtual bool IsSpecialColorMode() = 0;
    virtual void ResetWhiteBalance() = 0;
    virtual void ResetDisplayGain() = 0;
    virtual void CenterMainFrame() = 0;
    virtual bool IsCamBusy(int what) = 0;
    virtual bool IsCapturing() = 0;
    virtual bool IsFluorSceneMode() = 0;
    virtual bool IsTargetPageOpen() = 0;
    virtual bool IsFluorescenceMode() = 0;
    virtual void GetElapsedTime(int& minutes, int& seconds, int& milliseconds) = 0;
    virtual bool IsLogFileActive() = 0;
    virtual bool SetLog(int on) = 0;
    virtual void SetSaveFormatIndex(int index) = 0;
    virtual int GetSaveFormat() = 0;
    virtual int GetNextImageNumber(int kind, const std::string& folder, const std::string& extension) = 0;
    virtual void SetImagePath(const FilePath& path) = 0;
    virtual void GetImagePath(FilePath& out) = 0;
    virtual void SetImageFileName(const std::string& name) = 0;
    virtual std::string GetImageFileName() = 0;
    virtual void SetNextImageIndex(int index) = 0;
    virtual int GetNextImageIndex() = 0;
    virtual unsigned GetShadingFlags() = 0;
    virtual bool SetShadingFlags(unsigned flags) = 0;
    virtual InfoRecord GetVersionInfo(int kind) = 0;
    virtual std::string GetDataPath() = 0;
    virtual std::string GetPicturesPath() = 0;
    virtual std::string GetSubFolder() = 0;
    virtual bool GetResModeInfo(int modeKey, VykResModeInfo& out) = 0;
    virtual int GetLanguage(bool determine, void** module) = 0;
    virtual void SetLanguage(int bit, bool storeText) = 0;
    virtual int LanguageBitFromText(const std::string& text) = 0;
    virtual void* GetResourceModule() = 0;
    virtual void* GetSharedResourceModule() = 0;
    virtual bool SetPackSize(int mode) = 0;
    virtual bool SetPixClock(int mode) = 0;
    virtual int GetPackSize() = 0;
    virtual int GetPixClock() = 0;
    // Kind 1 a driver camera, 0 a camera-library camera.
    virtual bool OnNewCam(int kind) = 0;
    virtual bool OnRemoveCam(int kind) = 0;
    virtual bool OnRemoveAllCams() = 0;
    virtual std::string GetNextCaptureFileName() = 0;
    virtual bool ResetCamera() = 0;
    // Starts the reference worker for kind 0 (black) or 1 (white); false when none started.
    virtual bool CaptureRefImage(int kind) = 0;
    virtual int AbortCapture() = 0;
    virtual void AbortRefImage() = 0;
    virtual void ApplyPendingExposure() = 0;
    virtual bool UpdateCamImg(VykImg* image) = 0;
    virtual bool UpdateCamImgCC(puxImg* image) = 0;
    virtual bool UpdateCamImgCC(LUMX_IMAGE* image) = 0;
    virtual bool UpdateCamImgAcq(puxImg* image) = 0;
    virtual bool UpdateCamImgAcq(LUMX_IMAGE* image) = 0;
    virtual void SetTriggerMode(int mode) = 0;
    virtual int GetTriggerMode() = 0;
    virtual void SetLogInfoShown(bool on) = 0;
    virtual void PostImgStatus(int kind, intptr_t value) = 0;
    virtual bool IsLogInfoShown() = 0;
    virtual bool IsMarginProcessed() = 0;
    virtual void SetMarginProcessed(bool on) = 0;
    virtual void BuildFilePath(bool open, int mode, FilePath& out) = 0;
    virtual VykStatusBar* GetStatusBar() = 0;
    virtual intptr_t PostMsg(int target, unsigned msg, intptr_t wParam, intptr_t lParam) = 0;
    virtual intptr_t SendMsg(int target, unsigned msg, intptr_t wParam, intptr_t lParam) = 0;
    virtual void OnImgForced(intptr_t image, intptr_t kind) = 0;
    virtual void OnImgFailed(intptr_t wParam, intptr_t lParam) = 0;
    virtual void ShowLiveImg(bool live) = 0;
    // The status bar: kind 0 the frames-per-second pane from the time since the last shown
    // frame, 1 "'Image name root' must not be empty", 2 "Ready" in the message pane.
    virtual void ShowStatusText(int kind) = 0;
    // A text of its own in the message pane (the name of a stored image).
    virtual void ShowStatusMessage(const std::string& text) = 0;
    virtual void OnNextImg() = 0;
    virtual VykCamCtrl* GetCamCtrl() = 0;
    virtual void SetCamName(const std::string& name) = 0;
    virtual bool SetCooling(bool on) = 0;
    virtual int GetCoolingState() = 0;
    virtual void SetIntensityCorrection(bool on) = 0;
    virtual void SetIntensityThreshold(double threshold) = 0;
    virtual bool IsIntensityCorrectionOn() = 0;
    virtual double GetIntensityThreshold() = 0;
    virtual void SetUserCalibChoice(unsigned bits) = 0;
    // Fills the record (null: only the choices are checked) and loads the chosen user data.
    virtual bool UpdateCalibData(ScanCalibRecord* record) = 0;
    virtual bool IsTriggerActive() = 0;
    virtual bool SetTriggerIn(int value) = 0;
    virtual int GetTriggerIn() = 0;
    virtual bool SetTriggerOut(int value) = 0;
    virtual int GetTriggerOut() = 0;
    virtual bool SetTriggerLevel(int mode, int level) = 0;
    virtual int GetTriggerLevel() = 0;
    virtual void SetCaptureOption(bool on, bool store) = 0;
    virtual bool GetCaptureOption(bool stored) = 0;
    virtual bool IsPendingMessage(unsigned msg) = 0;
    virtual void KillMessage(unsigned msg) = 0;
    virtual bool IsCalibLineActive() = 0;
    virtual void CloseCalibLine() = 0;
    virtual int ListFiles(int kind, std::vector<std::string>& out) = 0;
    virtual int FillCameraList(std::vector<std::string>& out) = 0;
    virtual void SetToolActive(bool on) = 0;
    virtual bool IsToolActive() = 0;
    virtual void SetFocusStackMode(bool on) = 0;
    virtual int GetOldDataMask(int kind) = 0;
    virtual bool MigrateOldData(int mask) = 0;
    virtual void SetMigrationState(int state) = 0;
    virtual int GetOldDataCount() = 0;
    virtual bool SelectCamera(int index) = 0;
    virtual bool LoadImageFile(const std::string& path) = 0;
    // Null acquires the image window's own image anew; `updateStatus` puts the file name into the
    // status bar.
    virtual bool ShowImage(VykImg* image, bool updateStatus) = 0;
    virtual int GetGammaMode() = 0;
    virtual bool SetGammaMode(int mode) = 0;
    virtual bool SetSaturation(double value) = 0;
    virtual int GetPuxSdkIndex() = 0;
    // Variants above 3 are refused; `keepStored` leaves the preference record's copy alone.
    virtual bool SetPuxSdkIndex(int variant, bool keepStored) = 0;
    virtual bool IsColorMatrixOn() = 0;
    virtual unsigned GetColorMatrixFlags() = 0;
    // `explicitRequest`: `value` is the controller's request word itself (0x100 matrix in the raw
    // image, 0x200 in the camera library); else bit 0 of `value` switches the matrix off.
    virtual bool SetColorMatrixMode(unsigned value, bool explicitRequest) = 0;
    virtual int GetColorPreset() = 0;
    virtual int GetStoredColorPreset() = 0;
    virtual void SetColorPreset(int preset, bool store) = 0;
    // White-balance sets: 1 the shading set, 2 the normal set, 14 the driver's factors.
    virtual bool SetWhiteBalanceKind(double red, double green, double blue, int kind, bool apply) = 0;
    virtual bool GetWhiteBalance(double& red, double& green, double& blue, int kind) = 0;
    virtual int StoreWhiteBalance(int kind) = 0;
    // Result codes: 0 started, 2004 the capture did not start, 2006 no active camera; the
    // driver's calibration result on the driver route.
    virtual int StartAwbBright() = 0;
    virtual int StartAwbDark() = 0;
    // Valid unless one of the two tested triples is all zero; `zeros` counts the second's zeros.
    virtual bool IsAutoWhiteBalanceValid(int& zeros) = 0;
    virtual bool PerformAutoWhiteBalance() = 0;
    // The driver's balance result (driver thread): 0 done, 51 too dark, 52 too bright, else failed.
    virtual int callback_awbFromImage(int result, const double* factors, int quality) = 0;
    // WM_AWB_DONE's wParam and lParam; false while the balance goes on with another capture.
    virtual bool FinishAutoWhiteBalance(intptr_t success, intptr_t result) = 0;
    virtual void SetSaveAwbImages(bool on) = 0;
    virtual bool IsSaveAwbImages() = 0;
    virtual double GetGamma() = 0;
    virtual void GetColorBalance(double& red, double& green, double& blue) = 0;
    virtual bool SetColorBalance(double red, double green, double blue, unsigned flags) = 0;
    virtual double GetExposure() = 0;
    virtual bool SetExposure(double milliseconds) = 0;
    virtual double GetGain() = 0;
    virtual bool SetGain(double gain) = 0;
    virtual int GetGainMode() = 0;
    virtual bool IsSnapOnly() = 0;
    virtual void SetSnapOnly(bool on) = 0;
    virtual bool IsSlowMode() = 0;
    virtual bool SetExposureMode(int mode) = 0;
    virtual int GetExposureMode(bool stored) = 0;
    virtual double ClampExposure(double milliseconds) = 0;
    virtual bool IsOverexposureShown() = 0;
    virtual void ShowOverexposure(bool on) = 0;
    virtual void SetOverexposureMode(int mode) = 0;
    virtual int GetOverexposureMode() = 0;
    virtual void SetExposureScale(int scale) = 0;
    virtual int GetExposureScale() = 0;
    virtual void SetStoredWord(int value) = 0;
    virtual int GetStoredWord() = 0;
    virtual bool AutoExposure() = 0;
    virtual void SetAutoExposureRoi(int mode) = 0;
    virtual void EnterAutoExposureRoiMode() = 0;
    virtual bool IsAutoExposureRunning() = 0;
    virtual int GetAutoExposureRoi() = 0;
    virtual void SetContinuousAutoExposure(bool on) = 0;
    virtual void SetRegionAutoExposure(bool on) = 0;
    virtual void SetImageRegionAutoExposure(bool on) = 0;
    virtual void StoreAutoExposureRect(const QRect& rect) = 0;
    virtual void SetAutoExposureLive(bool on) = 0;
    virtual void SetRegionAutoExposureGate(bool on) = 0;
    virtual void SetAutoExposureRoiMode(bool on) = 0;
    virtual unsigned GetAutoExposureFlags() = 0;
    virtual bool IsAutoExposureAllowed() = 0;
    virtual bool IsRegionAutoExposureOn() = 0;
    virtual bool IsImageRegionAutoExposureOn() = 0;
    virtual bool IsAutoExposureUnblocked() = 0;
    virtual bool IsRegionAutoExposureUnblocked() = 0;
    virtual bool IsImageRegionAutoExposureUnblocked() = 0;
    virtual int GetBrightness() = 0;
    virtual void SetBrightness(int value) = 0;
    virtual bool IsGalleryShown() = 0;
    // Shows (reloading the thumbnails with `reload`) or hides the gallery row; the row's state.
    virtual bool ShowGallery(bool show, bool reload) = 0;
    virtual void Reserved1() = 0;
    virtual unsigned GetCallbackFlags() = 0;
    virtual void SetCallbackFlags(unsigned flags) = 0;
    virtual int GetCallbackDelay() = 0;
    virtual void SetCallbackDelay(int milliseconds) = 0;
    virtual void SetFrameProblem(int code) = 0;
    virtual int TakeFrameProblem(int code) = 0;
    virtual int GetFrameProblem() = 0;
    virtual bool HasFrameProblem() = 0;
    virtual bool StartScanCalib(unsigned modes) = 0;
    virtual bool IsScanCalibCancelled() = 0;
    virtual void MarkScanCalibStep(int code, unsigned mode, int result) = 0;
    virtual int GetScanPosDelay() = 0;
    virtual void SetScanPosDelay(int milliseconds) = 0;
    virtual void SetLogLevel(int level) = 0;
    virtual int GetLogLevel() = 0;
    virtual void ClearRecordStartFlag() = 0;
    virtual void SetFluorMergeMethod(int method) = 0;
    virtual int GetFluorMergeMethod() = 0;
    virtual bool OpenLog() = 0;
    virtual VykPreferences& GetPreferences() = 0;
    // Keeps a relative crop rectangle (left, top, right, bottom as fractions; none: the stored
    // one) at least 100 image pixels wide and high, applies and stores it; false without a size.
    virtual bool ClampViewRect(const QRectF* rect) = 0;
    // Moves the image window's view to the image rectangle (none: where it is) and answers the
    // visible rectangle; the navigation frame follows when asked.
    virtual QRect SetViewRect(const QRectF* rect, bool updateNavigation) = 0;
    virtual bool HasShadingData() = 0;
    virtual bool IsResModeSized() = 0;
    virtual void ClearNaviFlag() = 0;
    virtual QSize GetImageSize() = 0;
    virtual QPoint GetViewOrigin() = 0;
    virtual QSize GetViewSize() = 0;
    virtual void RedrawNavi() = 0;
    virtual void ScrollView(const QPoint& origin) = 0;
    virtual bool PrepareCaptureFile(std::string& name, bool check) = 0;
    virtual void SetCaptureFileName(const std::string& name) = 0;
    virtual void SetProfileFileName(const std::string& name) = 0;
    virtual void LoadRegistryNames() = 0;
    virtual void ReadRegistryOptions() = 0;
    virtual void WriteRegistryOptions() = 0;
    virtual int ResetRegistryOptions() = 0;
    virtual std::string GetProductName() = 0;
    virtual std::string GetProductVersion() = 0;
    virtual std::string GetVersionDetail() = 0;
    virtual std::string GetTitlePart() = 0;
    virtual std::string GetTitleText() = 0;
    virtual std::string GetTitleSuffix() = 0;
    virtual std::string GetTwainFolder() = 0;
    virtual int GetFrameSkip() = 0;
    virtual void Reserved2() = 0;
    virtual void StartPerfTimer() = 0;
    virtual double StopPerfTimer(int elapsed) = 0;
    virtual void SetSettingD(int type, double value) = 0;
    virtual void SetSetting(int type, int value) = 0;
    virtual int GetSetting(int index) = 0;
    virtual double GetSettingD(int type) = 0;
    virtual bool IsRecordRunning() = 0;
    virtual bool IsRecordWaiting() = 0;
    virtual unsigned GetRecordMode() = 0;
    virtual void SetRecordMode(unsigned flags) = 0;
    virtual int GetRecordImageCount() = 0;
    virtual bool StartRecord() = 0;
    // A finished live image of a live-rate recording; null ends the recording.
    virtual bool UpdateRecordLive(VykImg* image) = 0;
    virtual void UpdateRecordInterval(bool succeeded) = 0;
    // 1 a capture was started, 0 nothing to do or the capture refused, -1 not yet due.
    virtual int RecordIntervalTick() = 0;
    virtual bool StopRecord() = 0;
    virtual unsigned GetOptionalTabs(bool stored) = 0;
    virtual void SetOptionalTabs(unsigned flags, bool store) = 0;
    virtual void SetCaptureDoneChoice(int choice) = 0;
    virtual int GetCaptureDoneChoice() = 0;
    virtual bool SaveImage(VykImg* image, int bitsPerChannel, bool colorCam, const std::string& path, int format) = 0;
    virtual void SetMergeState(unsigned flags, const std::string& name, FormManager* formManager) = 0;
    virtual MergeState& GetMergeState() = 0;
    virtual CPropertyMeasure* GetMeasurePage() = 0;
    // The control panel's property sheet; null before the main frame has one.
    virtual CPropertyFunc* GetPropertySheet() = 0;
    virtual unsigned GetColorMode() = 0;
    // The mode word, and its orientation index 0 ... 7 in `index`.
    unsigned GetColorMode(int& index);
    virtual void SetColorMode(unsigned mode) = 0;
    virtual bool HasActiveOverlay() = 0;
    virtual bool IsRecordStarting() = 0;
    virtual bool IsOverlayVisible() = 0;
    virtual void SetOverlayVisible(bool on) = 0;
    // The option that a saved image ends the page's overlay modes; a merged save sets it for
    // its own save.
    virtual bool IsOverlaySaveEnabled() = 0;
    virtual void SetOverlaySaveEnabled(bool on) = 0;
    // Non-zero when a merged save is to show the gallery.
    virtual int GetOverlayState() = 0;
    virtual bool EnableResources(void** sharedModule, void** languageModule, int mode) = 0;
    virtual unsigned GetLanguageConfig() = 0;
    virtual int GetProfileMode() = 0;
    virtual void SetProfileMode(int mode) = 0;
    // The image window's zoom in the status bar: the ratio, or for 1:1 with a stretch factor
    // other than 1 that factor.
    virtual void UpdateZoomStatus(int numerator, int denominator, double stretchFactor) = 0;
    virtual VykLogFont GetFontHandle() = 0;
    virtual std::string GetRefFileName1(std::string* out) = 0;
    virtual bool SetRefFileName1(const std::string& name) = 0;
    virtual std::string GetRefFileName2() = 0;
    virtual bool SetRefFileName2(const std::string& name) = 0;
    virtual int SaveRefImage(const std::string& suffix, int kind, std::string& name) = 0;
    virtual bool IsOverlayShown() = 0;
    virtual void RefreshNavigation() = 0;
    virtual int GetImageWndWidth() = 0;
    virtual bool LoadPreferences(const std::string& path) = 0;
    virtual bool IsBusy() = 0;
    virtual void SetRecordStopFlag(bool on) = 0;
    virtual double GetCaptureExposure() = 0;
    virtual bool UpdateConnection(int mode) = 0;
    virtual bool IsLoaderMode() = 0;
    virtual bool RetryConnection() = 0;
    // A further connection update was asked for while one runs.
    virtual bool IsConnectionUpdatePending() = 0;
    virtual bool ConnectLoader() = 0;
    virtual void SetUpdateDialog(QObject* dialog) = 0;
    virtual int GetCaptureTimeout() = 0;
    virtual bool IsOverlayFlagSet() = 0;
    virtual void PostStatusInfo(int kind) = 0;
    virtual bool SetFocusStackCapture(int mode) = 0;
    virtual void SetLanguageId(uint16_t id) = 0;
    virtual uint16_t GetLanguageId() = 0;
    virtual void DrawTextStamps(QPainter* painter) = 0;
    virtual void SetStampFont(const VykLogFont& font) = 0;
    virtual VykLogFont GetStampLogFont() = 0;
    virtual void SetStampColor(uint32_t color) = 0;
    virtual uint32_t GetStampColor() = 0;
    virtual void SetStampText(int index, const std::string& text) = 0;
    virtual std::string GetStampText(int index) = 0;
    virtual void SetStampEnabled(int index, bool on) = 0;
    virtual bool GetStampEnabled(int index) = 0;
    virtual void SetStampPosition(int index, int position) = 0;
    virtual int GetStampPosition(int index) = 0;
    virtual void LoadStampsFromPreferences() = 0;
    virtual void RefreshStampCheck(int index) = 0;
    virtual void SetTimeLapsePage(QObject* page) = 0;
    virtual void ShowTextStamps(int shown) = 0;
    virtual int GetTextStamps() = 0;
    virtual void UpdateTextStampPage() = 0;
    virtual int BurnTextStamps(VykImg* image, int bitsPerChannel) = 0;
    virtual void StoreStampsToPreferences() = 0;
    virtual bool HasTextStamps() = 0;
    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
    virtual void ToggleControlPanel() = 0;
    virtual bool IsControlPanelHidden() = 0;
    virtual void ClearFocusStackMode() = 0;
    virtual int GetFocusStackMode() = 0;
    virtual void SetBlindImageOn(bool on) = 0;
    virtual bool IsBlindImageOn() = 0;
    virtual void DrawStackCaption(QPainter* painter, int view) = 0;
    virtual void SetStatusTextColor(int index) = 0;
    virtual int GetFluorChannel() = 0;
    virtual void HoldLiveUpdates() = 0;
    virtual void ReleaseLiveUpdates() = 0;
    virtual int GetSkippedFrameCount() = 0;
    virtual void SetImageWndTool(bool on) = 0;
    virtual void SetMeasureDetachPending(bool on) = 0;
    // The capture's exposure time (ms) with the time it is compared with (the live one).
    virtual double GetCaptureExposure(double* reference) = 0;
    // Target-intensity offset of auto exposure (-10..10); the setter posts WM_NEW_DATA to the
    // Exposure page.
    virtual int GetAutoExposureLevel() = 0;
    virtual void SetAutoExposureLevel(int level, bool store) = 0;
    // The Color page's switch of contrast, brightness and saturation.
    virtual void SetToneAdjustOn(bool on) = 0;
    virtual bool IsToneAdjustOn() = 0;
    // The display parameter last set by kind (0 contrast, 1 brightness, 2 saturation, 3 gamma).
    virtual double GetDisplayParam(int kind) = 0;
};

// The one command processor; the first call constructs it and starts its worker.
VykCmdProcIF* GetVykCmdProc();
