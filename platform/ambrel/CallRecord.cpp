#include "platform/ambrel/CallRecord.h"

#include <algorithm>

namespace vyk::ambrel {

std::optional<std::int32_t> CallRecord::enter(int function, std::uint32_t idLo, std::uint32_t idHi,
                                              std::initializer_list<std::intptr_t> args)
{
    AmbrSimCall entry{};
    entry.Function = function;
    entry.IdLo = idLo;
    entry.IdHi = idHi;
    std::copy_n(args.begin(), std::min<std::size_t>(args.size(), 4), entry.Args);
    return CallLog::enter(entry);
}

}  // namespace vyk::ambrel
