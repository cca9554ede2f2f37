#pragma once

#include "app/measure/FormContainerIF.h"
#include "app/measure/FormParamTable.h"
#include "app/measure/FormPropertiesIF.h"
#include "app/measure/FormTypes.h"
#include "app/measure/MeasureWndIF.h"

#include <QRegion>

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct Calibration;
class Form;
class FormManagerGuiIF;
class FormMenuStates;
class GdiObjectCnt;
class OverlayWindowIF;
struct Unit;
class VykImg;
class XmlNode;
class XmlWriteFile;

// The overlay of an image window: its forms in creation order (the scale bar first), their
// drawing order and selection, the interaction modes, the mouse handling while it is the
// window's active overlay, the context menus and commands, the calibration that turns relative
// lengths into units, and the rows of the result list. It reaches the window through
// GetOverlayWindow; without one (or without an image) it creates no form. GUI thread only.
class FormManager : public FormContainerIF, public FormPropertiesIF, public MeasureWndOutIF {
public:
    enum Flag : int {
        kBanding = 0x1,
        kGrabbed = 0x2,
        kScaleExists = 0x4,
        kScaleShown = 0x8,
        kAnnotationsExist = 0x10,
        kAnnotationsShown = 0x20,
        kShapesExist = 0x40,
        kShapesShown = 0x80,
        kListVisible = 0x100,
        kRowsValid = 0x200,
        kValuesValid = 0x400,
        kMarksValid = 0x800,
        kLivePaused = 0x1000,
        kModified = 0x2000,
        kSelectMode = 0x4000,
    };
    static constexpr int kInitialFlags = 0xE00;
    // Hit kinds.
    enum Hit : int { kHitNothing = 0, kHitForm = 1, kHitPoint = 2 };
    // Menus and commands.
    static constexpr int kFormMenu = 427;
    static constexpr int kPolygonMenu = 949;
    static constexpr int kCreateFormMenu = 378;
    static constexpr int kDeleteSelected = 212;
    static constexpr int kDeleteAll = 213;
    static constexpr int kToBackground = 214;
    static constexpr int kToForeground = 215;
    static constexpr int kSelectCommand = 35071;
    static constexpr int kNewAnnotationCommand = 35072;
    static constexpr int kNewShapeCommand = 35073;
    static constexpr int kMultipleSelectionDialog = 303;
    // Ctrl held with a button.
    static constexpr unsigned kControlKey = 0x8;
    // Motion below this, in both directions, does not start a drag.
    static constexpr int kDragThreshold = 5;

    // Page and list may be absent. The list reports itself visible or not.
    FormManager(GdiObjectCnt* styleCache, FormManagerGuiIF* page, MeasureWndIF* list);
    ~FormManager() override;
    FormManager(const FormManager&) = delete;
    FormManager& operator=(const FormManager&) = delete;

    // OverlayObjectIF
    void OnLButtonDown(QPointF imagePoint, QPoint windowPoint, unsigned keyFlags) override;
    void OnMouseMove(QPointF imagePoint, QPoint windowPoint) override;
    void OnLButtonUp() override;
    void OnContextMenu(QPoint windowPoint) override;
    void Draw(QPainter* dc) override;
    void OnViewChanged() override;
    void Activate(bool on) override;
    // FormContainerIF
    FormView* GetView() override { return &view_; }
    GdiObjectCnt* GetGdiCache() override { return cache_; }
    void SetModified() override;
    void ClearModified() override;

    // FormPropertiesIF: the whole selection.
    bool SetFont(const ShareableFont& font) override;
    const ShareableFont* GetFont() override { return nullptr; }
    void SetFontColor(COLORREF colour) override;
    COLORREF GetFontColor() override { return kNoColor; }
    void SetPenWidth(int width) override;
    int GetPenWidth() override { return -1; }
    void SetPenColor(COLORREF colour) override;
    COLORREF GetPenColor() override { return kNoColor; }
    int GetTextPosition() override { return 0; }
    void SetTextPosition(int position) override;
    int GetLiveParam() override { return FormParamTable::kNone; }
    void SetLiveParam(int param) override;
    int GetId() override { return -1; }
    int GetDialogId() override { return kMultipleSelectionDialog; }
    void* QueryInterface(int) override { return nullptr; }

    // MeasureWndOutIF
    void OnShowList(bool visible) override;
    void OnItemSelected(bool selected, Form* form) override;

    void RemoveAllForms();
    void StartSelect();
    // Leaves select mode (the page's "Done").
    void EndSelect() { flags_ &= ~kSelectMode; }
    void StartAnnotation();
    void StartShape();
    void SetAnnotationMode(bool on);
    void SetShapeMode(bool on);
    void SetScaleMode(bool on);
    void DeleteSelected();
    void DeleteAll();
    void ToBackground();
    void ToForeground();
    void ForwardContextCommand(int command);
    void MoveScale();
    void SetCalibration(const Calibration* calibration, const Unit* unit, int angleUnit);

