/*
 * Measures how far out from the centre of a Siemens star its wedges are still blurred together.
 * SetKreis and SetStern fix the circle and the wedge count; SucheSternZentrum can then move the
 * centre. Kontrast turns one circular intensity profile into a number, BerechneKontrastProfil
 * repeats it along a ray, and FillMap repeats the ray for successive angles. KarteBerechnen sizes
 * and smooths that polar map, from which the mean contrast and the limit per angle are taken by
 * Schwellensuche. FillMap moves baseAngle_ while it runs, so one object must not serve two
 * calculations at once.
 */
#include "imaging/scan/SiemensSternAnalyse00.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/algorithms/LinieZeichnen.h"
#include "imaging/base/CBereich.h"
#include "imaging/base/CBildInfo.h"
#include "imaging/base/CBildInfo2.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/IVektor.h"
#include "imaging/base/VektorMatrixAlgorithmenInterface.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// The largest internal map a radius or angle step may ask for: no more angles than samples per
// turn, no more radii than a 16-bit plane has columns.
constexpr double kMaxMapRows = SiemensSternAnalyse00::kAbtastungenProUmlauf;
constexpr double kMaxMapColumns = 65536.0;
// Id of the general facade's parameter block whose first integer gives the number of histogram
// bins for cluster labels.
constexpr int kClusterBlock = 1200;

// A plane that owns its pixels.
struct OwnPlane {
    OwnPlane() = default;
    // Copying is barred because two holders of the same pixels would each call Clear on them.
    OwnPlane(const OwnPlane&) = delete;
    OwnPlane& operator=(const OwnPlane&) = delete;
    ~OwnPlane() { plane.Clear(); }
    // Returns false when the plane cannot be allocated; otherwise every pixel holds fill, so
    // callers may leave parts unwritten.
    bool Create(int rows, int cols, uint16_t fill)
    {
        if (plane.Create(rows, cols) != 0)
            return false;
        std::fill(plane.data, plane.data + static_cast<std::size_t>(rows) * cols, fill);
        return true;
    }
    CI2Matrix plane;
};

// Rounds an odd count up to the next even one: 101 becomes 102, 102 stays. Meant for counts that
// are not negative and fit an int.
int EvenUp(int64_t v)
{
    return static_cast<int>(v % 2 == 0 ? v : v + 1);
}

}  // namespace

// Both planes have the same shape. angleSteps counts the rows that hold measured angles; it can be
// smaller than the row count, and the raw rows after it stay 0.
struct SiemensSternAnalyse00::Karte {
    OwnPlane raw;
    OwnPlane smoothed;
    int angleSteps = 0;
};

// The start radius repeats the default wedge count 144 (144 / 2π is about 22.9), so the two
// defaults must change together. The facades are stored and not deleted here.
SiemensSternAnalyse00::SiemensSternAnalyse00(BildAlgorithmenInterface* general, VektorMatrixAlgorithmenInterface* vectors)
    : general_(general), vectors_(vectors), startRadius_(144 / kTwoPi)
{
}

SiemensSternAnalyse00::~SiemensSternAnalyse00() = default;

// Rows grow downwards, so a positive angle points to higher rows. Centre (100, 100) and edge
// column 103, row 104 give radius 5 and an angle of about 0.927. The differences are formed in
// double, which avoids int overflow.
void SiemensSternAnalyse00::SetKreis(int centreColumn, int centreRow, int edgeColumn, int edgeRow)
{
    centreColumn_ = centreColumn;
    centreRow_ = centreRow;
    const double dc = static_cast<double>(edgeColumn) - centreColumn;
    const double dr = static_cast<double>(edgeRow) - centreRow;
    radius_ = std::sqrt(dc * dc + dr * dr);
    baseAngle_ = std::atan2(dr, dc);
}

// The edge point is rebuilt from radius and angle around the current centre, so it follows a
// centre found by SucheSternZentrum: with radius 5 and angle 0.927, moving the centre column from
// 100 to 110 moves the edge column from 103 to 113.
void SiemensSternAnalyse00::GetKreis(int& centreColumn, int& centreRow, int& edgeColumn, int& edgeRow) const
{
    centreColumn = centreColumn_;
    centreRow = centreRow_;
    edgeColumn = static_cast<int>(std::cos(baseAngle_) * radius_ + centreColumn_ + 0.5);
    edgeRow = static_cast<int>(std::sin(baseAngle_) * radius_ + centreRow_ + 0.5);
}

