#pragma once
// Base of the HighFrame classes with the period fixed at 12 mosaic columns.
#include "gravimund_export.h"
#include "imaging/demosaic/HighFrameBase.h"

class GRAVIMUND_API HFFarbinterpolation000 : public HighFrameBase {
public:
    HFFarbinterpolation000(const HFFarbinterpolation000&) = default;
    HFFarbinterpolation000& operator=(const HFFarbinterpolation000&) = default;
    ~HFFarbinterpolation000() override;

protected:
    // Single-pass classes (output sized from red) or the row-doubling class.
    explicit HFFarbinterpolation000(bool doubledRows = false);
};
