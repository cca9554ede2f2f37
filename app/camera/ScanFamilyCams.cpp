#include "app/camera/ScanFamilyCams.h"

bool C24pCam::CanChangeMode(int mode)
{
    return ResModeRecord(mode).binningKind == 0 && shadingFlags_ == 0;
}

void C24pCam::SetColorFactors(double f1, double f2, double f3)
{
    if (acq_.BinningMode > 0)
        binningFactors_ = {f1, f2, f3};
    else
        CScanCam::SetColorFactors(f1, f2, f3);
}
