#include "camaccess/processing/ScanAssemblySlot.h"

namespace vyk::lumbrix {

void ScanAssemblySlot::Release()
{
    assembler.FreeWork();
    red.FreeRows();
    green.FreeRows();
    blue.FreeRows();
    grey.FreeRows();
    key = 0;
}

}  // namespace vyk::lumbrix
