// When the log file is opened, what its header says and when logging is switched on or off.
#include "app/resources/ProgramStrings.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/RcAccess.h"
#include "app/shell/VykCmdProc.h"
#include "app/util/C42Log.h"

namespace {

// Written in the log's code page, where the registered sign is the one byte 0xAE.
constexpr const char* kLogTitle = "=== Kelvora Quorvantix\u00AE - Logfile ===";
constexpr const char* kVersionLine = "- Product Version: %i.%i.%i (%02i.%02i.%04i) -";
constexpr int kOpenLevel = 4;
constexpr std::uint32_t kStartDetailMask = 0xD073;
constexpr const char* kSwitchOn = "SetLog():                     switch 'on'";
constexpr const char* kSwitchOff = "SetLog():                     switch 'off'";

} // namespace

bool VykCmdProc::OpenLog()
{
    // Without the data folder the name alone would land in the current folder.
    const std::string folder = GetDataPath();
    if (folder.empty())
        return false;
    std::string fileName;
    LoadRcString(IDS_LOG_FILE_NAME, GetSharedResourceModule(), fileName);
    const InfoRecord version = GetVersionInfo(0);
    const std::string versionLine =
        FormatText(kVersionLine, version.major, version.minor, version.third, version.day, version.month, version.year);
    C42Log& log = C42Log::GetInstance();
    if (!log.Open(folder + fileName, kLogTitle, versionLine, kOpenLevel))
        return false;
    logLevel_ = LOG_ERROR;
    log.SetLogLevel(LOG_ERROR);
    log.SetDetailMask(kStartDetailMask);
    log.SetTimePrefix(true);
    log.ResetTiming();
    return true;
}

bool VykCmdProc::SetLog(int on)
{
    const bool wanted = on < 0 ? logFileActive_ : on > 0;
    const bool twain = IsTwainMode();
    C42Log& log = C42Log::GetInstance();
    bool result = false;
    if (wanted || twain) {
        const bool opened = log.IsOpened() || OpenLog();
        result = wanted && opened;
    }
    log.Write(twain || result ? kSwitchOn : kSwitchOff, LOG_EVER, C42Log::kAllDetailBits);
    log.SetActive(twain || result);
    logFileActive_ = result;
    return result;
}
