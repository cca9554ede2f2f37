#include "camaccess/api/ModeReadout.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace vyk::lumbrix {

namespace {

constexpr std::int32_t kAnyType = -1;

struct Row {
    std::int32_t mode;
    std::array<std::int32_t, 3> types;  // kAnyType fills unused places; all kAnyType: any camera
    std::int32_t lineStep;
    std::int32_t reduction;
    std::int32_t rowPattern;  // 0: the row ignores colour interpolation
};

constexpr Row kRows[] = {
    {257, {1, 3, 4}, 6, 6, 1},
    {258, {1, 3, 4}, 6, 6, 2},
    {259, {1, 3, 4}, 6, 1, 0},
    {273, {9, kAnyType, kAnyType}, 8, 8, 3},
    {274, {9, kAnyType, kAnyType}, 8, 8, 4},
    {275, {9, kAnyType, kAnyType}, 2, 2, 5},
    {276, {9, kAnyType, kAnyType}, 2, 2, 6},
    {277, {10, kAnyType, kAnyType}, 4, 4, 7},
    {278, {10, kAnyType, kAnyType}, 4, 4, 8},
    {290, {20, kAnyType, kAnyType}, 1, 2, 9},
    {291, {20, kAnyType, kAnyType}, 1, 1, 10},
    {292, {20, kAnyType, kAnyType}, 1, 5, 11},
    {293, {20, kAnyType, kAnyType}, 2, 2, 12},
    {294, {kAnyType, kAnyType, kAnyType}, 5, 5, 13},
    {295, {kAnyType, kAnyType, kAnyType}, 5, 2, 14},
    {308, {20, kAnyType, kAnyType}, 1, 1, 0},
    {310, {20, kAnyType, kAnyType}, 1, 1, 0},
    {311, {kAnyType, kAnyType, kAnyType}, 1, 1, 0},
    {312, {kAnyType, kAnyType, kAnyType}, 1, 1, 0},
    {313, {kAnyType, kAnyType, kAnyType}, 1, 1, 0},
    {320, {kAnyType, kAnyType, kAnyType}, 1, 1, 0},
    {321, {kAnyType, kAnyType, kAnyType}, 5, 1, 0},
};

bool TypeFits(const Row& row, std::int32_t cameraType)
{
    const bool any = std::ranges::all_of(row.types, [](std::int32_t t) { return t == kAnyType; });
    return any || std::ranges::find(row.types, cameraType) != row.types.end();
}

}  // namespace

std::optional<ModeReadout> ReducedModeReadout(std::int32_t mode, std::int32_t cameraType, std::int32_t altFrame,
                                              bool colourInterpolation)
{
    const auto row = std::ranges::find(kRows, mode, &Row::mode);
    if (row == std::end(kRows)) {
        return std::nullopt;
    }
    ModeReadout readout{row->lineStep, row->reduction, 0, 0, TypeFits(*row, cameraType)};
    if ((mode == 308 || mode == 310) && altFrame != 0) {
        readout.accepted = false;
    }
    if (mode == 311 || mode == 312) {
        readout.subFrames = 4;
    }
    if (colourInterpolation && row->rowPattern != 0) {
        readout.rowPattern = row->rowPattern;
        readout.reduction = 1;
        if (mode == 293) {
            readout.lineStep = 1;
        }
    }
    return readout;
}

}  // namespace vyk::lumbrix
