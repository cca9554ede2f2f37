/*
 * Estimates how far the picture moved between two exposures from the grey-value change at edge
 * pixels. Edge pixels of the reference plane vote their normal shift into direction bins of four
 * sectors; the votes are smoothed into summaries, opposite sectors are folded together, and a
 * least-squares fit over the bins leaves the result in shiftX and shiftY. The steps share the base
 * class's work planes and means and the raw and summary histograms, so both must be allocated
 * before a measurement. The public entry points wrap the sequence in Measuring, which releases
 * them again. Two further routines fit the edge pixels directly, without histograms.
 */
#include "imaging/scan/DistanceScanImage003.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "imaging/base/CBereich.h"
#include "imaging/scan/EdgeNeighbourhood.h"

using gravimund::scan::IntegerTolerance;
using gravimund::scan::Magnitude;
using gravimund::scan::Neighbourhood;

namespace {

// Once the larger gradient component has chosen the sector, the other cosine cannot exceed that of
// 45 degrees, so the bins of a sector cover −0.707107 to 0.707107.
constexpr double kCosine45 = 0.707107;
constexpr int kMarkValue = 1000;

// Neighbours of each summary: prev, cur, next by sector.
constexpr int kSummaryNeighbours[4][3] = {
    {DistanceScanImage003::kUp, DistanceScanImage003::kRight, DistanceScanImage003::kDown},
    {DistanceScanImage003::kDown, DistanceScanImage003::kLeft, DistanceScanImage003::kUp},
    {DistanceScanImage003::kRight, DistanceScanImage003::kDown, DistanceScanImage003::kLeft},
    {DistanceScanImage003::kLeft, DistanceScanImage003::kUp, DistanceScanImage003::kRight},
};

// trunc(v) limited to 0..n − 1, compared before the conversion (a NaN takes 0).
int Limited(double v, int n)
{
    // Written as a negated comparison so that a NaN also ends here and never reaches the integer
    // conversion.
    if (!(v > 0.0))
        return 0;
    if (v >= n - 1)
        return n - 1;
    return static_cast<int>(v);
}

// trunc(v) as a coordinate when it lies inside 0..n − 1.
bool Inside(double v, int n, int& out)
{
    // Truncating before the test lets values just below zero count as pixel 0: −0.4 is accepted as
    // 0, −1.0 is rejected. A NaN fails the comparison and is rejected too.
    const double t = std::trunc(v);
    if (!(t >= 0.0) || t >= n)
        return false;
    out = static_cast<int>(t);
    return true;
}

// The plot's centre and scale: the normal-shift plane spans a quarter of the plot per pixel.
struct PlotFrame {
    // With 400 columns the centre is column 200 and the scale 100 columns per pixel of shift, so
    // the plot shows about −2 to +2 pixels.
    explicit PlotFrame(const CI2Matrix& plot)
        : cols(plot.cols), rows(plot.rows), cx0(cols / 2), cy0(rows / 2), kx(cols / 4), ky(rows / 4)
    {}
    // The declaration order matters: members are initialised in this order, and the centre and
    // scale are computed from cols and rows.
    int cols, rows, cx0, cy0, kx, ky;
};

bool Drawable(const CI2Matrix* plot)
{
    return plot != nullptr && plot->data != nullptr && plot->rows > 0 && plot->cols > 0;
}

void ClearPlot(CI2Matrix& plot)
{
    std::memset(plot.data, 0, sizeof(uint16_t) * static_cast<size_t>(plot.rows) * plot.cols);
}

// The circle of diameter vector (2 ex, 2 ey) through the plot's centre (360 points) and that
// diameter (21 points); with onlyEmpty a pixel is drawn only where nothing else landed.
void DrawCircle(CI2Matrix& plot, const PlotFrame& f, double ex, double ey, int value, bool onlyEmpty)
{
    // Points outside the plot are dropped rather than moved to the border, so a large circle is
    // simply cut off.
    const auto mark = [&](double col, double row) {
        int c = 0;
        int r = 0;
        if (!Inside(col, f.cols, c) || !Inside(row, f.rows, r))
            return;
        uint16_t& pixel = plot.data[static_cast<int64_t>(r) * f.cols + c];
        if (!onlyEmpty || pixel == 0)
            pixel = static_cast<uint16_t>(value);
    };
    // The radius equals the distance of the circle's centre from the plot's centre, which is what
    // makes the circle pass through the point of zero shift.
    const double radius = std::sqrt(ex * ex + ey * ey);
    for (int a = 0; a < 360; ++a) {
        const double angle = a * 6.28318 / 360;
        mark(f.cx0 + std::trunc(std::cos(angle) * radius + ex), f.cy0 + std::trunc(std::sin(angle) * radius + ey));
    }
    // Walks from the plot's centre at k = 0 to the far end of the diameter at k = 20, which is the
    // tip of the fitted shift.
    for (int k = 0; k <= 20; ++k)
        mark(f.cx0 - std::trunc(ex * 2 * k / -20), f.cy0 - std::trunc(ey * 2 * k / -20));
}

// The sums of the direct circle fit over points (A, B).
struct CircleSums {
    // A circle through the origin with diameter vector D satisfies A² + B² = A·Dx + B·Dy, which is
    // linear in D. These sums are the normal equations of that problem, so no points have to be
    // stored.
    double aa = 0, ab = 0, bb = 0, aaa = 0, aab = 0, abb = 0, bbb = 0;

