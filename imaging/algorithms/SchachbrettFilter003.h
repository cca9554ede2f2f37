#pragma once
// SchachbrettFilter000 with the taps summed in symmetric groups: white = centre · v + w0 · (taps
// 0-3) + w4 · (taps 4, 6, 8, 10) + w5 · (taps 5, 7, 9, 11); black = b0 · (taps 0-3) − (taps
// 4-11), its centre ignored. Equal to the plain filter for the default table and sets 0 and 1.
#include <cstdint>

#include "gravimund_export.h"
#include "imaging/algorithms/SchachbrettFilter000.h"

class GRAVIMUND_API SchachbrettFilter003 : public SchachbrettFilter000 {
public:
    ~SchachbrettFilter003() override;

    int FilterWeiss(const uint16_t* sample) override;
    int FilterSchwarz(const uint16_t* sample) override;
};
