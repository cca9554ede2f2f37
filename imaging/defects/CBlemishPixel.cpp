#include "imaging/defects/CBlemishPixel.h"

CBlemishPixel2::CBlemishPixel2(int capacity) : CBlemishPixel1(capacity) {}

CBlemishPixel2::~CBlemishPixel2() = default;
