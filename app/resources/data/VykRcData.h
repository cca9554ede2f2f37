#pragma once

#include <cstddef>
#include <cstdint>

#include "vykrc-data_export.h"

// The data resource library ("VykRc-Data.dll", libvykrc-data.so): data blocks and the
// language-dependent UTF-16 text blocks by id. The application loads it by absolute path and
// asks for one block at a time.
extern "C" {

// Finds block `id`: 1 with its address and size in bytes, 0 when the library has no such id.
VYKRC_DATA_API int VykRcData_Find(int32_t id, const void** data, uint32_t* size);
}
