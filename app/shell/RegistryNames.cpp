/*
 * Fills the record of option names by asking a lookup function for fixed string ids. Builtin and
 * any other string source share this one id mapping, so both fill the same fields; companyFolder
 * is not among them and stays empty.
 */
#include "app/shell/RegistryNames.h"

#include "app/resources/share/SharedStrings.h"

RegistryNames RegistryNames::Builtin()
{
    return Load([](int id) {
        // A missing id gives null, which std::string must not be built from, so it becomes an
        // empty text.
        const char* text = FindRcString(SharedStringTable(), id);
        return std::string(text ? text : "");
    });
}

RegistryNames RegistryNames::Load(const std::function<std::string(int)>& text)
{
    RegistryNames names;
    names.keyName = text(230);
    names.versionText = text(229);
    names.rcVersion = text(70);
    names.title = text(0xE000);
    names.productFolder = text(1270);
    names.profileSection = text(240);
    names.optionSection = text(242);
    names.logFileName = text(908);
    // Position matters to readers: furtherTexts[1] is 12003. The list needs as many ids as the
    // array has elements.
    const int further[] = {12001, 12003, 12004, 12005, 12006};
    for (std::size_t i = 0; i < names.furtherTexts.size(); ++i)
        names.furtherTexts[i] = text(further[i]);
    const int more[] = {1258, 244, 1262};
    for (std::size_t i = 0; i < names.moreTexts.size(); ++i)
        names.moreTexts[i] = text(more[i]);
    names.language = text(232);
    names.profileMode = text(1239);
    names.logLevel = text(246);
    names.logSwitch = text(248);
    names.tabs = text(809);
    names.twainTabs = text(810);
    names.migrationState = text(1263);
    names.profileFile = text(1241);
    names.textOption = text(1259);
    names.defaultLanguage = text(1245);
    names.defaultProfileFile = text(1243);
    // Values and defaults run in parallel by language: i = 2 (FRA) reads 1403 and 1413.
    for (int i = 0; i < 8; ++i) {
        names.manualValues[i] = text(1401 + i);
        names.manualDefaults[i] = text(1411 + i);
    }
    return names;
}
