#pragma once
// Profiles on circles about a centre of a 16-bit plane (rows grow downwards, angles count
// anticlockwise from the right).
#include "gravimund_export.h"

class CI2Matrix;

// The samples on the circle about the centre through the point, from the point's own angle on:
// count ≤ 0 counts as 1, step < 1 as 1; the angle step is δ = 6.283185307178 / count and the
// number of samples N = trunc(6.283185307178 / (δ × step)). Sample i at angle a = start + i δ
// gives angles[i] = trunc(1000 a) and values[i] = the sample nearest to the circle point, or −1
// outside the plane. Returns N, or 0 (nothing written) when N exceeds the capacity.
GRAVIMUND_API int KreisProfil(const CI2Matrix* m, int centreRow, int centreColumn, int pointRow, int pointColumn,
                              int capacity, int* angles, int* values, int count, double step);

// The Michelson contrast in thousandths of the circles about the centre through the points
// k = 1 … K of the line from the centre towards the end point, taken at unit steps along its
// longer axis (the column axis when both are equal): radii[k − 1] = k, contrast[k − 1] =
// (1000 max − 1000 min) / (max + min) of the circle's samples, 0 when max + min < 1. Returns K, or
// 0 when the end point is the centre, the plane is missing or empty, or K exceeds the capacity.
GRAVIMUND_API int KreisKontrastProfil(const CI2Matrix* m, int centreRow, int centreColumn, int endRow,
                                      int endColumn, int capacity, int* radii, int* contrast);
