#pragma once
// The colour-difference transforms of three colour planes around a mid level and back, used
// around the smoothing of colour noise. Each works on the region clipped to the first plane
// (first and last row and column inclusive) with max the largest grey value and mid =
// (max + 1) / 2; every right side uses the pixel's values before the change, divisions truncate
// toward zero and m is the mean (first + second + third) / 3. Results are the low 16 bits unless
// clamped to 0 … max. They return 1; -1 when a plane or the region is missing or the three
// planes differ in size.
#include "gravimund_export.h"

class CBereich;
class CI2Matrix;

// first + (max + 1) − second, second, third + (max + 1) − second.
GRAVIMUND_API int FarbDifferenzen(const CBereich* region, CI2Matrix* first, CI2Matrix* second, CI2Matrix* third,
                                  int max);
// The inverse: clamp(first + second − max − 1), second, clamp(third + second − max − 1).
GRAVIMUND_API int FarbSummenMitGrenze(const CBereich* region, CI2Matrix* first, CI2Matrix* second,
                                      CI2Matrix* third, int max);
// mid + (first − second) / 2, second, mid + (third − second) / 2.
GRAVIMUND_API int FarbDifferenzenHalbiert(const CBereich* region, CI2Matrix* first, CI2Matrix* second,
                                          CI2Matrix* third, int max);
// clamp(second + 2 × (first − mid)), second, clamp(second + 2 × (third − mid)).
GRAVIMUND_API int FarbSummenHalbiertMitGrenze(const CBereich* region, CI2Matrix* first, CI2Matrix* second,
                                              CI2Matrix* third, int max);
// mid + (first − second) / 2, mid + (first − third) / 2, mid + (third − second) / 2.
GRAVIMUND_API int FarbDifferenzenPaarweise(const CBereich* region, CI2Matrix* first, CI2Matrix* second,
                                           CI2Matrix* third, int max);
// mid + (plane − m) / 2 for each plane.
GRAVIMUND_API int FarbDifferenzenZumMittelwert(const CBereich* region, CI2Matrix* first, CI2Matrix* second,
                                               CI2Matrix* third, int max);
// |plane − m| for each plane; max plays no part.
GRAVIMUND_API int FarbAbweichungsBetraege(const CBereich* region, CI2Matrix* first, CI2Matrix* second,
                                          CI2Matrix* third, int max);
