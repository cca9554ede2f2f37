#pragma once

#include "app/resources/RcTable.h"

#include <span>

// The images, toolbar and accelerator tables of the shared resource library, as bitmap,
// toolbar and accelerator entries (RcBitmap.h, RcAccel.h), sorted by type and id. The program keeps the same table
// for the time before that library is loaded. Built once, on first use.
std::span<const RcBlock> SharedImageTable();
