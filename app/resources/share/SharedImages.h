#pragma once

#include "app/resources/RcTable.h"

#include <span>

// The images, toolbar, accelerator and menu tables of the shared resource library, as
// bitmap, toolbar, accelerator and menu entries (RcBitmap.h, RcAccel.h, RcMenu.h), sorted by
// type and id. The program keeps the same table
// for the time before that library is loaded. Built once, on first use.
std::span<const RcBlock> SharedImageTable();
