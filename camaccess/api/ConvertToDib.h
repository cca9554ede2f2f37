#pragma once

#include <cstdint>

namespace vyk::lumbrix {

// The record of LUMX_Dispatch command 17, eight pointer-sized slots.
enum ConvertToDibSlot {
    kDibSource = 0,       // const LUMX_IMAGE*
    kDibGreyTable = 1,    // four tables of 16-bit entries, null keeps the default table
    kDibRedTable = 2,
    kDibGreenTable = 3,
    kDibBlueTable = 4,
    kDibEntryCount = 5,   // entries given per table
    kDibDestination = 6,  // LUMX_IMAGE*, null asks for the size only
    kDibSize = 7,         // receives the bitmap size in bytes
    kDibSlotCount = 8
};

// Converts an image into one 24-bit bitmap through four lookup tables; 0, or 2 for a null
// record or source, an image that cannot be converted or a failed conversion.
std::int32_t ConvertToDib(std::intptr_t* record);

}  // namespace vyk::lumbrix
