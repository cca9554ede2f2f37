// The hand-off of the capture image to the TWAIN client.
#include "app/shell/VykCmdProc.h"

#include "app/dialogs/VykTwnCtrl.h"
#include "app/measure/CPropertyMeasure.h"
#include "app/measure/FormManager.h"
#include "app/resources/ProgramStrings.h"
#include "app/util/C42Log.h"
#include "app/util/ErrorTable.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

namespace {

constexpr int kTwainError = 19;
constexpr int kTwainErrorKind = kErrorToDebugOutput | kErrorTextOnly | kErrorMessageBox;
constexpr int kLockBudgetMs = 50;

} // namespace

bool VykCmdProc::SendToTwain()
{
    Log("VykCmdProc::SendToTwain():    Start...", LOG_INFO);
    VykImg* image = &captureBuffer_;
    if (!image->GetDibBits()) {
        Log("VykCmdProc::SendToTwain():    ## Invalid Img format!", LOG_ERROR);
        ReportError(kTwainErrorKind, kTwainError);
        return false;
    }
    const int bits = captureBits_.load();
    if (BurnTextStamps(image, bits) != 1)
        Log("VykCmdProc::SendToTwain():    ## MergeStamps() false", LOG_ERROR);

    CPropertyMeasure* page = GetMeasurePage();
    const FormManager* forms = page ? page->GetFormManager() : nullptr;
    if (mergeState_.m_bMergeRequested && page && VykMsgTarget(page).IsWindow() && forms && !forms->Forms().empty()) {
        const bool merged = MergeOverlay(image, bits);
        mergeState_.m_bMergeRequested = false;
        if (!merged) {
            Log("VykCmdProc::SendToTwain():    ## MergeOvl() false", LOG_ERROR);
            ShowPrompt({LoadAppString(IDS_MERGE_FAILED), PromptButtons::Ok, PromptIcon::Warning});
            return false;
        }
    }

    if (!image->Lock(kLockBudgetMs)) {
        Log("VykCmdProc::SendToTwain():    ## Unlock error", LOG_ERROR);
        ReportError(kTwainErrorKind, kTwainError);
        return false;
    }
    VykTwnCtrl& twain = VykTwnCtrl::GetInstance();
    twain.SetTransferImage(image);
    twain.NotifyXferReady();
    Log("VykCmdProc::SendToTwain():    Img locked and Twain app informed", LOG_INFO);
    image->Unlock();
    return true;
}
