#pragma once
// SchachbrettFilter002 with the averaging set 1 as fixed sums over its tap positions (the
// coefficient arrays are not read): Zentrum corners + 2 · edges + 4 · centre, Zentriert the four
// diagonal taps, Senkrecht and Waagerecht outer taps + 2 · middle taps; then each class's shift
// and addend.
#include <cstdint>

#include "gravimund_export.h"
#include "imaging/algorithms/SchachbrettFilter002.h"

class GRAVIMUND_API SchachbrettFilter004 : public SchachbrettFilter002 {
public:
    // Loads set 1 and its tap positions.
    SchachbrettFilter004();
    ~SchachbrettFilter004() override;

    int FilterZentrum(const uint16_t* sample) override;
    int FilterZentriert(const uint16_t* sample) override;
    int FilterWaagerecht(const uint16_t* sample) override;
    int FilterSenkrecht(const uint16_t* sample) override;
    // Points the fixed sums at the taps of set 1 in the classes' offset arrays. Returns 0.
    virtual int SetFilterPositionen_FarbeMittelung();

    // Positions in the offset arrays: Zentrum corners then edges, the Zentriert taps,
    // Waagerecht and Senkrecht outer taps then middle taps. Positions rather than pointers, so
    // that a copied filter reads its own offsets.
    int zentrumTaps[8] = {};
    int zentriertTaps[4] = {};
    int waagerechtTaps[6] = {};
    int senkrechtTaps[6] = {};
};
