// Stand-ins for what the FireWire camera asks of its gamma feature until that is built: gamma
// processing is off and there are no tables of its own to drop.
#include "driver/cameras/Cam1394Basic.h"

namespace vyk::driver {

bool Cam1394Basic::GammaProcessingOn(double&) { return false; }

void Cam1394Basic::DropGammaTables() {}

}  // namespace vyk::driver