// A smoothing length of 0 is accepted and makes Smooth copy the map unchanged.
void SiemensSternAnalyse00::SetStern(int wedgePairs, int peakHalfWidth, int smoothing)
{
    wedgePairs_ = wedgePairs;
    startRadius_ = wedgePairs / kTwoPi;
    if (peakHalfWidth >= 0)
        peakHalfWidth_ = peakHalfWidth;
    if (smoothing >= 0)
        smoothing_ = smoothing;
}

void SiemensSternAnalyse00::GetStern(int& wedgePairs, int& peakHalfWidth, int& smoothing) const
{
    wedgePairs = wedgePairs_;
    peakHalfWidth = peakHalfWidth_;
    smoothing = smoothing_;
}

// Values are stored unchecked. Schwellensuche cuts the threshold to a whole number, so 80.9 acts
// as 80; the other two matter for centre search modes 2 and 3.
void SiemensSternAnalyse00::SetSuche(double threshold, double deviationFactor, int widthHeightLimit)
{
    threshold_ = threshold;
    deviationFactor_ = deviationFactor;
    widthHeightLimit_ = widthHeightLimit;
}

void SiemensSternAnalyse00::GetSuche(double& threshold, double& deviationFactor, int& widthHeightLimit) const
{
    threshold = threshold_;
    deviationFactor = deviationFactor_;
    widthHeightLimit = widthHeightLimit_;
}

// Compares the spectrum around the wedge frequency with a reference sum and returns their ratio
// times contrastScale_. Any input that cannot be evaluated gives 0, which callers cannot tell from
// a true contrast of 0.
int SiemensSternAnalyse00::Kontrast(double radius, double angle, CI2Matrix* image, int normalisation) const
{
    // The sampler covers 1 / e of a turn: e below 1 (or NaN) is no arc.
    if (image == nullptr || image->data == nullptr || !(std::fabs(radius) < 1e9) || !(arcDivisor_ >= 1.0))
        return 0;
    // The radius limit checked above also rejects NaN and keeps these conversions to int in range.
    const int column = centreColumn_ + static_cast<int>(std::cos(angle) * radius);
    const int row = centreRow_ + static_cast<int>(std::sin(angle) * radius);
    std::vector<int> angles(kAbtastungenProUmlauf);
    std::vector<int> values(kAbtastungenProUmlauf);
    int n = 0;
    vectors_->KreisProfil(image, centreRow_, centreColumn_, row, column, kAbtastungenProUmlauf, angles.data(),
                          values.data(), samplesPerTurn_, arcDivisor_, n);
    // The spectrum needs a power of two.
    if (n < 2 || n > kAbtastungenProUmlauf || !std::has_single_bit(static_cast<unsigned>(n)))
        return 0;
    IVektor samples(n);
    std::copy_n(values.begin(), n, samples.data);
    IVektor spectrum(n);
    general_->VektorAmplitudeZentriert(&samples, &spectrum, 0);
    // Bins outside the spectrum count as 0, so a wide peak or a high wedge count needs no further
    // bounds check.
    const auto at = [&](int64_t i) -> int64_t { return i >= 0 && i < n ? spectrum.data[i] : 0; };
    const int64_t half = n / 2;
    // An arc of 1 / arcDivisor_ of a turn crosses that share of the wedge pairs: 144 pairs give m
    // = 144 for a full turn and 72 for half of one.
    const int64_t m = static_cast<int64_t>(wedgePairs_ / arcDivisor_);
    const int64_t l = peakHalfWidth_;
    int64_t s = 0;
    // Sums both mirrored peaks around the middle bin. With n = 4096, m = 144 and l = 2 these are
    // bins 2190 to 2194 and 1902 to 1906.
    for (int64_t j = -l; j <= l; ++j)
        s += at(half + m + j) + at(half - m + j);
    int64_t t = 0;
    for (int64_t i = 0; i < n; ++i) {
        // Chooses the reference sum. For the same numbers, normalisation 1 takes bins 1902 to
        // 2194, so frequencies above the wedge peak are left out; 2 takes bins up to 1906 and from
        // 2190, so the low frequencies and the mean are left out; other values take the whole
        // spectrum.
        const bool counted = normalisation == 1   ? i >= half - l - m && i <= half + l + m
                             : normalisation == 2 ? i <= half - m + l || i >= half + m - l
                                                  : true;
        t += counted ? at(i) : 0;
    }
    if (t <= 0)
        return 0;
    return static_cast<int>(static_cast<double>(s) * contrastScale_ / static_cast<double>(t));
}

