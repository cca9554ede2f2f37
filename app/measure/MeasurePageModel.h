#pragma once

#include "app/measure/Calibration.h"
#include "app/measure/ComboList.h"
#include "app/measure/FormManagerGuiIF.h"
#include "app/measure/FormTypes.h"
#include "app/measure/GdiObjectCnt.h"

#include <array>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>

class FormManager;
class MeasureHostIF;
class MeasureWndIF;
class OverlayObjectIF;
class OverlayWindowIF;
class RulerIF;
class XmlNode;

// An open measurement dialog as the page hosts it: a form's property dialog or the calibration
// dialog, which brings its own calibration-line holder.
class FormDialogIF {
public:
    virtual ~FormDialogIF() = default;
    virtual int TemplateId() = 0;
    // Shows another form of the same kind.
    virtual void SetForm(FormPropertiesIF* form) = 0;
    // The Enter key: a text or scale-bar dialog applies its field.
    virtual void ApplyEnter() = 0;
    // The calibration dialog's holder; none for a form's dialog.
    virtual OverlayObjectIF* CalibLineOverlay() = 0;
};

// Makes the dialog of a form (template `GetDialogId`), or for none the calibration dialog.
using FormDialogFactory = std::function<std::unique_ptr<FormDialogIF>(FormPropertiesIF* form)>;

// The state of one control of the page.
struct MeasureControl {
    bool enabled = true;
    bool shown = true;
    bool checked = false;
    std::string text;
};

// The Measure page without its window: calibration, unit and angle lists, the control masks,
// the measurement definitions file, the calibration info, the overlay kinds and display
// modes, the form dialogs, the side-file life cycle of the image's overlay and the merged
// saves. It owns the overlay and its style cache. The page window shows Controls() and the
// three lists and hands each notification here. GUI thread only.
class MeasurePageModel : public FormManagerGuiIF, public GdiObjectCntOutIF {
public:
    // Control ids.
    enum Id : int {
        kAngleCombo = 293,
        kUnitCombo = 2326,
        kCalibrationCombo = 2327,
        kAddButton = 2827,
        kDeleteButton = 2828,
        kPresetButton = 597,
        kMergeButton = 4041,
        kMergeCheck = 4028,
        kCalibrationGroup = 282,
        kUnitGroup = 283,
        kCalibrationName = 2838,
        kPixelText = 289,
        kLengthText = 290,
        kWidthPixelText = 291,
        kWidthText = 292,
        kUnitText = 288,
    };
    // Templates of the dialogs.
    static constexpr int kCalibrationDialog = 267;
    static constexpr int kUnusedDialog = 268;
    // Mask bits.
    static constexpr unsigned kAddNoImage = 0x1, kAddCalibrating = 0x2;
    static constexpr unsigned kDeleteNoCalibration = 0x10;
    static constexpr unsigned kInfoNoCalibration = 0x10, kInfoDialogOpen = 0x0E;
    static constexpr unsigned kMergeInactive = 0xC0;
    static constexpr unsigned kPresetStored = 0x100;

    MeasurePageModel(MeasureHostIF* host, MeasureWndIF* list);
    ~MeasurePageModel() override;
    MeasurePageModel(const MeasurePageModel&) = delete;
    MeasurePageModel& operator=(const MeasurePageModel&) = delete;

    void SetDialogFactory(FormDialogFactory factory) { dialogFactory_ = std::move(factory); }

    // The page's window exists: units, lists, overlay, preset and control states.
    void OnInitDialog();
    bool HasWindow() const { return manager_ != nullptr; }
    FormManager* GetFormManager() const { return manager_.get(); }
    GdiObjectCnt& StyleCache() { return cache_; }

    const ComboList& Calibrations() const { return calibrationCombo_; }
    const ComboList& Units() const { return unitCombo_; }
    const ComboList& Angles() const { return angleCombo_; }
    const Calibration* CurrentCalibration() const { return calibration_; }
    const Unit* CurrentUnit() const { return unit_; }
    int BuiltInUnitCount() const { return builtInUnits_; }
    const MeasureControl& Control(int id) { return controls_[id]; }
    unsigned Mask(int id) const;
    const std::string& ImagePath() const { return imagePath_; }
    const FormDialogIF* Dialog() const { return dialog_.get(); }

    // FormManagerGuiIF
    void ShowFormDialog(FormPropertiesIF* properties) override;
    void OnOverlayModified(bool modified) override;
    void OnOverlayActivated(bool active) override;
    bool UpdateOverlayMenu(FormMenuIF&) override { return true; }
    void TrackContextMenu(int menuId, const FormMenuStates& states, QPoint windowPoint) override;
    bool WriteConfig(XmlWriteFile& file, int level, int overlayPart) override;
    void LoadConfig(const XmlNode& element, int reset) override;
    void LoadDefaultConfig(int reset) override;
    int ScaleBarFixing() override;
    void SetScaleBarFixing(int fixing) override;
    // GdiObjectCntOutIF
    void OnStyleChanged(int) override { OnOverlayModified(true); }

    // The user's choices in the lists and buttons.
    void SelectCalibration(int index);
    void SelectUnit(int index);
    void SelectAngle(int index);
    void OnCalibrationChanged();
    void OnUnitChanged();
    void OnAngleUnitChanged();
    void OnAddCalibration();
    void OnDeleteCalibration();
    void OnSavePresetConfig();
    void OnMergeCheck();
    // Commands of the Forms and context menus; false for a command the page does not handle.
    bool OnCommand(int id);
    void OnDeleteSelected();
    void OnDeleteAll();
    void OnToBackground();
    void OnToForeground();
    void OnDone();
    // The Enter key while the page is current, and new data from the camera.
    void OnRefreshFormDialog();
    void OnNewData();

