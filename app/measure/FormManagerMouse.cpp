/*
 * Turns mouse input into drawing, selecting and dragging of forms, and paints the overlay. Outside
 * select mode a press creates a form, which stays in current_ and receives moves and further
 * clicks until it reports itself complete. In select mode a press either grabs the form under the
 * mouse or starts a selection band; moves then drag or stretch, and the release ends the gesture.
 * The handlers share current_, the hit result, anchor_, lastPoint_ and the flags, so they rely on
 * the sequence press, move, release. Points are converted from window to view coordinates before
 * hit testing.
 */
#include "app/measure/Form.h"
#include "app/measure/FormKinds.h"
#include "app/measure/FormManager.h"
#include "app/measure/FormManagerGuiIF.h"
#include "app/measure/FormMenuIF.h"
#include "app/measure/GdiObjectCnt.h"
#include "app/measure/OverlayWindow.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

// Both bits of the category must be set: one says such forms exist, the other that they are shown.
// Text and pointer annotations share the default case.
bool FormManager::IsDrawn(const Form& form) const
{
    switch (form.Category()) {
    case Form::kShape: return Has(kShapesExist | kShapesShown);
    case Form::kScaleBar: return Has(kScaleExists | kScaleShown);
    default: return Has(kAnnotationsExist | kAnnotationsShown);
    }
}

// Hidden forms cannot be hit: the user does not see them.
void FormManager::HitTest(QPoint p)
{
    // The drawing order runs bottom first, so walking it backwards finds the topmost form.
    for (auto it = drawingOrder_.rbegin(); it != drawingOrder_.rend(); ++it) {
        Form* form = *it;
        if (!IsDrawn(*form))
            continue;
        // Markers are tested before the outline, so a point inside both counts as a marker hit.
        // With several forms selected it is downgraded to a form hit, and a drag then moves the
        // whole selection instead of one point.
        if (form->IsSelected()) {
            const QRegion* markers = form->GetMarkerRegion(&clip_);
            if (markers && markers->contains(p)) {
                hitForm_ = form;
                const bool only = selection_.size() == 1;
                hitKind_ = only ? kHitPoint : kHitForm;
                SetOverlayWindowCursor(only ? OverlayCursor::Cross : OverlayCursor::OverSelected);
                return;
            }
        }
        const QRegion* outline = form->GetRegion(&clip_);
        if (outline && outline->contains(p)) {
            hitForm_ = form;
            hitKind_ = kHitForm;
            SetOverlayWindowCursor(form->IsSelected() ? OverlayCursor::OverSelected : OverlayCursor::OverUnselected);
            return;
        }
    }
    // A miss must clear the old hit, because the press and the context menu decide by hitForm_.
    hitForm_ = nullptr;
    hitKind_ = kHitNothing;
    SetOverlayWindowCursor(OverlayCursor::Arrow);
}

