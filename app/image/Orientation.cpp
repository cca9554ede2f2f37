#include "app/image/Orientation.h"

#include <array>

namespace {

struct OrientationRow {
    int rows;  // orientation mod 16
    int turn;  // orientation / 16
    int code;
};

constexpr std::array<OrientationRow, 11> kOrientations{{
    {2, 1, 1}, {1, 4, 1},
    {0, 4, 2},
    {2, 4, 3}, {1, 1, 3},
    {2, 2, 4}, {1, 8, 4},
    {0, 2, 5},
    {2, 8, 6}, {1, 2, 6},
    {0, 8, 7},
}};

} // namespace

int OrientationCode(int orientation)
{
    const int rows = orientation % 16;
    const int turn = orientation / 16;
    for (const OrientationRow& row : kOrientations) {
        if (row.rows == rows && row.turn == turn) {
            return row.code;
        }
    }
    return 0;
}

bool OrientationSwapsSize(int orientation)
{
    const int turn = orientation / 16;
    return turn == 2 || turn == 8;
}
