// The image window's toolbar and menu commands, their update pass and the drop-down menus.
#include "app/image/VykImgWnd.h"

#include "app/camera/VykCamCtrl.h"
#include "app/dialogs/CDlgAutoWhiteCalib.h"
#include "app/dialogs/CDlgCamInfo.h"
#include "app/image/ImgWndMeasureRules.h"
#include "app/image/MenuResource.h"
#include "app/measure/CPropertyMeasure.h"
#include "app/measure/FormManager.h"
#include "app/measure/OverlayObjectIF.h"
#include "app/pages/CPropertyFunc.h"
#include "app/resources/ProgramBitmaps.h"
#include "app/resources/ProgramStrings.h"
#include "app/shell/AppMessages.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/RcImages.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykFrameIF.h"
#include "app/shell/VykPreferences.h"
#include "app/util/C42Log.h"
#include "app/util/CAlphaToolBar.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>

using namespace ImgWndCmd;

namespace {

constexpr std::uint32_t kLogWindow = 0x01000020;

void LogInfo(const char* text)
{
    C42Log::GetInstance().Write(text, LOG_INFO, C42Log::kAllDetailBits);
}

void LogDetail(const char* text)
{
    C42Log::GetInstance().Write(text, LOG_DETAIL, kLogWindow);
}

// Moves a drop-down menu to its place under the button as it is shown.
class DropDownPlacer : public QObject {
public:
    DropDownPlacer(QMenu* menu, QWidget* button, bool centred) : QObject(menu), button_(button), centred_(centred)
    {
        menu->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && button_) {
            auto* menu = static_cast<QMenu*>(watched);
            const QPoint below = button_->mapToGlobal(QPoint(button_->width() / 2, button_->height() + 3));
            menu->move(centred_ ? below - QPoint(menu->width() / 2, 0) : below);
        }
        return false;
    }

private:
    QWidget* button_;
    bool centred_;
};

} // namespace

ImgWndSnapshot VykImgWnd::Snapshot()
{
    ImgWndSnapshot s;
    s.cmdProc = cmdProc_ != nullptr;
    s.tool = tools.tool;
    s.stretch = view_.stretch != 0;
    s.zoom = view_.zoom;
    s.checked = view_.checked;
    s.scrollBars = view_.scroll.vertical.shown || view_.scroll.horizontal.shown;
    s.guiMode = guiMode;
    s.whiteState = whitePick.state;
    if (!cmdProc_)
        return s;
    s.live = cmdProc_->IsLive();
    s.cameraReady = cmdProc_->IsCamReady();
    s.focusStack = cmdProc_->IsFocusStackActive();
    s.colourPreset = cmdProc_->GetColorPreset();
    s.detailShown = cmdProc_->IsDetailShown();
    s.detailMagnified = cmdProc_->IsDetailMagnified();
    s.cropMode = cmdProc_->IsNaviActive();
    s.calibrationOpen = cmdProc_->IsCalibLineActive();
    s.toolActive = cmdProc_->IsToolActive();
    s.aeRegionActive = cmdProc_->GetAutoExposureRoi() != 0;
    s.galleryShown = cmdProc_->IsGalleryShown();
    if (VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl()) {
        s.colourCamera = camCtrl->IsColorCam();
        s.cropAllowed = camCtrl->IsSpecialSubtype();
        s.cameraCount = camCtrl->CountCams(0);
        VykCam* active = camCtrl->GetActiveCam();
        for (int slot = 0; active && slot <= kLastCamera - kFirstCamera; ++slot)
            if (camCtrl->GetCamSlot(slot) == active)
                s.activeSlot = slot;
    }
    return s;
}

