#pragma once

#include <initializer_list>
#include <string>
#include <vector>

// printf-style formatting in the C locale, whatever locale the program runs in.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reads whitespace-separated ints as "%d %d ..." does: each target in turn; false when one is
// missing or out of range. Text after the last one is ignored.
bool ScanInts(const std::string& text, std::initializer_list<int*> targets);

// Reads numbers one after another as repeated "%G%n" does, from the start of `text`, until
// `count` are read; false when one is missing or unreadable. Text after them is ignored.
bool ScanFloats(const std::string& text, std::size_t count, std::vector<float>& out);
// How many whitespace-separated words `text` holds, counting no further than `limit`.
std::size_t CountWords(const std::string& text, std::size_t limit);
