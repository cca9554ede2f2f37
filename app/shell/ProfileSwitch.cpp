#include "app/shell/ProfileSwitch.h"

#include "app/resources/ProgramStrings.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykPreferences.h"
#include "app/util/FileChecks.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

namespace vyk::profiles {

namespace {

constexpr const char* kDefaultPath = "<default>";

} // namespace

std::string LastUsedPath(VykCmdProcIF& cmdProc)
{
    return cmdProc.GetDataPath() + kLastUsedName + kExtension;
}

std::string NamedPath(VykCmdProcIF& cmdProc, const std::string& name)
{
    return IsPlainFileName(name) ? cmdProc.GetSubFolder() + name + kExtension : std::string();
}

bool Switch(VykCmdProcIF& cmdProc, Target target, const std::string& namedPath, bool keepCurrent)
{
    VykPreferences& preferences = cmdProc.GetPreferences();
    if (cmdProc.GetProfileMode() == 1) {
        preferences.filePath = LastUsedPath(cmdProc);
        preferences.Save();
    }
    cmdProc.StopLive(true);

    int kind = 1;
    switch (target) {
    case Target::LastUsed:
        preferences.filePath = LastUsedPath(cmdProc);
        if (!keepCurrent)
            preferences.Load(false);
        break;
    case Target::Default:
        preferences.filePath = kDefaultPath;
        cmdProc.ResetSettings(4);
        preferences.filePath = LastUsedPath(cmdProc);
        preferences.Save();
        break;
    case Target::Named:
        preferences.filePath = namedPath;
        if (preferences.Load(false)) {
            kind = 2;
            break;
        }
        // The fallback is "myLast", which the second line says (35101).
        ShowPrompt({LoadAppString(IDS_PROFILE_NOT_LOADED) + "\n" + LoadAppString(IDS_PROFILE_SET_TO_MYLAST),
                    PromptButtons::Ok, PromptIcon::Warning});
        preferences.filePath = LastUsedPath(cmdProc);
        preferences.Load(false);
        break;
    }
    cmdProc.SetProfileMode(kind);
    cmdProc.ResetSettings(target == Target::LastUsed && keepCurrent ? 3 : 0x83);
    if (cmdProc.IsLiveStateChanged())
        cmdProc.StartLive(false);
    return kind == 1;
}

} // namespace vyk::profiles
