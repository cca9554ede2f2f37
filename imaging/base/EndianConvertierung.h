#pragma once
// Byte-order reversal in place, for data written on a machine of the other byte order.
#include <cstdint>

#include "gravimund_export.h"

// Swaps the two bytes of each of n 16-bit words. Returns 1.
GRAVIMUND_API int EndianConvertierungShortVektor(int n, uint16_t* words);
// Return 0.
GRAVIMUND_API int EndianConvertierungShort(uint16_t& word);
GRAVIMUND_API int EndianConvertierungLong(int32_t& word);
GRAVIMUND_API int EndianConvertierungDouble(double& value);
