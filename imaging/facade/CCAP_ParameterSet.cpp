/*
 * Holds a read, change and write cycle on one parameter set: construction loads the facade's
 * current values, and Write sends both arrays back whole, so entries the caller leaves alone
 * return as read.
 */
#include "imaging/facade/CCAP_ParameterSet.h"

#include <algorithm>

#include "imaging/facade/ZaleqInterpolationsInterface.h"

namespace gravimund {

CCAP_ParameterSet::CCAP_ParameterSet(ZaleqInterpolationsInterface& facade, int id, int minInts, int minDoubles)
    : facade_(facade), id_(id)
{
    int intCount = 0;
    int doubleCount = 0;
    facade_.GetParameterLen(id_, &intCount, &doubleCount);
    // With 8 integers reported and a minimum of 10, ten entries exist and start at 0.
    ints.assign(static_cast<std::size_t>(std::max({intCount, minInts, 1})), 0);
    doubles.assign(static_cast<std::size_t>(std::max({doubleCount, minDoubles, 1})), 0.0);
    facade_.GetParameter(id_, ints.data(), doubles.data());
}

void CCAP_ParameterSet::Write() { facade_.SetParameter(id_, ints.data(), doubles.data()); }

}  // namespace gravimund
