#pragma once
// Building, masking and re-weighting the per-patch fit weights. The builders append to the
// given vector without clearing it.
#include "gravimund_export.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/XYZGewicht.h"

class IVektor;

// Appends n triples (1, 1, 1). Returns 1.
GRAVIMUND_API int CreateGewichtungsvektor000(int n, XYZGewichtVektor* w);
// Appends per reference patch the Lab distance between the patch with one component lowered and
// raised by 1, for each component: dark colours weigh more. Returns 1.
GRAVIMUND_API int CreateGewichtungsvektorLab(CIE_XYZVektor* reference, const CIE_XYZ* white, XYZGewichtVektor* w);
// The same for references in (x, Y, y): the chromaticities vary by ±0.05 against the white's
// chromaticity, Y by ±1 in lightness alone. A patch with y = 0 counts as X = Z = 0. Returns 1.
GRAVIMUND_API int CreateGewichtungsvektorLab(CIE_xYyVektor* reference, const CIE_XYZ* white, XYZGewichtVektor* w);

// Zeroes the triples first … end − 1 (a negative index reaches slot 0): 1, or −1 when
// end < first and −2 when end exceeds the count, changing nothing.
GRAVIMUND_API int GewichtungsvektorAusblendung(XYZGewichtVektor* w, int first, int end);
// Zeroes every triple i below the mask's length and the count whose mask entry is not 0.
// Returns 1.
GRAVIMUND_API int GewichtungsvektorAusblendung(XYZGewichtVektor* w, const IVektor* mask);

// Each returns 1 and changes nothing when the counts differ, otherwise 0.
// w[i] *= v[i], component by component.
GRAVIMUND_API int MultipliziereGewichtungsvektor000(XYZGewichtVektor* w, XYZGewichtVektor* v);
// w[i].c *= max(v[i].c, m_c / q), m_c the largest v[i].c (at least 0).
GRAVIMUND_API int MultipliziereGewichtungsvektor001(XYZGewichtVektor* w, XYZGewichtVektor* v, double q);
// With e_i the length of patch i's Lab difference and σ = √(Σ e² / (n − 1)): the weights of a
// patch with e > σ · q are multiplied by (e / σ)². Fewer than two patches change nothing.
GRAVIMUND_API int MultipliziereGewichtungsvektor002(XYZGewichtVektor* w, CIE_LabVektor* d, double q);
// The same, with the factor q for a patch with e > 2σ.
GRAVIMUND_API int MultipliziereGewichtungsvektor003(XYZGewichtVektor* w, CIE_LabVektor* d, double q);