    // Writes the overlay file: header, forms that are shown, drawing order, configuration.
    // False (the file deleted) when the root cannot be written, and false with the overlay still
    // modified when any part had to be left out.
    bool SaveOverlay(const std::string& path);
    // Adds the forms of an overlay file valid against `schemaPath`; false (nothing added) for a
    // missing, unparsable or invalid file or another root.
    bool LoadOverlay(const std::string& path, const std::string& schemaPath);
    // Puts the scale bar of a "ruler" element of the measurement definitions at the head of the
    // list; the overlay is unmodified afterwards.
    bool AddScaleFromXml(const XmlNode& node);
    // The header's format: a text with three "%s" (unit definition, calibration name, image
    // width in mm) that yields what may precede the root; none writes no header.
    void SetHeaderFormat(std::optional<std::string> format) { headerFormat_ = std::move(format); }

    // Burns the visible forms into the image's planes (the scale bar only with `includeScale`);
    // a depth below 1 is estimated from the samples. Non-zero when the image's bitmap was
    // rebuilt; nothing happens while a form is drawn or without forms.
    static int RenderToBitmap(FormManager* manager, VykImg* image, int bitsPerChannel, bool includeScale);

    // The graying of context menus 427 and 949 for the selection, and of menu 378.
    FormMenuStates SelectionMenuStates();
    FormMenuStates CreateFormMenuStates();

    const FormParamInfo& ParamInfo() const { return paramInfo_; }
    // The form's row shows its values again (or is marked stale while the list is hidden).
    void RefreshRow(Form& form);
    // None when the overlay has no page.
    FormManagerGuiIF* Page() const { return page_; }
    int Flags() const { return flags_; }
    const std::vector<std::unique_ptr<Form>>& Forms() const { return forms_; }
    // Bottom first.
    const std::vector<Form*>& DrawingOrder() const { return drawingOrder_; }
    // In the order of selection.
    const std::vector<Form*>& Selection() const { return selection_; }
    Form* CurrentForm() const { return current_; }
    // The window holds the mouse for the overlay while a form is drawn or dragged or a band
    // is open.
    bool IsMouseCaptured() const { return current_ || (flags_ & kBanding) != 0; }
    const Calibration* CurrentCalibration() const { return calibration_; }
    const Unit* CurrentUnit() const { return unit_; }

private:
    bool Has(int bits) const { return (flags_ & bits) == bits; }
    void SetFlags(int bits, bool on) { flags_ = on ? flags_ | bits : flags_ & ~bits; }
    void ComputeView();
    void HitTest(QPoint p);
    bool HasScaleBar() const;
    bool IsDrawn(const Form& form) const;
    // Selection chain; `notify` passes the change to the list.
    void Select(Form* form, bool notify = true);
    void Deselect(Form* form, bool notify = true);
    void ClearSelection(bool notify = true);
    void ShowSelectionDialog();
    void ShowDialog(FormPropertiesIF* properties);
    void AddRow(Form& form);
    void RebuildRows();
    void FinishDrawing();
    void EndBand();
    void Remove(Form* form);
    void Renumber(bool afterSingleDeletion, int previousId, std::size_t from);
    void AfterDeletion();
    void SetKindMode(int existsBit, int shownBit, bool on);
    // Every selected form to the top or the bottom of the drawing order, in selection order.
    void MoveSelectionInOrder(bool toTop);
    bool MergeInto(VykImg& image, int bits, bool includeScale);
    bool WriteHeader(XmlWriteFile& file);
    bool WriteForms(XmlWriteFile& file);
    void ReadForms(const XmlNode& forms);
    void Repaint();
    // Over a copy: a form's reaction may change the selection.
    template <typename Apply> void ForSelection(Apply apply)
    {
        const std::vector<Form*> selected = selection_;
        for (Form* form : selected)
            apply(*form);
    }

    GdiObjectCnt* cache_;
    FormManagerGuiIF* page_;
    MeasureWndIF* list_;
    FormView view_;
    int flags_ = kInitialFlags;
    QRegion clip_;
    FormParamInfo paramInfo_;
    int hitKind_ = kHitNothing;
    Form* hitForm_ = nullptr;
    Form* current_ = nullptr;
    QPoint lastPoint_;
    QPoint anchor_;
    int hitPoint_ = -1;
    // The band has been opened by a first move.
    bool bandOpen_ = false;
    const Calibration* calibration_ = nullptr;
    const Unit* unit_ = nullptr;
    int angleUnit_ = 0;
    std::vector<std::unique_ptr<Form>> forms_;
    std::vector<Form*> drawingOrder_;
    std::vector<Form*> selection_;
    std::optional<std::string> headerFormat_;
};
