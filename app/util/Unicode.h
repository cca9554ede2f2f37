#pragma once

#include <string>
#include <string_view>

// Conversions between the program's UTF-8 text and the wide forms (UTF-16 for files written
// the Windows way, wchar_t text for the toolkit's wide strings). Ill-formed input becomes
// U+FFFD, so a corrupt file never stops a conversion.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

// The code point that starts at `text[pos]`; `pos` moves past it. U+FFFD for an ill-formed
// sequence, which then counts one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t codePoint);
