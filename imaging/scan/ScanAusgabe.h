#pragma once
// The output composites of an assembled scan (planes 1 red, 2 Gr, 3 Gb, 4 blue): green average
// or fusion, edge-directed interpolation of red and blue, optionally the curvature filter. The
// forms with outputs R, G, B write them in the region's size; ScanAusgabeGefiltert writes
// R, G, B into planes 1, 2, 4. 0; 1 when a plane is missing, the planes differ in size, the
// region leaves them or an output is not region-sized (nothing is written then); 2 when a work
// plane cannot be allocated.
#include "gravimund_export.h"

class CBereich;
class CI2Matrix;

// Plane 3 = green average; R, G, B = the region of planes 1, 3, 4.
GRAVIMUND_API int ScanAusgabeEinfach(const CBereich* region, CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4,
                                     CI2Matrix* r, CI2Matrix* g, CI2Matrix* b);
// The same through the curvature filter.
GRAVIMUND_API int ScanAusgabeEinfachGefiltert(const CBereich* region, CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3,
                                              CI2Matrix* p4, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b);
// Green fusion, then the interpolation of red and blue against it, each result filtered.
GRAVIMUND_API int ScanAusgabeKrmGlt(const CBereich* region, int maxGrey, CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3,
                                    CI2Matrix* p4, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b);
GRAVIMUND_API int ScanAusgabeKrmGltGewichtet(const CBereich* region, int maxGrey, CI2Matrix* p1, CI2Matrix* p2,
                                             CI2Matrix* p3, CI2Matrix* p4, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b);
GRAVIMUND_API int ScanAusgabeKrmGltSchwelle(const CBereich* region, int maxGrey, int shift, CI2Matrix* p1,
                                            CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4, CI2Matrix* r, CI2Matrix* g,
                                            CI2Matrix* b);
// As ScanAusgabeKrmGltSchwelle with the diagonal-aware filter and its parameter word.
GRAVIMUND_API int ScanAusgabeKrmGltSchwelle2(const CBereich* region, int maxGrey, int shift, int filterParameter,
                                             CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4, CI2Matrix* r,
                                             CI2Matrix* g, CI2Matrix* b);
// In place: curvature-weighted green into plane 3, filtered into plane 2; red and blue
// interpolated against it and filtered back into planes 1 and 4 (plane 3 keeps the unfiltered
// blue).
GRAVIMUND_API int ScanAusgabeGefiltert(const CBereich* region, int maxGrey, int shift, int filterParameter,
                                       CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, CI2Matrix* p4);
