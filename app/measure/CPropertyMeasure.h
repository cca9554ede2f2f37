#pragma once

#include "app/measure/MeasureHostIF.h"
#include "app/measure/MeasurePageModel.h"
#include "app/measure/MeasureWindow.h"
#include "app/shell/CmdProcRecords.h"
#include "app/pages/VykPropertyPage.h"

class FormManager;

// The Measure page (template 108): calibration, unit and angle lists, Add and Delete, the preset
// button, the merge button and check box, and the calibration info. Its rules are the model's;
// the page forwards its controls, menus and messages there, shows the model's state, and serves
// the model as its way to the command processor, the sheet, the menus and the file dialogs.
class CPropertyMeasure : public VykPropertyPage, public MeasureHostIF {
public:
    CPropertyMeasure();
    ~CPropertyMeasure() override;

    MeasurePageModel& Model() { return model_; }
    FormManager* GetFormManager() const { return model_.GetFormManager(); }

    // What the shell, the image window and the other pages call.
    bool IsMeasuring() const { return model_.IsMeasuring(); }
    bool IsOverlayShown() const { return model_.IsOverlayShown(); }
    bool IsCalibLineActive() const { return model_.IsCalibLineActive(); }
    void DetachFromImage(bool askSave);
    void CloseCalibLine();
    // The overlay is discarded.
    void RemoveAllForms();
    void UpdateControls(int mode, int oldMode);
    void SwitchScaleMode(bool on);
    void SwitchShapeMode(bool on);
    void SwitchAnnotationMode(bool on);
    // Ends the selection of forms.
    void OnDone();

    // What the measurement dialogs ask of the page: where they lie, live view while the scale
    // bar's length is edited, the unit the calibration dialog chooses, its OK.
    int DialogTop() const;
    void StopLiveForEdit();
    void RestartLiveAfterEdit();
    void SelectUnitFromDialog(int index);
    bool AcceptCalibration(int unitIndex, const std::string& name, float length, float pixelLength);
    void OpenImage(const std::string& path);
    void PrepareMergeAndSaveImageBeforeCapture() { model_.PrepareMergeAndSaveImageBeforeCapture(); }
    void MergeImageAndSave();
    void EndAllModes() { model_.EndAllModes(); }
    void SyncOverlayFile(const std::string& savedPath) { model_.SyncOverlayFile(savedPath); }
    // Form commands 212-215, 219-225, 226, 943, 944, 946, 35044, 35045 and 35070-35073, 36014.
    bool OnCommand(int id);
    void OnDeleteSelected() { OnCommand(212); }
    void OnDeleteAll() { OnCommand(213); }
    void OnToBackground() { OnCommand(214); }
    void OnToForeground() { OnCommand(215); }
    void OnSaveOverlay() { OnCommand(946); }

    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override;

    MeasureWindow measureWindow;

    // MeasureHostIF
    OverlayWindowIF* ImageWindow() override;
    bool IsLive() override;
    bool IsTwainMode() override;
    bool HasCameraImage() override;
    VykImg* WindowImage() override;
    std::string SharedFolder() override;
    std::string ProgramFolder() override;
    std::string SharedString(int id) override;
    std::optional<std::string> OverlayHeaderFormat() override;
    int CalibUnitIndex() override;
    void SetCalibUnitIndex(int index) override;
    int ScaleBarFixing() override;
    void SetScaleBarFixing(int fixing) override;
    void SetMeasureUnitIndex(int index) override;
    MergeState& GetMergeState() override;
    bool IsOverlayVisible() override;
    void SetOverlayVisible(bool on) override;
    bool IsOverlaySaveEnabled() override;
    void SetOverlaySaveEnabled(bool on) override;
    void SetDetachOverlayOnLive(bool on) override;
    int GetSaveFormat() override;
    bool SaveImage(VykImg* image, int bitsPerChannel, const std::string& path, int format) override;
    void AddToGallery(const std::string& path) override;
    void ShowSavedImage(const std::string& path) override;
    std::string CurrentImageFileName() override;
    std::string NextCaptureFileName() override;
    void SetAutoExposureRoiMode(bool on) override;
    bool HasTextStamps() override;
    bool HasTextStampSet() override;
    void ActivatePage(bool settings) override;
    int TrackMenu(int menuId, const FormMenuStates& states, QPoint windowPoint) override;
    std::optional<std::string> AskSaveFileName(const std::string& proposal, const std::string& filter,
                                               const std::string& defaultExtension) override;
    void Log(const std::string& text, int level) override;

protected:
    void BuildControls(QWidget* window) override;
    bool OnInitDialog() override;
    intptr_t OnNewData() override;
    void Refresh() override;

private:
    void Connect();
    // Runs a model step, then shows its state.
    template <typename Step> void Run(Step step)
    {
        step();
        Refresh();
    }

    MergeState fallbackMergeState_;
    MeasurePageModel model_;
};
