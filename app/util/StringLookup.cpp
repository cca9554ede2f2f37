/*
 * Finds texts by asking a replaceable lookup first and the program's own table when that is empty
 * or returns nothing.
 */
#include "app/util/StringLookup.h"

#include "app/resources/ProgramStrings.h"

#include <mutex>

namespace {

struct LookupSeam {
    std::mutex mutex;
    StringLookup lookup;
};

LookupSeam& Seam()
{
    static LookupSeam seam;
    return seam;
}

} // namespace

void SetStringLookup(StringLookup lookup)
{
    std::lock_guard lock(Seam().mutex);
    Seam().lookup = std::move(lookup);
}

std::string LoadAppString(int id)
{
    StringLookup lookup;
    {
        std::lock_guard lock(Seam().mutex);
        // Copied under the lock but called after its release, so a lookup may itself call
        // LoadAppString or SetStringLookup without deadlock.
        lookup = Seam().lookup;
    }
    if (lookup) {
        if (std::optional<std::string> text = lookup(id)) {
            return *text;
        }
    }
    const char* own = ProgramString(id);
    return own ? own : std::string();
}
