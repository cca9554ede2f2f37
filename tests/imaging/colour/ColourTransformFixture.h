/*
 * Gives the colour-transform tests three equally sized 16-bit planes and filled matrices: the
 * vectors own the samples, and p1, p2 and p3 point into them, so what a transform writes through
 * the matrices is what operator== compares.
 */
#pragma once
// Planes and matrices for the colour-transform facade's tests.
#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DMatrix.h"

struct FacadePlanes {
    FacadePlanes(int rows, int cols) : r(static_cast<std::size_t>(rows) * cols), g(r.size()), b(r.size())
    {
        Bind(rows, cols);
    }
    // Rebinding is needed: copied matrices would still point into the samples of other.
    FacadePlanes(const FacadePlanes& other) : r(other.r), g(other.g), b(other.b) { Bind(other.p1.rows, other.p1.cols); }
    FacadePlanes& operator=(const FacadePlanes&) = delete;

    void Random(int largest, unsigned seed)
    {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> sample(0, largest);
        for (auto* plane : {&r, &g, &b}) {
            for (auto& v : *plane) {
                v = static_cast<std::uint16_t>(sample(rng));
            }
        }
    }
    bool operator==(const FacadePlanes& other) const { return r == other.r && g == other.g && b == other.b; }

    std::vector<std::uint16_t> r, g, b;
    CI2Matrix p1, p2, p3;

private:
    void Bind(int rows, int cols)
    {
        p1.Init(rows, cols, r.data());
        p2.Init(rows, cols, g.data());
        p3.Init(rows, cols, b.data());
    }
};

// Values fill m.data in order; the list must hold no more than rows * cols numbers.
inline DMatrix MatrixOf(int rows, int cols, std::initializer_list<double> values)
{
    DMatrix m(rows, cols);
    int i = 0;
    for (const double v : values) {
        m.data[i++] = v;
    }
    return m;
}
