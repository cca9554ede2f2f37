#include "imaging/demosaic/HFFarbinterpolation000.h"

namespace {

constexpr char kFirstLine[] = "Basisklasse der HighFrame-Farbinterpolation [HFFarbinterpolation000]";

}  // namespace

// The first column is stepped by the period while it is below 3.
HFFarbinterpolation000::HFFarbinterpolation000(bool doubledRows)
    : HighFrameBase(12, 3, doubledRows ? Output::DoubledRowsRedSized : Output::SameRows, kFirstLine)
{
}

HFFarbinterpolation000::~HFFarbinterpolation000() = default;
