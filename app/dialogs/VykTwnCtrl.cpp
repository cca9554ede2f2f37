#include "app/dialogs/VykTwnCtrl.h"

#include "app/shell/AppMessages.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/FrameText.h"
#include "app/shell/SplashIF.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/C42Log.h"
#include "app/util/CodePage.h"
#include "app/util/ErrorTable.h"
#include "platform/debug/DebugOutput.h"
#include "platform/twain/ManagerStandIn.h"

#include <cstring>
#include <new>

using namespace vyk::platform::twain;

namespace {

constexpr int kSplashTimeoutMs = 10000;
constexpr int kSeverityMessage = 8;
constexpr int kErrorInitFailed = 4;
constexpr int kErrorInstallation = 5;
constexpr int kErrorNoCamera = 9;
constexpr int kStringVersionInfo = 1;
constexpr int kStringProductName = 12002;
constexpr int kStringProductFamily = 12003;
constexpr int kStringManufacturer = 12004;
constexpr std::size_t kTextField = 34;
constexpr std::size_t kTextLimit = 32;
constexpr std::uint32_t kTwainLogBits = 0x10;

void twainLog(const std::string& text, int level = LOG_INFO)
{
    C42Log::GetInstance().Write(text, level, kTwainLogBits);
}

const char* msgName(TW_UINT16 msg, char* buffer, std::size_t size)
{
    switch (msg) {
    case MSG_GET:
        return "MSG_GET";
    case MSG_SET:
        return "MSG_SET";
    case MSG_RESET:
        return "MSG_RESET";
    case MSG_OPENDS:
        return "MSG_OPENDS";
    case MSG_CLOSEDS:
        return "MSG_CLOSEDS";
    case MSG_DISABLEDS:
        return "MSG_DISABLEDS";
    case MSG_ENABLEDS:
        return "MSG_ENABLEDS";
    case MSG_ENDXFER:
        return "MSG_ENDXFER";
    default:
        std::snprintf(buffer, size, "[%i]", msg);
        return buffer;
    }
}

// UTF-8 text cut to `limit` characters (not bytes).
std::string firstCharacters(const std::string& text, std::size_t limit)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == limit)
            return text.substr(0, i);
    }
    return text;
}

std::size_t characterCount(const std::string& text)
{
    std::size_t characters = 0;
    for (const char c : text)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return characters;
}

// A text into its 34-byte field in Windows-1252, zero-terminated; answers the bytes written.
std::size_t putText(char (&field)[kTextField], const std::string& text)
{
    const std::string cut = characterCount(text) > kTextField ? firstCharacters(text, kTextLimit) : text;
    const std::string bytes = EncodeCodePage(cut, kAnsiCodePage);
    const std::size_t length = std::min(bytes.size(), kTextField - 1);
    std::memset(field, 0, kTextField);
    std::memcpy(field, bytes.data(), length);
    return length;
}

TW_IDENTITY constructionIdentity()
{
    TW_IDENTITY identity{};
    identity.Version.MajorNum = 2;
    identity.Version.MinorNum = 0;
    identity.Version.Language = TWLG_GERMAN;
    identity.Version.Country = TWCY_GERMANY;
    identity.ProtocolMajor = 2;
    identity.ProtocolMinor = 3;
    identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
    return identity;
}

} // namespace

VykTwnCtrl& VykTwnCtrl::GetInstance()
{
    static VykTwnCtrl instance;
    return instance;
}

VykTwnCtrl::VykTwnCtrl()
    : srcIdentity_(constructionIdentity()), appIdentity_(constructionIdentity()),
      controlTable_{{{DAT_IDENTITY, &VykTwnCtrl::OnIdentity},
                     {DAT_USERINTERFACE, &VykTwnCtrl::OnUserInterface},
                     {DAT_CAPABILITY, &VykTwnCtrl::OnCapability},
                     {DAT_STATUS, &VykTwnCtrl::OnStatus},
                     {DAT_PENDINGXFERS, &VykTwnCtrl::OnPendingXfers},
                     {DAT_SETUPMEMXFER, &VykTwnCtrl::OnSetupMemXfer},
                     {DAT_SETUPFILEXFER, &VykTwnCtrl::OnSetupFileXfer},
                     {DAT_XFERGROUP, &VykTwnCtrl::OnXferGroup}}},
      imageTable_{{{DAT_IMAGEINFO, &VykTwnCtrl::OnImageInfo},
                   {DAT_IMAGELAYOUT, &VykTwnCtrl::OnImageLayout},
                   {DAT_IMAGEMEMXFER, &VykTwnCtrl::OnImageMemXfer},
                   {DAT_IMAGENATIVEXFER, &VykTwnCtrl::OnImageNativeXfer},
                   {DAT_IMAGEFILEXFER, &VykTwnCtrl::OnImageFileXfer},
                   {DAT_PALETTE8, &VykTwnCtrl::OnPalette},
                   {DAT_GRAYRESPONSE, &VykTwnCtrl::OnGrayResponse},
                   {DAT_RGBRESPONSE, &VykTwnCtrl::OnRgbResponse},
                   {DAT_CIECOLOR, &VykTwnCtrl::OnCieColor},
                   {DAT_JPEGCOMPRESSION, &VykTwnCtrl::OnJpegCompression}}}
{
    // The logger outlives the process's source, which writes to it when it goes.
    C42Log::GetInstance();
}