void VykImgWnd::UpdateToolBar()
{
    if (!toolBar_)
        return;
    UpdateMeasureButtons();
    ImgWndSnapshot state = Snapshot();
    // A hand tool whose button goes disabled is switched off first.
    if (CommandState hand; handOn_ && ImgWndCommandRule(state, kHand, hand) && !hand.enabled) {
        handOn_ = ToggleHand(tools, true);
        SetCheck(ImgWndBits::kHand, false);
        state = Snapshot();
    }
    const auto apply = [this, &state](QAction* action) {
        const int id = action->data().toInt();
        const std::uint32_t bit = ImgWndBits::ForCommand(id);
        CommandState shown;
        if (ImgWndCommandRule(state, id, shown)) {
            if (bit) {
                view_.enabled = shown.enabled ? view_.enabled | bit : view_.enabled & ~bit;
                view_.checked = shown.checked ? view_.checked | bit : view_.checked & ~bit;
            }
        } else if (bit) {
            shown = {(view_.enabled & bit) != 0, (view_.checked & bit) != 0};
        } else {
            return;
        }
        action->setEnabled(shown.enabled);
        action->setChecked(shown.checked);
    };
    for (int id : buttons_)
        if (QAction* action = id ? toolBar_->Action(id) : nullptr)
            apply(action);
    for (int id : {kTrueSize, kResetWhite, kSelectCamera})
        if (QMenu* menu = DropDownMenu(id))
            for (QAction* item : menu->actions())
                if (!item->isSeparator())
                    apply(item);
    toolBar_->update();
}

void VykImgWnd::SetCheck(std::uint32_t bit, bool on)
{
    view_.checked = on ? view_.checked | bit : view_.checked & ~bit;
}

QMenu* VykImgWnd::DropDownMenu(int id) const
{
    if (id != kTrueSize && id != kResetWhite && id != kSelectCamera)
        return nullptr;
    QAction* button = toolBar_ ? toolBar_->Action(id) : nullptr;
    return button ? button->menu() : nullptr;
}

void VykImgWnd::ConnectCommands()
{
    for (int id : buttons_) {
        QAction* action = id ? toolBar_->Action(id) : nullptr;
        // The measurement commands have their own connections.
        if (!action || ImgWndBits::MeasureCommandBits() & ImgWndBits::ForCommand(id))
            continue;
        if (id == kAutoWhite)
            action->setCheckable(true);
        // The colour-mode button changes its id, so the action says which command it is now.
        connect(action, &QAction::triggered, this, [this, action] { OnCommand(action->data().toInt()); });
    }
}

void VykImgWnd::PlaceDropDown(QMenu* menu, int id, bool centred)
{
    QAction* button = toolBar_->Action(id);
    if (QWidget* widget = button ? toolBar_->widgetForAction(button) : nullptr)
        new DropDownPlacer(menu, widget, centred);
    connect(menu, &QMenu::triggered, this, [this](QAction* chosen) { OnCommand(chosen->data().toInt()); });
}

void VykImgWnd::ConnectDropDowns()
{
    const struct {
        int button;
        int menuId;
    } fixedMenus[] = {{kTrueSize, IDR_MENU_ZOOM}, {kResetWhite, IDR_MENU_AWB_CALIBRATION}};
    for (const auto& m : fixedMenus) {
        QMenu* menu = DropDownMenu(m.button);
        if (!menu || !LoadMenuResource(*menu, m.menuId))
            continue;
        for (QAction* action : menu->actions()) {
            ZoomRatio fixed;
            action->setCheckable(!action->isSeparator() && FixedZoomOf(action->data().toInt(), fixed));
        }
        PlaceDropDown(menu, m.button, false);
    }
    if (QMenu* cameras = DropDownMenu(kSelectCamera)) {
        connect(cameras, &QMenu::aboutToShow, this, [this] { UpdateCamList(); });
        PlaceDropDown(cameras, kSelectCamera, true);
    }
}

void VykImgWnd::UpdateCamList()
{
    QMenu* menu = DropDownMenu(kSelectCamera);
    RcMenu table;
    if (!menu || !LoadRcMenu(IDR_MENU_CAMSELECT, table))
        return;
    menu->clear();
    VykCamCtrl* camCtrl = cmdProc_ ? cmdProc_->GetCamCtrl() : nullptr;
    const int count = camCtrl ? camCtrl->CountCams(0) : 0;
    std::string names;
    if (count >= 1) {
        std::vector<VykCam*> cameras;
        camCtrl->UpdateCamList(names, cameras);
    }
    bool mismatch = false;
    for (const auto& [id, text] : CameraListItems(count, names, mismatch)) {
        QAction* item = menu->addAction(QString::fromStdString(text));
        item->setData(id);
        item->setCheckable(id != kSelectCamera);
    }
    if (mismatch)
        C42Log::GetInstance().Write("UpdateCamList():              ## found a camera which is NOT correct connected ##",
                                    LOG_ERROR, C42Log::kAllDetailBits);
    UpdateToolBar();
}

