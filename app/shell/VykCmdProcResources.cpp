// Resource libraries and the language: the shared library, the version check of every
// installed language library, and the choice of the user's language.
#include "app/shell/CmdProcText.h"
#include "app/shell/LanguageChoice.h"
#include "app/shell/RcAccess.h"
#include "app/shell/VykCmdProc.h"
#include "app/util/C42Log.h"
#include "app/util/UserPrompt.h"

#include "platform/loader/SharedLibrary.h"

#include <QCoreApplication>

#include <charconv>

namespace {

constexpr const char* kSharedLibrary = "VykRc-Share.DLL";
constexpr const char* kEnglishLibrary = "VykRc-ENU.dll";

struct LanguageLibrary {
    const char* name;
    unsigned configBit;
    unsigned failureBit;
};

// In the order of the check.
constexpr LanguageLibrary kLanguageLibraries[] = {
    {"VykRc-ENU.dll", 0x001, 0x001}, {"VykRc-DEU.dll", 0x002, 0x002}, {"VykRc-FRA.dll", 0x004, 0x004},
    {"VykRc-ESP.dll", 0x010, 0x008}, {"VykRc-ITA.dll", 0x008, 0x010}, {"VykRc-POL.dll", 0x100, 0x020},
    {"VykRc-CHS.dll", 0x020, 0x040}, {"VykRc-CHT.dll", 0x040, 0x080}, {"VykRc-JPN.dll", 0x080, 0x100},
};

std::string libraryFile(const char* windowsName)
{
    return vyk::platform::linuxLibraryFileName(windowsName);
}

// The number after the last blank of a version text ("RcVersion 2100"); nothing when the text
// has no blank after its first character or no number there.
std::optional<int> versionNumber(const std::string& text)
{
    const std::size_t blank = text.find_last_of(' ');
    if (blank == std::string::npos || blank == 0)
        return std::nullopt;
    const char* first = text.data() + blank + 1;
    const char* last = text.data() + text.size();
    while (first < last && (*first == ' ' || *first == '\t'))
        ++first;
    if (first < last && *first == '+')
        ++first;
    int value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end == first)
        return std::nullopt;
    return value;
}

void prompt(const std::string& text)
{
    ShowPrompt({text, PromptButtons::Ok, PromptIcon::Warning});
}

} // namespace

bool VykCmdProc::EnableResources(void** sharedModule, void** languageModule, int mode)
{
    sharedRc_ = RcModule::Load(ProgramFolder(), kSharedLibrary);
    if (sharedModule)
        *sharedModule = sharedRc_.get();
    if (!sharedRc_) {
        const std::string name = libraryFile(kSharedLibrary);
        Log(FormatText("EnableResources():            ## Shared RC-DLL not found ('%s') ##", name), LOG_ERROR);
        prompt(FormatText("## Installation problem: Shared RC-DLL not found ('%s') ##", name));
        return false;
    }
    SetCurrentRcModule(sharedRc_.get());
    SetSharedRcModule(sharedRc_.get());
    LoadRegistryNames();
    if (QCoreApplication::instance() && !registryNames_.title.empty())
        QCoreApplication::setApplicationName(QString::fromStdString(registryNames_.title));
    // The settings store is always named by string 230 and the title, so a program that was
    // not started in mode 0 or 1 does not write an unnamed store.
    if (mode == 0 || mode == 1)
        resourceMode_ = mode;
    ReadRegistryOptions();
    logFileActive_ = options_.logSwitch;
    if (SetLog(1))
        C42Log::GetInstance().SetLogLevel(LOG_DETAIL);

    languageConfig_ = 0;
    unsigned failures = 0;
    int count = 0;
    for (const LanguageLibrary& library : kLanguageLibraries) {
        const auto module = RcModule::Load(ProgramFolder(), library.name);
        if (!module)
            continue;
        if (CheckRcVersion(*module)) {
            languageConfig_ |= library.configBit;
            ++count;
        } else {
            failures |= library.failureBit;
        }
    }
    if (failures != 0) {
        std::string names;
        for (const LanguageLibrary& library : kLanguageLibraries) {
            if (!(failures & library.failureBit))
                continue;
            names += libraryFile(library.name);
            if (failures & ~(library.failureBit | (library.failureBit - 1)))
                names += "; ";
        }
        Log(FormatText("EnableResources():            ## version check failed (%s) ##", names), LOG_ERROR);
    }
    Log(FormatText("EnableResources():            ... %i language-DLLs loaded ('m_nLanguageConfig' =0x%08x / "
                   "'VYK_ONLY_ENGLISH'  *** NOT ***  defined)",
                   count, languageConfig_),
        LOG_INFO);

    if (languageConfig_ == 0) {
        std::string logInfo;
        LogFileInfoText(C42Log::GetInstance(), logInfo);
        prompt(FormatText("## Language DLL(s) required but could not be loaded ##\n(Please see log-File\n'%s'\nfor "
                          "more information)",
                          logInfo));
        return false;
    }
    void* language = nullptr;
    const int bit = GetLanguage(true, &language);
    if (!language)
        return false;
    if (languageModule)
        *languageModule = language;
    SetLanguage(bit, true);
    SetCurrentRcModule(languageRc_.get());
    return true;
}

