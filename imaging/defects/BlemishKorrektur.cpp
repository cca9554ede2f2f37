/*
 * Corrects single pixels, columns and rows listed as defective, writing the estimates straight
 * into the image. 000 passes its list entries to shared point, column and row routines with fixed
 * limits. 003 estimates a pixel along several directions, each with a quality where smaller is
 * better, then takes the better one for points or a weighted mix for lines. 007 replaces the
 * estimate by a least-squares fit and handles line pixels in blocks of four. Estimate and quality
 * travel through lastEstimate and lastQuality, so they must be read before the next direction
 * runs.
 */
#include "imaging/defects/BlemishKorrektur.h"

#include <cstdlib>

#include "imaging/defects/KleinsteQuadrateMix.h"
#include "imaging/defects/KorrekturHilfen.h"

using gravimund::defects::Begrenzt;
using gravimund::defects::BegrenztGekuerzt;
using gravimund::defects::Linie;


int BlemishKorrektur000::Korrektur(CI2Matrix* newImage, CBlemishPixel* newMap)
{
    return RunLists(*this, newImage, newMap);
}

// Prepares an image without a map, so the lists count as empty. An unusable image leaves null
// pointers and last indices of -1. The result is 0 in both cases, so it does not tell a caller
// whether the image was taken.
int BlemishKorrektur000::KorrekturBildInit(CI2Matrix* newImage)
{
    map = nullptr;
    pointCount = columnCount = rowCount = 0;
    if (newImage == nullptr || newImage->data == nullptr || newImage->rows <= 0 || newImage->cols <= 0) {
        image = nullptr;
        first = end = nullptr;
        rows = columns = 0;
        lastRow = lastColumn = -1;
        return 0;
    }
    TakeImage(newImage);
    return 0;
}

int BlemishKorrektur000::ParameterInitUndCheck()
{
    TakeRun();
    return 1;
}

int BlemishKorrektur000::InitPointer()
{
    RefreshFirst();
    return 1;
}

// The limits 1 and 16383 are fixed in this class, while 003 and 007 clamp to lowerLimit and
// upperLimit.
int BlemishKorrektur000::PunktdefektKorrektur(int index)
{
    return PointCorrection(index, 1, 16383);
}

int BlemishKorrektur000::SpaltendefektKorrektur(int index)
{
    int c = 0, r0 = 0, r1 = 0;
    return ColumnSegment(index, c, r0, r1) ? ColumnRun(c, r0, r1, true, 1, 16383) : 0;
}

int BlemishKorrektur000::ZeilendefektKorrektur(int index)
{
    int r = 0, c0 = 0, c1 = 0;
    return RowSegment(index, r, c0, c1) ? RowRun(r, c0, c1, true, 1, 16383) : 0;
}

int BlemishKorrektur000::SetParameter(int* ints, double*)
{
    gravimund::defects::SetOffsets(*this, ints);
    return 1;
}

int BlemishKorrektur000::GetParameter(int* ints, double*)
{
    gravimund::defects::GetOffsets(*this, ints);
    return 1;
}

// ---- 003: direction estimates with a quality

bool BlemishKorrektur003::Reachable(const std::uint16_t* sample, int step) const
{
    // One side with three steps inside the buffer is enough, because RichtungsKorrektur can work
    // from a single side. The test compares linear positions in the buffer, not rows or columns.
    const std::ptrdiff_t at = sample - first;
    const std::ptrdiff_t reach = 3 * static_cast<std::ptrdiff_t>(step);
    return at - reach >= 0 || at + reach < end - first;
}

// Call it only when Reachable holds: if the backward side is too short, the first branch relies on
// the forward side without checking it.
int BlemishKorrektur003::RichtungsKorrektur(std::uint16_t* sample, int step)
{
    const Linie line{sample, step};
    const std::ptrdiff_t at = sample - first;
    const std::ptrdiff_t reach = 3 * static_cast<std::ptrdiff_t>(step);
    long long quality = 0;
    if (at - reach < 0) {
        lastEstimate = line.EPlus();
        quality = std::abs(line.DPlus());
    } else if (at + reach >= end - first) {
        lastEstimate = line.EMinus();
        quality = std::abs(line.DMinus());
    } else {
        // Roughness of the other colour on each side, measured as the distance of the near
        // neighbour from the mean of the samples around it.
        const long long right = std::abs(line(1) - (line(-1) + line(3)) / 2);
        const long long left = std::abs(line(-1) - (line(-3) + line(1)) / 2);
        const int dMinus = line.DMinus();
        const int dPlus = line.DPlus();
        // Each side's correction is weighted by the roughness of the opposite side, so the
        // smoother side counts more. With right = 6, left = 2, dMinus = 10 and dPlus = 2 the
        // result is (60 + 4) / 8 = 8. Two perfectly smooth sides would divide by 0, hence the
        // plain mean.
        const int mixed = right + left == 0 ? (dMinus + dPlus) / 2
                                            : static_cast<int>((right * dMinus + left * dPlus) / (right + left));
        const int x = line.Mitte() + mixed;
        lastEstimate = x;
        quality = std::abs(x - (line(-2) + line(2)) / 2) + std::abs(dMinus - dPlus) + std::abs(line(-1) - line(1)) +
                  std::abs(x - line(2)) + std::abs(x - line(-2));
    }
    // Keeping the quality at 1 or more means the divisor in Mixed cannot become 0.
    lastQuality = quality < 1 ? 1.0 : static_cast<double>(quality);
    return lastEstimate;
}

