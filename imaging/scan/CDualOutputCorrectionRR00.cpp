/*
 * Hides seams in a 16-bit frame by exchanging pixels near a seam for samples of the same colour
 * site from its other side. Korrektur picks the seams from seams_; VertikaleNaht copies a band of
 * columns into a work plane and HorizontaleNaht transposes a band of rows, so BlendBand sees both
 * kinds as rows with the seam in their middle. BlendBand takes a local mean per row and column
 * parity, lists samples on both sides and lets BlendSide walk outwards from the seam. The vertical
 * seams go first, so the horizontal pass reads pixels they may have changed.
 */
#include "imaging/scan/CDualOutputCorrectionRR00.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "imaging/base/BildCopy.h"
#include "imaging/base/CI2Matrix.h"

namespace {

constexpr int kMaxSamples = CDualOutputCorrectionRR00::kMaxBandWidth / 16;

// The local mean of one colour site and the squared distance a value may have from it.
struct Site {
    int mean = 0;
    long long tolerance = 0;

    bool Fits(int value) const
    {
        // long long, because the square of a 16-bit difference reaches 65535² = 4294836225, more
        // than a 32-bit int holds.
        const long long d = value - mean;
        return d * d <= tolerance;
    }
};

// Where a pass stops: the first pass at its first fitting pixel; later passes by the rule.
struct ZonedPasses {
    // Offsets from the seam at which the zones change, with e ≤ g ≤ f; the braces in BlendBand
    // fill them in this order.
    int e, g, f;
    // How many fitting pixels a pass counts before it replaces one: a below g, b from g to f, c
    // from f on.
    int a, b, c;