void VykImgWnd::OnCommand(int id)
{
    if (ZoomRatio fixed; FixedZoomOf(id, fixed)) {
        OnFixedZoom(fixed);
    } else if (id >= kFirstCamera && id <= kLastCamera) {
        if (cmdProc_)
            cmdProc_->SelectCamera(id - kFirstCamera);
    } else {
        switch (id) {
        case kPrint: OnFilePrint(); break;
        case kLoadImage: OnFileOpen(); break;
        case kGallery:
            if (cmdProc_)
                cmdProc_->ShowGallery(!cmdProc_->IsGalleryShown(), true);
            break;
        case kStretch: OnStretch(); break;
        case kTrueSize:
            SetTruePixelSize();
            InvalidateImageArea();
            break;
        case kZoomIn: OnZoomStep(true); break;
        case kZoomOut: OnZoomStep(false); break;
        case kHand: OnImgHand(); break;
        case kWhiteBalance: OnWhiteBalance(); break;
        case kAutoWhite: OnAutoWhiteBalance(); break;
        case kResetWhite:
            if (cmdProc_ && cmdProc_->GetColorPreset() == 1 &&
                (QGuiApplication::keyboardModifiers() & Qt::ControlModifier))
                RunCalibrationDialog();
            else if (cmdProc_)
                cmdProc_->ResetWhiteBalance();
            break;
        case kAutoWhiteCalibration: RunCalibrationDialog(); break;
        case kBlackBalance: OnBlackAdjust(); break;
        case kResetBlack:
            if (cmdProc_)
                cmdProc_->ResetDisplayGain();
            break;
        case kFocusWindow: OnImgFocus(); break;
        case kAutoExposure: OnAutoExposure(); break;
        case kAutoExposureRegion: OnAutoExposureRegion(); break;
        case kCrop: OnImgCrop(); break;
        case kToRgb: OnColourMode(true); break;
        case kToBw: OnColourMode(false); break;
        case kSelectCamera: CDlgCamInfo(cmdProc_, this).DoModal(); break;
        case kHelp:
            // The main frame is the window's top-level window.
            if (auto* frame = dynamic_cast<VykFrameIF*>(window()))
                frame->ShowHelpDialog();
            break;
        default: break;
        }
    }
    UpdateToolBar();
}

void VykImgWnd::OnStretch()
{
    LogDetail("OnStretch():                    Start.");
    if (view_.checked & ImgWndBits::kStretch) {
        view_.zoom = view_.zoomSaved;
        view_.zoom.Normalize();
        SetStretch(false);
    } else {
        SetStretch(true);
    }
    LogDetail("OnStretch():                    DoStretch() done.");
    InvalidateImageArea();
    LogDetail("OnStretch():                    InvalidateDrawRect() done.");
    UpdateToolBar();
    LogDetail("OnStretch():                    UPDATE_IMG_TOOLBAR() done.");
}

void VykImgWnd::OnZoomStep(bool in)
{
    if (!(in ? ZoomInStep(view_.zoom) : ZoomOutStep(view_.zoom)))
        return;
    view_.RecalcView(0, 0, true);
    InvalidateImageArea();
}

void VykImgWnd::OnFixedZoom(const ZoomRatio& zoom)
{
    view_.stretch = 0;
    view_.zoom = zoom;
    view_.zoom.Normalize();
    view_.RecalcView(0, 0, true);
    SetCheck(ImgWndBits::kStretch, false);
    InvalidateImageArea();
}

void VykImgWnd::OnImgHand()
{
    LogInfo("OnImgHand():                  *** HAND ***");
    handOn_ = ToggleHand(tools, handOn_);
    SetCheck(ImgWndBits::kHand, handOn_);
}