// Chooses one direction instead of mixing: the vertical estimate wins only with a strictly smaller
// quality, so a tie goes to the horizontal one. Both are computed before the pixel is written. A
// pixel out of reach in either direction stays unchanged and gives 0.
int BlemishKorrektur003::PunktdefektKorrektur(int row, int column)
{
    if (first == nullptr || row < 0 || row >= rows || column < 0 || column >= columns)
        return 0;
    std::uint16_t* p = At(row, column);
    if (!Reachable(p, 1) || !Reachable(p, columns))
        return 0;
    const int h = RichtungsKorrektur(p, 1);
    const double qH = lastQuality;
    const int v = RichtungsKorrektur(p, columns);
    const double qV = lastQuality;
    *p = static_cast<std::uint16_t>(Begrenzt(qV < qH ? v : h, lowerLimit, upperLimit));
    return 1;
}

// The index is not checked against the list; the offsets turn map positions into image positions.
int BlemishKorrektur003::PunktdefektKorrektur(int index)
{
    if (pointVector == nullptr)
        return 0;
    const PunktDefekt& d = (*pointVector)[index];
    return PunktdefektKorrektur(d.row - rowOffset, d.column - columnOffset);
}

// Needs all three directions: if one is out of reach, the answer is false and value is not set.
bool BlemishKorrektur003::Mixed(std::uint16_t* p, int across, int& value)
{
    const int steps[3] = {across, columns + 1, columns - 1};
    int x[3] = {};
    double q[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (!Reachable(p, steps[i]))
            return false;
        x[i] = RichtungsKorrektur(p, steps[i]);
        q[i] = lastQuality;
    }
    // Weights proportional to 1 / q without dividing by each quality. Qualities 2, 4, 4 with
    // estimates 100, 120, 140 give (1600 + 960 + 1120) / 32 = 115.
    const double mix = (x[0] * q[1] * q[2] + x[1] * q[0] * q[2] + x[2] * q[0] * q[1]) /
                       (q[0] * q[1] + q[1] * q[2] + q[0] * q[2]);
    value = BegrenztGekuerzt(mix, lowerLimit, upperLimit);
    return true;
}

// Pixels that Mixed rejects keep their old value, and the run goes on with the next one.
void BlemishKorrektur003::MixRun(std::uint16_t* start, std::ptrdiff_t along, int count, int across)
{
    for (int i = 0; i < count; ++i) {
        std::uint16_t* p = start + i * along;
        int value = 0;
        if (Mixed(p, across, value))
            *p = static_cast<std::uint16_t>(value);
    }
}

int BlemishKorrektur003::SpaltendefektKorrektur(int index)
{
    // LineCorrection supplies start, along, count and across, so the lambda must keep the
    // parameter order of MixRun.
    return LineCorrection(true, index, [this](auto... line) { MixRun(line...); });
}

int BlemishKorrektur003::ZeilendefektKorrektur(int index)
{
    return LineCorrection(false, index, [this](auto... line) { MixRun(line...); });
}

// ---- 007: least squares over nine samples

