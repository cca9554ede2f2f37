#pragma once
// The sensor offset (column, row) of each colour within a 2 × 2 Bayer cell, by Bayer code
// (2 × red row + red column): red, Gr (red's row), Gb (blue's row), blue.
namespace gravimund::scan {

enum Farbe { kRot, kGruenR, kGruenB, kBlau, kFarben };

struct CellOffset {
    int col;
    int row;
};

inline constexpr CellOffset kCellOffsets[4][kFarben] = {
    {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
    {{1, 0}, {0, 0}, {1, 1}, {0, 1}},
    {{0, 1}, {1, 1}, {0, 0}, {1, 0}},
    {{1, 1}, {0, 1}, {1, 0}, {0, 0}},
};

inline bool ValidBayer(int bayer)
{
    return bayer >= 0 && bayer <= 3;
}

} // namespace gravimund::scan
