#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class C42Log;

// Texts and data blocks by id, and the small string helpers every window uses.

// String `id` of `module` (an RcModule), or of the current resource module when `module` is
// null; an id the module does not hold comes from the program's own English table, and one
// that neither holds leaves `out` empty.
void LoadRcString(int id, const void* module, std::string& out);
// Makes LoadRcString the program-wide string lookup (LoadAppString).
void InstallRcStringLookup();

// Data block `id` of the data resource library, loaded (and freed again) for this call from
// the program's folder, or the TWAIN data-source folder in TWAIN mode. On success the caller's
// previous buffer is freed and replaced and `length` set; on failure both stay as they are.
bool GetRcData(int id, std::unique_ptr<uint8_t[]>& buffer, uint32_t& length);
// Text block `index` (0..2 per language, 3 the same for every language) for `languageCode`.
bool GetRcText(int index, int languageCode, std::string& out);

// The same with the library taken from `folder`; never by bare name or search path.
bool GetRcDataFrom(const std::filesystem::path& folder, int id, std::unique_ptr<uint8_t[]>& buffer, uint32_t& length);
bool GetRcTextFrom(const std::filesystem::path& folder, int index, int languageCode, std::string& out);

// The resource id of a text block.
int RcTextId(int index, int languageCode);
// A UTF-16 text block (an optional byte-order mark first) up to the marker "$stop$"; false for
// an odd byte count.
bool DecodeRcText(const void* data, std::size_t size, std::string& out);

// out = base followed by text (an absent text counts as empty).
void StrConcat(const char* text, std::string& out, const std::string& base);
void StrCopy(const std::string& source, std::string& out);

// What start-up failure messages show for the log file: its path (with a note when logging is
// off), or "-- log not active --" when the logger has no file; true when it has one.
bool LogFileInfoText(C42Log& logger, std::string& out);
