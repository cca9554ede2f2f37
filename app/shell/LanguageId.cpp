#include "app/shell/LanguageId.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr uint16_t kSubLangDefault = 1;
constexpr uint16_t kEnglish = 9;

uint16_t makeLangId(uint16_t primary)
{
    return primary == 0 ? 0 : static_cast<uint16_t>((kSubLangDefault << 10) | primary);
}

} // namespace

uint16_t LangIdFromLocale(const char* locale)
{
    if (!locale || !*locale || std::strcmp(locale, "C") == 0 || std::strncmp(locale, "C.", 2) == 0 ||
        std::strcmp(locale, "POSIX") == 0)
        return makeLangId(kEnglish);
    const std::string language(locale, std::strcspn(locale, "_.@"));
    static const struct {
        const char* code;
        uint16_t primary;
    } table[] = {{"zh", 4}, {"de", 7}, {"en", 9}, {"es", 10}, {"fr", 12}, {"it", 16}, {"ja", 17}, {"pl", 21}};
    for (const auto& row : table)
        if (language == row.code)
            return makeLangId(row.primary);
    return 0;
}

uint16_t UserDefaultLangId()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value)
            return LangIdFromLocale(value);
    return LangIdFromLocale(nullptr);
}
