#pragma once

#include "app/camera/VykResModeInfo.h"

// The command processor's resolution-mode table, 135 rows by key. An unknown key gives the
// first row, the empty one of key 0.
VykResModeInfo ResModeRow(int key);
