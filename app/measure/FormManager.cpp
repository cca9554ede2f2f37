/*
 * Owns the forms of an overlay and keeps three views of them in step: the selection, the drawing
 * order and the rows of the result list. The last two chains hold plain pointers into forms_, so a
 * form leaves them before it is destroyed. While the list is hidden, changes only clear validity
 * flags, and OnShowList catches up when it appears. Several selected forms are edited through the
 * manager itself, whose property setters pass a value on to the selection. Operations that delete
 * or reorder forms do nothing while one is being drawn.
 */
#include "app/measure/FormManager.h"

#include "app/measure/Calibration.h"
#include "app/measure/Form.h"
#include "app/measure/FormManagerGuiIF.h"
#include "app/measure/FormMenuIF.h"
#include "app/measure/GdiObjectCnt.h"
#include "app/measure/OverlayWindow.h"
#include "app/measure/Ruler.h"
#include "app/util/UserPrompt.h"

#include <algorithm>

FormManager::FormManager(GdiObjectCnt* styleCache, FormManagerGuiIF* page, MeasureWndIF* list)
    : cache_(styleCache), page_(page), list_(list)
{
    if (list_) {
        SetFlags(kListVisible, list_->IsVisible());
        list_->SetOutIF(this);
    }
    ComputeView();
}

// The list is detached first, so it no longer refers to this object, and the chains of plain
// pointers are emptied before the forms they point to are destroyed.
FormManager::~FormManager()
{
    if (list_)
        list_->SetOutIF(nullptr);
    selection_.clear();
    drawingOrder_.clear();
    forms_.clear();
}

// --- container -------------------------------------------------------------------------------

void FormManager::SetModified()
{
    if (page_)
        page_->OnOverlayModified(true);
    flags_ |= kModified;
}

void FormManager::ClearModified()
{
    flags_ &= ~kModified;
    if (page_)
        page_->OnOverlayModified(false);
}

void FormManager::ComputeView()
{
    view_ = WindowView(view_);
    // The clip region starts at 0, 0 and takes only the size of the visible rectangle, so it has
    // to be recomputed along with the view.
    clip_ = QRegion(0, 0, view_.visible.Width(), view_.visible.Height());
}

void FormManager::Repaint()
{
    RepaintOverlayWindow();
}

// --- the selection as one set of properties ----------------------------------------------------

bool FormManager::SetFont(const ShareableFont& font)
{
    bool all = true;
    // SetFont stands before && so that it is called even after an earlier form failed; the other
    // order would skip the remaining forms.
    ForSelection([&](Form& form) { all = form.SetFont(font) && all; });
    return all;
}

void FormManager::SetFontColor(COLORREF colour)
{
    ForSelection([&](Form& form) { form.SetFontColor(colour); });
}

void FormManager::SetPenWidth(int width)
{
    ForSelection([&](Form& form) { form.SetPenWidth(width); });
}

void FormManager::SetPenColor(COLORREF colour)
{
    ForSelection([&](Form& form) { form.SetPenColor(colour); });
}

void FormManager::SetTextPosition(int position)
{
    ForSelection([&](Form& form) { form.SetTextPosition(position); });
}

void FormManager::SetLiveParam(int param)
{
    ForSelection([&](Form& form) { form.SetLiveParam(param); });
}

// --- selection chain and result rows ---------------------------------------------------------

void FormManager::Select(Form* form, bool notify)
{
    // The early return keeps a form from entering selection_ twice. The selected flag and
    // membership in selection_ must change together, because Deselect relies on the flag to know
    // that its search will succeed.
    if (form->IsSelected())
        return;
    form->SetSelected(true);
    selection_.push_back(form);
    // Without notify the list is neither told nor marked stale, which suits a change that came
    // from the list itself.
    if (!notify)
        return;
    if (list_ && Has(kListVisible))
        list_->SelectItem(form->GetId(), form, true);
    else
        flags_ &= ~kMarksValid;
}

