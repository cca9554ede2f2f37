#include "imaging/colour/RGBErweiterung000.h"

#include <algorithm>

RGBErweiterung000::RGBErweiterung000() = default;
RGBErweiterung000::~RGBErweiterung000() = default;

bool RGBErweiterung000::operator==(const RGBErweiterung000&) const { return true; }
bool RGBErweiterung000::operator<(const RGBErweiterung000&) const { return true; }

void RGBErweiterung000::SetTerms(int n, const double* values)
{
    termCount = std::clamp(n, 0, kMaxTerms);
    std::copy_n(values, termCount, terms);
    std::fill(terms + termCount, terms + kMaxTerms, 0.0);
}
