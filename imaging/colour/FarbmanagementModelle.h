#pragma once
// The colour-model numbers 0 … 78 of the colour-management facade: each selects a calibration
// model class (with its expansion rule and term count) and the fitting strategy of the forward
// and the final fit.
#include "imaging/colour/KalibriereKoeffModell.h"

namespace gravimund::colour {

inline constexpr unsigned kLastModel = 78;

// The mask form of one fitting strategy (SU, SG, SGG or K).
using FitForm = int (KalibriereKoeffModell000::*)(Sensor_RGBVektor*, CIE_XYZVektor*, CIE_XYZ*, IVektor*, DMatrix*,
                                                  CIE_LabVektor*);

struct ModelChoice {
    KalibriereKoeffModell000* (*make)();
    int terms;
    FitForm strategy;
};

// model ≤ kLastModel.
ModelChoice ModelFor(unsigned model);

} // namespace gravimund::colour
