#pragma once
// The interface's parameter ids, read and written with their data-type codes.
#include <cstdint>

namespace Kandolib {

class CDeptaris;

// A failed set leaves every stored parameter as it was.
int SetParameter(CDeptaris& stack, uint32_t id, uint32_t dataType, const void* value);
int GetParameter(CDeptaris& stack, uint32_t id, uint32_t dataType, void* value);

} // namespace Kandolib
