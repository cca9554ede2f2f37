#include "imaging/demosaic/HFFarbinterpolation000.h"

// The first column is stepped by the period while it is below 3; sizes come from red.
HFFarbinterpolation000::HFFarbinterpolation000() : HighFrameBase(12, 3, Output::SameRows, kFirstLine) {}

HFFarbinterpolation000::~HFFarbinterpolation000() = default;
