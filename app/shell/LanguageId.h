#pragma once

#include <cstdint>

// The user's default language id, from the locale of the environment (LC_ALL, else
// LC_MESSAGES, else LANG): the primary language in the low 10 bits, the default sub-language
// above. Chinese 4, German 7, English 9, Spanish 10, French 12, Italian 16, Japanese 17,
// Polish 21; the "C" and "POSIX" locales and an unset one count as English, any other
// language is neutral (0).
uint16_t UserDefaultLangId();
// The same for one locale name such as "de_DE.UTF-8".
uint16_t LangIdFromLocale(const char* locale);
