#pragma once

#include "app/measure/FormTypes.h"

class FontEx;
class PenEx;
class XmlNode;
class XmlWriteFile;

// The "font" and "pen" elements of the measurement files. Readers take the element itself;
// writers roll the file back to the element's start when any part fails.

// "color" (0 when absent or unreadable), "facename", "data" ("size weight italic charset"):
// the font is built for image height 500 at zoom 1. False without facename or data.
bool ReadFontXml(COLORREF& textColor, FontEx& font, const XmlNode& element);
bool WriteFontXml(int level, XmlWriteFile& file, const FontEx& font, COLORREF textColor);
// "color" and "width", both required; any old pen is dropped first.
bool ReadPenXml(PenEx& pen, const XmlNode& element);
bool WritePenXml(int level, XmlWriteFile& file, const PenEx& pen);
