#pragma once

// The driver's own resources, embedded in the module when it is built: FPGA bitstreams
// (101-105, 112, 114), FireWire firmware texts (106-111, 113) and USB update packages
// (115-125). The files in driver/resources/data/ are taken as they stand, so a real image
// put in place of one of them is carried after a rebuild.

#include <cstdint>
#include <span>

namespace vyk::driver {

// The bytes of a resource; empty for an id the module does not carry.
std::span<const uint8_t> ModuleResource(int32_t id);

}  // namespace vyk::driver