void FormManager::OnLButtonDown(QPointF imagePoint, QPoint windowPoint, unsigned keyFlags)
{
    const QPoint p = WindowToView(windowPoint);
    const bool control = (keyFlags & kControlKey) != 0;
    if (Has(kSelectMode)) {
        // Both points start equal, so a release without a move yields an empty band.
        lastPoint_ = anchor_ = p;
        HitTest(p);
        // With Ctrl the selection survives, and the band adds to it. Nothing is drawn of the band
        // until the first move sets bandOpen_.
        if (!hitForm_) {
            flags_ |= kBanding;
            if (!control) {
                ClearSelection();
                Repaint();
            }
            return;
        }
        // kGrabbed marks a press that has not yet moved far enough to count as a drag.
        flags_ |= kGrabbed;
        current_ = hitForm_;
        // A plain press on a form that is already selected leaves the selection alone, so several
        // forms can be dragged together.
        if (!hitForm_->IsSelected()) {
            if (!control)
                ClearSelection();
            Select(hitForm_);
            Repaint();
        } else if (control) {
            Deselect(hitForm_);
            Repaint();
        }
        // A point index is looked up just for a marker hit on a single selected form; -1 stands
        // for no point.
        if (selection_.size() == 1)
            hitPoint_ = hitKind_ == kHitPoint ? selection_.front()->HitTestPoint(p) : -1;
        ShowSelectionDialog();
        return;
    }
    // A form is still being drawn: the click belongs to it and must not create another.
    if (current_) {
        current_->OnDrawClick(imagePoint, p);
        return;
    }
    OverlayWindowIF* window = GetOverlayWindow();
    // Relative coordinates divide by the reference width: without an image there is nothing
    // to draw on.
    if (!window || GetReferenceWidth() <= 0)
        return;
    const int tool = window->GetTool();
    int toolBar = 0;
    if (tool == OverlayWindowIF::kTextTool || tool == OverlayWindowIF::kPointerTool)
        toolBar = OverlayWindowIF::kAnnotationCommand;
    else if (tool == OverlayWindowIF::kShapeTool)
        toolBar = OverlayWindowIF::kMeasureCommand;
    const FormKind* kind = toolBar ? FormKindForTool(window->SelectedTool(toolBar)) : nullptr;
    if (!kind)
        return;
    // The scale bar occupies id 0, so other forms count from 1. An empty list gives id 1; a scale
    // bar plus two forms gives 3.
    const int id = static_cast<int>(forms_.size()) + (HasScaleBar() ? 0 : 1);
    std::unique_ptr<Form> created = kind->createDrawn(*this, id, imagePoint, p);
    if (!created)
        return;
    // The raw pointer is taken before the move empties created. It stays valid when forms_ grows,
    // since only the owning pointers are relocated.
    Form* form = created.get();
    forms_.push_back(std::move(created));
    ClearSelection();
    Select(form);
    current_ = form;
    drawingOrder_.push_back(form);
    // The category is switched on along with the new form, which would otherwise be neither drawn
    // nor hit.
    flags_ |= form->Category() == Form::kShape ? (kShapesExist | kShapesShown) : (kAnnotationsExist | kAnnotationsShown);
    SetModified();
    Repaint();
}

void FormManager::OnMouseMove(QPointF imagePoint, QPoint windowPoint)
{
    const QPoint p = WindowToView(windowPoint);
    OverlayWindowIF* window = GetOverlayWindow();
    if (!Has(kSelectMode)) {
        if (current_) {
            SetOverlayWindowCursor(current_->Category() == Form::kTextAnnotation ? OverlayCursor::TextTool : OverlayCursor::Cross);
            current_->TrackPoint(imagePoint, p);
            Repaint();
        } else {
            const bool text = window && window->SelectedTool(OverlayWindowIF::kAnnotationCommand) == 41;
            SetOverlayWindowCursor(text ? OverlayCursor::TextTool : OverlayCursor::Cross);
        }
        return;
    }
    if (Has(kBanding)) {
        // The live image is stopped at the first move, so a mere click does not interrupt it.
        // kLivePaused records that it was running, and EndBand restarts it only then.
        if (!bandOpen_) {
            bandOpen_ = true;
            if (window && window->IsLive()) {
                window->StopLive();
                flags_ |= kLivePaused;
            }
        }
        lastPoint_ = p;
        Repaint();
        return;
    }
    if (current_) {
        // From a press at (100, 100), a move to (104, 103) is ignored and one to (105, 100) starts
        // the drag. The early return leaves lastPoint_ at the press, so the first real move covers
        // the whole distance. Clearing kGrabbed lets later small moves through.
        if (Has(kGrabbed) && std::abs(p.x() - anchor_.x()) < kDragThreshold &&
            std::abs(p.y() - anchor_.y()) < kDragThreshold)
            return;
        flags_ &= ~kGrabbed;
        if (selection_.size() > 1) {
            ForSelection([&](Form& form) { form.MoveBy(p, lastPoint_); });
            SetOverlayWindowCursor(OverlayCursor::OverSelected);
        } else if (selection_.size() == 1 && hitKind_ == kHitPoint) {
            current_->MovePoint(p, lastPoint_, hitPoint_);
            SetOverlayWindowCursor(OverlayCursor::Cross);
        } else {
            current_->MoveBy(p, lastPoint_);
            SetOverlayWindowCursor(OverlayCursor::OverSelected);
        }
        Repaint();
    } else {
        // Without a button down, this keeps the cursor and the hit current; OnContextMenu relies
        // on that hit.
        HitTest(p);
    }
    lastPoint_ = p;
}

