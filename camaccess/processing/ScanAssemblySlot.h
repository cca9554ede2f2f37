#pragma once

#include "camaccess/processing/ImageBuffers.h"
#include "camaccess/processing/ScanAssembler.h"

#include <cstdint>

namespace vyk::lumbrix {

// One of the camera manager's concurrent scan assemblies: the assembler, the row tables the
// caller attaches to the target's red, green, blue or grey plane, and the key that marks the
// slot in use (the target record's address; 0 when free).
struct ScanAssemblySlot {
    ScanAssembler assembler;
    RowTable red;
    RowTable green;
    RowTable blue;
    RowTable grey;
    std::intptr_t key = 0;

    // Gives the work memory and the row arrays back and frees the slot.
    void Release();
};

}  // namespace vyk::lumbrix
