#pragma once
// The defect-list text file: a file people can read, with one line per record behind a marker
// ("PD", "SD", "ZD", "CDB" and "CDZ", "DS") and the counts behind German labels in a header.
// Level 0 holds points, columns and rows, level 1 adds clusters, level 2 double columns and the
// correlation length; each map class writes and reads its own level. Lines end in CR LF; readers
// take LF as well.
#include <ctime>
#include <string>

#include "gravimund_export.h"

class CBlemishPixel;

// Splits the line at its first tab and reads the decimal integer behind it (blanks around it
// skipped) into value; line then starts behind the tab and length is cut by the tab's position
// + 1. Without a tab the whole line is read and left as it is. Without a readable integer value
// keeps what it held. Returns 1. The separator is always the tab.
GRAVIMUND_API int GetNextInteger(const char*& line, int& length, const char* separator, int& value);

namespace gravimund::defects {

// Save and Load of the map's level (0, 1 or 2; map is of that class), with the creation time
// given. Results as the maps' Save and Load: 0, -1, -2 or -3.
int SaveText(CBlemishPixel& map, int level, std::string fileName, std::string folder, std::time_t now);
int LoadText(CBlemishPixel& map, int level, std::string fileName, std::string folder);

// The time as the C library's asctime writes it (24 characters, English names), in UTC.
std::string UtcTimeText(std::time_t time);

}  // namespace gravimund::defects
