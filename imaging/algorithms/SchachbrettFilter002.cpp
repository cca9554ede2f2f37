/*
 * Filters an image for one Bayer colour by running, at each pixel, one of four integer kernels
 * chosen by where the pixel lies relative to that colour's sites. The constant tables feed Load,
 * which fills the four Kern members; Filterung hands the whole height to FilterungZeilen, which
 * checks the images, derives the parity flags and walks the rows. FilterRow passes the kernels'
 * tap arrays to the shared row walk, which rewrites their offsets and calls back into the virtual
 * per-pixel methods. Offsets, flags and row_ live in the object, so one object serves one run at a
 * time.
 */
#include "imaging/algorithms/SchachbrettFilter002.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "imaging/algorithms/SchachbrettTaps.h"
#include "imaging/base/CI2Matrix.h"

namespace {

using gravimund::schachbrett::Tap;
using gravimund::schachbrett::TapClass;

// taps refers to a backing array it does not own, and copying the table copies only that
// reference, so the tables are kept in static storage.
struct KernTable {
    std::initializer_list<Tap> taps;
    int shift;
    int addend;
};

struct CoefficientSet {
    KernTable zentrum;
    KernTable zentriert;
    KernTable senkrecht;
    KernTable waagerecht;
};

// Each kernel sums to 0, so a flat area gives exactly 8192, and the colour taps of weight 32 add
// up to 2 to the power of the shift: Senkrecht has two, 64, with shift 6.
const CoefficientSet& FarbeMinusGruen()
{
    static const CoefficientSet set = {
        {{{-1, -2, 1}, {1, -2, 1}, {-2, -1, 1}, {0, -1, -10}, {2, -1, 1}, {-1, 0, -10}, {0, 0, 32},
          {1, 0, -10}, {-2, 1, 1}, {0, 1, -10}, {2, 1, 1}, {-1, 2, 1}, {1, 2, 1}},
         5, 8192},
        {{{-2, -3, 1}, {0, -3, 2},   {2, -3, 1},   {-3, -2, 1}, {-1, -2, -9}, {1, -2, -9}, {3, -2, 1},
          {-2, -1, -9}, {-1, -1, 32}, {0, -1, -18}, {1, -1, 32}, {2, -1, -9},  {-3, 0, 2},  {-1, 0, -18},
          {1, 0, -18},  {3, 0, 2},    {-2, 1, -9},  {-1, 1, 32}, {0, 1, -18},  {1, 1, 32},  {2, 1, -9},
          {-3, 2, 1},   {-1, 2, -9},  {1, 2, -9},   {3, 2, 1},   {-2, 3, 1},   {0, 3, 2},   {2, 3, 1}},
         7, 8192},
        {{{-1, -3, 1}, {1, -3, 1}, {-2, -2, 1}, {0, -2, -10}, {2, -2, 1}, {-1, -1, -9}, {0, -1, 32},
          {1, -1, -9}, {-2, 0, 2}, {0, 0, -20}, {2, 0, 2},    {-1, 1, -9}, {0, 1, 32},  {1, 1, -9},
          {-2, 2, 1},  {0, 2, -10}, {2, 2, 1},  {-1, 3, 1},   {1, 3, 1}},
         6, 8192},
        {{{-3, -1, 1}, {-3, 1, 1}, {-2, -2, 1}, {-2, 0, -10}, {-2, 2, 1}, {-1, -1, -9}, {-1, 0, 32},
          {-1, 1, -9}, {0, -2, 2}, {0, 0, -20}, {0, 2, 2},    {1, -1, -9}, {1, 0, 32},  {1, 1, -9},
          {2, -2, 1},  {2, 0, -10}, {2, 2, 1},  {3, -1, 1},   {3, 1, 1}},
         6, 8192},
    };
    return set;
}

// The binomial kernel on the colour's lattice; SchachbrettFilter004 sums these taps by position.
const KernTable kBinomialZentrum = {
    {{-2, -2, 1}, {0, -2, 2}, {2, -2, 1}, {-2, 0, 2}, {0, 0, 4}, {2, 0, 2}, {-2, 2, 1}, {0, 2, 2}, {2, 2, 1}}, 4, 0};

const CoefficientSet& FarbeMittelung()
{
    static const CoefficientSet set = {
        kBinomialZentrum,
        {{{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}}, 2, 0},
        {{{-2, -1, 1}, {0, -1, 2}, {2, -1, 1}, {-2, 1, 1}, {0, 1, 2}, {2, 1, 1}}, 3, 0},
        {{{-1, -2, 1}, {-1, 0, 2}, {-1, 2, 1}, {1, -2, 1}, {1, 0, 2}, {1, 2, 1}}, 3, 0},
    };
    return set;
}

const CoefficientSet& FarbeMittelung2()
{
    static const CoefficientSet set = {
        kBinomialZentrum,
        {{{-1, -1, 2}, {1, -1, 2}, {-1, 1, 2}, {1, 1, 2}, {-1, -3, 1}, {1, -3, 1}, {-1, 3, 1}, {1, 3, 1},
          {-3, -1, 1}, {3, -1, 1}, {-3, 1, 1}, {3, 1, 1}},
         4, 0},
        {{{0, -1, 3}, {0, 1, 3}, {-2, -1, 2}, {2, -1, 2}, {-2, 1, 2}, {2, 1, 2}, {0, -3, 1}, {0, 3, 1}}, 4, 0},
        {{{-1, 0, 3}, {1, 0, 3}, {-1, -2, 2}, {-1, 2, 2}, {1, -2, 2}, {1, 2, 2}, {-3, 0, 1}, {3, 0, 1}}, 4, 0},
    };
    return set;
}

// The arrays hold 40 taps, which bounds the length of a table. offsets is left alone because the
// row walk computes it before a kernel is applied.
void Load(SchachbrettFilter002::Kern& kern, const KernTable& table)
{
    int i = 0;
    for (const Tap& tap : table.taps) {
        kern.templateDx[i] = kern.dx[i] = tap.dx;
        kern.templateDy[i] = kern.dy[i] = tap.dy;
        kern.coefficients[i] = tap.weight;
        ++i;
    }
    kern.count = i;
    kern.shift = table.shift;
    kern.addend = table.addend;
}

void Load(SchachbrettFilter002& filter, const CoefficientSet& set)
{
    Load(filter.zentrum, set.zentrum);
    Load(filter.zentriert, set.zentriert);
    Load(filter.senkrecht, set.senkrecht);
    Load(filter.waagerecht, set.waagerecht);
}

// offsets must already match the pixel p points at. A negative sum rounds down: with shift 5 and
// addend 8192, a sum of -1 gives 8191.
int Apply(const SchachbrettFilter002::Kern& kern, const uint16_t* p)
{
    int sum = 0;
    for (int i = 0; i < kern.count; ++i) {
        sum += kern.coefficients[i] * p[kern.offsets[i]];
    }
    return (sum >> kern.shift) + kern.addend;
}

TapClass Taps(SchachbrettFilter002::Kern& kern)
{
    return {kern.templateDx, kern.templateDy, kern.dx, kern.dy, kern.offsets, kern.count};
}

}  // namespace

