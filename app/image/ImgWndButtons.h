#pragma once

#include "app/util/ToolButtonEntry.h"

#include <vector>

// The button table: the normal one, or the TWAIN one without print, load image and the
// separator after the auto-exposure region; without the measurement tab scale, annotation and
// measure are left out.
std::vector<ToolButtonEntry> ImgWndButtonTable(bool twain, bool measureTab);
// The commands with a drop-down menu.
const std::vector<int>& ImgWndDropDownIds();
