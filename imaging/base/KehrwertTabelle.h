#pragma once
// The process-wide table of 262144 reciprocals: entry i is 1/i in single precision and entry 0
// is 1. Built once, on the first call from any thread; the same table on every call.
#include "gravimund_export.h"

inline constexpr int kKehrwertTabelleLength = 0x40000;

GRAVIMUND_API float* KehrwertTabelle();
