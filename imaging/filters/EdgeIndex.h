#pragma once
// Where a filter reads beyond the plane it continues it: each rule maps an index outside
// 0 .. n - 1 (n >= 1) onto one inside.
namespace gravimund::edge {

// Nearest index inside: the edge sample repeated.
inline int Nearest(int i, int n)
{
    return i < 0 ? 0 : (i >= n ? n - 1 : i);
}

// Mirrored with the edge sample repeated (-1 -> 0, n -> n - 1), folded as often as needed.
inline int Symmetric(int i, int n)
{
    const int period = 2 * n;
    int k = i % period;
    if (k < 0) {
        k += period;
    }
    return k < n ? k : period - 1 - k;
}

// Nearest index inside of the same parity as i, so a Bayer site keeps its colour; a plane of
// one sample has no second parity and answers 0.
inline int SameParity(int i, int n)
{
    if (i < 0) {
        i &= 1;
    } else if (i >= n) {
        i = ((n - 1 - i) & 1) == 0 ? n - 1 : n - 2;
    }
    return i < 0 || i >= n ? 0 : i;
}

}  // namespace gravimund::edge
