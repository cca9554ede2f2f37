/*
 * Moves each sample by a fraction of the summed fluxes that the differences to its neighbours
 * give, where a limit decides how a large difference counts. The exported steps choose arithmetic,
 * neighbourhood and edge rule as template arguments of Step, which checks the images, derives the
 * limits with MakeFluxes and walks the rows, sending pixels near an edge through the placement
 * rules and inner ones past them. Table steps need a table that InitADLUT filled beforehand with
 * step, limit and distance worked in. Input and output have to be separate buffers, because later
 * pixels still read input samples at positions already written.
 */
#include "imaging/filters/TImageAlgorithms001.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace {

enum class Arith { Double, Integer, Table };
enum class Hood { Axial, Eight, Diagonal, Green8, Green4One, Green4Two };
// Where a neighbour outside the plane's rows is read: Own takes the pixel's own row, Clamped the
// first row or the last but one, and the third mixes them, own above and last but one below.
enum class Rows { Own, Clamped, OwnAboveClampedBelow };
enum class Kind { Axial, Diag8, Diag4, Green4 };

struct Neighbour {
    int dy;
    int dx;
    Kind kind;
};

// Offsets in units of the distance, in the order their fluxes are summed.
constexpr Neighbour AxialSet[] = {{-1, 0, Kind::Axial}, {1, 0, Kind::Axial}, {0, -1, Kind::Axial}, {0, 1, Kind::Axial}};
constexpr Neighbour DiagonalSet[] = {
    {-1, -1, Kind::Diag4}, {-1, 1, Kind::Diag4}, {1, -1, Kind::Diag4}, {1, 1, Kind::Diag4}};
constexpr Neighbour EightSet[] = {{-1, 0, Kind::Axial}, {1, 0, Kind::Axial},  {0, -1, Kind::Axial}, {0, 1, Kind::Axial},
                                  {-1, -1, Kind::Diag8}, {-1, 1, Kind::Diag8}, {1, -1, Kind::Diag8}, {1, 1, Kind::Diag8}};
// Packed greens: a row step stays on the same site, a column step of two as well.
constexpr Neighbour Green8Set[] = {{-1, 0, Kind::Axial},  {1, 0, Kind::Axial},  {0, -2, Kind::Axial}, {0, 2, Kind::Axial},
                                   {-1, -2, Kind::Diag8}, {-1, 2, Kind::Diag8}, {1, -2, Kind::Diag8}, {1, 2, Kind::Diag8}};
// The four nearest greens: both neighbours in the packed row and two in the row above or below.
constexpr Neighbour GreenBelow[] = {{0, -1, Kind::Green4}, {0, 1, Kind::Green4}, {1, -1, Kind::Green4}, {1, 1, Kind::Green4}};
constexpr Neighbour GreenAbove[] = {
    {0, -1, Kind::Green4}, {0, 1, Kind::Green4}, {-1, -1, Kind::Green4}, {-1, 1, Kind::Green4}};

// Truncation towards 0 that saturates instead of overflowing (NaN gives 0).
int64_t Trunc(double v)
{
    if (!(v == v)) {
        return 0;
    }
    // Converting a double outside the int64_t range is undefined, so the bounds lie just inside
    // 2^63, about 9.22e18.
    if (v >= 9.0e18) {
        return std::numeric_limits<int64_t>::max();
    }
    if (v <= -9.0e18) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(v);
}

