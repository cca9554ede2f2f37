#pragma once

#include <QSize>

#include <functional>
#include <string>

class QFont;

// The size of a line of text in a font. Geometry tests install their own measure, so that
// label positions do not depend on the fonts installed.
using TextExtentFunction = std::function<QSize(const QFont& font, const std::string& text)>;

// An empty function restores the font metrics.
void SetTextExtentFunction(TextExtentFunction function);
QSize TextExtent(const QFont& font, const std::string& text);
