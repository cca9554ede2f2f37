/*
 * Supplies the default dark rows and cuts the two row lists out of one shared array. Second starts
 * where First ends, so both counts pass through Fit before they become span lengths.
 */
#include "camaccess/processing/DarkRowList.h"

#include <algorithm>

namespace vyk::lumbrix {
namespace {

std::size_t Fit(std::int32_t count, std::size_t room)
{
    return std::min(static_cast<std::size_t>(std::max(count, 0)), room);
}

}  // namespace

void DarkRowList::InitDefaults()
{
    rows = {};
    constexpr std::array<std::uint16_t, 11> kDefaults = {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12};
    std::copy(kDefaults.begin(), kDefaults.end(), rows.begin());
    firstCount = static_cast<std::int32_t>(kDefaults.size());
    secondCount = 0;
    smoothingWidth = 1;
}

std::span<const std::uint16_t> DarkRowList::First() const
{
    return std::span<const std::uint16_t>(rows).first(Fit(firstCount, rows.size()));
}

std::span<const std::uint16_t> DarkRowList::Second() const
{
    // Takes the cut length, not firstCount: counts of 30 and 20 give 30 and 10 rows.
    const std::size_t first = First().size();
    return std::span<const std::uint16_t>(rows).subspan(first, Fit(secondCount, rows.size() - first));
}

}  // namespace vyk::lumbrix
