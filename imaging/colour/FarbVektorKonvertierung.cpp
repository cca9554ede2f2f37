/*
 * Converts a whole colour vector by walking it once and passing each triple through a function
 * from Chromaticity.h. The four exported functions only choose that function; ConvertAll does the
 * sizing, looping and appending. Both pointers are dereferenced unchecked, so neither may be null.
 */
#include "imaging/colour/FarbVektorKonvertierung.h"

#include "imaging/colour/Chromaticity.h"

namespace {

// Appends convert(triple) of every source triple to the destination after sizing it.
template <typename Convert>
int ConvertAll(FarbTripelVektor& source, FarbTripelVektor& destination, Convert convert)
{
    // Read once, before Create, so the loop bound stays fixed whatever happens to the destination.
    const int n = source.GetCount();
    destination.Create(n);
    for (int i = 0; i < n; ++i) {
        const FarbTripel& t = source[i];
        const FarbTripel converted = convert(t.first, t.second, t.third);
        destination.AddFarbTripel(converted.first, converted.second, converted.third);
    }
    return 1;
}

}  // namespace

int ConvertCIEXYZToCIExYy(CIE_XYZVektor* source, CIE_xYyVektor* destination)
{
    return ConvertAll(*source, *destination, gravimund::colour::xYyFromXYZ);
}

int ConvertCIExYyToCIEXYZ(CIE_xYyVektor* source, CIE_XYZVektor* destination)
{
    return ConvertAll(*source, *destination, gravimund::colour::XYZFromxYy);
}

int ConvertCIEXYZToCIExIy(CIE_XYZVektor* source, CIE_xIyVektor* destination)
{
    return ConvertAll(*source, *destination, gravimund::colour::xIyFromXYZ);
}

int ConvertCIExIyToCIEXYZ(CIE_xIyVektor* source, CIE_XYZVektor* destination)
{
    return ConvertAll(*source, *destination, gravimund::colour::XYZFromxIy);
}