    void Add(double a, double b)
    {
        aa += a * a;
        ab += a * b;
        bb += b * b;
        aaa += a * a * a;
        aab += a * a * b;
        abb += a * b * b;
        bbb += b * b * b;
    }
    double L() const { return aaa + abb; }
    double N() const { return aab + bbb; }
    // Raises 9 when the points cannot determine a circle.
    void Check() const
    {
        // The determinant vanishes when there are no points, when all lie at the origin, or when
        // all lie on one line through it. Images without any measured change therefore raise 9
        // here instead of giving a zero shift.
        if ((2 * aa) * (2 * bb) - (2 * ab) * (2 * ab) <= 0)
            throw 9;
    }
};

} // namespace

int DistanceScanImage003::HalfWidth() const
{
    return std::clamp(summaryHalfWidth, 0, lastBin);
}

// With halfRange 100, bin 100 is the sector's axis, bin 0 has the minor cosine −0.707107, and bin
// 150 has 0.35355 with a major cosine of about 0.9354. The bins are symmetric about the axis only
// while lastBin is twice halfRange.
void DistanceScanImage003::Direction(int sector, int bin, double& x, double& y) const
{
    const double t = (bin - halfRange) * kCosine45 / halfRange;
    const double c = std::sqrt(1 - t * t);
    switch (sector) {
    case kRight:
        x = c, y = t;
        break;
    case kLeft:
        x = -c, y = t;
        break;
    case kDown:
        x = t, y = c;
        break;
    default:
        x = t, y = -c;
        break;
    }
}

int DistanceScanImage003::ParameterInitGrad()
{
    // The arrays are sized from lastBin as it is now, and later loops run to lastBin, so it must
    // not change until ParameterExitGrad. In this class raw means the histograms and hides the
    // base class's facade of that name.
    const size_t bins = static_cast<size_t>(lastBin) + 1;
    for (Histogram* set : {raw, summary}) {
        for (int s = 0; s < kSectorCount; ++s) {
            set[s].counts.reset(new (std::nothrow) int[bins]());
            set[s].sums.reset(new (std::nothrow) double[bins]());
            if (!set[s].counts || !set[s].sums)
                throw 2;
        }
    }
    return 0;
}

int DistanceScanImage003::ParameterExitGrad()
{
    for (Histogram* set : {raw, summary}) {
        for (int s = 0; s < kSectorCount; ++s) {
            set[s].counts.reset();
            set[s].sums.reset();
        }
    }
    return 0;
}

// Histograms and work planes are released on success as well, so only results held elsewhere, such
// as the shift members or a plot, outlive the call. The int failure codes pass through unchanged.
template <class F> int DistanceScanImage003::Measuring(F&& f)
{
    try {
        f();
        ParameterExitGrad();
        ParameterExit();
        return 0;
    } catch (...) {
        ParameterExitGrad();
        ParameterExit();
        throw;
    }
}

int DistanceScanImage003::BerechneGruenBild(int exposure, int plane, double* means_)
{
    const double mean = GreenPlane(&exposures[exposure], plane);
    UpdateZeitTabelleUndAblaufUeberwachung("BayermaskenInterpolationGruen");
    means_[exposure] = mean;
    UpdateZeitTabelleUndAblaufUeberwachung("BildMittelwert");
    return 0;
}

