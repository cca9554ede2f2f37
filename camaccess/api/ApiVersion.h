#pragma once

#include "camaccess/api/Lumbrix.h"

#include <atomic>
#include <cstdint>

namespace vyk::lumbrix {

// The interface version the client set; read by every export on any thread.
std::int32_t ApiVersion();
void SetApiVersion(std::int32_t version);

// The interface-version rule, applied to an export's own copy of a record: fields that older
// clients did not know are cleared.
void ApplyVersionRule(LumxAcquisitionParameters& record);
void ApplyVersionRule(LumxShadingParameters& record);
void ApplyVersionRule(LumxScanParameters& record);
void ApplyVersionRule(LUMX_IMAGE& record);
// For the scan-assembly step record the rule is applied to the client's image records that
// it points to (the shot and the list of shots).
void ApplyVersionRule(const LumxScanAssembleParameters& record);

}  // namespace vyk::lumbrix
