#pragma once
// Square-root companding of one 16-bit plane, in place. With top = 2^(bits mod 32) − 1 and
// root(i) = trunc(top × sqrt(i / count) + 0.5) for the grey values i = 0..count. All return 0.
#include "gravimund_export.h"

class CI2Matrix;

// p becomes root(p); pixels above count become 0.
GRAVIMUND_API int WurzelKompression(CI2Matrix* plane, int count, int bits);
// p becomes p × p × count / (top × top), the inverse of the compression; bits below 1 leave the
// plane unchanged.
GRAVIMUND_API int QuadratExpansion(CI2Matrix* plane, int count, int bits);
// p becomes root(p) × root(p) × count / (top × top): grey values quantised on a square-root
// scale with top + 1 levels; pixels above count become 0.
GRAVIMUND_API int WurzelQuantisierung(CI2Matrix* plane, int count, int bits);
