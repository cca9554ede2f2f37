#include "app/shell/LanguageChoice.h"

#include "app/shell/CmdProcText.h"

namespace {

struct Language {
    int bit;
    const char* code;
    const char* library;
    const char* name;
};

// In the order of the fallback to the first installed language.
constexpr Language kLanguages[] = {
    {1, "ENU", "VykRc-ENU.dll", "ENGLISH"},
    {2, "DEU", "VykRc-DEU.dll", "GERMAN"},
    {4, "FRA", "VykRc-FRA.dll", "FRENCH"},
    {8, "ITA", "VykRc-ITA.dll", "ITALIAN"},
    {16, "ESP", "VykRc-ESP.dll", "SPANISH"},
    {256, "POL", "VykRc-POL.dll", "POLISH"},
    {32, "CHS", "VykRc-CHS.dll", "CHINESE (SIMPL.)"},
    {64, "CHT", "VykRc-CHT.dll", "CHINESE (TRAD.)"},
    {128, "JPN", "VykRc-JPN.dll", "JAPANESE"},
};

const Language& languageOfBit(int bit)
{
    for (const Language& language : kLanguages)
        if (language.bit == bit)
            return language;
    return kLanguages[0];
}

// The bit of a system primary language id, 0 for one without a library.
int bitOfSystemLanguage(uint16_t langId)
{
    switch (langId & 0x3FF) {
    case 4:
        return 32;
    case 7:
        return 2;
    case 9:
        return 1;
    case 10:
        return 16;
    case 12:
        return 4;
    case 16:
        return 8;
    case 17:
        return 128;
    default:
        return 0;
    }
}

} // namespace

int LanguageBitFromCode(std::string_view code)
{
    for (const Language& language : kLanguages)
        if (code == language.code)
            return language.bit;
    return 1;
}

const char* LanguageCode(int bit)
{
    return languageOfBit(bit).code;
}

const char* LanguageLibraryName(int bit)
{
    return languageOfBit(bit).library;
}

LanguageChoice ChooseLanguage(std::string_view code, uint16_t systemLangId, unsigned installedMask)
{
    LanguageChoice choice;
    bool matched = false;
    for (const Language& language : kLanguages) {
        if (code == language.code) {
            choice.bit = language.bit;
            matched = true;
        }
    }
    if (!matched) {
        choice.bit = bitOfSystemLanguage(systemLangId);
        if (choice.bit == 0) {
            choice.bit = 1;
            choice.wrongSpecMessage = "## Wrong or no language specification in registry ##\n=> ENGLISH version will be used";
            // The format's "%0x" prints the id in hex and leaves "2x" standing, as it always did.
            choice.wrongSpecLog = FormatText("GetLanguage():                ## Language specification does not fit "
                                             "('nLang'=%0x2x) ##\n                                 => ENGLISH "
                                             "version will be used",
                                             static_cast<unsigned>(systemLangId));
        }
    }
    if ((static_cast<unsigned>(choice.bit) & installedMask) == 0) {
        std::string name;
        for (const Language& language : kLanguages) {
            if (static_cast<unsigned>(language.bit) & installedMask) {
                choice.bit = language.bit;
                name = language.name;
                break;
            }
        }
        choice.notAvailableMessage =
            "## Desired language not available (not configured or wrong version) ##\n=> " + name + " version will be used";
    }
    return choice;
}
