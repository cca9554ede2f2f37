// A small language library for tests: its version text, language code and one text of its own.
#include "app/resources/RcTable.h"

namespace {

constexpr RcString kStrings[] = {
    {70, VYK_FIXTURE_VERSION},
    {71, VYK_FIXTURE_CODE},
    {501, "Fixture " VYK_FIXTURE_CODE},
};

} // namespace

extern "C" __attribute__((visibility("default"))) int VykRc_Find(int32_t type, int32_t id, const void** data,
                                                                 uint32_t* size)
{
    return FindRcEntry(kStrings, type, id, data, size);
}