int DistanceScanImage003::PositionsKorrektur(CBereich_Offset* region_, int nx_, int ny_, CI2Matrix* exposures_,
                                             PiezoPxlPos* positions_, PiezoPxlPos* measured_, double* means_)
{
    // Stands outside Measuring, so a rejected grid raises its code before anything is allocated or
    // released here.
    StoreScan(region_, nx_, ny_, exposures_, positions_, measured_, means_);
    return Measuring([&] {
        InitZeitTabelleUndAblaufUeberwachung("Start PositionsKorrektur");
        // The work planes and then the histograms must exist before ScanWalk, which fills the
        // planes and calls the estimate for one pair after another.
        ParameterInitUndCheck();
        ParameterInitGrad();
        ScanWalk([&](int k, int plane) { BerechneGruenBild(k, plane, means); }, [&] { BerechneBildAbstand(); });
    });
}

void DistanceScanImage003::PreparePairWithHistograms(CBereich_Offset* region_, CI2Matrix* first, CI2Matrix* second)
{
    PreparePair(region_, first, second);
    ParameterInitGrad();
}

int DistanceScanImage003::DistanceMeasure(CBereich_Offset* region_, CI2Matrix* first, CI2Matrix* second, double& dx,
                                          double& dy)
{
    return Measuring([&] {
        PreparePairWithHistograms(region_, first, second);
        BerechneBildAbstand();
        // The outputs are written only after a successful fit; when a step raises, the caller's dx
        // and dy keep their values.
        dx = shiftX;
        dy = shiftY;
    });
}

int DistanceScanImage003::GradientenVerschiebungsHistogramm(CBereich_Offset* region_, CI2Matrix* first,
                                                            CI2Matrix* second, CI2Matrix* plot)
{
    return Measuring([&] {
        PreparePairWithHistograms(region_, first, second);
        GradientenVerschiebungsHistogramm(plot);
    });
}

int DistanceScanImage003::GradientenVerschiebungsHistogramm(CBereich_Offset* region_, CI2Matrix* image, int dx, int dy,
                                                            CI2Matrix* plot)
{
    return Measuring([&] {
        region = region_;
        const int ax = std::abs(dx);
        const int ay = std::abs(dy);
        // Shrinking first keeps the moved region inside the original one: columns 10 to 109 with
        // dx = 3 become 13 to 106, and after the move 16 to 109.
        if (region != nullptr)
            region->Init(region->firstCol + ax, region->firstRow + ay, region->lastCol - ax, region->lastRow - ay);
        ParameterInitUndCheck();
        ParameterInitGrad();
        rowStartPlane = 0;
        firstMean = GreenPlane(image, 0);
        SchwellenKalibrierung();
        // The threshold is calibrated on the unmoved plane before this move. Sampling the same
        // image at an offset of (dx, dy) looks like content moved by (−dx, −dy), so the fit should
        // come out near (dx, dy).
        region->Init(region->firstCol + dx, region->firstRow + dy, region->lastCol + dx, region->lastRow + dy);
        referencePlane = 0;
        currentPlane = 1;
        currentMean = GreenPlane(image, 1);
        GradientenVerschiebungsHistogramm(plot);
    });
}

int DistanceScanImage003::VerschiebungsKreis(CBereich_Offset* region_, CI2Matrix* first, CI2Matrix* second,
                                             CI2Matrix* plot)
{
    return Measuring([&] {
        PreparePairWithHistograms(region_, first, second);
        // Only the fit selected by fitMethod runs here; fitMethod2 plays no part in this plot.
        Histograms();
        VerschiebungsKreisParameter();
        VerschiebungsKreis(plot);
    });
}

// The order is fixed: smoothing reads raw and writes summary, and the superposition then empties
// two of the summary sectors, which smoothing must have filled before.
void DistanceScanImage003::Histograms()
{
    GradientenVermessung();
    GradientenZusammenfassungInit();
    GradientenZusammenfassung();
    VerschiebungsRichtungsUeberlagerung();
}

int DistanceScanImage003::BerechneBildAbstand()
{
    Histograms();
    VerschiebungsKreisParameter();
    // Both fits write shiftX and shiftY, so the one selected by fitMethod2 is what callers read.
    // The value 1 solves the normal-shift equations, others fit the circle. Either fit can raise
    // 9.
    if (fitMethod2 == 1)
        VerschiebungsKreisParameterVVS();
    else
        VerschiebungsKreisParameterKMS();
    UpdateZeitTabelleUndAblaufUeberwachung("BerechneBildAbstand");
    return 0;
}