bool VykCmdProc::CheckRcVersion(const RcModule& library)
{
    const std::string& shared = registryNames_.rcVersion;
    if (shared.empty())
        return true;
    const std::string code = library.String(71);
    const std::size_t blank = shared.find_last_of(' ');
    if (blank == std::string::npos || blank == 0)
        return true;
    const std::optional<int> sharedVersion = versionNumber(shared);
    if (!sharedVersion) {
        Log("CheckRcVersion():             ## Error reading RC version from shared resource DLL ##", LOG_WARNING);
        return true;
    }
    const std::string own = library.String(70);
    const std::string disabled = FormatText("                              => language '%s' will be disabled", code);
    if (own.empty()) {
        Log("CheckRcVersion():             ## Error reading RC version from language depending resource DLL ##",
            LOG_WARNING);
        Log(disabled, LOG_WARNING);
        prompt(FormatText("## Installation problem: Wrong language version ('%s') ##\n   => Language will be disabled",
                          code));
        return false;
    }
    if (versionNumber(own).value_or(-2) < *sharedVersion) {
        Log(FormatText("CheckRcVersion():             ## RC version of '%s' language depending resource DLL does NOT "
                       "FIT shared RC version ##)",
                       code),
            LOG_WARNING);
        Log(disabled, LOG_WARNING);
        return false;
    }
    return true;
}

int VykCmdProc::GetLanguage(bool determine, void** module)
{
    int bit = languageBit_;
    if (determine) {
        const LanguageChoice choice = ChooseLanguage(languageText_, languageId_, languageConfig_);
        if (!choice.wrongSpecMessage.empty()) {
            prompt(choice.wrongSpecMessage);
            Log(choice.wrongSpecLog, LOG_ERROR);
        }
        if (!choice.notAvailableMessage.empty())
            prompt(choice.notAvailableMessage);
        bit = choice.bit;
    }
    if (module) {
        if (CurrentRcModule() == languageRc_.get())
            SetCurrentRcModule(sharedRc_.get());
        const char* wanted = LanguageLibraryName(bit);
        languageRc_ = RcModule::Load(ProgramFolder(), wanted);
        if (!languageRc_) {
            const std::string problem = FormatText(
                "## Installation problem: Error loading specified language depending RC-DLL ('%s') ##", libraryFile(wanted));
            languageRc_ = RcModule::Load(ProgramFolder(), kEnglishLibrary);
            if (languageRc_) {
                prompt(problem + "\n   => Switched to English version");
                bit = 1;
            } else {
                prompt(problem);
                bit = 0;
            }
        }
        *module = languageRc_.get();
    }
    SetLanguage(bit, false);
    return languageBit_;
}

void VykCmdProc::SetLanguage(int bit, bool storeText)
{
    switch (bit) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 32:
    case 64:
    case 128:
    case 256:
        languageBit_ = bit;
        break;
    default:
        languageBit_ = 1;
        break;
    }
    if (storeText)
        languageText_ = LanguageCode(languageBit_);
}

int VykCmdProc::LanguageBitFromText(const std::string& text)
{
    return LanguageBitFromCode(text);
}

void* VykCmdProc::GetResourceModule()
{
    return languageRc_.get();
}

void* VykCmdProc::GetSharedResourceModule()
{
    return sharedRc_.get();
}

void VykCmdProc::FreeResourceLibraries()
{
    // Nobody may look into a freed library: the lookups fall back to the program's own table.
    if (CurrentRcModule() == sharedRc_.get() || CurrentRcModule() == languageRc_.get())
        SetCurrentRcModule(nullptr);
    if (SharedRcModule() == sharedRc_.get())
        SetSharedRcModule(nullptr);
    sharedRc_.reset();
    languageRc_.reset();
}
