#pragma once

#include "app/shell/CmdProcRecords.h"

#include <QFont>

// The one translation between the stamp font's 92-byte record and the font Qt draws with.
// Heights follow the record's sign rule: negative is the character height in pixels, positive
// the cell height; both become a pixel size, so drawing does not depend on a device's dpi.
QFont FontFromLogFont(const VykLogFont& record);
// A font's record; `dpi` converts a size given in points.
VykLogFont LogFontFromFont(const QFont& font, int dpi);
