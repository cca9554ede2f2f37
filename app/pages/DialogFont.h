#pragma once

#include "app/shell/CtrlPanelRules.h"

#include <string>
#include <vector>

class QComboBox;
class QFont;
class QWidget;

// Fonts of dialog templates: dialog units of a font, and the rescaling of a built window and
// its children to another font.

// Dialog units as templates take them: the rounded average width of the 52 letters and the
// font's height.
DialogUnits DialogUnitsOf(const QFont& font);

// A combo box's template height is that of its dropped-down list; the box itself shows one line.
void SetDroppedHeight(QComboBox* combo, int height);
int DroppedHeight(const QComboBox* combo);
// The combo box holds `entries` with `selection` selected (-1 none), without notifying.
void ShowEntries(QComboBox* combo, const std::vector<std::string>& entries, int selection);

// Gives `window` and its direct children `font`, scaling their geometry by the ratio of the
// old and the new font (see SheetGeometry); width 0 scales the client width too, any other
// width becomes the client width. Combo boxes are scaled by their dropped-down rectangle.
void ApplyDialogFont(QWidget* window, const QFont& font, int width);