int DistanceScanImage003::GradientenVerschiebungsHistogramm(CI2Matrix* plot)
{
    Histograms();
    VerschiebungsKreisParameter();
    if (fitMethod2 == 1)
        VerschiebungsKreisParameterVVS();
    else
        VerschiebungsKreisParameterKMS();
    // Other values of fitMethod2 still measure the shift but leave the plot untouched.
    if (fitMethod2 == 0 || fitMethod2 == 1)
        GradientenVerschiebungsHistogrammAusRichtungsVektoren0(plot);
    UpdateZeitTabelleUndAblaufUeberwachung("BerechneBildAbstand");
    return 0;
}

int DistanceScanImage003::GradientenVermessung()
{
    // Cleared for each pair, since a scan reuses the same histograms and votes of the previous
    // pair would otherwise mix in.
    for (Histogram& h : raw) {
        std::fill_n(h.counts.get(), lastBin + 1, 0);
        std::fill_n(h.sums.get(), lastBin + 1, 0.0);
    }
    ForPairPixels([&](const Neighbourhood& n, double normalised) {
        const double gx = n.RealGx();
        const double gy = n.RealGy();
        const double s = gx * gx + gy * gy;
        // The threshold applies to the squared gradient: the default 1000000 admits only
        // magnitudes above 1000.
        if (std::trunc(s) <= squaredThreshold)
            return;
        const int m = Magnitude(s);
        // The tolerance grows with the gradient, in thousandths: at the default 100 a magnitude of
        // 2000 allows 200.
        if (!n.Straight(m * edgeTolerance / 1000.0))
            return;
        // A normalised change of 500 at magnitude 2000 votes a normal shift of 0.25.
        const double v = (normalised - n.p) / m;
        const double cx = gx / m;
        const double cy = gy / m;
        // The larger component picks the sector and the smaller one the bin: direction (0.6, −0.8)
        // goes to kUp with 0.6. A tie goes to kRight or kLeft.
        if (std::fabs(cy) > std::fabs(cx)) {
            Histogram& h = raw[cy >= 0 ? kDown : kUp];
            UpdateGradXY(cx, v, h.counts.get(), h.sums.get());
        } else {
            Histogram& h = raw[cx >= 0 ? kRight : kLeft];
            UpdateGradXY(cy, v, h.counts.get(), h.sums.get());
        }
    });
    return 0;
}

// Count and sum are kept apart and divided only in ForVotedBins, so that adding bins yields a mean
// weighted by votes.
int DistanceScanImage003::UpdateGradXY(double c, double v, int* counts, double* sums)
{
    const int bin = gravimund::scan::DirectionBin(c, halfRange, lastBin);
    counts[bin] += 1;
    sums[bin] += v;
    return 0;
}

int DistanceScanImage003::GradientenZusammenfassungInit()
{
    for (int s = 0; s < kSectorCount; ++s) {
        std::copy_n(raw[s].counts.get(), lastBin + 1, summary[s].counts.get());
        std::copy_n(raw[s].sums.get(), lastBin + 1, summary[s].sums.get());
    }
    return 0;
}

template <class T> void DistanceScanImage003::Summarise(const T* prev, const T* cur, const T* next, T* out) const
{
    const int w = HalfWidth();
    const int m = lastBin;
    // Maps an index beyond either end into the adjoining array: −1 reads the last bin of prev, m +
    // 1 the first of next. HalfWidth limits w to lastBin, so neither is overrun.
    const auto e = [&](int k) { return k < 0 ? prev[m + 1 + k] : k > m ? next[k - m - 1] : cur[k]; };
    T sum = 0;
    for (int k = -w; k <= w; ++k)
        sum += e(k);
    out[0] = sum;
    // The window slides by adding one bin and dropping one. With w = 1, out[0] is prev[m] + cur[0]
    // + cur[1]; out[1] adds cur[2] and drops prev[m]. The output must not alias an input.
    for (int i = 1; i <= m; ++i) {
        sum += e(i + w);
        sum -= e(i - 1 - w);
        out[i] = sum;
    }
}

int DistanceScanImage003::GradientenZusammenfassung(double* prev, double* cur, double* next, double* out)
{
    Summarise(prev, cur, next, out);
    return 0;
}

int DistanceScanImage003::GradientenZusammenfassung(int* prev, int* cur, int* next, int* out)
{
    Summarise(prev, cur, next, out);
    return 0;
}

