#pragma once
// The histogram estimate of 003 under the name the piezo-scan facade owns it by.
#include "imaging/scan/DistanceScanImage003.h"

class GRAVIMUND_API DistanceScanImage004 : public DistanceScanImage003 {
public:
    using DistanceScanImage003::DistanceScanImage003;
};
