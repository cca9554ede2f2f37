#pragma once

#include <string_view>

// Whether a name typed by the user holds a character that cannot be part of a file or folder
// name here: blank, comma, full stop, #, colon, semicolon, *, ~, apostrophe, degree sign, ^, !,
// section sign, $, %, &, /, (, ), =, ?, sharp s, backslash, grave and acute accent, >, <, |, @,
// euro sign, line feed and tab (UTF-8); with `hyphenAndPlus` also '-' and '+'.
bool HasRefusedNameCharacter(std::string_view name, bool hyphenAndPlus);