void FormManager::Deselect(Form* form, bool notify)
{
    if (!form->IsSelected())
        return;
    form->SetSelected(false);
    selection_.erase(std::find(selection_.begin(), selection_.end(), form));
    if (!notify)
        return;
    if (list_ && Has(kListVisible))
        list_->SelectItem(form->GetId(), form, false);
    else
        flags_ &= ~kMarksValid;
}

void FormManager::ClearSelection(bool notify)
{
    // Each Deselect removes the last entry, which is what ends the loop; taking from the back also
    // avoids shifting the others.
    while (!selection_.empty())
        Deselect(selection_.back(), notify);
}

void FormManager::ShowDialog(FormPropertiesIF* properties)
{
    if (page_)
        page_->ShowFormDialog(properties);
}

// One selected form is shown directly, several are represented by the manager as a single set of
// properties, and an empty selection passes null.
void FormManager::ShowSelectionDialog()
{
    if (selection_.size() == 1)
        ShowDialog(selection_.front());
    else
        ShowDialog(selection_.empty() ? nullptr : this);
}

void FormManager::AddRow(Form& form)
{
    if (!list_ || !Has(kListVisible)) {
        flags_ &= ~kRowsValid;
        return;
    }
    list_->AddItem(form.GetId(), &form, form.GetDisplayName(), form.GetImageIndex(), form.IsSelected());
    // A negative count would turn into a huge vector size, so it is cut to 0. Text columns count
    // from 1, while values[0] belongs to parameter 1.
    const int count = std::max(form.GetParamCount(), 0);
    for (int i = 1; i <= count; ++i)
        list_->SetItemText(form.GetId(), &form, i, paramInfo_.table.Name(form.GetParamId(i)));
    std::vector<float> values(static_cast<std::size_t>(count));
    if (form.GetParamValues(values))
        list_->SetItemValues(form.GetId(), &form, values);
}

void FormManager::RefreshRow(Form& form)
{
    if (!list_ || !Has(kListVisible)) {
        flags_ &= ~kValuesValid;
        return;
    }
    std::vector<float> values(static_cast<std::size_t>(std::max(form.GetParamCount(), 0)));
    if (form.GetParamValues(values))
        list_->SetItemValues(form.GetId(), &form, values);
}

void FormManager::RebuildRows()
{
    flags_ &= ~kValuesValid;
    list_->DeleteAllItems();
    for (const auto& form : forms_)
        if (form->Category() != Form::kScaleBar)
            AddRow(*form);
}

void FormManager::OnShowList(bool visible)
{
    SetFlags(kListVisible, visible);
    if (!visible || !list_)
        return;
    // Rebuilding covers ids, values and selection marks at once. If the rows still stand, just the
    // parts flagged stale are brought up to date, and the user's list is not emptied needlessly.
    if (!Has(kRowsValid)) {
        RebuildRows();
    } else {
        for (const auto& form : forms_) {
            if (form->Category() == Form::kScaleBar)
                continue;
            if (!Has(kValuesValid)) {
                RefreshRow(*form);
                list_->SetItemId(form->GetId(), form.get());
            }
            if (!Has(kMarksValid))
                list_->SelectItem(form->GetId(), form.get(), form->IsSelected());
        }
    }
    flags_ |= kRowsValid | kValuesValid | kMarksValid;
}

void FormManager::OnItemSelected(bool selected, Form* form)
{
    // The pointer is only compared until it is found among the living forms, so a row that refers
    // to a deleted form is ignored rather than dereferenced.
    if (std::none_of(forms_.begin(), forms_.end(), [form](const auto& f) { return f.get() == form; }))
        return;
    if (selected)
        Select(form, false);
    else
        Deselect(form, false);
    ShowSelectionDialog();
    Repaint();
}

// --- the page's operations -------------------------------------------------------------------

