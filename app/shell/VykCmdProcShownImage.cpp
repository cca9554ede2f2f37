// A captured or loaded image shown in the image window in place of live, and the gallery row
// beside it.
#include "app/shell/VykCmdProc.h"

#include "app/image/VykImg.h"
#include "app/measure/CPropertyMeasure.h"
#include "app/pages/CPropertyFunc.h"
#include "app/shell/AppMessages.h"
#include "app/shell/GalleryViewIF.h"
#include "app/shell/ImageWindowIF.h"
#include "app/shell/StandInRecord.h"
#include "app/shell/VykFrameIF.h"
#include "app/shell/VykStatusBar.h"
#include "app/util/FilePath.h"
#include "app/util/WaitCursor.h"
#include "platform/debug/DebugOutput.h"

namespace {

constexpr int kLoadedImage = 1;
constexpr int kCropCommand = 34079;
constexpr int kStackPage = 16;
constexpr int kActionLoadImage = 2;
constexpr int kActionRefused = 2;

std::string FileNameOf(const std::string& path)
{
    FilePath file;
    file.SetPath(path);
    return file.GetFileName();
}

} // namespace

bool VykCmdProc::ShowImage(VykImg* image, bool updateStatus)
{
    ImageWindowIF* window = ImageWindow();
    if (!window)
        return false;
    VykImg* own = GetImg(2);
    if (!image) {
        if (!AcquireImg(own, -1))
            return false;
    } else if (image != own && !own->Copy(*image)) {
        vyk::platform::debugOutput("VykCmdProc::ShowImage() failed\n");
        return false;
    }
    if (own->GetDibBits() == nullptr && !own->UpdateBitmap())
        return false;
    if (IsNaviActive()) {
        naviRestorePending_ = true;
        window->OnCommand(kCropCommand);
    }
    ClearNaviFlag();
    if (IsFocusStackActive() && !imageFileName_.empty())
        SendMsg(kStackPage, WM_STACK_INFO, 0, reinterpret_cast<intptr_t>(imageFileName_.c_str()));
    if (updateStatus)
        if (VykStatusBar* bar = GetStatusBar())
            bar->SetInfoText(FileNameOf(imageFileName_));
    SetImageWindowMode(kLoadedImage);
    window->SetImageSize(own->GetWidth(), own->GetHeight());
    window->RecalcView();
    window->CenterRoi(1);
    window->UpdateImage();
    return true;
}

bool VykCmdProc::LoadImageFile(const std::string& path)
{
    CPropertyFunc* sheet = Sheet();
    if (IsFocusStackActive() && sheet && sheet->focusStackPage.CheckAction(kActionLoadImage, path) == kActionRefused)
        return false;
    if (IsOverlayFlagSet())
        return true;
    // The file is read and reduced apart from the shown buffer, so a file that fails leaves the
    // shown image as it was; the buffer is taken over only once live no longer converts into it.
    VykImg loaded;
    if (!loaded.Read(path) || !loaded.Make8Bit())
        return false;
    StopLive(true);
    WhileNoFrameIsConverted([&] { ring_[shownIndex_.load()].image.MoveFrom(loaded); });
    SetImageFileName(path);
    ShowImage(GetImg(2), true);
    if (GalleryViewIF* gallery = IsGalleryShown() ? GalleryView() : nullptr)
        gallery->SetCurrentItem(gallery->FindFile(path), 1, true);
    if (CPropertyMeasure* page = GetMeasurePage())
        page->OpenImage(path);
    UpdateTextStampPage();
    return true;
}

bool VykCmdProc::ShowGallery(bool show, bool reload)
{
    const bool shown = IsGalleryShown();
    if (show) {
        if (shown)
            return true;
        WaitCursor wait;
        if (ImageWindowIF* window = ImageWindow())
            window->ShowGallery(reload);
        if (frame_)
            frame_->SetGalleryRow(true);
        return IsGalleryShown();
    }
    if (!shown)
        return false;
    if (IsFluorescenceMode()) {
        if (CPropertyFunc* sheet = Sheet())
            sheet->fluorescencePage.OnDone();
    } else {
        if (GalleryViewIF* gallery = GalleryView())
            gallery->ClearSelection();
        if (frame_)
            frame_->SetGalleryRow(false);
    }
    return IsGalleryShown();
}

GalleryViewIF* VykCmdProc::GalleryView() const
{
    return dynamic_cast<GalleryViewIF*>(ResolveTarget(3).Object());
}