    // For the measurement dialogs.
    int AddCalibration(const Calibration& calibration);
    int AddUnit(const Unit& unit);
    bool CreateCalibration(const Unit* unit, const std::string& name, float length, float pixelLength);
    void CopyUnitsTo(ComboList& combo) const;
    // The calibration dialog's OK: a name already in the list is replaced after the user agrees;
    // the new calibration (unit entry `unitIndex` of the page's list) is added and the preset
    // saved. True when it was added (the dialog closes); the auto-exposure region mode is back
    // on in every case.
    bool AcceptCalibration(int unitIndex, const std::string& name, float length, float pixelLength);
    // Destroys the open measurement dialog.
    void CloseFormDialog() { CloseDialog(); }
    void OnFormDialogClosed(int templateId);
    void MarkPresetChanged();

    // What the rest of the program asks.
    bool IsMeasuring() const;
    bool IsOverlayShown() const;
    bool IsAppOverlayReady() const;
    bool IsOverlayFlagSet() const;
    bool IsCalibLineActive() const;
    void CloseCalibLine();

    void SwitchShapeMode(bool on);
    void SwitchAnnotationMode(bool on);
    void SwitchScaleMode(bool on);
    void BeginShape();
    void InsertMarkup();
    void DetachFromImage(bool askSave);
    void UpdateControls(int newMode, int oldMode);
    void UpdateMergeButtons();

    // The overlay side file of an image and the merged saves.
    void OpenImage(const std::string& path);
    void AskSaveModifiedOverlay();
    int SaveOverlayFile(const std::string& path);
    void OnSaveOverlay();
    void SyncOverlayFile(const std::string& savedPath);
    void EndAllModes();
    void PrepareMergeAndSaveImageBeforeCapture();
    void MergeImageAndSave();
    bool AskMergedFileName(std::string& name);
    struct SaveDialogParts {
        std::string proposal;
        std::string filter;
        std::string defaultExtension;
    };
    static SaveDialogParts MakeSaveDialogParts(const std::string& name, int format,
                                               const std::function<std::string(int)>& sharedString);
    // The format of a merged save to `name` with the configured format; -1 unknown. `bits` is
    // 0 for a 16-bit TIFF, else 8.
    static int MergedSaveFormat(const std::string& name, int configured, bool twoByteSamples, int& bits);

    // The paths of the measurement definitions (kind 0), their schema (1) and the overlay
    // schema (2); false when the file is missing (with the warning of string 294 for the
    // schemas).
    bool GetConfigFilePath(int kind, std::string& path);
    // Rounding of a scale-bar length to one significant digit.
    static float RoundScaleLength(float length);
    // The bar length the calibration gives: a fixed bar's length, raised to a hundredth of the
    // calibrated image width when `useMinimum`, then rounded.
    static float ScaleBarLength(float fixedLength, bool useMinimum, const Calibration* calibration, const Unit* unit);

private:
    void AddBuiltInUnit(const std::string& name, float lengthInMm);
    void SetMask(int id, unsigned bits, bool on);
    void EnableByMask(int id);
    void Show(int id, bool shown);
    void Enable(int id, bool enabled);
    void ShowCalibrationInfo(unsigned bits, bool set);
    void UpdateCalibrationInfo();
    void PassCalibration();
    int RadiansFlag() const;
    RulerIF* Ruler() const;
    bool IsActiveOverlay() const;
    OverlayWindowIF* Window() const;
    void ActivateOverlay(bool showPage, bool chooseTool);
    void SwitchKind(int existsBit, int shownBit, unsigned windowBit, bool on);
    // Shows the kind in the window, activates the overlay and starts drawing a form of it.
    void BeginDrawing(unsigned windowBit, void (FormManager::*start)());
    void DropActiveOverlay();
    void OnFormDialogOpened(int templateId);
    // The image window repaints unless the redraw flag is clear.
    void Repaint();
    void CloseDialog();
    // The image window leaves the calibration line: for the overlay when something is measured,
    // else for none.
    void LeaveCalibLineOverlay();
    // Removes entry `index` and its calibration, selecting the entry before it.
    void DeleteCalibration(int index);
    void ResetLists();
    // The five units added first; the others are the user's.
    bool IsBuiltIn(std::intptr_t unitEntry) const;
    // The entry's place among the built-in entries of the unit list.
    int BuiltInIndex(int entry) const;
    // The merged-save road's first steps: false when there is nothing to merge.
    bool BeginMerge(const char* caller, bool mergeFlag);

    MeasureHostIF* host_;
    MeasureWndIF* list_;
    ComboList calibrationCombo_{true};
    ComboList unitCombo_{true};
    ComboList angleCombo_{false};
    std::unique_ptr<FormDialogIF> dialog_;
    FormDialogFactory dialogFactory_;
    int lastCalibrationIndex_ = 0;
    float keptScaleLength_ = 1.0f;
    std::list<Calibration> calibrationList_;
    std::list<Unit> unitList_;
    const Calibration* calibration_ = nullptr;
    const Unit* unit_ = nullptr;
    int builtInUnits_ = 0;
    GdiObjectCnt cache_;
    std::unique_ptr<FormManager> manager_;
    std::string imagePath_;
    std::string lastOverlayFile_;
    std::map<int, unsigned> masks_;
    std::map<int, MeasureControl> controls_;
    bool redraw_ = true;
};
