#include "app/camera/CamText.h"

#include "app/util/StringLookup.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Sorted by id.
constexpr std::array<std::pair<int, const char*>, 32> kDefaults{{
    {260, "scanpos.scp"},
    {502, "Camera unknown or not supported."},
    {844, "Not available"},
    {907, "ATTENTION:\n\nThe USB interface driver does not deliver enough power to activate certain features of "
          "the connected camera.\n\nThese features are deactivated.\n\nIn order to activate all features, please "
          "connect the second USB plug of the USB Y cable to your computer and restart the application software."},
    {909, "blk"},
    {910, "wht"},
    {982, "shr"},
    {1430, "C16p"},
    {1431, "C18p"},
    {1432, "C24p-Scan"},
    {1433, "C24p-Scan-F"},
    {1434, "C24p-c"},
    {1435, "C24p"},
    {1436, "M24p-Scan"},
    {1437, "M24p-n"},
    {1438, "M24p-m"},
    {1439, "CMOS"},
    {1440, "C9"},
    {1441, "Q2m-USB"},
    {1442, "Q2c-USB"},
    {1443, "Q4c-USB"},
    {1444, "Q6c-USB"},
    {1445, "Q6m-USB"},
    {1446, "Yc-USB"},
    {1447, "Ym-USB"},
    {1448, "Wc-USB"},
    {1449, "Wm-USB"},
    {1450, "C4-USB"},
    {1451, "C6-USB"},
    {1452, "C4c-USB"},
    {1453, "C6c-USB"},
    {5035, "Please replug USB camera before using it with new firmware."},
}};

static_assert(std::is_sorted(kDefaults.begin(), kDefaults.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; }));

} // namespace

std::string CamText(int id)
{
    if (std::string text = LoadAppString(id); !text.empty())
        return text;
    const auto* it = std::lower_bound(kDefaults.begin(), kDefaults.end(), id,
                                      [](const auto& entry, int key) { return entry.first < key; });
    return it != kDefaults.end() && it->first == id ? it->second : std::string();
}