VykTwnCtrl::~VykTwnCtrl()
{
    twainLog("VykTwnCtrl:                   ~VykTwnCtrl()");
}

VykCmdProcIF* VykTwnCtrl::CmdProc() const
{
    return cmdProc_ ? cmdProc_ : GetVykCmdProc();
}

std::string VykTwnCtrl::SharedText(int id) const
{
    return strings_ ? strings_(id) : SharedString(CmdProc(), id);
}

TW_UINT16 VykTwnCtrl::Fail(TW_UINT16 code)
{
    conditionCode_ = code;
    return TWRC_FAILURE;
}

void VykTwnCtrl::InitSrcInfo()
{
    const InfoRecord version = CmdProc()->GetVersionInfo(0);
    srcIdentity_.Version.MajorNum = static_cast<TW_UINT16>(version.third);
    srcIdentity_.Version.MinorNum = static_cast<TW_UINT16>(version.fourth);
    std::string info = SharedText(kStringVersionInfo);
    if (info.empty())
        info = "RELEASE";
    const std::string suffix = FormatText(" %d.%d.", version.major, version.minor);
    const std::string productName =
        firstCharacters(SharedText(kStringProductName), kTextLimit - std::min(kTextLimit, characterCount(suffix))) + suffix;
    const std::string family = SharedText(kStringProductFamily);
    const std::string manufacturer = SharedText(kStringManufacturer);

    const std::size_t given = info.size() + productName.size() + family.size() + manufacturer.size();
    const std::size_t written = putText(srcIdentity_.Version.Info, info) + putText(srcIdentity_.ProductName, productName)
                                + putText(srcIdentity_.ProductFamily, family)
                                + putText(srcIdentity_.Manufacturer, manufacturer);
    ++initCalls_;
    twainLog(FormatText("InitSrcInfo():                result: input =%i, ret =%i, counter =%i", static_cast<int>(given),
                        static_cast<int>(written), initCalls_));
    twainLog(FormatText("InitSrcInfo():                name ='%s', fam ='%s', manu ='%s', vers ='%s'", productName, family,
                        manufacturer, info));
}

VykTwnCtrlIF::TW_IDENTITY* VykTwnCtrl::GetIdentity(TW_IDENTITY* out)
{
    if (out)
        *out = srcIdentity_;
    return out;
}

