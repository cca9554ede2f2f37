/*
 * For each id from NamedParameterSets, both facades' values are read into local buffers, and the
 * source's are written to the target when the bytes differ.
 */
#include "imaging/development/FassadenAbgleich.h"

#include <array>
#include <cstring>

#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "imaging/facade/ZaleqParameterTable.h"

namespace gravimund::entwicklung {

void EinstellungenUebernehmen(ZaleqInterpolationsInterface& von, ZaleqInterpolationsInterface& nach)
{
    for (const int id : NamedParameterSets()) {
        // Fresh zeroed buffers for each id, so that entries a GetParameter call leaves unwritten
        // are zero on both sides and compare equal.
        std::array<int, kOtherIdInts> ints{};
        std::array<int, kOtherIdInts> bisher{};
        std::array<double, kOtherIdDoubles> doubles{};
        std::array<double, kOtherIdDoubles> bisherD{};
        von.GetParameter(id, ints.data(), doubles.data());
        nach.GetParameter(id, bisher.data(), bisherD.data());
        // Bitwise, so that a NaN value counts as unchanged.
        if (std::memcmp(ints.data(), bisher.data(), sizeof ints) != 0 ||
            std::memcmp(doubles.data(), bisherD.data(), sizeof doubles) != 0)
            nach.SetParameter(id, ints.data(), doubles.data());
    }
}

}  // namespace gravimund::entwicklung
