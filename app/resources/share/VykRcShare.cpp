// The shared resource library ("VykRc-Share.DLL", libvykrc-share.so): the shared strings, the
// images and the toolbar tables.
#include "app/resources/share/SharedImages.h"
#include "app/resources/share/SharedStrings.h"

#include "vykrc-share_export.h"

extern "C" VYKRC_SHARE_API int VykRc_Find(int32_t type, int32_t id, const void** data, uint32_t* size)
{
    return FindRcEntry(SharedStringTable(), SharedImageTable(), type, id, data, size);
}