VykTwnCtrlIF::TW_IDENTITY* VykTwnCtrl::GetAppIdentity(TW_IDENTITY* out)
{
    if (out)
        *out = appIdentity_;
    return out;
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::Process(TwnTriplet triplet)
{
    char number[16];
    vyk::platform::debugOutput(FormatText("-- TWAIN: Process(): MSG '%s' --\n", msgName(triplet.MSG, number, sizeof number)));
    // Once a client has the source open, only that client may talk to it.
    if (appIdentity_.Id != 0 && (!triplet.pOrigin || triplet.pOrigin->Id != appIdentity_.Id))
        return Fail(TWCC_BADPROTOCOL);
    const std::array<DispatchRow, 10>* table = triplet.DG == DG_CONTROL ? &controlTable_
                                               : triplet.DG == DG_IMAGE ? &imageTable_
                                                                        : nullptr;
    if (table) {
        for (const DispatchRow& row : *table) {
            if (!row.handler)
                break;
            if (row.dat == triplet.DAT)
                return (this->*row.handler)(triplet);
        }
    }
    return Fail(TWCC_BADPROTOCOL);
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::OnIdentity(const TwnTriplet& triplet)
{
    switch (triplet.MSG) {
    case MSG_GET:
        if (!triplet.pData)
            return Fail(TWCC_BADVALUE);
        GetIdentity(static_cast<TW_IDENTITY*>(triplet.pData));
        return TWRC_SUCCESS;
    case MSG_OPENDS:
        return OpenDS(triplet);
    case MSG_CLOSEDS:
        return CloseDS();
    default:
        return Fail(TWCC_BADPROTOCOL);
    }
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::OnUserInterface(const TwnTriplet& triplet)
{
    switch (triplet.MSG) {
    case MSG_ENABLEDS:
        if (!triplet.pData)
            return Fail(TWCC_BADVALUE);
        return EnableDS(*static_cast<const TW_USERINTERFACE*>(triplet.pData));
    case MSG_DISABLEDS:
        return DisableDS();
    default:
        return Fail(TWCC_BADPROTOCOL);
    }
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::OnCapability(const TwnTriplet& triplet)
{
    if (!triplet.pData)
        return Fail(TWCC_BADVALUE);
    return caps_.Handle(triplet.MSG, *static_cast<TW_CAPABILITY*>(triplet.pData), appIdentity_, conditionCode_);
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::OnStatus(const TwnTriplet& triplet)
{
    if (triplet.MSG != MSG_GET)
        return Fail(TWCC_BADPROTOCOL);
    if (!triplet.pData)
        return Fail(TWCC_BADVALUE);
    *static_cast<TW_STATUS*>(triplet.pData) = {conditionCode_, 0};
    conditionCode_ = TWCC_SUCCESS;
    return TWRC_SUCCESS;
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::OpenDS(const TwnTriplet& triplet)
{
    twainLog("OpenDS() called...");
    TW_UINT16 result = TWRC_FAILURE;
    if (state_ != 3) {
        conditionCode_ = TWCC_SEQERROR;
    } else if (!triplet.pOrigin || !triplet.pData) {
        conditionCode_ = TWCC_BADVALUE;
    } else {
        try {
            frame_ = frameFactory_ ? frameFactory_() : nullptr;
        } catch (const std::bad_alloc&) {
            frame_.reset();
        }
        if (!frame_) {
            twainLog("VykTwnCtrl:                   ## 'OpenDS()' failed (Frame window creation failed ('new' operator)) ##",
                     LOG_ERROR);
            return Fail(TWCC_LOWMEMORY);
        }
        VykCmdProcIF* cmdProc = CmdProc();
        frame_->SetFrameMode(2);
        frame_->BecomeMainWindow(cmdProc);
        cmdProc->LoadPreferences(std::string());
        twainLog("OpenDS(): preferences loaded...");
        if (!frame_->LoadFrame(kFrameResource, kFrameStyle)) {
            twainLog("VykTwnCtrl:                   ## 'OpenDS()' failed (Frame window creation failed ('LoadFrame()')) ##",
                     LOG_ERROR);
            // A frame without a window is of no use: the next opening makes a new one.
            frame_.reset();
            return Fail(TWCC_LOWMEMORY);
        }
        frame_->SetTitle(cmdProc->GetProductName() + " (twain) " + cmdProc->GetProductVersion() + " - " +
                         cmdProc->GetTitleText());
        twainLog("OpenDS(): m_pCmdIF->Init()...");
        if (!cmdProc->Init())
            ReportError(kSeverityMessage, kErrorInstallation);
        cmdProc->BindWindows();
        appIdentity_ = *triplet.pOrigin;
        srcIdentity_ = *static_cast<const TW_IDENTITY*>(triplet.pData);
        frame_->SetFrameMode(3);
        state_ = 4;
        caps_.Initialize();
        result = TWRC_SUCCESS;
    }
    twainLog(FormatText("VykTwnCtrl:                   -- ...'OpenDS()' done ('twRc'= %i ('0' (=TWRC_SUCCESS) is ok)) --",
                        static_cast<int>(result)));
    return result;
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::EnableDS(const TW_USERINTERFACE& ui)
{
    twainLog("VykTwnCtrl:                   -- 'EnableDS()' called... --");
    closeRequested_ = false;
    TW_UINT16 result = TWRC_SUCCESS;
    if (state_ != 4 || !frame_) {
        result = Fail(TWCC_SEQERROR);
    } else {
        VykCmdProcIF* cmdProc = CmdProc();
        if (ui.ShowUI) {
            state_ = 5;
            frame_->SetFrameMode(4);
            frame_->MoveToSavedRect(cmdProc->GetPreferences());
            frame_->ShowWithIcon(kFrameResource);
            cmdProc->PostMsg(1, WM_RESTORE_ZOOM, 0, 0);
            frame_->ShowPage(1);
        } else {
            NotifyXferReady();
            state_ = 6;
        }
        const bool connected = cmdProc->UpdateConnection(0);
        const bool applied = cmdProc->ApplySettings();
        if (!connected || !applied) {
            ReportError(kSeverityMessage, kErrorInitFailed);
            result = Fail(TWCC_CHECKDEVICEONLINE);
        } else if (!cmdProc->IsCamReady()) {
            ReportError(kSeverityMessage, kErrorNoCamera);
        }
        SplashIF* splash = frame_->Splash();
        const auto hideSplash = [splash] {
            if (splash && splash->GetWindow())
                splash->Close();
        };
        if (splash)
            splash->Show(kSplashTimeoutMs);
        if (const int mask = cmdProc->GetOldDataMask(0); mask > 0) {
            hideSplash();
            cmdProc->MigrateOldData(mask);
        }
        frame_->StartLiveView();
        frame_->FillProfileCombo();
        hideSplash();
        vyk::platform::debugOutput("-- VykTwnCtrl::EnableDS() ...ok --\n");
        cmdProc->SetLogLevel(-1);
        cmdProc->SetLog(-1);
    }
    twainLog(FormatText("VykTwnCtrl:                   -- ...'EnableDS()' done ('twRc'= %i ('0' (=TWRC_SUCCESS) is ok)) --",
                        static_cast<int>(result)));
    return result;
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::DisableDS()
{
    twainLog("DisableDS():                    -- called --");
    if (!IsEnabled()) {
        twainLog(FormatText("DisableDS():                  ## failed to disable TWS ('m_uiSrcSessionState'= %i) ##", state_),
                 LOG_ERROR);
        return Fail(TWCC_SEQERROR);
    }
    VykCmdProcIF* cmdProc = CmdProc();
    cmdProc->StopLiveAndSuspend();
    if (!closeRequested_ && !cmdProc->GetCaptureDialogFlag())
        twainLog("DisableDS():                  -- TWAIN will be closed on application request --");
    if (frame_) {
        if (frame_->IsVisible())
            frame_->Hide();
        frame_->SetFrameMode(3);
    }
    state_ = 4;
    closeRequested_ = false;
    twainLog("DisableDS():                  -- ... TWS disabled --");
    return TWRC_SUCCESS;
}

VykTwnCtrlIF::TW_UINT16 VykTwnCtrl::CloseDS()
{
    twainLog("CloseDS():                    -- called --");
    if (state_ < 4) {
        twainLog(FormatText("CloseDS():                    ## failed to close TWS ('m_uiSrcSessionState'= %i) ##", state_),
                 LOG_ERROR);
        return Fail(TWCC_SEQERROR);
    }
    appIdentity_.Id = 0;
    CmdProc()->Exit();
    frame_.reset();
    state_ = 3;
    caps_.Clear();
    twainLog("CloseDS():                    -- ... TWS closed --");
    return TWRC_SUCCESS;
}

bool VykTwnCtrl::ProcessEvent(const WindowMessage* message)
{
    if (!frame_ || !frame_->HasWindow() || !message)
        return false;
    if (frame_->TranslateAccelerator(frame_->IsBusy() ? kAccelTableBusy : kAccelTable, *message))
        return true;
    if (frame_->IsDialogMessage(*message))
        return true;
    return frame_->PreTranslateMessage(*message);
}

void VykTwnCtrl::Notify(TW_UINT16 msg)
{
    const DSMENTRYPROC entry = FindManagerEntry();
    if (!entry)
        return;
    entry(&srcIdentity_, &appIdentity_, DG_CONTROL, DAT_NULL, msg, nullptr);
}

void VykTwnCtrl::NotifyXferReady()
{
    vyk::platform::debugOutput("-- TWAIN: prepare notify 'MSG_XFERREADY' --\n");
    state_ = 6;
    Notify(MSG_XFERREADY);
    vyk::platform::debugOutput("-- TWAIN: Send 'MSG_XFERREADY' --\n");
}

void VykTwnCtrl::RequestClose()
{
    vyk::platform::debugOutput("-- TWAIN: prepare for close notify --\n");
    Notify(MSG_CLOSEDSREQ);
    vyk::platform::debugOutput("-- TWAIN: Send 'MSG_CLOSEDSREQ' --\n");
    closeRequested_ = true;
}

void VykTwnCtrl::SetTransferImage(const VykImg* image)
{
    if (image && transferImage_.Copy(*image))
        transferImage_.FlipVertical();
}
