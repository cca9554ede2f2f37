#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The user-interface language: bits 1 English, 2 German, 4 French, 8 Italian, 16 Spanish,
// 32 Chinese (simplified), 64 Chinese (traditional), 128 Japanese, 256 Polish.

// "DEU" 2, "FRA" 4, "ITA" 8, "ESP" 16, "POL" 256, "CHS" 32, "CHT" 64, "JPN" 128, else 1.
int LanguageBitFromCode(std::string_view code);
// The three-letter code of a language bit ("ENU" for any unknown bit).
const char* LanguageCode(int bit);
// The language library of a bit ("VykRc-DEU.dll"; "VykRc-ENU.dll" for English and any other).
const char* LanguageLibraryName(int bit);

// The outcome of the language determination: the bit, and the messages for the user and the
// log (empty when none is due), in the order they are given.
struct LanguageChoice {
    int bit = 1;
    std::string wrongSpecMessage;
    std::string wrongSpecLog;
    std::string notAvailableMessage;
};

// Chooses the language from the stored code, the system's language id and the mask of the
// installed (version-checked) language libraries.
LanguageChoice ChooseLanguage(std::string_view code, uint16_t systemLangId, unsigned installedMask);
