// Display and page queries of the command processor: open pages, the overlay, cooling, the
// name of a new shading reference, and the focus-stacking caption with its colour.
#include "app/shell/VykCmdProc.h"

#include "app/camera/RefFileName.h"
#include "app/camera/VykCam.h"
#include "app/camera/VykCamCtrl.h"
#include "app/measure/FormManager.h"
#include "app/measure/OverlayWindow.h"
#include "app/pages/CPropertyFunc.h"
#include "app/shell/StackCaption.h"
#include "app/util/StringLookup.h"

#include <QFont>
#include <QPainter>
#include <QWidget>

#include <fstream>

namespace {

constexpr int kShadingExtensionText = 982;
constexpr int kFluorescenceSceneDialog = 6;

} // namespace

bool VykCmdProc::IsTargetPageOpen()
{
    return ResolveTarget(kFluorescenceSceneDialog).IsWindow();
}

bool VykCmdProc::IsFluorescenceMode()
{
    CPropertyFunc* sheet = Sheet();
    return sheet && (VykMsgTarget(&sheet->fluorescencePage).IsWindow() || !sheet->fluorescencePage.ProjectName().empty());
}

bool VykCmdProc::SetCooling(bool on)
{
    VykCam* camera = camCtrl_ ? camCtrl_->GetActiveCam() : nullptr;
    if (!camera)
        return false;
    const bool result = camera->ActivateCooling(on);
    if (!camCtrl_->IsUsbCam())
        preferences_.coolingState = GetCoolingState() != 0;
    return result;
}

int VykCmdProc::GetCoolingState()
{
    VykCam* camera = camCtrl_ ? camCtrl_->GetActiveCam() : nullptr;
    return camera && camera->IsCoolingOn() ? 1 : 0;
}

bool VykCmdProc::HasActiveOverlay()
{
    auto* window = dynamic_cast<OverlayWindowIF*>(imgWnd_.Object());
    return window && window->ActiveOverlay() != nullptr;
}

bool VykCmdProc::IsOverlayShown()
{
    const CPropertyMeasure* page = GetMeasurePage();
    return page && page->IsOverlayShown();
}

bool VykCmdProc::IsOverlayFlagSet()
{
    const CPropertyMeasure* page = GetMeasurePage();
    const FormManager* forms = page ? page->GetFormManager() : nullptr;
    return forms && (forms->Flags() & FormManager::kModified) != 0;
}

std::string VykCmdProc::CurrentRefPath(int listKind)
{
    if (refPathSource_)
        return refPathSource_(listKind);
    const VykCam* camera = camCtrl_ ? camCtrl_->GetActiveCam() : nullptr;
    if (!camera || (listKind != 2 && listKind != 3))
        return {};
    return (listKind == 2 ? camera->GetBlackRefPath() : camera->GetWhiteRefPath()).GetFullPath();
}

int VykCmdProc::SaveRefImage(const std::string& suffix, int kind, std::string& name)
{
    name.clear();
    if (kind != 0 && kind != 1)
        return -1;
    FilePath current;
    current.SetPath(CurrentRefPath(kind + 2));
    FilePath renamed;
    // The suffix comes from a dialog: only a plain name part may become part of the name.
    if (!vyk::camera::RenameRefPath(current, suffix, renamed))
        return -1;
    renamed.SetExtension(LoadAppString(kShadingExtensionText));
    name = renamed.GetFullPath();
    return std::ifstream(name).is_open() ? 0 : 1;
}

void VykCmdProc::DrawStackCaption(QPainter* painter, int kind)
{
    CPropertyFunc* sheet = Sheet();
    if (!painter || !sheet)
        return;
    const int text = sheet->focusStackPage.GetStatusTextId(kind);
    if (text <= 0)
        return;
    // The caption belongs to the view whose bitmap is painted: it is centred in that bitmap (the
    // view size in image pixels or the window's client size would put the caption of a split
    // view's half beyond its right edge).
    const QSize size = painter->device() ? QSize(painter->device()->width(), painter->device()->height()) : QSize();
    QFont font("Arial");
    // -MulDiv(12, dpi, 48): rounded to the nearest.
    font.setPixelSize(static_cast<int>((12LL * VykPreferences::ScreenDpi() + 24) / 48));
    painter->save();
    painter->setFont(font);
    painter->setPen(StatusTextColour(preferences_.focusStackLabelColor));
    painter->setBackgroundMode(Qt::TransparentMode);
    painter->drawText(QRect(QPoint(10, 10), QPoint(size.width() - 1, size.height() - 1)),
                      Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                      QString::fromStdString(LoadAppString(text)));
    painter->restore();
}

void VykCmdProc::SetStatusTextColor(int index)
{
    preferences_.focusStackLabelColor = index;
    RepaintImageWindow();
}

int VykCmdProc::GetFluorChannel()
{
    return preferences_.focusStackLabelColor;
}