    // count restarts with each pass, position is the offset j from the seam. Below e the second
    // fitting pixel is taken, further out the zone's limit decides. With the limits 3, 5, 7 and B
    // = 576, a pass at offset 100 waits for its third fitting pixel, at offset 150 for its fifth.
    bool Stop(int count, int position) const
    {
        if (count < 2)
            return false;
        if (position < e)
            return true;
        const int limit = position < g ? a : (position < f ? b : c);
        return count >= limit;
    }
};

struct SecondFitting {
    bool Stop(int count, int) const { return count >= 2; }
};

// One side of one row and parity: the walk over the pixels at first + direction × j, j = 0, 2,
// … below `end`, replacing a pixel at each stop by the next fitting list entry (cyclically).
template <class Rule>
void BlendSide(uint16_t* row, int first, int direction, int end, const std::array<int, kMaxSamples>& list,
               int samples, const Site& site, const Rule& rule)
{
    // j runs on from pass to pass while count restarts, so the passes cut the walk into
    // consecutive stretches with one replacement each.
    int j = 0;
    int listPosition = 0;
    bool firstPass = true;
    for (;;) {
        int count = 0;
        uint16_t* stop = nullptr;
        for (; j < end; j += 2) {
            uint16_t& pixel = row[first + direction * j];
            if (!site.Fits(pixel))
                continue;
            ++count;
            if (firstPass || rule.Stop(count, j)) {
                stop = &pixel;
                break;
            }
        }
        if (stop == nullptr)
            return;
        int k = listPosition;
        // Ends because the caller has made sure that the list holds fitting entries; list and site
        // do not change during the walk.
        while (!site.Fits(list[k]))
            k = (k + 1) % samples;
        *stop = static_cast<uint16_t>(list[k]);
        // Going on behind the entry just used spreads the samples over the side instead of
        // repeating one value.
        listPosition = (k + 1) % samples;
        j += 2;
        firstPass = false;
    }
}

// The tolerance trunc(q × m) in single precision, kept within what a squared 16-bit distance
// can reach, so that any factor gives a defined integer.
long long Tolerance(float q, int mean)
{
    // For f = 2.6, q is 6.76 and a mean of 1000 gives about 6760, so values up to 82 away fit (82²
    // = 6724, 83² = 6889). The permitted distance grows with the root of the mean.
    const float t = q * static_cast<float>(mean);
    constexpr float kAbove = 65536.0F * 65536.0F;
    // Negated so that NaN, such as an infinite q times a mean of 0, ends here too; with tolerance
    // 0 just the mean itself fits.
    if (!(t >= 0.0F))
        return 0;
    return t >= kAbove ? static_cast<long long>(kAbove) : static_cast<long long>(t);
}

int BlendBand(int bandWidth, int rows, CI2Matrix* plane, int stripWidth, double factor, bool zones)
{
    // The limit kMaxBandWidth keeps samples within the fixed arrays (591 / 16 = 36), and
    // stripWidth ≥ 2 keeps meanCount from being 0 in the division.
    if (plane == nullptr || plane->data == nullptr || bandWidth < 2 || bandWidth > plane->cols ||
        bandWidth > CDualOutputCorrectionRR00::kMaxBandWidth || rows > plane->rows || stripWidth < 2 ||
        stripWidth > bandWidth)
        return 0;
    const float f = static_cast<float>(factor);
    const float q = f * f;
    // 576 gives 36 samples per side. Below a width of 32 there is at most one, and the test for
    // two fitting samples then leaves the band as it is.
    const int samples = bandWidth / 16;
    const int half = bandWidth / 2;
    const int meanCount = stripWidth / 2;
    const int c0 = (bandWidth - stripWidth) / 2;
    const int e = half / 4;
    // For B = 576 the zones change at 72, 144 and 216. Even rows thin out from every second to
    // every third fitting pixel, odd rows down to every seventh.
    const ZonedPasses even{e, half / 2, 3 * e, 2, 3, 3};
    const ZonedPasses odd{e, half / 2, 3 * e, 3, 5, 7};

    for (int y = 0; y + 1 < rows; y += 2) {
        uint16_t* pair[2] = {plane->data + static_cast<std::size_t>(y) * plane->cols,
                             plane->data + static_cast<std::size_t>(y + 1) * plane->cols};
        Site sites[2][2];
        for (int r = 0; r < 2; ++r)
            for (int p = 0; p < 2; ++p) {
                // The strip is centred on the seam: B = 576 and K = 40 give c0 = 268 and 20 values
                // per parity, columns 268 to 306 for p = 0. The means of both rows are taken
                // before a pixel of the pair changes.
                int sum = 0;
                for (int i = 0; i < meanCount; ++i)
                    sum += pair[r][c0 + p + 2 * i];
                Site& site = sites[r][p];
                site.mean = sum / meanCount;
                site.tolerance = Tolerance(q, site.mean);
            }
        for (int r = 0; r < 2; ++r) {
            uint16_t* row = pair[r];
            for (int p = 0; p < 2; ++p) {
                const Site& site = sites[r][p];
                const int s = half + p;
                std::array<int, kMaxSamples> left{};
                std::array<int, kMaxSamples> right{};
                int leftFitting = 0;
                int rightFitting = 0;
                // Both lists are filled before either walk writes, so each side receives samples
                // the other walk has not altered. Entry 0 is the one nearest the seam.
                for (int k = 0; k < samples; ++k) {
                    left[k] = row[s - 2 * (k + 1)];
                    right[k] = row[s + 2 * k];
                    leftFitting += site.Fits(left[k]) ? 1 : 0;
                    rightFitting += site.Fits(right[k]) ? 1 : 0;
                }
                // Besides skipping sites with too little to exchange, this guarantees BlendSide an
                // entry to find and a samples value above 0 for its modulo.
                if (leftFitting < 2 || rightFitting < 2)
                    continue;
                // Both walks stay inside the band, also where B / 2 is odd.
                const int rightEnd = std::min(half, bandWidth - s);
                // The left walk starts at s − 2, so j has to stay below s − 1: for s = 288 the
                // last j is 286, which is column 0.
                const int leftEnd = std::min(half, s - 1);
                if (zones) {
                    const ZonedPasses& rule = r == 0 ? even : odd;
                    BlendSide(row, s, 1, rightEnd, left, samples, site, rule);
                    BlendSide(row, s - 2, -1, leftEnd, right, samples, site, rule);
                } else {
                    BlendSide(row, s, 1, rightEnd, left, samples, site, SecondFitting{});
                    BlendSide(row, s - 2, -1, leftEnd, right, samples, site, SecondFitting{});
                }
            }
        }
    }
    return 0;
}

}  // namespace

CDualOutputCorrectionRR00::~CDualOutputCorrectionRR00() = default;

int CDualOutputCorrectionRR00::NahtUeberblendung(int bandWidth, int rows, CI2Matrix* plane, int stripWidth,
                                                 double factor)
{
    return BlendBand(bandWidth, rows, plane, stripWidth, factor, true);
}