// A virtual call in a constructor reaches this class's own version, so a derived filter has to
// load its set in its own constructor.
SchachbrettFilter002::SchachbrettFilter002()
{
    SetFilterKoeffizienten_FarbeMinusGruen();
}

SchachbrettFilter002::~SchachbrettFilter002() = default;

int SchachbrettFilter002::Filterung(int phase, CI2Matrix* input, CI2Matrix* output)
{
    // Only the read of rows is guarded here; ParameterInitUndCheck refuses the null image.
    return FilterungZeilen(phase, input, output, 0, input != nullptr ? input->rows : 0);
}

// Splitting an image into row bands gives the same pixels as one run, because the flags are
// rebuilt for row 0 and then moved to firstRow. output needs its own samples, as later pixels
// still read the input around them.
int SchachbrettFilter002::FilterungZeilen(int phase, CI2Matrix* input, CI2Matrix* output, int firstRow, int endRow)
{
    if (ParameterInitUndCheck(phase, input, output) != 0) {
        return 1;
    }
    // The row flags alternate from row 0.
    bool hasSites = firstRowHasSites != 0;
    row_ = std::max(firstRow, 0);
    if (row_ % 2 != 0) {
        hasSites = !hasSites;
        firstIsSite = !firstIsSite;
        lastIsSite = !lastIsSite;
    }
    for (; row_ < std::min(endRow, rows); ++row_) {
        const std::size_t start = static_cast<std::size_t>(row_) * static_cast<std::size_t>(columns);
        if (hasSites) {
            ZeilenFilterungZentrum(input->data + start, output->data + start);
        } else {
            ZeilenFilterungZentriert(input->data + start, output->data + start);
        }
        hasSites = !hasSites;
        firstIsSite = !firstIsSite;
        lastIsSite = !lastIsSite;
    }
    ParameterExit();
    return 0;
}