void VykImgWnd::OnWhiteBalance()
{
    LogInfo("OnWhiteBalance():             *** WHITE BALANCE ***");
    OnPick(ImgWndTools::kWhitePick);
}

void VykImgWnd::OnBlackAdjust()
{
    LogInfo("OnBlackAdjust():              *** BLACK ADJUST ***");
    OnPick(ImgWndTools::kBlackPick);
}

void VykImgWnd::OnPick(int pickTool)
{
    const bool white = pickTool == ImgWndTools::kWhitePick;
    const int before = tools.tool;
    const PickToggle done = TogglePick(tools, white ? whitePick : blackPick, pickTool);
    if (done == PickToggle::Blocked)
        return;
    SetCheck(white ? ImgWndBits::kWhiteBalance : ImgWndBits::kBlackBalance, done == PickToggle::Started);
    if (cmdProc_)
        cmdProc_->SetAutoExposureRoiMode(done == PickToggle::Ended);
    // Leaving the hand tool for a pick takes its check with it.
    if (before == ImgWndTools::kHand && handOn_) {
        handOn_ = false;
        SetCheck(ImgWndBits::kHand, false);
    }
}

void VykImgWnd::EndUsedPicks()
{
    if (dragging_)
        return;
    // A pick whose tool another command took meanwhile only goes back to idle.
    if (whitePick.state == 2) {
        if (tools.tool == ImgWndTools::kWhitePick)
            OnWhiteBalance();
        whitePick.state = 0;
    }
    if (blackPick.state == 2) {
        if (tools.tool == ImgWndTools::kBlackPick)
            OnBlackAdjust();
        blackPick.state = 0;
    }
    UpdateToolBar();
}

void VykImgWnd::RunCalibrationDialog()
{
    CDlgAutoWhiteCalib(cmdProc_, this).DoModal();
}

void VykImgWnd::OnAutoWhiteBalance()
{
    if (!cmdProc_)
        return;
    if (whitePick.state == 3) {
        whitePick.state = 0;
        return;
    }
    cmdProc_->StopLive(true);
    int zeros = 0;
    VykPreferences& preferences = cmdProc_->GetPreferences();
    VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl();
    if (cmdProc_->IsAutoWhiteBalanceValid(zeros)) {
        if (camCtrl && preferences.awbCalibWord != camCtrl->GetCamTypeId() && !preferences.awbCalibFlag) {
            if (ShowPrompt({LoadAppString(IDS_AWB_OTHER_CAMERA), PromptButtons::YesNo, PromptIcon::Question}) ==
                kPromptYes)
                RunCalibrationDialog();
            else
                preferences.awbCalibFlag = true;
        }
    } else {
        RunCalibrationDialog();
    }
    if (!cmdProc_->IsAutoWhiteBalanceValid(zeros))
        return;
    if (tools.tool == ImgWndTools::kWhitePick)
        OnWhiteBalance();
    whitePick.state = 3;
    cmdProc_->PerformAutoWhiteBalance();
}

void VykImgWnd::OnImgFocus()
{
    if (!cmdProc_)
        return;
    if (cmdProc_->IsDetailShown()) {
        LogInfo("OnImgFocus():                 *** cancel FOCUS window ***");
        cmdProc_->EnableDetail(cmdProc_->IsLive() ? -1 : -2);
        return;
    }
    LogInfo("OnImgFocus():                 *** enable FOCUS window ***");
    view_.CenterRoi(1);
    if (!cmdProc_->EnableDetail(cmdProc_->IsLive() ? 1 : 0))
        ShowPrompt({LoadAppString(IDS_FOCUS_WINDOW_FAILED)});
}

void VykImgWnd::OnAutoExposure()
{
    if (!cmdProc_)
        return;
    SetCheck(ImgWndBits::kAutoExposure, true);
    UpdateToolBar();
    cmdProc_->SetAutoExposureRoi(1);
    cmdProc_->AutoExposure();
    cmdProc_->SetAutoExposureRoi(0);
    SetCheck(ImgWndBits::kAutoExposure, false);
    UpdateToolBar();
    InvalidateImageArea();
    ShowFluorescenceExposure();
}

