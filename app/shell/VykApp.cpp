#include "app/shell/VykApp.h"

#include "app/resources/ProgramStrings.h"
#include "app/shell/AppMessages.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/FramePlacement.h"
#include "app/shell/LanguageId.h"
#include "app/shell/RcAccess.h"
#include "app/shell/ResourceImage.h"
#include "app/shell/SplashScreen.h"
#include "app/shell/VykCmdProc.h"
#include "app/shell/VykFrame.h"
#include "app/shell/VykMsgHub.h"
#include "app/shell/VykStatusBarView.h"
#include "app/util/C42Log.h"
#include "app/util/ErrorTable.h"
#include "app/util/PerfTimer.h"
#include "app/util/UserPrompt.h"

#include <QIcon>
#include <QScreen>

#include <new>

namespace {

constexpr int kFrameResource = 228;
constexpr int kSplashTimeoutMs = 10000;
constexpr int kFrameCreationFailed = IDS_FRAME_CREATION_FAILED;
constexpr int kInstallationProblem = IDS_ERR_INSTALLATION;
constexpr int kErrorInitFailed = 4;
constexpr int kSeverityMessage = 8;

void closeSplashIfShown()
{
    if (SplashScreen::GetInstance().GetWindow())
        SplashScreen::GetInstance().Close();
}

// Lets the splash paint between the steps of start-up without running posted messages early.
void paintSplash()
{
    if (QWidget* window = SplashScreen::GetInstance().GetWindow())
        window->repaint();
}

} // namespace

VykApp::VykApp(int& argc, char** argv) : QApplication(argc, argv) {}

VykApp::~VykApp() = default;

bool VykApp::InitInstance()
{
    if (const QScreen* screen = primaryScreen())
        VykPreferences::SetScreenDpi(static_cast<int>(screen->logicalDotsPerInchY()));
    auto* cmdProc = dynamic_cast<VykCmdProc*>(GetVykCmdProc());
    cmdProc->SetLanguageId(UserDefaultLangId());
    if (!cmdProc->EnableResources(&sharedModule_, &languageModule_, 0))
        return false;
    cmdProc->LoadPreferences(std::string());
    oldDataMask_ = cmdProc->GetOldDataMask(0);
    InitPerfTimer();
    SplashScreen& splash = SplashScreen::GetInstance();
    splash.SetInstance(sharedModule_);
    splash.SetCmdProc(cmdProc);
    splash.Show(kSplashTimeoutMs);
    paintSplash();

    try {
        frame_ = std::make_unique<VykFrame>();
    } catch (const std::bad_alloc&) {
        closeSplashIfShown();
        std::string text;
        LoadRcString(kFrameCreationFailed, nullptr, text);
        ShowPrompt({text, PromptButtons::Ok, PromptIcon::Error});
        return false;
    }
    frame_->SetFrameMode(1);
    frame_->SetCmdProc(cmdProc);
    cmdProc->SetMainFrame(frame_.get());
    if (!frame_->LoadFrame(kFrameResource)) {
        closeSplashIfShown();
        return false;
    }
    frame_->setWindowTitle(QString::fromStdString(cmdProc->GetProductName() + " " + cmdProc->GetProductVersion() +
                                                  " - " + cmdProc->GetTitlePart()));

    paintSplash();
    const bool initOk = cmdProc->Init();
    paintSplash();
    cmdProc->BindWindows();
    MoveToStoredRect(cmdProc->GetPreferences(), frame_.get());
    frame_->show();
    frame_->update();
    frame_->setWindowIcon(QIcon(ResourcePixmap(kFrameResource)));

    bool allOk = false;
    if (initOk) {
        const bool connected = cmdProc->UpdateConnection(0);
        paintSplash();
        const bool applied = cmdProc->ApplySettings();
        allOk = connected && applied && cmdProc->IsCamReady();
    }
    if (!allOk) {
        closeSplashIfShown();
        if (cmdProc->IsCamReady()) {
            ReportError(kSeverityMessage, kErrorInitFailed);
        } else if (!initOk) {
            std::string problem;
            std::string logInfo;
            LoadRcString(kInstallationProblem, nullptr, problem);
            LogFileInfoText(C42Log::GetInstance(), logInfo);
            ShowPrompt({FormatText("%s\n(=> '%s')", problem, logInfo), PromptButtons::Ok, PromptIcon::Warning});
        }
    }
    cmdProc->PostMsg(1, WM_RESTORE_ZOOM, 0, 0);
    frame_->ShowPage(1);
    if (oldDataMask_ > 0) {
        closeSplashIfShown();
        cmdProc->MigrateOldData(oldDataMask_);
    }
    if (allOk)
        frame_->StartLiveView();
    frame_->StatusBar()->FillProfileCombo();
    closeSplashIfShown();
    cmdProc->SetLogLevel(-1);
    cmdProc->SetLog(-1);
    return true;
}

int VykApp::ExitInstance(int exitCode)
{
    // Nothing may wait for the GUI thread any longer.
    VykMsgHub::Shutdown();
    if (auto* cmdProc = dynamic_cast<VykCmdProc*>(GetVykCmdProc()))
        cmdProc->FreeResourceLibraries();
    sharedModule_ = nullptr;
    languageModule_ = nullptr;
    frame_.reset();
    return exitCode;
}
