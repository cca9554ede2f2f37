// The image window's measurement buttons: annotation, measure and scale switch their mode of
// the Measure page's overlay on and off; select shapes starts or ends the selection.
#include "app/image/VykImgWnd.h"

#include "app/image/ImgWndMeasureRules.h"
#include "app/image/VykImg.h"
#include "app/measure/CPropertyMeasure.h"
#include "app/measure/FormManager.h"
#include "app/measure/OverlayObjectIF.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/CAlphaToolBar.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

#include <QAction>

namespace {

constexpr int kSelectCommand = 35003;
constexpr int kCloseFocusWindowString = 582;
constexpr int kNewAnnotation = 35072;
constexpr int kNewShape = 35073;

bool Both(int flags, int bits)
{
    return (flags & bits) == bits;
}

} // namespace

CPropertyMeasure* VykImgWnd::CreatedMeasurePage()
{
    CPropertyMeasure* page = cmdProc_ ? cmdProc_->GetMeasurePage() : nullptr;
    return page && page->Window() && page->GetFormManager() ? page : nullptr;
}

void VykImgWnd::ConnectMeasureButtons()
{
    for (const int command : {kAnnotationCommand, kMeasureCommand, kScaleCommand})
        if (QAction* action = toolBar_->Action(command))
            connect(action, &QAction::triggered, this, [this, command] { OnMeasureMode(command); });
    if (QAction* select = toolBar_->Action(kSelectCommand))
        connect(select, &QAction::triggered, this, [this] { OnSelectShapes(); });
}

void VykImgWnd::OnMeasureMode(int command)
{
    CPropertyMeasure* page = CreatedMeasurePage();
    const std::uint32_t bit = ImgWndBits::ForCommand(command);
    if (!page) {
        UpdateToolBar();
        return;
    }
    FormManager& manager = *page->GetFormManager();
    if ((view_.checked & bit) == 0) {
        if (IsDetailShown()) {
            ShowPrompt({LoadAppString(kCloseFocusWindowString)});
            UpdateToolBar();
            return;
        }
        cmdProc_->SetToolActive(true);
        cmdProc_->SetAutoExposureRoiMode(false);
        if (command == kAnnotationCommand) {
            page->SwitchAnnotationMode(true);
            manager.StartAnnotation();
        } else if (command == kMeasureCommand) {
            page->SwitchShapeMode(true);
            manager.StartShape();
        } else {
            page->SwitchScaleMode(true);
            cmdProc_->SetImageWndTool(true);
        }
        UpdateToolBar();
        return;
    }
    view_.checked &= ~bit;
    if (command == kAnnotationCommand) {
        manager.SetAnnotationMode(false);
    } else if (command == kMeasureCommand) {
        manager.SetShapeMode(false);
    } else {
        manager.SetScaleMode(false);
        cmdProc_->SetImageWndTool(false);
    }
    if (page->IsMeasuring()) {
        const int flags = manager.Flags();
        if (command == kAnnotationCommand && Both(flags, FormManager::kShapesExist | FormManager::kShapesShown))
            page->OnCommand(kNewShape);
        else if (command == kMeasureCommand &&
                 Both(flags, FormManager::kAnnotationsExist | FormManager::kAnnotationsShown))
            page->OnCommand(kNewAnnotation);
        else if (command != kScaleCommand && HasActiveOverlayFlags())
            SetTool(kNoTool);
    } else {
        SetActiveOverlay(nullptr, false);
        cmdProc_->SetAutoExposureRoiMode(true);
        cmdProc_->SetToolActive(false);
    }
    UpdateToolBar();
}

void VykImgWnd::SwitchOffToolButtons()
{
    for (const int command : {kAnnotationCommand, kMeasureCommand, kScaleCommand})
        if ((view_.checked & ImgWndBits::ForCommand(command)) != 0)
            OnMeasureMode(command);
}

void VykImgWnd::OnSelectShapes()
{
    if (CPropertyMeasure* page = CreatedMeasurePage()) {
        if ((page->GetFormManager()->Flags() & FormManager::kSelectMode) != 0)
            page->OnDone();
        else
            page->GetFormManager()->StartSelect();
    }
    UpdateToolBar();
}

bool VykImgWnd::HasActiveOverlayFlags() const
{
    const auto* manager = dynamic_cast<const FormManager*>(overlay_);
    return manager && Both(manager->Flags(), FormManager::kScaleExists | FormManager::kScaleShown);
}

void VykImgWnd::UpdateMeasureButtons()
{
    CPropertyMeasure* page = cmdProc_ ? cmdProc_->GetMeasurePage() : nullptr;
    const FormManager* manager = page ? page->GetFormManager() : nullptr;
    MeasureButtonState state;
    state.imageOrLive = (img_ && img_->IsValid()) || IsLive();
    state.detailShown = IsDetailShown();
    state.cropMode = IsNaviActive();
    state.focusStack = IsFocusStackActive();
    state.pageAbsentOrCreated = !page || page->Window();
    state.calibrationOpen = page && page->IsCalibLineActive();
    state.activeOverlay = overlay_ != nullptr;
    state.measuring = page && page->IsMeasuring();
    state.selecting = manager && (manager->Flags() & FormManager::kSelectMode) != 0;
    const std::uint32_t bits = ImgWndBits::MeasureCommandBits();
    view_.enabled = (view_.enabled & ~bits) | ImgWndBits::MeasureCommandsEnabled(state);
    const bool select = ImgWndBits::SelectShapesChecked(state);
    view_.checked = select ? view_.checked | ImgWndBits::kSelect : view_.checked & ~ImgWndBits::kSelect;
}
