#pragma once
// The pieces of the curvature smoothing kernels: curvature measures capped at 4095, directional
// averages and the blends. All divisions truncate toward zero.
#include <algorithm>
#include <cstdlib>

#include "imaging/algorithms/CKrmGltFilter000.h"

namespace gravimund::krmglt {

inline constexpr int kMaxKruemmung = 4095;

// |2x - a - b|, plus |a - b| when `withDifference`, plus `offset`; the whole capped.
inline int Kruemmung(int x, int a, int b, bool withDifference, int offset)
{
    long long k = static_cast<long long>(std::abs(2 * x - a - b)) + offset;
    if (withDifference) {
        k += std::abs(a - b);
    }
    return static_cast<int>(std::min<long long>(k, kMaxKruemmung));
}

enum class Mittel { Basis, Breit, Paar };

inline int Mittelwert(Mittel form, int x, int a, int b)
{
    switch (form) {
    case Mittel::Basis: return (a + b + 2 * x) >> 2;
    case Mittel::Breit: return (3 * a + 3 * b + 2 * x) >> 3;
    default: return (a + b) >> 1;
    }
}

// The estimate and the strength of two crossing directions.
struct Paar {
    int estimate;
    int strength;
};

inline Paar PaarMischung(int x, int k1, int k2, int s1, int s2)
{
    if (std::max(k1, k2) <= 0) {
        return {x, 0};
    }
    return {(k1 * s2 + k2 * s1) / (k1 + k2), 2 * k1 * k2 / (k1 + k2)};
}

// The curvatures and averages of the four directions of one pixel.
struct Richtungen {
    int kH, kV, kD1, kD2;
    int sH, sV, sD1, sD2;
};

inline Richtungen Messe(const Nachbarn& n, bool withDifference, int offset, Mittel form)
{
    return {Kruemmung(n.x, n.left, n.right, withDifference, offset),
            Kruemmung(n.x, n.up, n.down, withDifference, offset),
            Kruemmung(n.x, n.upLeft, n.downRight, withDifference, offset),
            Kruemmung(n.x, n.upRight, n.downLeft, withDifference, offset),
            Mittelwert(form, n.x, n.left, n.right),
            Mittelwert(form, n.x, n.up, n.down),
            Mittelwert(form, n.x, n.upLeft, n.downRight),
            Mittelwert(form, n.x, n.upRight, n.downLeft)};
}

// Horizontal and vertical only, the plain filter's result.
inline int Axial(const Richtungen& d)
{
    if (d.kH + d.kV <= 0) {
        return (d.sH + d.sV) / 2;
    }
    return (d.kV * d.sH + d.kH * d.sV) / (d.kH + d.kV);
}

// The diagonal pair blend weighted with the axial strength and the other way round. With a
// positive offset no curvature is 0 and the zero cases never arise.
inline int ZweiStufen(int x, const Richtungen& d)
{
    const Paar diagonal = PaarMischung(x, d.kD1, d.kD2, d.sD1, d.sD2);
    const Paar axial = PaarMischung(x, d.kH, d.kV, d.sH, d.sV);
    if (axial.strength + diagonal.strength <= 0) {
        return (diagonal.estimate + axial.estimate) >> 1;
    }
    return (diagonal.estimate * axial.strength + axial.estimate * diagonal.strength) /
           (axial.strength + diagonal.strength);
}

}  // namespace gravimund::krmglt
