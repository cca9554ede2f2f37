#pragma once

#include "app/util/WinRect.h"

#include <cstdint>
#include <span>
#include <vector>

class Histogram;
class VykImg;

// The single auto exposure's measurement of a test image: a coarse grid of samples, their
// 65536-bin histogram, and the factor by which the exposure is to change.

// Grid points of step `step` pixels: `columns` x `rows` points from point (x0, y0).
struct AeGrid {
    int step = 1;
    int x0 = 0;
    int y0 = 0;
    int columns = 0;
    int rows = 0;
    int Count() const { return columns * rows; }
};

// The grid over the rectangle (image pixels), or with none over the central 80 % of the image.
AeGrid MakeAeGrid(int width, int height, const WinRect* rect);

// One sample per grid point: the largest channel of a colour bitmap, else the grey value.
// False for an image with neither.
bool TakeAeSamples(const VykImg& image, const AeGrid& grid, std::vector<std::uint16_t>& samples);

struct AeSingleResult {
    int goodLevel = 240;
    // The share of samples at or above the clipping level and the share allowed.
    double clipped = 0;
    double allowed = 0.05;
    // The level with the allowed share above it (-1 when the image was too bright).
    int level = -1;
    bool good = false;
    // The level found is no level: the iteration ends with the previous factor.
    bool invalid = false;
    double factor = 1.0;
};

// Evaluates the samples against the brightness setting (-10..10); `histogram` is the one kept
// between iterations.
AeSingleResult EvaluateAeSamples(std::span<const std::uint16_t> samples, int brightness, Histogram& histogram,
                                 double previousFactor);

struct AeSplit {
    int gain = 1;
    double exposure = 0;
    bool gainLimited = false;
};

// Splits the total (gain x exposure x factor) into whole gain steps and an exposure of about
// `maxExposure`; `maxGain` of 0 or less sets no limit.
AeSplit SplitExposureGainValues(double total, double maxExposure, int maxGain);
