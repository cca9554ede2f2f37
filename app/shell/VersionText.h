#pragma once

#include "app/shell/CmdProcRecords.h"

#include <string>

// The program's version from its version text ("Version 3.1.0.42 SP1"): major, minor, third and
// an optional fourth number, and what follows the numbers as the record's text.
void ParseVersionText(const std::string& text, InfoRecord& record);
// Day, month and year from a date text "dd.mm.yyyy", read from its first digit.
void ParseBuildDate(const std::string& text, InfoRecord& record);