bool FormManager::HasScaleBar() const
{
    // A scale bar occupies the front of forms_, where SetScaleMode inserts it; callers use
    // forms_.front() on the strength of this test.
    return (flags_ & kScaleExists) != 0 && !forms_.empty();
}

void FormManager::RemoveAllForms()
{
    // A property dialog must not outlive its form.
    ShowDialog(nullptr);
    // Pointers go before their owners here as well; the hit and drawing state below is reset
    // because it may still name a destroyed form.
    selection_.clear();
    drawingOrder_.clear();
    forms_.clear();
    if (list_)
        list_->DeleteAllItems();
    flags_ = kInitialFlags;
    SetFlags(kListVisible, list_ && list_->IsVisible());
    hitKind_ = kHitNothing;
    hitForm_ = nullptr;
    current_ = nullptr;
    hitPoint_ = -1;
    bandOpen_ = false;
    ComputeView();
    if (OverlayWindowIF* window = GetOverlayWindow())
        cache_->RescaleFonts(window->Geometry().imageHeight, window->Geometry().zoom);
    if (page_)
        page_->OnOverlayModified(false);
}

void FormManager::StartSelect()
{
    if (current_)
        return;
    if (OverlayWindowIF* window = GetOverlayWindow())
        window->SetTool(OverlayWindowIF::kSelectTool);
    flags_ |= kSelectMode;
}

void FormManager::StartAnnotation()
{
    flags_ &= ~kSelectMode;
    OverlayWindowIF* window = GetOverlayWindow();
    if (!window)
        return;
    // Any other tool number leaves the window's current tool as it is, although select mode has
    // already ended.
    const int tool = window->SelectedTool(OverlayWindowIF::kAnnotationCommand);
    if (tool == 40)
        window->SetTool(OverlayWindowIF::kPointerTool);
    else if (tool == 41)
        window->SetTool(OverlayWindowIF::kTextTool);
}

void FormManager::StartShape()
{
    flags_ &= ~kSelectMode;
    if (OverlayWindowIF* window = GetOverlayWindow())
        window->SetTool(OverlayWindowIF::kShapeTool);
}

void FormManager::SetKindMode(int existsBit, int shownBit, bool on)
{
    if (current_)
        return;
    if (!on) {
        if (Has(existsBit | shownBit)) {
            if (!forms_.empty() && forms_.front()->IsSelected()) {
                ClearSelection();
                ShowDialog(nullptr);
            }
            flags_ &= ~shownBit;
        }
    } else if (Has(existsBit)) {
        flags_ |= shownBit;
    }
    Repaint();
}

void FormManager::SetAnnotationMode(bool on)
{
    SetKindMode(kAnnotationsExist, kAnnotationsShown, on);
}

void FormManager::SetShapeMode(bool on)
{
    SetKindMode(kShapesExist, kShapesShown, on);
}

void FormManager::SetScaleMode(bool on)
{
    if (current_)
        return;
    // The bar is made on first use. It goes to the front of forms_ but to the end of
    // drawingOrder_, the foreground end. Its address is taken before the move, which leaves the
    // unique_ptr empty. If none is created, kScaleExists stays clear and the call below shows
    // nothing.
    if (on && !Has(kScaleExists)) {
        try {
            if (std::unique_ptr<Form> bar = Ruler::CreateNew(*this)) {
                Form* added = bar.get();
                forms_.insert(forms_.begin(), std::move(bar));
                drawingOrder_.push_back(added);
                flags_ |= kScaleExists | kScaleShown;
                SetModified();
            }
        } catch (const std::exception& error) {
            ShowPrompt({error.what(), PromptButtons::Ok, PromptIcon::Error});
        }
    }
    SetKindMode(kScaleExists, kScaleShown, on);
}