// Each entry is a full Kontrast call on the arc belonging to that radius. A step of 0 or below, a
// missing array, or a circle no larger than the start radius gives a count of 0.
int SiemensSternAnalyse00::BerechneKontrastProfil(double radiusStep, CI2Matrix* image, int capacity, int* count,
                                                  int* radii, int* contrasts, int normalisation) const
{
    int k = 0;
    // The capacity test also ends the loop when the step is too small to change r.
    if (radiusStep > 0.0 && radii != nullptr && contrasts != nullptr)
        for (double r = startRadius_; r < radius_ && k < capacity; r += radiusStep, ++k) {
            radii[k] = static_cast<int>(r);
            contrasts[k] = Kontrast(r, baseAngle_, image, normalisation);
        }
    if (count != nullptr)
        *count = k;
    return 0;
}

// Fills one row per angle by setting baseAngle_, which BerechneKontrastProfil reads, and restores
// it afterwards. The plane needs at least one column. The loop ends at a full turn or at the last
// row, whichever comes first.
int SiemensSternAnalyse00::FillMap(double radiusStep, double angleStep, CI2Matrix* image, int normalisation,
                                   CI2Matrix& raw)
{
    const int rows = raw.rows;
    const int cols = raw.cols;
    std::fill(raw.data, raw.data + static_cast<std::size_t>(rows) * cols, 0);
    std::vector<int> radii(static_cast<std::size_t>(cols));
    std::vector<int> contrasts(static_cast<std::size_t>(cols));
    const double base = baseAngle_;
    int k = 0;
    for (; angleStep > 0.0 && k * angleStep < kTwoPi && k < rows; ++k) {
        baseAngle_ = base + k * angleStep;
        int n = 0;
        BerechneKontrastProfil(radiusStep, image, cols, &n, radii.data(), contrasts.data(), normalisation);
        uint16_t* line = raw.data + static_cast<std::size_t>(k) * cols;
        // The column is the whole-pixel radius, not the step number. With a step of 0.5 from 22.9
        // the radii 22.9, 23.4 and 23.9 go to columns 22, 23 and 23, and the later contrast
        // replaces the earlier one.
        for (int i = 0; i < n; ++i)
            line[std::clamp(radii[i], 0, cols - 1)] = static_cast<uint16_t>(std::clamp(contrasts[i], 0, 65535));
    }
    baseAngle_ = base;
    return k;
}

// The target must have the shape of raw, since the copy writes as many pixels as raw holds.
int SiemensSternAnalyse00::Smooth(CI2Matrix& raw, CI2Matrix& target) const
{
    if (smoothing_ < 1) {
        std::copy_n(raw.data, static_cast<std::size_t>(raw.rows) * raw.cols, target.data);
        return 0;
    }
    try {
        general_->GaussZeilenGlaettung(smoothing_, &raw, &target, 0);
    } catch (int code) {
        return code;
    }
    return 0;
}