int CDualOutputCorrectionRR00::NahtUeberblendung2(int bandWidth, int rows, CI2Matrix* plane, int stripWidth,
                                                  double factor)
{
    return BlendBand(bandWidth, rows, plane, stripWidth, factor, false);
}

int CDualOutputCorrectionRR00::BandBreite(const CI2Matrix& frame) const
{
    return std::min({bandWidth_, frame.rows, kMaxBandWidth});
}

void CDualOutputCorrectionRR00::VertikaleNaht(CI2Matrix& frame, int firstColumn, int bandWidth) const
{
    if (firstColumn < 0 || firstColumn + bandWidth > frame.cols)
        return;
    // BlendBand counts its columns from 0 of the plane, so a band from the middle of the frame
    // needs a plane of its own.
    CI2Matrix work;
    if (work.Create(frame.rows, bandWidth) != 0)
        return;
    const std::size_t bytes = static_cast<std::size_t>(bandWidth) * sizeof(uint16_t);
    for (int y = 0; y < frame.rows; ++y)
        std::memcpy(work.data + static_cast<std::size_t>(y) * bandWidth,
                    frame.data + static_cast<std::size_t>(y) * frame.cols + firstColumn, bytes);
    NahtUeberblendung(bandWidth, frame.rows, &work, stripWidth_, factor_);
    for (int y = 0; y < frame.rows; ++y)
        std::memcpy(frame.data + static_cast<std::size_t>(y) * frame.cols + firstColumn,
                    work.data + static_cast<std::size_t>(y) * bandWidth, bytes);
    work.Clear();
}

void CDualOutputCorrectionRR00::HorizontaleNaht(CI2Matrix& frame, Blend blend) const
{
    const int bandWidth = BandBreite(frame);
    const int firstRow = frame.rows / 2 - bandWidth / 2;
    if (bandWidth < 2 || firstRow < 0 || frame.cols < 1)
        return;
    // The band's rows are contiguous in the frame: a view of them is the work plane.
    CI2Matrix band;
    band.Init(bandWidth, frame.cols, frame.data + static_cast<std::size_t>(firstRow) * frame.cols);
    CI2Matrix transposed;
    if (transposed.Create(frame.cols, bandWidth) != 0)
        return;
    BildSpiegelung(&band, &transposed);
    blend(bandWidth, frame.cols, &transposed, stripWidth_, factor_);
    // band points into the frame, so transposing back writes the result straight to its place.
    BildSpiegelung(&transposed, &band);
    transposed.Clear();
}

int CDualOutputCorrectionRR00::Korrektur(CI2Matrix* frame)
{
    if (frame == nullptr || frame->data == nullptr)
        return 0;
    if ((seams_ & 1) != 0) {
        const int bandWidth = BandBreite(*frame);
        if (bandWidth >= 2) {
            // With 3000 columns and B = 576 this band starts at 1000 − 288 − 8 = 704 and its seam
            // lies between columns 991 and 992; the second starts at 1720, with the seam between
            // 2007 and 2008.
            VertikaleNaht(*frame, frame->cols / 3 - bandWidth / 2 - 8, bandWidth);
            VertikaleNaht(*frame, (2 * frame->cols) / 3 - bandWidth / 2 + 8, bandWidth);
        }
    }
    if ((seams_ & 2) != 0)
        HorizontaleNaht(*frame, &NahtUeberblendung);
    return 0;
}

int CDualOutputCorrectionRR00::SetParameter(int* ints, double* doubles)
{
    // Stored as given; widths that cannot be used make the later blends do nothing instead of
    // failing here.
    if (ints != nullptr) {
        bandWidth_ = ints[0];
        stripWidth_ = ints[1];
        seams_ = ints[2];
    }
    if (doubles != nullptr)
        factor_ = doubles[0];
    return 1;
}

int CDualOutputCorrectionRR00::GetParameter(int* ints, double* doubles)
{
    if (ints != nullptr) {
        ints[0] = bandWidth_;
        ints[1] = stripWidth_;
        ints[2] = seams_;
    }
    if (doubles != nullptr)
        doubles[0] = factor_;
    return 1;
}

int CDualOutputCorrectionRR01::Korrektur(CI2Matrix* frame)
{
    if (frame != nullptr && frame->data != nullptr)
        HorizontaleNaht(*frame, &NahtUeberblendung2);
    return 0;
}
