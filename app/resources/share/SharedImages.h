#pragma once

#include "app/resources/RcTable.h"

#include <span>

// The images and toolbar tables of the shared resource library, as bitmap and toolbar
// entries (app/resources/RcBitmap.h), sorted by type and id. The program keeps the same table
// for the time before that library is loaded. Built once, on first use.
std::span<const RcBlock> SharedImageTable();