int TruncInt(double v)
{
    // The clamp happens in 64 bits, before narrowing could change a large value.
    return static_cast<int>(std::clamp<int64_t>(Trunc(v), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

struct Fluxes {
    double b = 0.0;
    double limitAxial = 0.0;
    double limitDiagonal = 0.0;
    double limitGreen = 0.0;
    int64_t squareAxial = 0;
    int64_t squareDiag8 = 0;
    int64_t squareDiag4 = 0;
    int64_t squareGreen = 0;
    const int* axialTable = nullptr;
    const int* diagonalTable = nullptr;
};

const double Sqrt2 = std::sqrt(2.0);

Fluxes MakeFluxes(double b, unsigned c, const std::vector<int>* table, bool eight)
{
    Fluxes f;
    f.b = b;
    f.limitAxial = b / (2.0 * c);
    f.limitDiagonal = b / (2.0 * c * Sqrt2);
    // The green limit ignores c, since these neighbours are always one step away: b = 100 gives
    // 70.7 here and 5000 in squareGreen, so |d| up to 70 passes in both.
    f.limitGreen = b / Sqrt2;
    const double bc = b / c;
    const int64_t square = Trunc(bc * bc);
    // The shifts divide the square to match the plain limits: b = 100 and c = 2 give 2500, so
    // squareAxial is 625 (|d| up to 25) and both diagonal squares are 312 (|d| up to 17, as 18
    // squared is 324).
    f.squareAxial = square >> 2;
    f.squareDiag8 = f.squareAxial >> 1;
    f.squareDiag4 = square >> 3;
    f.squareGreen = Trunc(b * b) >> 1;
    if (table != nullptr) {
        f.axialTable = table->data();
        f.diagonalTable = eight ? table->data() + 65536 : table->data();
    }
    return f;
}

// Up to the limit the difference itself flows, times the square root of 2 for Diag8; beyond it the
// flux has the fixed size |b| and the difference's sign. With b = 100 and c = 1 an axial 50 stays
// 50 and -80 gives -100.
inline double DoubleFlux(Kind kind, double d, const Fluxes& f)
{
    switch (kind) {
    case Kind::Axial:
        return std::fabs(d) <= f.limitAxial ? d : std::copysign(f.b, d);
    case Kind::Diag8:
        return std::fabs(d) <= f.limitDiagonal ? Sqrt2 * d : std::copysign(f.b, d);
    case Kind::Diag4:
        return std::fabs(d) <= f.limitDiagonal ? d : std::copysign(f.b, d);
    case Kind::Green4:
        break;
    }
    return std::fabs(d) <= f.limitGreen ? d : std::copysign(f.b, d);
}

// Unlike in the double form, a difference beyond the limit contributes 0. Comparing squares covers
// both signs with one test.
inline int64_t IntegerFlux(Kind kind, int64_t d, const Fluxes& f)
{
    const int64_t d2 = d * d;
    switch (kind) {
    case Kind::Axial:
        return d2 <= f.squareAxial ? d : 0;
    case Kind::Diag8:
        // 1.5 stands in for the square root of 2, and the shift rounds down: 5 gives 7, -5 gives
        // -8.
        return d2 <= f.squareDiag8 ? (3 * d) >> 1 : 0;
    case Kind::Diag4:
        return d2 <= f.squareDiag4 ? d : 0;
    case Kind::Green4:
        break;
    }
    return d2 <= f.squareGreen ? d : 0;
}

// A difference is its own index as 16-bit two's complement, -3 reading entry 65533; it has to fit
// in 16 signed bits, which samples up to 16383 ensure.
inline int64_t TableFlux(Kind kind, int d, const Fluxes& f)
{
    const int k = d & 0xFFFF;
    return kind == Kind::Diag8 ? f.diagonalTable[k] : f.axialTable[k];
}

constexpr bool IsEight(Hood hood)
{
    return hood == Hood::Eight || hood == Hood::Green8;
}

inline uint16_t Clip14(int64_t v)
{
    return static_cast<uint16_t>(v < 0 ? 0 : (v >= 16384 ? 16383 : v));
}

// The geometry both images must share; the planes the arithmetic works on must exist.
bool Fits(const TImage* in, const TImage* out, Arith arith)
{
    if (in == nullptr || out == nullptr || in->GetWidth() != out->GetWidth() || in->GetHeight() != out->GetHeight() ||
        in->GetLineLength() != out->GetLineLength() || in->GetWidth() == 0 || in->GetHeight() == 0 ||
        in->GetLineLength() < static_cast<int>(in->GetWidth())) {
        return false;
    }
    if (arith == Arith::Double) {
        return in->GetDoubleDataPtr() != nullptr && out->GetDoubleDataPtr() != nullptr;
    }
    return in->GetDataPtr() != nullptr && out->GetDataPtr() != nullptr;
}

template <Arith A, Hood H, Rows R>
void Step(TImage* input, TImage* output, double a, double b, unsigned c, const std::vector<int>* table)
{
    if (!Fits(input, output, A)) {
        return;
    }
    if constexpr (A == Arith::Table) {
        if (table == nullptr || table->size() < (IsEight(H) ? 131072u : 65536u)) {
            return;
        }
    }
    const int width = static_cast<int>(input->GetWidth());
    const int height = static_cast<int>(input->GetHeight());
    // Beyond the plane's size every neighbour is placed by the rules below alike.
    const int reach = static_cast<int>(std::min<unsigned>(c, static_cast<unsigned>(std::max(width, height)) + 1));
    const Fluxes f = MakeFluxes(b, c, table, IsEight(H));
    // Eight neighbours halve the step. Table steps make no use of m, because InitADLUT has already
    // halved the step inside the table.
    const double m = IsEight(H) ? a / 2 : a;
    // The step in 8-bit fixed point: a = 0.2 with four neighbours gives 51, about 0.2 x 256. The
    // clamp keeps factor * sum well within 64 bits.
    const int64_t factor = std::clamp<int64_t>(Trunc(m * 256 + 0.5), -(int64_t{1} << 31), int64_t{1} << 31);
    // Positions past the right edge land on the last but one column, those before the left edge on
    // column 0; a plane one sample wide has just index 0.
    const int lastCol = std::max(width - 2, 0);
    const int lastRow = std::max(height - 2, 0);

    auto rowOf = [&](int y, int dy) {
        const int r = y + dy;
        if (r >= 0 && r < height) {
            return r;
        }
        // On its own row a vertical neighbour is the pixel itself and the difference is 0, while a
        // diagonal one can still differ by its column.
        const bool own = R == Rows::Own || (R == Rows::OwnAboveClampedBelow && dy < 0);
        return own ? y : (r < 0 ? 0 : lastRow);
    };
    auto colOf = [&](int x) { return x < 0 ? 0 : (x >= width ? lastCol : x); };

    using Sample = std::conditional_t<A == Arith::Double, double, uint16_t>;
    using Sum = std::conditional_t<A == Arith::Double, double, int64_t>;
    const Sample* plane = nullptr;
    Sample* target = nullptr;
    if constexpr (A == Arith::Double) {
        plane = input->GetDoubleDataPtr();
        target = output->GetDoubleDataPtr();
    } else {
        plane = input->GetDataPtr();
        target = output->GetDataPtr();
    }
    const std::ptrdiff_t line = input->GetLineLength();
    const auto flux = [&f](Kind kind, Sum d) -> Sum {
        if constexpr (A == Arith::Double) {
            return DoubleFlux(kind, d, f);
        } else if constexpr (A == Arith::Integer) {
            return IntegerFlux(kind, d, f);
        } else {
            return TableFlux(kind, static_cast<int>(d), f);
        }
    };
    const auto at = [&](int y, int x) { return static_cast<Sum>(plane[y * line + x]); };

    // At distance 1 each axial flux between two neighbours is computed once: the right flux of
    // a pixel is the left flux of the next, negated, the down flux of a row the up flux of the
    // next. Only where the flux is odd, so that the result equals the direct one: never for the
    // tables (their rounding is not), and for the double form only with a limit of 0 or more.
    bool shared = false;
    if constexpr ((H == Hood::Axial || H == Hood::Eight) && A != Arith::Table) {
        // With a negative limit even a zero difference takes the copysign branch and gives +|b|
        // from both sides, which a negated flux would get wrong.
        shared = c == 1 && (A == Arith::Integer || f.limitAxial >= 0.0);
    }
    std::vector<Sum> across;
    std::vector<Sum> below;
    std::vector<Sum> above;
    if (shared) {
        across.resize(static_cast<size_t>(width));
        below.resize(static_cast<size_t>(width));
        above.resize(static_cast<size_t>(width));
    }

    for (int y = 0; y < height; ++y) {
        if (shared) {
            // The down fluxes of the previous row become the up fluxes of this one. On row 0 above
            // holds nothing valid and on the last row below is stale, so the pixel code tests y
            // before using either.
            above.swap(below);
            for (int x = 0; x + 1 < width; ++x) {
                // Within the limit, samples 10 and 14 store 4 for the left pixel, and the right
                // one later reads it as -4.
                across[static_cast<size_t>(x)] = flux(Kind::Axial, at(y, x + 1) - at(y, x));
            }
            for (int x = 0; y + 1 < height && x < width; ++x) {
                below[static_cast<size_t>(x)] = flux(Kind::Axial, at(y + 1, x) - at(y, x));
            }
        }
        // Inside, every neighbour lies in the plane and is read without the rules.
        const auto pixel = [&]<bool Inside>(int x) {
            const Neighbour* set = nullptr;
            int count = 4;
            int step = reach;
            if constexpr (H == Hood::Axial) {
                set = AxialSet;
            } else if constexpr (H == Hood::Diagonal) {
                set = DiagonalSet;
            } else if constexpr (H == Hood::Eight) {
                set = EightSet;
                count = 8;
            } else if constexpr (H == Hood::Green8) {
                set = Green8Set;
                count = 8;
            } else {
                const bool even = (x & 1) == 0;
                // Neighbouring columns of a packed row look to opposite sides: Green4One looks
                // below from even columns and above from odd ones, Green4Two the other way round.
                set = (H == Hood::Green4One) == even ? GreenBelow : GreenAbove;
                step = 1;
            }
            const Sum centre = at(y, x);
            Sum sum = 0;
            for (int k = 0; k < count; ++k) {
                if (shared && k < 4) {
                    // Up, down, left, right, where the neighbour is the next pixel.
                    const size_t i = static_cast<size_t>(x);
                    if (k == 0 && y > 0) {
                        sum += -above[i];
                        continue;
                    }
                    if (k == 1 && y + 1 < height) {
                        sum += below[i];
                        continue;
                    }
                    if (k == 2 && x > 0) {
                        sum += -across[i - 1];
                        continue;
                    }
                    if (k == 3 && x + 1 < width) {
                        sum += across[i];
                        continue;
                    }
                }
                const int dy = set[k].dy * step;
                const int dx = set[k].dx * step;
                const Sum v = Inside ? at(y + dy, x + dx) : at(rowOf(y, dy), colOf(x + dx));
                sum += flux(set[k].kind, v - centre);
            }
            if constexpr (A == Arith::Double) {
                target[y * line + x] = centre + m * sum;
            } else {
                // Both forms add half a unit before the shift to round: factor 51 and sum 20 give
                // (1020 + 128) >> 8 = 4. Table fluxes already contain the step, so only their 16
                // fraction bits are shifted out.
                const int64_t change = A == Arith::Integer ? (factor * sum + 128) >> 8 : (sum + 32768) >> 16;
                target[y * line + x] = Clip14(centre + change);
            }
        };
        const int rowReach = H == Hood::Green4One || H == Hood::Green4Two ? 1 : reach;
        // Green8 offsets are two columns per unit of distance, so its edge zone is twice as wide.
        const int colReach = H == Hood::Green4One || H == Hood::Green4Two ? 1 : (H == Hood::Green8 ? 2 * reach : reach);
        const bool rowInside = y - rowReach >= 0 && y + rowReach < height;
        // Width 10 and a reach of 2 send columns 0 to 1 and 8 to 9 through the rules and 2 to 7
        // past them; a row near the top or bottom goes through them entirely. Since last is at
        // least first, narrow planes still visit each column once.
        const int first = rowInside ? std::min(colReach, width) : width;
        const int last = rowInside ? std::max(first, width - colReach) : width;
        for (int x = 0; x < first; ++x) {
            pixel.template operator()<false>(x);
        }
        for (int x = first; x < last; ++x) {
            pixel.template operator()<true>(x);
        }
        for (int x = last; x < width; ++x) {
            pixel.template operator()<false>(x);
        }
    }
}

// Writes 65536 entries from index at on; t is the 16.16 step already divided by the distance, and
// limitScale divides b. With b = 100, limitScale = 1 and t = 16384 the limit is 50: a difference
// of 10 gives 327680, which is 5.0, and one beyond 50 gives 1638400, which is 25.0, the same as at
// 50.
void FillTable(std::vector<int>& table, size_t at, double t, double limitScale, double b)
{
    const int64_t limit = Trunc(b / limitScale * 0.5 + 0.5);
    for (int k = 0; k < 65536; ++k) {
        const int i = static_cast<int16_t>(static_cast<uint16_t>(k));
        const double sign = i < 0 ? -1.0 : (i > 0 ? 1.0 : 0.0);
        const double flux = std::abs(i) <= limit ? 2.0 * i * t : b * t * sign;
        // Adding 0.5 and truncating towards 0 is not symmetric: with the numbers above -10 gives
        // -327679, so a table flux must not be negated for the opposite pixel.
        table[at + static_cast<size_t>(k)] = TruncInt(flux + 0.5);
    }
}

}  // namespace

void ADDenoiseStep_4NRBDouble(TImage* input, TImage* output, double a, double b, unsigned c)
{
    Step<Arith::Double, Hood::Axial, Rows::Own>(input, output, a, b, c, nullptr);
}

void ADDenoiseStep_8NRBDouble(TImage* input, TImage* output, double a, double b, unsigned c)
{
    Step<Arith::Double, Hood::Eight, Rows::Own>(input, output, a, b, c, nullptr);
}

void ADDenoiseStep_42NRBDouble(TImage* input, TImage* output, double a, double b, unsigned c)
{
    Step<Arith::Double, Hood::Diagonal, Rows::Own>(input, output, a, b, c, nullptr);
}

// Unlike its double twin this clamps rows: at distance 1 the last row reads the row above it
// twice, as its upper and as its lower neighbour.
void ADDenoiseStep_4NRBOptStep(TImage* input, TImage* output, double a, double b, unsigned c)
{
    Step<Arith::Integer, Hood::Axial, Rows::Clamped>(input, output, a, b, c, nullptr);
}

void ADDenoiseStep_8NRBOptStep(TImage* input, TImage* output, double a, double b, unsigned c)
{
    Step<Arith::Integer, Hood::Eight, Rows::Own>(input, output, a, b, c, nullptr);
}

void ADDenoiseStep_42NRBOptStep(TImage* input, TImage* output, double a, double b, unsigned c)
{
    Step<Arith::Integer, Hood::Diagonal, Rows::Clamped>(input, output, a, b, c, nullptr);
}

// The unnamed double is ignored, and the zeros passed for a and b have no effect: step and limit
// come from the table.
void ADDenoiseStep_4NRBOptStepLUT(TImage* input, TImage* output, double, std::vector<int>* table, unsigned c)
{
    Step<Arith::Table, Hood::Axial, Rows::Clamped>(input, output, 0.0, 0.0, c, table);
}

void ADDenoiseStep_8NRBOptStepLUT(TImage* input, TImage* output, double, std::vector<int>* table, unsigned c)
{
    Step<Arith::Table, Hood::Eight, Rows::Own>(input, output, 0.0, 0.0, c, table);
}

void ADDenoiseStep_42NRBOptStepLUT(TImage* input, TImage* output, double, std::vector<int>* table, unsigned c)
{
    Step<Arith::Table, Hood::Diagonal, Rows::Clamped>(input, output, 0.0, 0.0, c, table);
}

void ADDenoiseStep_4NGDouble1(TImage* input, TImage* output, double a, double b)
{
    Step<Arith::Double, Hood::Green4One, Rows::OwnAboveClampedBelow>(input, output, a, b, 1, nullptr);
}

void ADDenoiseStep_4NGDouble2(TImage* input, TImage* output, double a, double b)
{
    Step<Arith::Double, Hood::Green4Two, Rows::OwnAboveClampedBelow>(input, output, a, b, 1, nullptr);
}

// Despite the 42 in the name this uses the same four nearest greens as ADDenoiseStep_4NGDouble1,
// not four diagonal neighbours.
void ADDenoiseStep_42NGOptStep1(TImage* input, TImage* output, double a, double b)
{
    Step<Arith::Integer, Hood::Green4One, Rows::OwnAboveClampedBelow>(input, output, a, b, 1, nullptr);
}

void ADDenoiseStep_42NGOptStep2(TImage* input, TImage* output, double a, double b)
{
    Step<Arith::Integer, Hood::Green4Two, Rows::OwnAboveClampedBelow>(input, output, a, b, 1, nullptr);
}

void ADDenoiseStep_42NGOptStep1LUT(TImage* input, TImage* output, double, std::vector<int>* table)
{
    Step<Arith::Table, Hood::Green4One, Rows::OwnAboveClampedBelow>(input, output, 0.0, 0.0, 1, table);
}

void ADDenoiseStep_42NGOptStep2LUT(TImage* input, TImage* output, double, std::vector<int>* table)
{
    Step<Arith::Table, Hood::Green4Two, Rows::OwnAboveClampedBelow>(input, output, 0.0, 0.0, 1, table);
}

// A unit of distance is one packed row or two columns, so c = 3 reaches 3 rows and 6 columns.
void ADDenoiseStep_8NGDouble(TImage* input, TImage* output, double a, double b, unsigned c)
{
    Step<Arith::Double, Hood::Green8, Rows::Clamped>(input, output, a, b, c, nullptr);
}

void ADDenoiseStep_8NGOptStep(TImage* input, TImage* output, double a, double b, unsigned c)
{
    Step<Arith::Integer, Hood::Green8, Rows::Clamped>(input, output, a, b, c, nullptr);
}

void ADDenoiseStep_8NGOptStepLUT(TImage* input, TImage* output, double, std::vector<int>* table, unsigned c)
{
    Step<Arith::Table, Hood::Green8, Rows::Clamped>(input, output, 0.0, 0.0, c, table);
}

// Doubling moves the axial limit from b / (2c) to b / c: b = 50 and c = 1 let differences up to 50
// through unchanged.
void ADDenoiseStep_4NDouble(TImage* input, TImage* output, double a, double b, unsigned c)
{
    ADDenoiseStep_4NRBDouble(input, output, a, 2 * b, c);
}

void ADDenoiseStep_8NDouble(TImage* input, TImage* output, double a, double b, unsigned c)
{
    ADDenoiseStep_8NRBDouble(input, output, a, 2 * b, c);
}

void ADDenoiseStep_42NDouble(TImage* input, TImage* output, double a, double b, unsigned c)
{
    ADDenoiseStep_42NRBDouble(input, output, a, 2 * b, c);
}

void ADDenoiseStep_4NOptStep(TImage* input, TImage* output, double a, double b, unsigned c)
{
    ADDenoiseStep_4NRBOptStep(input, output, a, 2 * b, c);
}

void ADDenoiseStep_8NOptStep(TImage* input, TImage* output, double a, double b, unsigned c)
{
    ADDenoiseStep_8NRBOptStep(input, output, a, 2 * b, c);
}

void ADDenoiseStep_42NOptStep(TImage* input, TImage* output, double a, double b, unsigned c)
{
    ADDenoiseStep_42NRBOptStep(input, output, a, 2 * b, c);
}

// Nothing is doubled here, so one table gives the same result through either name.
void ADDenoiseStep_4NOptStepLUT(TImage* input, TImage* output, double unused, std::vector<int>* table, unsigned c)
{
    ADDenoiseStep_4NRBOptStepLUT(input, output, unused, table, c);
}

void ADDenoiseStep_8NOptStepLUT(TImage* input, TImage* output, double unused, std::vector<int>* table, unsigned c)
{
    ADDenoiseStep_8NRBOptStepLUT(input, output, unused, table, c);
}

void ADDenoiseStep_42NOptStepLUT(TImage* input, TImage* output, double unused, std::vector<int>* table, unsigned c)
{
    ADDenoiseStep_42NRBOptStepLUT(input, output, unused, table, c);
}

void InitADLUT(std::vector<int>* table, double a, double b, TNBTyp type, int c, double s)
{
    if (table == nullptr) {
        return;
    }
    if (type != TNBEight && type != TNBDiagonal) {
        type = TNBAxial;
    }
    double scale = c * s;
    if (type == TNBDiagonal) {
        scale *= Sqrt2;
    }
    if (type == TNBEight) {
        a /= 2;
    }
    const size_t size = type == TNBEight ? 131072 : 65536;
    // A table of the right size is reused as it stands, since the fills below write every entry.
    if (table->size() != size) {
        table->clear();
        table->resize(size);
    }
    const double f = a * 65536;
    FillTable(*table, 0, f / scale, scale, b);
    if (type == TNBEight) {
        // Starts at 65536, where MakeFluxes points diagonalTable; step and limit both use the
        // longer diagonal distance.
        FillTable(*table, 65536, f / (Sqrt2 * scale), Sqrt2 * scale, b);
    }
}