// The internal map: trunc(R / dr) + 1 columns and 1 + trunc(2π / da) rows, each made even.
int SiemensSternAnalyse00::KarteBerechnen(double radiusStep, double angleStep, CI2Matrix* image, int normalisation,
                                          Karte& map)
{
    // The negated comparisons also turn away NaN.
    if (!(radiusStep > 0.0) || !(angleStep > 0.0) || !(radius_ >= 0.0))
        return 1;
    const double columns = std::trunc(radius_ / radiusStep) + 1.0;
    const double rows = 1.0 + std::trunc(kTwoPi / angleStep);
    // Sizes are compared as doubles, before the conversion that a huge quotient would overflow.
    // Both limits are even, so EvenUp cannot push a size past them. Radius 100 with steps 1 and
    // 0.1 gives 101 columns and 63 rows, made 102 and 64.
    if (columns > kMaxMapColumns || rows > kMaxMapRows)
        return 1;
    const int c = EvenUp(static_cast<int64_t>(columns));
    const int r = EvenUp(static_cast<int64_t>(rows));
    if (!map.raw.Create(r, c, 0) || !map.smoothed.Create(r, c, 0))
        return 2;
    map.angleSteps = FillMap(radiusStep, angleStep, image, normalisation, map.raw.plane);
    return Smooth(map.raw.plane, map.smoothed.plane);
}

// The caller's map sets the size here: angles beyond its rows are not computed. An absent or empty
// map returns 0, failed memory returns 2.
int SiemensSternAnalyse00::BerechneKontrastKarte(double radiusStep, double angleStep, CI2Matrix* image,
                                                 CI2Matrix* map, int normalisation)
{
    if (map == nullptr || map->data == nullptr || map->rows < 1 || map->cols < 1)
        return 0;
    OwnPlane raw;
    if (!raw.Create(map->rows, map->cols, 0))
        return 2;
    FillMap(radiusStep, angleStep, image, normalisation, raw.plane);
    return Smooth(raw.plane, *map);
}

int SiemensSternAnalyse00::BerechneMittlerenKontrast(double radiusStep, double angleStep, CI2Matrix* image,
                                                     int capacity, int* count, int* radii, int* contrasts,
                                                     SiemensSternErgebnis* result, int normalisation)
{
    if (count != nullptr)
        *count = 0;
    Karte map;
    const int code = KarteBerechnen(radiusStep, angleStep, image, normalisation, map);
    // Code 1 means steps or sizes that allow no map; it is reported as success with count 0 and an
    // untouched result.
    if (code != 0)
        return code == 1 ? 0 : code;
    const CI2Matrix& plane = map.smoothed.plane;
    const int written = radii != nullptr && contrasts != nullptr ? std::clamp(capacity, 0, plane.cols) : 0;
    for (int i = 0; i < written; ++i) {
        int64_t sum = 0;
        for (int r = 0; r < plane.rows; ++r)
            sum += plane.data[static_cast<std::size_t>(r) * plane.cols + i];
        radii[i] = i;
        contrasts[i] = static_cast<int>(sum / plane.rows);
    }
    if (count != nullptr)
        *count = written;
    if (result != nullptr) {
        // The search sees just the entries written, so the capacity bounds the radius: with 144
        // wedge pairs it starts at 46, and a capacity of 40 gives 39 whatever the contrasts. A
        // single mean curve has no spread, hence the deviation of 0.
        result->mittlererRadius = Schwellensuche(contrasts, written);
        result->referenzRadius = wedgePairs_ / kPi;
        result->abweichung = 0.0;
        result->verhaeltnis = result->mittlererRadius / result->referenzRadius;
    }
    return 0;
}

// Walks outward from the rounded reference radius, for 144 pairs trunc(45.84 + 0.5) = 46, past
// contrasts at or below the threshold. Missing or empty data gives 0.
double SiemensSternAnalyse00::Schwellensuche(const int* contrasts, int length) const
{
    if (contrasts == nullptr || length < 1)
        return 0.0;
    const int b = static_cast<int>(wedgePairs_ / kPi + 0.5);
    const int x = static_cast<int>(threshold_);
    int i = std::max(b, 0);
    while (i < length && contrasts[i] <= x)
        ++i;
    if (i >= length)
        return length - 1;
    // A hit at the first index tested is returned as it is, because the contrast before it was
    // never compared with the threshold.
    if (i == b || i == 0)
        return i;
    const int before = contrasts[i - 1];
    // The loop passed the entry before, so before <= x < contrasts[i] and the divisor is positive.
    // With x = 80, contrast 60 at index 50 and 100 at 51, the result is 50 + 20 / 40 = 50.5.
    if (contrasts[i] > before)
        return (i - 1) + static_cast<double>(x - before) / (contrasts[i] - before);
    return i - 1;
}

