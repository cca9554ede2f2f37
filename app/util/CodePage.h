#pragma once

#include <string>
#include <string_view>

// 8-bit code pages of the files the application writes the Windows way. -1 (and 0) is the
// system's ANSI code page, which is Windows-1252 here; 65001 is UTF-8; any other number n is
// the code page "CPn" of iconv.
inline constexpr int kAnsiCodePage = -1;
inline constexpr int kUtf8CodePage = 65001;

// UTF-8 text -> bytes of the code page; a letter with a combining mark is composed first, and
// a character the code page cannot hold becomes '#'.
std::string EncodeCodePage(std::string_view utf8, int codePage);
// Bytes of the code page -> UTF-8 text; a byte without a character of its own is taken as the
// code point of the same value, as the system's conversion does.
std::string DecodeCodePage(std::string_view bytes, int codePage);

// Text-mode files written the Windows way end their lines with CR LF: each line feed gets a
// carriage return in front.
std::string WithCrLf(std::string_view text);
