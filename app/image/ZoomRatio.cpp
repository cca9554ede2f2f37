#include "app/image/ZoomRatio.h"

#include <algorithm>

void ZoomRatio::Normalize()
{
    if (factor == 1.0f) {
        if (Nom != 1 && Denom != 1)
            *this = {};
        else if (Nom != 1)
            Nom = std::min(Nom, 10);
        else if (Denom != 1)
            Denom = std::min(Denom, 10);
        return;
    }
    Nom = 1;
    Denom = 1;
    factor = std::clamp(factor, 0.1f, 10.0f);
}

void ZoomRatio::SetFromFactor(float x)
{
    factor = 1.0f;
    Nom = 1;
    Denom = 1;
    // The bounds compare in double precision, as the argument is widened.
    if (static_cast<double>(x) < 0.1)
        Denom = 10;
    else if (static_cast<double>(x) < 0.66)
        Denom = static_cast<int>(1.0f / x + 0.5f);
    else if (static_cast<double>(x) <= 1.5)
        return;
    else if (static_cast<double>(x) <= 10)
        Nom = static_cast<int>(x + 0.5f);
    else
        Nom = 10;
}
