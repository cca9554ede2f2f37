// The English language library ("VykRc-ENU.dll", libvykrc-enu.so): the program's own English
// table, so that the library and the fallback never differ.
#include "app/resources/ProgramStrings.h"

#include "vykrc-enu_export.h"

extern "C" VYKRC_ENU_API int VykRc_Find(int32_t type, int32_t id, const void** data, uint32_t* size)
{
    return FindRcEntry(ProgramStringTable(), type, id, data, size);
}