int BlemishKorrektur007::RichtungsKorrektur(std::uint16_t* sample, int step)
{
    // The fit needs four samples on both sides; nearer to the ends of the buffer the 003 estimate
    // takes over.
    const std::ptrdiff_t at = sample - first;
    const std::ptrdiff_t reach = 4 * static_cast<std::ptrdiff_t>(step);
    if (at - reach < 0 || at + reach >= end - first)
        return BlemishKorrektur003::RichtungsKorrektur(sample, step);
    const Linie line{sample, step};
    // 64-bit values, because the sums of squares of 16-bit samples below exceed the range of int.
    const long long a1 = line(-1), a2 = line(-2), a3 = line(-3), a4 = line(-4);
    const long long b1 = line(1), b2 = line(2), b3 = line(3), b4 = line(4);
    const long long S = a1 + b1;
    // Terms of the normal equations for the unknown sample X and the colour ratio k: 7 X - f k = l
    // and e k - f X = o. They come from the nine residuals in r, so a change to one of those has
    // to be carried over to e, f, l, o and the factor 7.
    const long long e = 2 * a1 * a1 + 2 * b1 * b1 + 2 * a3 * a3 + 2 * b3 * b3 + S * S / 2 + (a1 + a3) * (a1 + a3) / 2 +
                        (b1 + b3) * (b1 + b3) / 2;
    const long long f = 2 * S;
    const double l = 1.5 * static_cast<double>(a2 + b2);
    const long long o =
        a1 * a2 + b1 * b2 + a2 * (a1 + a3) + b2 * (b1 + b3) + a3 * (a2 + a4) + b3 * (b2 + b4);
    const double g = 7.0 * static_cast<double>(e) - static_cast<double>(f) * static_cast<double>(f);
    // The equations have no unique solution, for instance when the odd neighbours are all 0.
    if (g == 0.0)
        return BlemishKorrektur003::RichtungsKorrektur(sample, step);
    const double de = static_cast<double>(e);
    const double df = static_cast<double>(f);
    const double dO = static_cast<double>(o);
    // With odd neighbours of 50 and even ones of 100, e = 35000, f = 200, l = 300 and o = 50000,
    // so g = 205000, X = 100 and k = 2.
    const double X = (de * l + df * dO) / g;
    const double k = (df * l + 7.0 * dO) / g;
    // What the fit leaves over. The sum of squares serves as quality; in the example above it is 0
    // and is raised to 1.
    const double r[9] = {
        X - k * static_cast<double>(a1 + b1) / 2.0,
        k * static_cast<double>(a1) - (X + static_cast<double>(a2)) / 2.0,
        k * static_cast<double>(b1) - (X + static_cast<double>(b2)) / 2.0,
        static_cast<double>(b2) - k * static_cast<double>(b1 + b3) / 2.0,
        static_cast<double>(a2) - k * static_cast<double>(a1 + a3) / 2.0,
        k * static_cast<double>(b3) - static_cast<double>((b2 + b4) / 2),
        k * static_cast<double>(a3) - static_cast<double>((a2 + a4) / 2),
        X - static_cast<double>(b2),
        X - static_cast<double>(a2),
    };
    double quality = 0.0;
    for (double v : r)
        quality += v * v;
    lastEstimate = gravimund::defects::Gekuerzt(X);
    lastQuality = quality < 1.0 ? 1.0 : quality;
    return lastEstimate;
}

int BlemishKorrektur007::SpaltendefektKorrektur(int index)
{
    // The extra first argument selects the overload that works in blocks of four.
    return LineCorrection(true, index, [this](auto... line) { MixRun(gravimund::simd::BestForm(), line...); });
}

int BlemishKorrektur007::ZeilendefektKorrektur(int index)
{
    return LineCorrection(false, index, [this](auto... line) { MixRun(gravimund::simd::BestForm(), line...); });
}

// The pixels of one line never read each other (every direction leaves the line at once), so
// four of them can be fitted before any is written.
void BlemishKorrektur007::MixRun(gravimund::simd::Form form, std::uint16_t* start, std::ptrdiff_t along, int count,
                                 int across)
{
    int i = 0;
    if (gravimund::simd::Choose(form, false, true)) {
        const std::ptrdiff_t steps[3] = {across, static_cast<std::ptrdiff_t>(columns) + 1,
                                         static_cast<std::ptrdiff_t>(columns) - 1};
        // Ten pixels make blocks at 0 and 4 and leave two for the call after the loop. Without the
        // vector form i stays 0 and that call does the whole run.
        for (; i + 4 <= count; i += 4) {
            const std::uint16_t* const lanes[4] = {start + i * along, start + (i + 1) * along,
                                                   start + (i + 2) * along, start + (i + 3) * along};
            int values[4];
            // When the block routine declines, these four pixels go one by one through the base
            // run, which still reaches the 007 estimate through the virtual call.
            if (!gravimund::defects::KleinsteQuadrateMix4(lanes, steps, first, end, lowerLimit, upperLimit, values)) {
                BlemishKorrektur003::MixRun(start + i * along, along, 4, across);
                continue;
            }
            for (int j = 0; j < 4; ++j)
                start[(i + j) * along] = static_cast<std::uint16_t>(values[j]);
        }
    }
    BlemishKorrektur003::MixRun(start + i * along, along, count - i, across);
}
