#pragma once
// Whole-image copies, the 8/16-bit conversions without shift, and the mirroring at the main
// diagonal. All compare and use the current sizes; a missing image or block gives -1.
#include "gravimund_export.h"

class CI1Matrix;
class CI2Matrix;
class C3I2Matrizen;

// Copies all samples in one block; nothing when both share one buffer. 0; -1 sizes differ.
GRAVIMUND_API int SchnelleBildCopy(const CI2Matrix* src, CI2Matrix* dst);
GRAVIMUND_API int SchnelleBildCopy(const CI1Matrix* src, CI1Matrix* dst);
// The first, second and third plane in turn; a plane both share is skipped. 0; -1 the current
// sizes differ.
GRAVIMUND_API int SchnelleBildCopy(const C3I2Matrizen* src, C3I2Matrizen* dst);

// Widens each 8-bit sample. 0; -1 sizes differ.
GRAVIMUND_API int Convert(const CI1Matrix* src, CI2Matrix* dst);
// Narrows each sample; values above 255 become 255. 0; -1 sizes differ.
GRAVIMUND_API int Convert(const CI2Matrix* src, CI1Matrix* dst);

// dst(c, r) = src(r, c): dst has src's columns as rows and src's rows as columns, formed in
// cache tiles. 0; -1 when the sizes do not match or the two blocks overlap (the mirror cannot
// be formed in place).
GRAVIMUND_API int BildSpiegelung(const CI2Matrix* src, CI2Matrix* dst);
