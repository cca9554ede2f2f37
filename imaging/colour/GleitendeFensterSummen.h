#pragma once
// Smoothing a patch vector with a sliding window.
#include "gravimund_export.h"

class FarbTripelVektor;

// With n = in's count and h raised to 1 when smaller: out gets n − 2h + 1 triples, out[0] the
// componentwise sum Σ of all triples plus Σ / n, out[k] for k ≥ 1 the (undivided) sum of
// in[k − 1] … in[k − 1 + 2h]. Returns n − 2h + 1; 0 (out unchanged) when n < 2h + 1. in and out
// may be one vector.
GRAVIMUND_API int GleitendeFensterSummen(FarbTripelVektor* in, FarbTripelVektor* out, int h);