// The form must be in forms_ and must not be current_, which is not reset here. The erase at the
// end destroys it, so the selection, the hit form and the drawing order let go of it first.
void FormManager::Remove(Form* form)
{
    Deselect(form, false);
    if (hitForm_ == form)
        hitForm_ = nullptr;
    drawingOrder_.erase(std::remove(drawingOrder_.begin(), drawingOrder_.end(), form), drawingOrder_.end());
    forms_.erase(std::find_if(forms_.begin(), forms_.end(), [form](const auto& f) { return f.get() == form; }));
}

void FormManager::AfterDeletion()
{
    // The existence bits are rebuilt from the remaining forms, since a deletion does not tell
    // whether it took the last of its kind. A window mode that is still on for a kind now absent
    // then gets its command.
    flags_ &= ~(kScaleExists | kShapesExist | kAnnotationsExist);
    for (const auto& form : forms_)
        flags_ |= form->Category() == Form::kShape ? kShapesExist
                  : form->Category() == Form::kScaleBar ? kScaleExists
                                                        : kAnnotationsExist;
    if (OverlayWindowIF* window = GetOverlayWindow()) {
        const unsigned modes = window->ModeBits();
        if (!Has(kScaleExists) && (modes & OverlayWindowIF::kScaleMode) != 0)
            window->SendCommand(OverlayWindowIF::kScaleCommand);
        if (!Has(kShapesExist) && (modes & OverlayWindowIF::kMeasureMode) != 0)
            window->SendCommand(OverlayWindowIF::kMeasureCommand);
        if (!Has(kAnnotationsExist) && (modes & OverlayWindowIF::kAnnotationMode) != 0)
            window->SendCommand(OverlayWindowIF::kAnnotationCommand);
    }
    Repaint();
}

void FormManager::DeleteSelected()
{
    if (current_ || selection_.empty())
        return;
    ShowDialog(nullptr);
    // A copy is walked because Remove and Deselect both change selection_ during the loop.
    const std::vector<Form*> selected = selection_;
    int deleted = 0;
    std::size_t position = 0;
    int previousId = 0;
    for (Form* form : selected) {
        // Forms with a negative id are only deselected and survive the deletion.
        if (form->GetId() < 0) {
            Deselect(form);
            continue;
        }
        const auto at = std::find_if(forms_.begin(), forms_.end(), [form](const auto& f) { return f.get() == form; });
        position = static_cast<std::size_t>(at - forms_.begin());
        // The predecessor's id is read before Remove shifts the vector; it is the starting point
        // for closing the gap.
        previousId = position > 0 ? forms_[position - 1]->GetId() : 0;
        Remove(form);
        ++deleted;
    }
    // After one deletion only the later forms are renumbered. With ids 1, 2, 3, 4 and form 2
    // deleted, position is 1 and previousId 1, so 3 becomes 2 and 4 becomes 3. Several deletions
    // may leave several gaps, so numbering restarts at 1 and passes over the scale bar.
    if (deleted == 1) {
        for (std::size_t i = position; i < forms_.size(); ++i)
            forms_[i]->SetId(++previousId);
    } else if (deleted > 1) {
        int id = 1;
        for (const auto& form : forms_)
            if (form->Category() != Form::kScaleBar)
                form->SetId(id++);
    }
    // Renumbering changes the ids of forms that stay, so the old rows cannot be kept even for
    // them.
    flags_ &= ~kRowsValid;
    if (list_ && Has(kListVisible)) {
        RebuildRows();
        flags_ |= kRowsValid;
    }
    ClearSelection();
    hitKind_ = kHitNothing;
    hitForm_ = nullptr;
    hitPoint_ = -1;
    SetModified();
    AfterDeletion();
}