void FormManager::EndBand()
{
    flags_ &= ~kBanding;
    bandOpen_ = false;
    if (Has(kLivePaused)) {
        flags_ &= ~kLivePaused;
        if (OverlayWindowIF* window = GetOverlayWindow())
            window->StartLive();
    }
}

// Needs current_ to be set. Clearing it comes last and ends the drawing, so the next press can
// create a form.
void FormManager::FinishDrawing()
{
    AddRow(*current_);
    ShowDialog(current_);
    current_ = nullptr;
}

void FormManager::OnLButtonUp()
{
    if (Has(kSelectMode)) {
        if (Has(kBanding)) {
            EndBand();
            const WinRect band = WinRect{anchor_.x(), anchor_.y(), lastPoint_.x(), lastPoint_.y()}.Normalized();
            // A band without area, as left by a click on an empty spot, selects nothing. Otherwise
            // a visible form must lie wholly inside: a band ending at x = 60 leaves out a form
            // whose right edge is 61.
            if (band.Width() > 0 && band.Height() > 0) {
                for (const auto& form : forms_) {
                    const WinRect& b = form->BoundingRect();
                    if (!form->IsSelected() && IsDrawn(*form) && b.left >= band.left && b.top >= band.top &&
                        b.right <= band.right && b.bottom <= band.bottom)
                        Select(form.get());
                }
                Repaint();
            }
            ShowSelectionDialog();
        } else if (current_) {
            // kGrabbed still set means the form was clicked but not dragged, so regions and rows
            // need no refresh.
            if (!Has(kGrabbed))
                ForSelection([&](Form& form) {
                    form.FreeRegions();
                    RefreshRow(form);
                });
            flags_ &= ~kGrabbed;
            hitPoint_ = -1;
            current_ = nullptr;
        }
        return;
    }
    if (!current_)
        return;
    current_->InvalidateRegions();
    // An incomplete form stays current and waits for more clicks.
    if (current_->IsComplete())
        FinishDrawing();
}

FormMenuStates FormManager::SelectionMenuStates()
{
    FormMenuStates states;
    // Order commands are set for a single selection, each disabled when the form is already at
    // that end of the drawing order.
    if (selection_.size() == 1 && !drawingOrder_.empty()) {
        states.EnableItem(kToBackground, drawingOrder_.front() != selection_.front());
        states.EnableItem(kToForeground, drawingOrder_.back() != selection_.front());
    }
    const std::size_t others = forms_.size() - (HasScaleBar() ? 1 : 0);
    states.EnableItem(kDeleteAll, others > 0);
    return states;
}

FormMenuStates FormManager::CreateFormMenuStates()
{
    FormMenuStates states;
    OverlayWindowIF* window = GetOverlayWindow();
    // Without a window there is no tool and no mode, which disables both creation commands.
    const int tool = window ? window->GetTool() : OverlayWindowIF::kNoTool;
    const unsigned modes = window ? window->ModeBits() : 0;
    states.CheckItem(kSelectCommand, Has(kSelectMode));
    states.CheckItem(kNewShapeCommand, tool == OverlayWindowIF::kShapeTool);
    states.EnableItem(kNewShapeCommand, (modes & OverlayWindowIF::kMeasureMode) != 0);
    states.CheckItem(kNewAnnotationCommand, tool == OverlayWindowIF::kTextTool || tool == OverlayWindowIF::kPointerTool);
    states.EnableItem(kNewAnnotationCommand, (modes & OverlayWindowIF::kAnnotationMode) != 0);
    return states;
}

