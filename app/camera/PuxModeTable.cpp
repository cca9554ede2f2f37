#include "app/camera/PuxModeTable.h"

#include <array>
#include <initializer_list>

namespace vyk::camera {
namespace {

struct CodeGroup {
    int code;
    std::initializer_list<int> modes;
};

// Every mode not listed maps to 2; mode 2 depends on the camera type.
const CodeGroup kGroups[] = {
    {0, {49}},
    {1, {8, 21, 23, 32, 39, 50, 54, 58, 66, 75, 84, 86, 88, 96, 104, 111}},
    {3, {1, 3, 11, 12, 18, 29, 41, 48, 52, 56, 60, 68, 77, 90, 98, 105, 115}},
    {4, {19, 30, 42, 53, 57, 61, 69, 78, 91, 99, 107, 116, 128}},
    {5, {4, 13, 35, 43, 62, 70, 79, 92, 100, 108, 117}},
    {6, {5, 14, 36, 44, 63, 71, 80, 93, 101, 109, 118}},
    {7, {6, 15, 24, 37, 45, 64, 72, 81, 94, 102, 110, 119}},
    {8, {7, 16, 26, 38, 46, 65, 73, 82, 95, 103, 113, 133}},
    {9, {10, 25, 33, 74, 83, 112, 131, 132}},
    {10, {28, 34, 121, 129, 130}},
    {11, {27, 135}},
    {12, {122, 124, 134}},
    {13, {120, 123, 125}},
    {16, {126}},
    {17, {127}},
};

const std::array<int, kAppModeCount + 1> kCodes = [] {
    std::array<int, kAppModeCount + 1> codes{};
    codes.fill(2);
    for (const CodeGroup& group : kGroups)
        for (int mode : group.modes)
            codes[mode] = group.code;
    return codes;
}();

int ModeTwoCode(int camType)
{
    if (camType == 0 || camType == 2)
        return -1;
    if (camType == 14)
        return 5;
    if ((camType >= 5 && camType <= 13) || (camType >= 15 && camType <= 27))
        return 1;
    return 3;
}

}  // namespace

int DriverModeCode(int appMode, int camType)
{
    if (appMode < 1 || appMode > kAppModeCount)
        return -1;
    return appMode == 2 ? ModeTwoCode(camType) : kCodes[appMode];
}

int CiCode(int camType, int runAs, int appMode)
{
    if (runAs != 0)
        return 0;
    if (camType >= 3 && camType <= 14)
        return (appMode == 3 || appMode == 12 || appMode == 23) ? 1 : 0;
    return (camType >= 24 && camType <= 27) ? 1 : 0;
}

}  // namespace vyk::camera

int GetChannelLimit(int appMode, int camType)
{
    return vyk::camera::DriverModeCode(appMode, camType);
}
