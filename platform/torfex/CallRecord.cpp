/*
 * Packs a call into the simulator's record and hands it to CallLog, which stamps it and looks up a
 * scripted fault.
 */
#include "platform/torfex/CallRecord.h"

#include <algorithm>
#include <iterator>

namespace vyk::torfex {

std::optional<std::uint32_t> CallRecord::enter(int function, int camera, std::initializer_list<std::intptr_t> args)
{
    TorFexSimCall entry{};
    entry.Function = function;
    entry.Camera = camera;
    // Surplus arguments are dropped; unused places stay zero.
    std::copy_n(args.begin(), std::min(args.size(), std::size(entry.Args)), entry.Args);
    return CallLog::enter(entry);
}

}  // namespace vyk::torfex
