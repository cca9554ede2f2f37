/*
 * Holds the input values of a development and derives gains, clip levels, phase and shift from
 * them. Set stores the values and computes the combined matrix at once; the other derived values
 * are computed from the stored fields on each call. Writing whites or colour directly therefore
 * leaves the combined matrix stale until Set runs again.
 */
#include "imaging/development/EntwicklungsParameter.h"

#include <algorithm>
#include <cstdint>

#include "imaging/algorithms/BeschreibungsZeilenKopieren.h"
#include "imaging/base/DMatrix.h"
#include "imaging/base/MatrixMaths.h"

namespace gravimund::development {

namespace {

double GainOf(double wmax, double white)
{
    return white > 0 ? wmax / white : 1.0;
}


}  // namespace

int Truncated(double value)
{
    // The negated comparison is also true for NaN, which the next line then tells apart from
    // values that are too small. Casting either to int would be undefined.
    if (!(value > -2147483648.0))
        return value != value ? 0 : INT32_MIN;
    if (value >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int>(value);
}

int EntwicklungsParameter::Set(const int* ints, const double* doubles)
{
    if (ints == nullptr || doubles == nullptr)
        return 1;
    black = ints[0];
    max = ints[1];
    offset = ints[2];
    std::copy(doubles, doubles + 3, whites);
    std::copy(doubles + 3, doubles + 12, colour);

    const double wmax = std::max({whites[0], whites[1], whites[2]});
    DMatrix matrix(3, 3), diagonal(3, 3), product(3, 3);
    std::copy(colour, colour + 9, matrix.data);
    EinheitsMatrix(diagonal, 3);
    // Index 4 · c hits the diagonal cells 0, 4 and 8. Whites of 200, 400 and 100 give gains of 2,
    // 1 and 4.
    for (int c = 0; c < 3; ++c)
        diagonal.data[4 * c] = GainOf(wmax, whites[c]);
    MatrixMultiplikation(matrix, diagonal, product);
    std::copy(product.data, product.data + 9, combined);
    return 0;
}

int EntwicklungsParameter::Get(int* ints, double* doubles) const
{
    if (ints == nullptr || doubles == nullptr)
        return 1;
    ints[0] = black;
    ints[1] = max;
    ints[2] = offset;
    std::copy(whites, whites + 3, doubles);
    std::copy(colour, colour + 9, doubles + 3);
    return 0;
}

double EntwicklungsParameter::WhiteMax() const
{
    const double wmax = std::max({whites[0], whites[1], whites[2]});
    return wmax > 0 ? wmax : 1.0;
}

FarbClipLevels EntwicklungsParameter::ClipLevels() const
{
    const double wmax = WhiteMax();
    // With whites 200, 400, 100 and max 16383 the levels are 8191, 16383 and 4095.
    const auto level = [&](double white) { return Truncated(white * max / wmax); };
    return {level(whites[0]), level(whites[1]), level(whites[2])};
}

void EntwicklungsParameter::GainsQ10(int gains[3]) const
{
    const double wmax = std::max({whites[0], whites[1], whites[2]});
    // 1024 stands for a gain of 1, so whites 200, 400, 100 give 2048, 1024, 4096.
    for (int c = 0; c < 3; ++c)
        gains[c] = whites[c] > 0 ? Truncated(wmax / whites[c] * 1024) : 1024;
}

int EntwicklungsParameter::GreenPhase() const
{
    return (offset % 2 + 1 + (offset >= 2 ? 1 : 0)) % 2;
}

int EntwicklungsParameter::Shift8() const
{
    int k = 0;
    // Widened before adding 1, so the largest int does not overflow. A max of 16383 gives 16384,
    // halved six times to 256.
    for (long long v = static_cast<long long>(max) + 1; v > 256; v >>= 1)
        ++k;
    return k;
}

int ParameterLen(int* ints, int* doubles)
{
    if (ints != nullptr)
        *ints = kIntParameter;
    if (doubles != nullptr)
        *doubles = kDoubleParameter;
    return 0;
}

int Beschreibung(int capacity, int* length, char* text, const char (*lines)[kBeschreibungsZeile], int count)
{
    // The lines lie back to back, so a pointer to the first character and the slot width reach
    // them all.
    return BeschreibungsZeilenKopieren(capacity, length, text, count, kBeschreibungsZeile, &lines[0][0]);
}

}  // namespace gravimund::development
