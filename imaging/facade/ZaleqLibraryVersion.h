#pragma once
// The imaging library's version: fixed numbers, then three sums of the versions of every facade
// and wrapper class the library makes, so that a change in any of them changes the answer. Each
// facade is made by its factory, asked and deleted again. Both return 0.
#include "gravimund_export.h"

// 4, 1, 85, 8 and the three sums over its fourteen contributors.
GRAVIMUND_API int GetZaleqInterpolationLibVersion(int& a, int& b, int& c, int& d, int& sum1, int& sum2, int& sum3);
// 4, 1, 85, 1, 8 and the three sums over its thirteen contributors.
GRAVIMUND_API int GetZaleqInterpolationLibVersion(int& a, int& b, int& c, int& d, int& e, int& sum1, int& sum2,
                                                  int& sum3);
