#pragma once
// The Bayer mappings every mosaic function shares. A colour phase p (0 … 3) names one of the four
// sample positions of a 2 × 2 cell: bit 1 its row parity, bit 0 its column parity. A layout code
// t names the cell's colours, row by row: 0 R G / G B, 1 G R / B G, 2 G B / R G, 3 B G / G R, so
// red stands at phase t, blue at t XOR 3 and the greens at t XOR 1 and t XOR 2. The checkerboard
// phase c = p & 1 names the colour sites of a green checkerboard: row + column odd for c = 0,
// even for c = 1.
namespace gravimund::bayer {

enum class Colour { Red, Green, Blue };

inline int RowParity(int p)
{
    return (p >> 1) & 1;
}

inline int ColumnParity(int p)
{
    return p & 1;
}

// The phase of position (row, column).
inline int PhaseAt(int row, int column)
{
    return ((row & 1) << 1) | (column & 1);
}

inline Colour LayoutColour(int t, int row, int column)
{
    const int phase = PhaseAt(row, column);
    if (phase == (t & 3))
        return Colour::Red;
    if (phase == ((t & 3) ^ 3))
        return Colour::Blue;
    return Colour::Green;
}

inline bool IsCheckerColourSite(int p, int row, int column)
{
    return ((row + column) & 1) != (p & 1);
}

}  // namespace gravimund::bayer