void SiemensSternAnalyse00::Punkt(double rho, double angle, int& column, int& row) const
{
    column = static_cast<int>(centreColumn_ + std::cos(angle) * rho + 0.5);
    row = static_cast<int>(centreRow_ - std::sin(angle) * rho + 0.5);
}

int SiemensSternAnalyse00::BerechneAufloesung(double radiusStep, double angleStep, CI2Matrix* image,
                                              CI2Matrix* overlay, int normalisation, SiemensSternErgebnis* result)
{
    if (image == nullptr || overlay == nullptr || image->data == nullptr || overlay->data == nullptr ||
        image->rows != overlay->rows || image->cols != overlay->cols)
        return 1;
    // Copied before the map is computed, so a call that yields no map still leaves the plain image
    // in the overlay.
    general_->CopyBild(image, overlay, 0);
    Karte map;
    const int code = KarteBerechnen(radiusStep, angleStep, image, normalisation, map);
    if (code != 0)
        return code == 1 ? 0 : code;
    const CI2Matrix& plane = map.smoothed.plane;
    const int steps = map.angleSteps;
    if (steps < 1)
        return 0;
    // One entry more than the angle steps: the closing copy of the first point.
    std::vector<double> limits(static_cast<std::size_t>(steps) + 1);
    std::vector<double> angles(static_cast<std::size_t>(steps) + 1);
    std::vector<int> row(static_cast<std::size_t>(plane.cols));
    for (int k = 0; k < steps; ++k) {
        std::copy_n(plane.data + static_cast<std::size_t>(k) * plane.cols, plane.cols, row.begin());
        limits[k] = Schwellensuche(row.data(), plane.cols);
        // The added angle is half of the sampled arc of 2π / arcDivisor_: π / 4 for a divisor of
        // 4.
        angles[k] = baseAngle_ + k * angleStep + kPi / arcDivisor_;
    }
    limits[steps] = limits[0];
    angles[steps] = angles[0];
    const double reference = wedgePairs_ / kPi;
    // Limit and reference are both drawn as chords between neighbouring angles; the closing entry
    // joins the last point to the first.
    for (int k = 0; k < steps; ++k) {
        int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
        Punkt(limits[k], angles[k], c0, r0);
        Punkt(limits[k + 1], angles[k + 1], c1, r1);
        LinieZeichnen(overlay, r0, c0, r1, c1, 8192);
        Punkt(reference, angles[k], c0, r0);
        Punkt(reference, angles[k + 1], c1, r1);
        LinieZeichnen(overlay, r0, c0, r1, c1, 4096);
    }
    if (result != nullptr) {
        double sum = 0.0;
        // The closing copy is left out so that the first limit is not counted twice. The deviation
        // divides by steps - 1, hence the separate case for a single step.
        for (int k = 0; k < steps; ++k)
            sum += limits[k];
        const double mean = sum / steps;
        double squares = 0.0;
        for (int k = 0; k < steps; ++k)
            squares += (limits[k] - mean) * (limits[k] - mean);
        result->mittlererRadius = mean;
        result->referenzRadius = reference;
        result->abweichung = steps > 1 ? std::sqrt(squares / (steps - 1)) : 0.0;
        result->verhaeltnis = mean / reference;
    }
    return 0;
}