void FormManager::OnContextMenu(QPoint windowPoint)
{
    const QPoint p = WindowToView(windowPoint);
    // While a form is drawn, the right button goes to the form and may complete it; no menu
    // appears either way.
    if (!Has(kSelectMode) && current_) {
        current_->InvalidateRegions2();
        if (current_->IsComplete())
            FinishDrawing();
        return;
    }
    // Uses the hit of the last move or press. An unselected form first becomes the sole selection,
    // so the menu's commands apply to it.
    if (Has(kSelectMode) && !current_ && hitForm_) {
        if (!hitForm_->IsSelected()) {
            ClearSelection();
            Select(hitForm_);
            Repaint();
        }
        int menu = kFormMenu;
        if (selection_.size() == 1) {
            hitPoint_ = hitKind_ == kHitPoint ? hitForm_->HitTestPoint(p) : -1;
            menu = selection_.front()->GetContextMenuId();
        }
        ShowSelectionDialog();
        FormMenuStates states = SelectionMenuStates();
        // The form and then the page can each suppress the menu by returning false.
        if (selection_.size() == 1 && !selection_.front()->UpdateContextMenu(states))
            return;
        if (page_ && page_->UpdateOverlayMenu(states))
            page_->TrackContextMenu(menu, states, windowPoint);
        return;
    }
    if (page_)
        page_->TrackContextMenu(kCreateFormMenu, CreateFormMenuStates(), windowPoint);
}

void FormManager::Draw(QPainter* dc)
{
    if (!dc)
        return;
    dc->save();
    dc->setBackgroundMode(Qt::TransparentMode);
    dc->setBrush(Qt::NoBrush);
    if (!clip_.isEmpty()) {
        dc->setClipRegion(clip_);
        const bool selectMode = Has(kSelectMode);
        // The scale bar is painted first, then shapes, then annotations on top. The drawing order
        // counts within each group, and the id test keeps the scale bar out of the loops.
        if (HasScaleBar() && Has(kScaleShown))
            forms_.front()->Draw(*dc, &clip_, selectMode);
        if (Has(kShapesExist | kShapesShown))
            for (Form* form : drawingOrder_)
                if (form->GetId() > 0 && form->Category() == Form::kShape)
                    form->Draw(*dc, &clip_, selectMode);
        if (Has(kAnnotationsExist | kAnnotationsShown))
            for (Form* form : drawingOrder_)
                if (form->GetId() > 0 &&
                    (form->Category() == Form::kTextAnnotation || form->Category() == Form::kPointerAnnotation))
                    form->Draw(*dc, &clip_, selectMode);
    }
    if (Has(kBanding) && bandOpen_) {
        // The band may reach beyond the clip region. XOR with white inverts what lies beneath,
        // turning black to white and white to black.
        dc->setClipping(false);
        dc->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        dc->setPen(QPen(Qt::white, 0, Qt::DotLine));
        const WinRect band = WinRect{anchor_.x(), anchor_.y(), lastPoint_.x(), lastPoint_.y()}.Normalized();
        dc->drawRect(QRect(band.left, band.top, band.Width(), band.Height()));
    }
    dc->restore();
}

void FormManager::OnViewChanged()
{
    // View and fonts must be current before the forms rebuild their regions from them.
    ComputeView();
    if (OverlayWindowIF* window = GetOverlayWindow()) {
        const OverlayGeometry g = window->Geometry();
        cache_->RescaleFonts(g.imageHeight, g.zoom);
    }
    for (const auto& form : forms_)
        form->UpdateRegions();
    Repaint();
    if (!calibration_ || !unit_)
        SetCalibration(nullptr, nullptr, angleUnit_);
}

void FormManager::Activate(bool on)
{
    if (on) {
        if (list_ && Has(kListVisible))
            list_->Show(true);
        OnViewChanged();
        if (page_)
            page_->OnOverlayActivated(true);
        return;
    }
    // The selection is dropped and the property dialog closed before the page hears of the
    // deactivation.
    ClearSelection();
    ShowDialog(nullptr);
    if (list_)
        list_->Show(false);
    if (page_)
        page_->OnOverlayActivated(false);
}