int DistanceScanImage003::GradientenZusammenfassung()
{
    for (int s = 0; s < kSectorCount; ++s) {
        const int* n = kSummaryNeighbours[s];
        GradientenZusammenfassung(raw[n[0]].counts.get(), raw[n[1]].counts.get(), raw[n[2]].counts.get(),
                                  summary[s].counts.get());
        GradientenZusammenfassung(raw[n[0]].sums.get(), raw[n[1]].sums.get(), raw[n[2]].sums.get(),
                                  summary[s].sums.get());
    }
    return 0;
}

int DistanceScanImage003::VerschiebungsRichtungsUeberlagerung()
{
    const int m = lastBin;
    for (const auto& [into, from] : {std::pair{kRight, kLeft}, std::pair{kDown, kUp}}) {
        Histogram& a = summary[into];
        Histogram& b = summary[from];
        for (int i = 0; i <= m; ++i) {
            // Bin i and bin m − i of the opposite sector point in opposite directions, as bins 30
            // and 170 do, so the normal shift changes sign. Three votes summing to 0.6 and two
            // summing to −0.4 become five votes with sum 1.0.
            a.counts[i] += b.counts[m - i];
            a.sums[i] -= b.sums[m - i];
            // Emptied so that ForVotedBins does not use the same votes twice.
            b.counts[m - i] = 0;
            b.sums[m - i] = 0.0;
        }
    }
    return 0;
}

template <class F> void DistanceScanImage003::ForVotedBins(F&& f) const
{
    for (int i = 0; i <= lastBin; ++i) {
        for (int s = 0; s < kSectorCount; ++s) {
            const int count = summary[s].counts[i];
            // With minVotes at 0 or more this also skips empty bins before the division.
            if (count <= minVotes)
                continue;
            const double a = summary[s].sums[i] / count;
            double nx_ = 0.0;
            double ny_ = 0.0;
            Direction(s, i, nx_, ny_);
            f(s, i, count, a, nx_, ny_);
        }
    }
}

int DistanceScanImage003::VerschiebungsKreisParameter()
{
    return fitMethod == 1 ? VerschiebungsKreisParameterVVS() : VerschiebungsKreisParameterKMS();
}

int DistanceScanImage003::VerschiebungsKreisParameterKMS()
{
    CircleSums sums;
    // Each accepted bin enters as one point whatever its number of votes; the votes only decide
    // whether it takes part.
    ForVotedBins([&](int, int, int, double a, double nx_, double ny_) { sums.Add(a * nx_, a * ny_); });
    sums.Check();
    const double d = sums.aa * sums.bb - sums.ab * sums.ab;
    // The points (2, 0) and (0, 2) give aa = bb = 4, ab = 0 and L = N = 8, hence d = 16 and a
    // shift of (2, 2). Check has already excluded d of 0 or below.
    shiftX = (sums.bb * sums.L() - sums.ab * sums.N()) / d;
    shiftY = (sums.aa * sums.N() - sums.ab * sums.L()) / d;
    return 0;
}

// Solves n · D = a by least squares over the voted bins. The determinant depends only on the
// directions, so a zero shift is solvable here, while bins of a single direction raise 9. Values
// 0.3 along (1, 0) and 0.2 along (0, 1) give (0.3, 0.2).
int DistanceScanImage003::VerschiebungsKreisParameterVVS()
{
    double xx = 0, xy = 0, yy = 0, xa = 0, ya = 0;
    ForVotedBins([&](int, int, int, double a, double nx_, double ny_) {
        xx += nx_ * nx_;
        xy += nx_ * ny_;
        yy += ny_ * ny_;
        xa += nx_ * a;
        ya += ny_ * a;
    });
    const double det = xx * yy - xy * xy;
    if (det <= 0)
        throw 9;
    shiftX = (xa * yy - ya * xy) / det;
    shiftY = (ya * xx - xa * xy) / det;
    return 0;
}