void VykImgWnd::ShowFluorescenceExposure()
{
    if (CPropertyFunc* sheet = cmdProc_->GetPropertySheet())
        sheet->fluorescencePage.ShowCameraExposure();
}

void VykImgWnd::DeactivateOverlay()
{
    if (!overlay_)
        return;
    overlay_->Activate(false);
    overlay_ = nullptr;
    tools.Restore();
    InvalidateImageArea();
}

void VykImgWnd::OnAutoExposureRegion()
{
    if (!cmdProc_)
        return;
    if (cmdProc_->GetAutoExposureRoi() == 0) {
        DeactivateOverlay();
        SetCheck(ImgWndBits::kAutoExposureRegion, true);
        cmdProc_->SetAutoExposureRoi(2);
        tools.Select(ImgWndTools::kAutoExposureRegion);
        view_.Roi(3).SetFromImage(true, 8, 0);
        cmdProc_->SendMsg(12, WM_NEW_DATA, 0, 0);
    }
    UpdateToolBar();
    ShowFluorescenceExposure();
}

void VykImgWnd::OnImgCrop()
{
    if (!cmdProc_)
        return;
    LogInfo("OnImgCrop():                  *** enable/disable CROP window ***");
    std::string texts[5];
    for (int i = 0; i < 5; ++i)
        texts[i] = LoadAppString(IDS_CROP_NOT_AVAILABLE + i);
    VykCamCtrl* camCtrl = cmdProc_->GetCamCtrl();
    const bool cropOn = cmdProc_->IsNaviActive();
    if (int live = 0, capture = 0; !cropOn && camCtrl && !camCtrl->GetLiveResPair(live, capture)) {
        ShowPrompt({CropRefusedText(live != 0, capture != 0, texts)});
        return;
    }
    if (cmdProc_->IsOverlayFlagSet())
        return;
    for (int command : {kAnnotationCommand, kMeasureCommand, kScaleCommand})
        if (view_.checked & ImgWndBits::ForCommand(command))
            OnMeasureMode(command);
    if (cmdProc_->IsDetailShown())
        OnImgFocus();
    cmdProc_->SetAutoExposureRoiMode(false);
    const bool live = cmdProc_->IsLive();
    if (cropOn) {
        cmdProc_->EnableCrop(live ? 0 : 1);
    } else {
        view_.CenterRoi(2);
        if (cmdProc_->EnableCrop(live ? 2 : 3))
            return;
        ShowPrompt({LoadAppString(IDS_CROP_FAILED)});
    }
    cmdProc_->SetAutoExposureRoiMode(true);
}

void VykImgWnd::OnColourMode(bool rgb)
{
    if (!cmdProc_)
        return;
    LogInfo(rgb ? "OnRGB():                      *** switch to RGB mode ***"
                : "OnBW():                       *** switch to BW mode ***");
    try {
        cmdProc_->SetColorPreset(rgb ? 1 : 2, true);
        if (rgb)
            cmdProc_->ResetDisplayGain();
    } catch (...) {
        ShowPrompt({FormatText(rgb ? "%s\n('VykImgWnd::OnRGB()')" : "%s\n('VykImgWnd::OnBW()')",
                               LoadAppString(IDS_EXCEPTION_DETECTED).c_str()),
                    PromptButtons::Ok, PromptIcon::Warning});
    }
}

// --- the command processor's requests --------------------------------------------------------

void VykImgWnd::SetImageSize(int width, int height)
{
    view_.announcedWidth = width;
    view_.announcedHeight = height;
    view_.RecalcView(width, height, true);
}

void VykImgWnd::RecalcView()
{
    view_.RecalcView(0, 0, true);
    InvalidateImageArea();
    update();
}

void VykImgWnd::UpdateImage()
{
    if (cmdProc_)
        img_ = cmdProc_->GetImg(2);
    RecalcView();
}

void VykImgWnd::ApplyZoomRequest(int width, int height)
{
    if (view_.zoomCode != 0)
        view_.ApplyZoomCode(view_.zoomCode, cmdProc_ && cmdProc_->GetPreferences().stretchZoom);
    SetImageSize(width, height);
}
