#pragma once
// The joint fit of the three coefficient rows that minimises the first-order Lab error: a
// patch's errors in X, Y and Z act on L*, a* and b* through the local slopes of the Lab
// transform, so a* couples X with Y and b* couples Y with Z. The system is 3n × 3n for n terms;
// solution entries 0 … n − 1 are the X row, then the Y row, then the Z row.
#include "gravimund_export.h"

class CIE_XYZ;
class CIE_XYZVektor;
class DMatrix;
class DVektor;
class RGBErweiterungVektor;

// out[i] = a[i] · b[i] for i below a's length; −1 (nothing written) when b or out is shorter.
GRAVIMUND_API int CCWichtungsVektor_Krl(DVektor* a, DVektor* b, DVektor* out);
// A[i][j] = Σ_k w[k] · e_k[i] · e_k[j]: −1 A not square, −2 its size not the term count, −3 w
// shorter than the patch count; 1 otherwise.
GRAVIMUND_API int CCStatistikTeilMatrixKrl(RGBErweiterungVektor* E, DVektor* w, DMatrix* A);
// g[i] = Σ_k (wXX · X + wXY · Y)_k · e_k[i]; −1 when the counts of E and T differ, g's length is
// not the term count or a weight vector is shorter than the patch count; 1 otherwise.
GRAVIMUND_API int CCStatistikVektor_XKrl(CIE_XYZVektor* T, RGBErweiterungVektor* E, DVektor* wXX, DVektor* wXY,
                                         DVektor* g);
// g[i] = Σ_k (wXY · X + wYY · Y + wYZ · Z)_k · e_k[i]; the same checks.
GRAVIMUND_API int CCStatistikVektor_YKrl(CIE_XYZVektor* T, RGBErweiterungVektor* E, DVektor* wXY, DVektor* wYY,
                                         DVektor* wYZ, DVektor* g);
// g[i] = Σ_k (wYZ · Y + wZZ · Z)_k · e_k[i]; the same checks.
GRAVIMUND_API int CCStatistikVektor_ZKrl(CIE_XYZVektor* T, RGBErweiterungVektor* E, DVektor* wYZ, DVektor* wZZ,
                                         DVektor* g);
// out = [[A, B, 0], [B, C, D], [0, D, F]], re-created as 3n × 3n (n = A's size): −1 when A is
// not square, −2 when another block is not n × n; 1 otherwise.
GRAVIMUND_API int CCMatrixZusammenbau_Krl(DMatrix* A, DMatrix* B, DMatrix* C, DMatrix* D, DMatrix* F, DMatrix* out);
// out = (a, b, c), re-created with 3 · a's length elements: −1 when b or c has another length.
GRAVIMUND_API int CCVektorZusammenbau_Krl(DVektor* a, DVektor* b, DVektor* c, DVektor* out);
// v into M row by row: −1 when v's length is not M's element count, −2 when M does not have 3
// rows; 1 otherwise.
GRAVIMUND_API int CCVektorMatrixTransformation_Krl(DVektor* v, DMatrix* M);
// The joint fit into M (3 × n), Lab slopes relative to white, inverse to 1e-4: 1;
// kCCFitUnsolvable (M unchanged) when the system could not be solved (also without patches); −1 when the counts of T
// and E differ, −2 when M does not have 3 rows, −1 when it does not have n columns.
GRAVIMUND_API int CCKoeffizientenMatrix_Krl(CIE_XYZVektor* T, RGBErweiterungVektor* E, CIE_XYZ* white, DMatrix* M);