// Works on the gradient image. Modes outside 1 to 3 take the region's centroid directly; mode 1
// takes the centroid of the largest cluster; modes 2 and 3 take the middle of its bounding box
// after checking shape and size. Bad images and failed memory also return 1.
int SiemensSternAnalyse00::SucheSternZentrum(int mode, const CBereich& region, CI2Matrix* image)
{
    if (image == nullptr || image->data == nullptr || image->rows < 1 || image->cols < 1)
        return 1;
    OwnPlane gradient;
    if (!gradient.Create(image->rows, image->cols, 0))
        return 1;
    general_->SchnellerGradient(image, &gradient.plane, 0);
    if (mode < 1 || mode > 3) {
        CBildInfo2 moments;
        general_->BereichsMomente(&region, &gradient.plane, &moments, 0);
        centreColumn_ = static_cast<int>(moments.mu + 0.5);
        centreRow_ = static_cast<int>(moments.mv + 0.5);
        return 0;
    }
    // The region's window of the gradient image, clipped to the image.
    const int firstRow = std::clamp(region.firstRow, 0, image->rows - 1);
    const int firstCol = std::clamp(region.firstCol, 0, image->cols - 1);
    // Last indices are inclusive, hence the + 1: in 100 rows a region from 90 to 120 leaves 10.
    const int rows = std::min(region.lastRow, image->rows - 1) - firstRow + 1;
    const int cols = std::min(region.lastCol, image->cols - 1) - firstCol + 1;
    OwnPlane window;
    OwnPlane labels;
    if (rows < 1 || cols < 1 || !window.Create(rows, cols, 0) || !labels.Create(rows, cols, 0))
        return 1;
    const int start[2] = {firstRow, firstCol};
    general_->CopyTeilbild(start, &gradient.plane, &window.plane, 0);
    int h = 32;
    if (mode == 2 || mode == 3) {
        CBereich clipped;
        clipped.Init(firstCol, firstRow, firstCol + cols - 1, firstRow + rows - 1);
        CBildInfo statistics;
        general_->BereichsStatistik(&clipped, &gradient.plane, &statistics, 0);
        // Modes 2 and 3 derive the threshold from the region instead of using 32: mean 40,
        // deviation 20 and factor 0.5 give 50. Clamping comes before the conversion to keep it in
        // int range.
        h = static_cast<int>(std::clamp(deviationFactor_ * statistics.deviation + statistics.mean + 0.5, -1.0, 65536.0));
    }
    general_->Digitalisierung(h, 0, h, &window.plane, 0);
    if (mode == 3) {
        OwnPlane sum;
        if (!sum.Create(rows, cols, 0))
            return 1;
        try {
            general_->TKastenGlaettung2(1, &window.plane, &sum.plane, 0);
        } catch (int) {
            return 1;
        }
        general_->Digitalisierung(3 * h, 0, h, &sum.plane, 0);
        // The result goes back into window, which the clustering below reads in each of these
        // modes.
        std::copy_n(sum.plane.data, static_cast<std::size_t>(rows) * cols, window.plane.data);
    }
    general_->PixelClusterung(h - 1, &window.plane, &labels.plane, 0);

    // The label (from 1) with the most pixels, the first of equal counts.
    int block[20] = {};
    general_->GetParameter(kClusterBlock, block, nullptr);
    // At least two bins keep histogram[1] valid; the upper bound limits the memory a parameter
    // value can request.
    const int bins = std::clamp(block[0], 2, 1 << 20);
    std::vector<int> histogram(static_cast<std::size_t>(bins), 0);
    general_->Histogramm(bins - 1, &labels.plane, bins, histogram.data(), 0);
    int label = 1;
    for (int i = 2; i < bins; ++i)
        if (histogram[i] > histogram[label])
            label = i;
    const int64_t pixels = histogram[label];
    if (mode == 1) {
        CBildInfo2 moments;
        general_->LabelMomente(label, &labels.plane, &moments, 0);
        // Cluster coordinates are relative to the window, so its origin is added to reach image
        // coordinates.
        centreColumn_ = static_cast<int>(moments.mu + 0.5) + firstCol;
        centreRow_ = static_cast<int>(moments.mv + 0.5) + firstRow;
        return 0;
    }
    CBereich box;
    general_->LabelBereich(label, &labels.plane, &box, 0);
    const int64_t width = static_cast<int64_t>(box.lastCol) - box.firstCol;
    const int64_t height = static_cast<int64_t>(box.lastRow) - box.firstRow;
    // With the default limit 2, sides of 200 and 203 are rejected. A width of 200 with 144 wedge
    // pairs needs at least 28800 pixels. The products are 64-bit to avoid overflow.
    if (std::llabs(width - height) > widthHeightLimit_ || pixels < width * wedgePairs_)
        return 1;
    centreColumn_ = (box.firstCol + box.lastCol) / 2 + firstCol;
    centreRow_ = (box.firstRow + box.lastRow) / 2 + firstRow;
    return 0;
}