// Needs the summaries still allocated and the shift already fitted, so it has to run before
// Measuring releases the histograms.
void DistanceScanImage003::DrawSummaries(CI2Matrix* plot, bool saturate) const
{
    if (!Drawable(plot))
        return;
    ClearPlot(*plot);
    const PlotFrame f(*plot);
    const int grey = Grey();
    ForVotedBins([&](int, int, int count, double a, double nx_, double ny_) {
        // Points beyond the plot are held at its border, so their votes stay visible there.
        const int c = Limited(f.cx0 + f.kx * a * nx_, f.cols);
        const int r = Limited(f.cy0 + f.ky * a * ny_, f.rows);
        uint16_t& pixel = plot->data[static_cast<int64_t>(r) * f.cols + c];
        const int64_t sum = static_cast<int64_t>(pixel) + count;
        // Without saturation the cast keeps the low 16 bits.
        pixel = static_cast<uint16_t>(saturate ? std::min<int64_t>(sum, grey) : sum);
    });
    // Half the shift is the circle's centre: at 100 columns per pixel a shift of 0.8 puts it 40
    // columns from the middle and the diameter's end at 80. Drawing only on empty pixels keeps the
    // counts readable.
    DrawCircle(*plot, f, f.kx * shiftX * 0.5, f.ky * shiftY * 0.5, saturate ? std::min(kMarkValue, grey) : kMarkValue,
               true);
}

int DistanceScanImage003::VerschiebungsKreis(CI2Matrix* plot)
{
    DrawSummaries(plot, true);
    return 0;
}

int DistanceScanImage003::GradientenVerschiebungsHistogrammAusRichtungsVektoren0(CI2Matrix* plot)
{
    DrawSummaries(plot, false);
    return 0;
}

int DistanceScanImage003::GradientenVerschiebungsHistogrammAusBildern0(CI2Matrix* plot)
{
    // Checked before the plot is cleared, so a black exposure raises 9 and leaves the old plot
    // intact.
    CheckMeans();
    const bool drawable = Drawable(plot);
    if (drawable)
        ClearPlot(*plot);
    const PlotFrame f = drawable ? PlotFrame(*plot) : PlotFrame(CI2Matrix());
    CircleSums sums;
    ForPairPixels([&](const Neighbourhood& n, double normalised) {
        const double gx = n.RealGx();
        const double gy = n.RealGy();
        const double s = gx * gx + gy * gy;
        if (std::trunc(s) <= squaredThreshold || !n.Straight(Magnitude(s) * edgeTolerance / 1000.0))
            return;
        const double d = normalised - n.p;
        if (d <= lowestDifference)
            return;
        // The change divided by the magnitude, times the unit gradient, needs no square root: gx =
        // 2000, gy = 0 and d = 500 give the point (0.25, 0).
        const double a = gx * d / s;
        const double b = gy * d / s;
        sums.Add(a, b);
        if (drawable) {
            uint16_t& pixel = plot->data[static_cast<int64_t>(Limited(b * f.ky + f.cy0, f.rows)) * f.cols +
                                         Limited(a * f.kx + f.cx0, f.cols)];
            pixel = static_cast<uint16_t>(pixel + 1);
        }
    });
    sums.Check();
    const double det = (2 * sums.bb) * (2 * sums.aa) - (2 * sums.ab) * (2 * sums.ab);
    // The doubled sums yield half the diameter vector, which is the circle's centre, here scaled
    // to plot pixels.
    const double ex = (2 * sums.bb * sums.L() - 2 * sums.ab * sums.N()) / det * f.kx;
    const double ey = (2 * sums.aa * sums.N() - 2 * sums.ab * sums.L()) / det * f.ky;
    if (drawable)
        DrawCircle(*plot, f, ex, ey, kMarkValue, false);
    return 0;
}

// Works on the pair already in the work planes, with integer gradients and the normalised sample
// truncated, so it can differ slightly from the histogram fits.
int DistanceScanImage003::VerschiebungsAbstand(double& dx, double& dy)
{
    CircleSums sums;
    ForPairPixels([&](const Neighbourhood& n, double normalised) {
        const int gx = n.Gx();
        const int gy = n.Gy();
        const int s = gx * gx + gy * gy;
        if (s <= squaredThreshold || !n.Straight(IntegerTolerance(Magnitude(s), edgeTolerance)))
            return;
        const double d = std::trunc(normalised) - n.p;
        if (d <= lowestDifference)
            return;
        sums.Add(gx * d / s, gy * d / s);
    });
    sums.Check();
    const double det = sums.aa * sums.bb - sums.ab * sums.ab;
    // Negated, so the sign is opposite to that of shiftX and shiftY from the histogram fits.
    dx = -(sums.bb * sums.L() - sums.ab * sums.N()) / det;
    dy = -(sums.aa * sums.N() - sums.ab * sums.L()) / det;
    return 0;
}
