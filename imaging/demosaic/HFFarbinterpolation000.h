#pragma once
// Base of the HighFrame classes with the period fixed at 12 mosaic columns.
#include "gravimund_export.h"
#include "imaging/demosaic/HighFrameBase.h"

class GRAVIMUND_API HFFarbinterpolation000 : public HighFrameBase {
public:
    static constexpr char kFirstLine[] = "Basisklasse der HighFrame-Farbinterpolation [HFFarbinterpolation000]";

    HFFarbinterpolation000(const HFFarbinterpolation000&) = default;
    HFFarbinterpolation000& operator=(const HFFarbinterpolation000&) = default;
    ~HFFarbinterpolation000() override;

protected:
    HFFarbinterpolation000();
};
