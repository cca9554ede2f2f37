#pragma once
// The CIE 1931 standard-observer colour-matching functions (x̄, ȳ, z̄) from 300 to 790 nm in
// steps of 10 nm.
#include "gravimund_export.h"
#include "imaging/colour/FarbTripelVektor.h"

// first = 300, last = 790, step = 10; v gets the 50 table triples in slots 0 … 49 and the count
// 50. Returns 0.
GRAVIMUND_API int InitXYZSpektrum(FarbTripelVektor* v, int& first, int& last, int& step);