void FormManager::DeleteAll()
{
    if (current_ || forms_.empty())
        return;
    ShowDialog(nullptr);
    Form* bar = HasScaleBar() ? forms_.front().get() : nullptr;
    ClearSelection();
    // Removing from the back leaves the bar at the front untouched: with a bar and three shapes
    // the loop runs three times and stops at size 1.
    while (forms_.size() > (bar ? 1u : 0u)) {
        Remove(forms_.back().get());
        SetModified();
    }
    hitKind_ = kHitNothing;
    hitForm_ = nullptr;
    hitPoint_ = -1;
    drawingOrder_.clear();
    if (bar)
        drawingOrder_.push_back(bar);
    // Emptying the list is enough even if the bar remains, because the bar has no row.
    if (list_ && Has(kListVisible))
        list_->DeleteAllItems();
    else
        flags_ &= ~kRowsValid;
    SetModified();
    AfterDeletion();
}

void FormManager::ToBackground()
{
    MoveSelectionInOrder(false);
}

void FormManager::ToForeground()
{
    MoveSelectionInOrder(true);
}

void FormManager::MoveSelectionInOrder(bool toTop)
{
    if (current_ || forms_.empty())
        return;
    // The end of drawingOrder_ is the foreground. With A B C D, raising B gives A C D B and
    // lowering C gives C A B D; the others keep their relative order. Forms move in the order they
    // were selected, so the one selected last ends up outermost.
    for (Form* form : selection_) {
        const auto at = std::find(drawingOrder_.begin(), drawingOrder_.end(), form);
        if (at == drawingOrder_.end())
            continue;
        if (toTop)
            std::rotate(at, at + 1, drawingOrder_.end());
        else
            std::rotate(drawingOrder_.begin(), at, at + 1);
    }
    SetModified();
    Repaint();
}

void FormManager::ForwardContextCommand(int command)
{
    if (current_ || forms_.empty())
        return;
    ForSelection([command](Form& form) { form.OnContextCommand(command); });
    SetModified();
}

void FormManager::MoveScale()
{
    OverlayWindowIF* window = GetOverlayWindow();
    if (current_ || !HasScaleBar() || !window || (window->ModeBits() & OverlayWindowIF::kScaleMode) == 0)
        return;
    // The bar is replaced by a new one. AfterDeletion has to run before SetScaleMode, as it clears
    // kScaleExists; with that bit still set no new bar would be created.
    Remove(forms_.front().get());
    SetModified();
    AfterDeletion();
    SetScaleMode(true);
    Repaint();
}

// Calibration and unit are kept by pointer, so they must stay alive until another call replaces
// them.
void FormManager::SetCalibration(const Calibration* calibration, const Unit* unit, int angleUnit)
{
    const bool calibrated = calibration && calibration->IsValid();
    const bool both = calibrated && unit && unit->IsValid();
    const bool fallBack = !both;
    float factor = 0;
    if (both) {
        // An image 50 mm wide and a unit of 0.001 mm give a factor of 50000, so a relative length
        // of 0.1 reads 5000. In the fallback a reference width of 2048 gives 204.8 for the same
        // length.
        factor = calibration->ImageWidthInMm() / unit->lengthInMm;
    } else {
        // Without an image the reference width is 0; a factor of 0 would show every length as 0.
        const int reference = GetReferenceWidth();
        factor = reference > 0 ? static_cast<float>(reference) : 1.0f;
    }
    // Staying uncalibrated does not count as a change to the overlay. The test needs the previous
    // calibration_, so it comes before the assignment below.
    if (!forms_.empty() && !(fallBack && !calibration_))
        SetModified();
    calibration_ = calibrated ? calibration : nullptr;
    unit_ = both ? unit : nullptr;
    angleUnit_ = angleUnit;
    paramInfo_.factor = factor;
    paramInfo_.unitName = unit_ ? std::optional<std::string>(unit_->name) : std::nullopt;
    paramInfo_.anglesInRadians = angleUnit != 0;
    // Results and rows are refreshed only once paramInfo_ is complete, so that they don't mix the
    // old unit with the new factor.
    for (const auto& form : forms_) {
        form->RefreshResult();
        RefreshRow(*form);
    }
    Repaint();
}
