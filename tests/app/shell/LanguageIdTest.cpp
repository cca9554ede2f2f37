#include "app/shell/LanguageId.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(LanguageIdTest, LocaleNamesGiveThePrimaryLanguage)
{
    struct Case {
        const char* locale;
        uint16_t id;
    } cases[] = {{"de_DE.UTF-8", 0x0407},
                 {"en_US", 0x0409},
                 {"fr_CH", 0x040C},
                 {"zh_TW.UTF-8", 0x0404},
                 {"ja_JP", 0x0411},
                 {"pl_PL", 0x0415},
                 {"es", 0x040A},
                 {"it_IT@euro", 0x0410},
                 {"C", 0x0409},
                 {"C.UTF-8", 0x0409},
                 {"POSIX", 0x0409},
                 {"", 0x0409},
                 {"nl_NL", 0},
                 {"deu", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(LangIdFromLocale(c.locale), c.id) << c.locale;
}

TEST(LanguageIdTest, EnvironmentIsReadInItsOrder)
{
    setenv("LC_ALL", "fr_FR", 1);
    setenv("LC_MESSAGES", "de_DE", 1);
    setenv("LANG", "ja_JP", 1);
    EXPECT_EQ(UserDefaultLangId(), 0x040C);
    unsetenv("LC_ALL");
    EXPECT_EQ(UserDefaultLangId(), 0x0407);
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(UserDefaultLangId(), 0x0411);
    unsetenv("LANG");
    EXPECT_EQ(UserDefaultLangId(), 0x0409);
}

} // namespace
