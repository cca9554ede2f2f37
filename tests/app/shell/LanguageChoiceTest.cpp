#include "app/shell/LanguageChoice.h"
#include "app/shell/LanguageId.h"

#include <gtest/gtest.h>

namespace {

TEST(LanguageChoiceTest, StoredCodeSystemLanguageAndInstalledMask)
{
    const uint16_t japanese = LangIdFromLocale("ja_JP.UTF-8");
    const uint16_t swedish = LangIdFromLocale("sv_SE.UTF-8");
    const uint16_t polish = LangIdFromLocale("pl_PL.UTF-8");
    const uint16_t german = LangIdFromLocale("de_DE.UTF-8");
    struct Case {
        const char* code;
        uint16_t system;
        unsigned mask;
        int bit;
        bool wrongSpec;
        bool notAvailable;
    } cases[] = {
        {"POL", swedish, 0x101, 256, false, false}, // mended: the code "POL" counts
        {"DEU", swedish, 0x003, 2, false, false},
        {"ENU", german, 0x003, 1, false, false},
        {"XYZ", german, 0x003, 2, false, false},
        {"", japanese, 0x081, 128, false, false},
        {"XYZ", japanese, 0x001, 1, false, true},
        {"XYZ", swedish, 0x001, 1, true, false},
        {"XYZ", polish, 0x101, 1, true, false},   // the system's Polish has no library of its own
        {"JPN", swedish, 0x104, 4, false, true},  // first installed: French before Polish
        {"JPN", swedish, 0x120, 256, false, true}, // Polish before Chinese
        {"DEU", swedish, 0x000, 2, false, true},   // nothing installed: the bit stays
    };
    for (const Case& c : cases) {
        const LanguageChoice choice = ChooseLanguage(c.code, c.system, c.mask);
        EXPECT_EQ(choice.bit, c.bit) << c.code << " " << c.system << " " << c.mask;
        EXPECT_EQ(!choice.wrongSpecMessage.empty(), c.wrongSpec) << c.code << " " << c.system;
        EXPECT_EQ(!choice.notAvailableMessage.empty(), c.notAvailable) << c.code << " " << c.mask;
    }
    EXPECT_EQ(ChooseLanguage("JPN", swedish, 0x104).notAvailableMessage,
              "## Desired language not available (not configured or wrong version) ##\n=> FRENCH version will be used");
    EXPECT_EQ(ChooseLanguage("DEU", 0, 0).notAvailableMessage,
              "## Desired language not available (not configured or wrong version) ##\n=>  version will be used");
    EXPECT_EQ(ChooseLanguage("XYZ", 0, 1).wrongSpecLog,
              "GetLanguage():                ## Language specification does not fit ('nLang'=02x) ##\n"
              "                                 => ENGLISH version will be used");
}

TEST(LanguageChoiceTest, CodesAndLibraries)
{
    EXPECT_EQ(LanguageBitFromCode("POL"), 256);
    EXPECT_EQ(LanguageBitFromCode("CHT"), 64);
    EXPECT_EQ(LanguageBitFromCode("pol"), 1);
    EXPECT_STREQ(LanguageCode(128), "JPN");
    EXPECT_STREQ(LanguageCode(3), "ENU");
    EXPECT_STREQ(LanguageLibraryName(256), "VykRc-POL.dll");
    EXPECT_STREQ(LanguageLibraryName(0), "VykRc-ENU.dll");
}

} // namespace
