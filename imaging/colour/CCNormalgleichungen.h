#pragma once
// The weighted least-squares fit of a colour chart: for each of the three output components the
// normal equations (Σ w e eᵀ) a = Σ w t e over the patches' expansion terms e, reference values t
// and weights w, solved through the iterative inverse; the three coefficient rows form a 3 × n
// matrix. Size mismatches answer negative codes and leave the output unchanged.
#include "gravimund_export.h"

class DMatrix;
class DVektor;
class FarbTripelVektor;
class RGBErweiterungVektor;
class XYZGewichtVektor;

// The fits answer this when the normal equations could not be solved (too few weighted patches
// for the terms, or an inverse that did not meet its tolerance); the matrix stays as it was.
inline constexpr int kCCFitUnsolvable = -5;

// A[i][j] = Σ_k W[k].c · e_k[i] · e_k[j]. −1 when A is not square, −2 when its size is not the
// term count of E; 1 otherwise.
GRAVIMUND_API int CCStatistikMatrixMitG(RGBErweiterungVektor* E, XYZGewichtVektor* W, int c, DMatrix* A);
// b[i] = Σ_k T[k].c · W[k].c · e_k[i]. −1 when the counts of E and T differ or b's length is not
// the term count; 1 otherwise.
GRAVIMUND_API int CCStatistikVektorMitG(FarbTripelVektor* T, RGBErweiterungVektor* E, XYZGewichtVektor* W, int c,
                                        DVektor* b);
// r0, r1, r2 as the rows of M: −1 when r1's length differs from r0's, −2 when r2's does, −3 when
// M's column count is not that length, −4 when M does not have 3 rows; 1 otherwise.
GRAVIMUND_API int CCVektorZusammenfassung(DVektor* r0, DVektor* r1, DVektor* r2, DMatrix* M);
// The same with r1 allowed to be shorter (−1 only when longer); row 1 is padded with zeros.
GRAVIMUND_API int CCVektorZusammenfassung1(DVektor* r0, DVektor* r1, DVektor* r2, DMatrix* M);

// The three independent fits into M, which must be 3 × n (n the term count of E), each inverse
// to 1e-6. 1; kCCFitUnsolvable; or the negative code of the step whose sizes do not match (a
// reference vector of another count: −1; M of the wrong shape: −3 or −4). M is written only on 1.
GRAVIMUND_API int CCKoeffizientenMatrixMitG(FarbTripelVektor* T, RGBErweiterungVektor* E, XYZGewichtVektor* W,
                                            DMatrix* M);
// The chromaticity form: rows 0 and 2 fitted on the chromaticity terms E_rgb, row 1 on the RGB
// terms E_RGB (padded with zeros); M must be 3 × the term count of E_rgb. Codes as above, −1
// also when E_RGB has more terms than E_rgb.
GRAVIMUND_API int CCKoeffizientenMatrixMitG(FarbTripelVektor* T, RGBErweiterungVektor* E_RGB,
                                            RGBErweiterungVektor* E_rgb, XYZGewichtVektor* W, DMatrix* M);