int SchachbrettFilter002::ParameterInitUndCheck(int phase, CI2Matrix* input, CI2Matrix* output)
{
    // The taps reach three pixels: narrower or lower images would be read outside.
    if (const int refused = gravimund::schachbrett::CheckSizes(input, output, 7, 7); refused != 0) {
        return refused;
    }
    columns = input->cols;
    rows = input->rows;
    // Phase 2 gives px = 0 and py = 1: row 0 lies between the sites and its first pixel, sitting
    // between two sites of a column, is Senkrecht, so firstIsSite is 0.
    const int px = phase % 2;
    const int py = phase / 2 % 2;
    firstRowHasSites = py == 0;
    lastRowHasSites = (rows - 1) % 2 == py;
    // Row 0 starts on a site when the colour's column parity is even; a row between sites starts
    // amid four of them when it is odd.
    firstIsSite = firstRowHasSites ? px == 0 : px == 1;
    lastIsSite = firstRowHasSites ? (columns - 1) % 2 == px : (columns - 1) % 2 != px;
    return 0;
}

int SchachbrettFilter002::ParameterExit()
{
    return 0;
}

// Negating an offset keeps its parity, so the reflected tap still lands on the same colour: at
// position 9 of 10, offset 2 becomes -2 and reads 7 instead of 11.
int SchachbrettFilter002::UpdateOffset(int position, int size, int count, int* templ, int* current)
{
    gravimund::schachbrett::ReflectAbove(position, size, count, templ, current);
    return 0;
}

int SchachbrettFilter002::UpdateOffset(int position, int count, int* templ, int* current)
{
    gravimund::schachbrett::ReflectBelow(position, count, templ, current);
    return 0;
}

int SchachbrettFilter002::UpdateOffsetP(int count, int* dx, int* dy, int* linear)
{
    // columns comes from ParameterInitUndCheck, which has to run first.
    gravimund::schachbrett::LinearOffsets(count, columns, dx, dy, linear);
    return 0;
}

int SchachbrettFilter002::FilterZentrum(const uint16_t* p)
{
    return Apply(zentrum, p);
}

int SchachbrettFilter002::FilterZentriert(const uint16_t* p)
{
    return Apply(zentriert, p);
}

int SchachbrettFilter002::FilterWaagerecht(const uint16_t* p)
{
    return Apply(waagerecht, p);
}

int SchachbrettFilter002::FilterSenkrecht(const uint16_t* p)
{
    return Apply(senkrecht, p);
}

void SchachbrettFilter002::FilterRow(const uint16_t* inputRow, uint16_t* outputRow, bool hasSites)
{
    // Every class's offsets follow the row, so that a kernel set with any reach stays inside.
    const std::array<TapClass, 4> classes = {Taps(zentrum), Taps(zentriert), Taps(senkrecht), Taps(waagerecht)};
    const bool startsOnSite = firstIsSite != 0;
    // The 3 is the reach of the widest kernels and must grow with them, as must the minimum size
    // in ParameterInitUndCheck: pixels farther than that from a border use unreflected taps.
    gravimund::schachbrett::FilterRow(
        classes, row_, rows, columns, 3, inputRow, outputRow,
        [startsOnSite](int x) { return (x % 2 == 0) == startsOnSite; },
        [this, hasSites](bool site, const uint16_t* p) {
            // These calls are virtual, which lets a derived filter replace the sums while keeping
            // the row walk.
            if (hasSites) {
                return site ? FilterZentrum(p) : FilterWaagerecht(p);
            }
            return site ? FilterZentriert(p) : FilterSenkrecht(p);
        });
}

int SchachbrettFilter002::ZeilenFilterungZentrum(const uint16_t* inputRow, uint16_t* outputRow)
{
    FilterRow(inputRow, outputRow, true);
    return 0;
}

int SchachbrettFilter002::ZeilenFilterungZentriert(const uint16_t* inputRow, uint16_t* outputRow)
{
    FilterRow(inputRow, outputRow, false);
    return 0;
}

// A new set takes effect with the next filtered row, whose offsets are computed anew from the
// templates.
int SchachbrettFilter002::SetFilterKoeffizienten(int set)
{
    switch (set) {
    case 1: return SetFilterKoeffizienten_FarbeMittelung();
    case 2: return SetFilterKoeffizienten_FarbeMittelung2();
    default: return SetFilterKoeffizienten_FarbeMinusGruen();
    }
}

int SchachbrettFilter002::SetFilterKoeffizienten_FarbeMinusGruen()
{
    Load(*this, FarbeMinusGruen());
    return 0;
}

int SchachbrettFilter002::SetFilterKoeffizienten_FarbeMittelung()
{
    Load(*this, FarbeMittelung());
    return 0;
}

int SchachbrettFilter002::SetFilterKoeffizienten_FarbeMittelung2()
{
    Load(*this, FarbeMittelung2());
    return 0;
}
