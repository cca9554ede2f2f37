// The display processor's measurements: white balance at a point, the tone at a point and the
// brightness statistics of the auto exposure.
#include "app/image/VykImgProc.h"

#include "app/image/VykImg.h"
#include "app/util/C42Log.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

// The 8-bit value of sample x of a plane row of 1 or 2 bytes per sample.
int Sample8(const std::uint8_t* row, int x, int bytesPerSample, int shift)
{
    if (bytesPerSample == 1)
        return row[x];
    return (reinterpret_cast<const std::uint16_t*>(row)[x] >> shift) & 0xFF;
}

// Calls visit(x, y) for the pixel and those of its eight neighbours inside the image.
template <class Visit>
int ForNeighbours(const VykImg& image, int x, int y, Visit&& visit)
{
    // The count is the divisor for the callers' means: 9 inside the image, 4 at a corner. A point
    // one pixel outside, such as x = -1, still finds the samples of column 0; further out the
    // count is 0 and the callers must not divide.
    int count = 0;
    for (int row = y - 1; row <= y + 1; ++row)
        for (int column = x - 1; column <= x + 1; ++column)
            if (row >= 0 && row < image.GetHeight() && column >= 0 && column < image.GetWidth()) {
                visit(column, row);
                ++count;
            }
    return count;
}

bool IsIdentity(const double* m)
{
    // Indices 0, 4 and 8 are the diagonal. The comparison is exact, so a matrix that is off by a
    // rounding error goes through the inversion instead.
    for (int i = 0; i < 9; ++i)
        if (m[i] != (i % 4 == 0 ? 1.0 : 0.0))
            return false;
    return true;
}

// m⁻¹ × v through the adjugate; false for a singular matrix.
bool InverseTimes(const double* m, std::array<double, 3>& v)
{
    const double det = (m[8] * m[4] - m[7] * m[5]) * m[0] - (m[8] * m[3] - m[5] * m[6]) * m[1] +
                       (m[7] * m[3] - m[4] * m[6]) * m[2];
    // Leaving here keeps v as it came in; v is first written after the inverse is complete.
    if (det == 0)
        return false;
    const double inverse[9] = {
        (m[4] * m[8] - m[5] * m[7]) / det, (m[2] * m[7] - m[1] * m[8]) / det, (m[1] * m[5] - m[2] * m[4]) / det,
        (m[5] * m[6] - m[3] * m[8]) / det, (m[0] * m[8] - m[2] * m[6]) / det, (m[2] * m[3] - m[0] * m[5]) / det,
        (m[3] * m[7] - m[4] * m[6]) / det, (m[1] * m[6] - m[0] * m[7]) / det, (m[0] * m[4] - m[1] * m[3]) / det,
    };
    // The rows below overwrite v one element at a time while the later rows still need the old
    // values, hence the copy.
    const std::array<double, 3> in = v;
    for (int r = 0; r < 3; ++r)
        v[r] = inverse[3 * r] * in[0] + inverse[3 * r + 1] * in[1] + inverse[3 * r + 2] * in[2];
    return true;
}

} // namespace

// The factors are both input and output, and they are written last, so a refusal at an earlier
// step leaves them untouched. The matrix may be null, which skips the turn back; the factors may
// not.
bool VykProcessWhiteBalance(const VykImg& image, int x, int y, const double* matrix, double* factors)
{
    const int bytes = image.GetBytesPerSample();
    if (bytes != 1 && bytes != 2) {
        C42Log::GetInstance().Write("VykProcessWhiteBalance():     ## invalid byte count per pixel in 'VykImg' ##", LOG_INFO,
                                    C42Log::kAllDetailBits);
        return false;
    }
    if (!image.GetRedPlane() || !image.GetGreenPlane() || !image.GetBluePlane() || !factors) {
        C42Log::GetInstance().Write("VykProcessWhiteBalance():     ## 'NULL' pointer in image data => return (false) ##",
                                    LOG_WARNING, C42Log::kAllDetailBits);
        return false;
    }
    const int shift = std::max(static_cast<int>(image.GetBitsPerSample()) - 8, 0);
    long sums[3] = {0, 0, 0};
    const int count = ForNeighbours(image, x, y, [&](int column, int row) {
        for (int c = 0; c < 3; ++c)
            sums[c] += Sample8(image.GetColourRow(c, row), column, bytes, shift);
    });
    if (count == 0)
        return false;
    std::array<double, 3> colour{};
    // The mean is an integer division: a sum of 8 over 9 pixels becomes 0, and the channel then
    // counts as one without light.
    for (int c = 0; c < 3; ++c)
        colour[static_cast<std::size_t>(c)] = static_cast<double>(sums[c] / count);
    if (matrix && !IsIdentity(matrix) && !InverseTimes(matrix, colour))
        return false;
    // Dividing by the old factors takes their gain out of the measured colour, so repeated
    // measurements do not pile up. An old factor of 0 gives 0 here and ends in the refusal below.
    for (int c = 0; c < 3; ++c)
        colour[static_cast<std::size_t>(c)] = factors[c] != 0 ? colour[static_cast<std::size_t>(c)] / factors[c] : 0.0;
    // A channel without light gives no factor: the old ones stay.
    if (std::any_of(colour.begin(), colour.end(), [](double v) { return !(v > 0); }))
        return false;
    // The strongest channel gets factor 1 and the weaker ones are raised to it: 200, 100, 50 with
    // old factors of 1 gives 1, 2, 4.
    const double largest = *std::max_element(colour.begin(), colour.end());
    for (int c = 0; c < 3; ++c)
        factors[c] = largest / colour[static_cast<std::size_t>(c)];
    return true;
}

// Maps every sample through the LUT before averaging, because a curved LUT would give another
// result for the mean of the raw samples. The result is written on success only.
bool VykImgProc::GetPixelValue3x3(C42Lut& lut, const VykImg& image, int x, int y, double& out)
{
    const int bytes = image.GetBytesPerSample();
    if ((bytes != 1 && bytes != 2) || !image.HasGrey())
        return false;
    const int shift = std::max(static_cast<int>(image.GetBitsPerSample()) - 8, 0);
    long sum = 0;
    const int count = ForNeighbours(image, x, y, [&](int column, int row) {
        const std::uint8_t* line = image.GetGreyRow(row);
        const int sample = bytes == 1 ? line[column] : reinterpret_cast<const std::uint16_t*>(line)[column] >> shift;
        sum += lut.GetVal(sample);
    });
    if (count == 0)
        return false;
    // The mean is cut to an integer before the scaling: a sum of 1153 over 9 samples gives 128 and
    // so 0.5.
    out = static_cast<double>(sum / count) / 256.0;
    return true;
}

// Samples the bitmap on a coarse grid, fills the image's three histograms and derives the record's
// figures from them. The method is const for the processor, yet it changes both the record and the
// image's histograms.
bool VykImgProc::MeasureBrightness(BrightnessMeasure& record) const
{
    VykImg* image = record.image;
    if (image == nullptr || image->GetDibBits() == nullptr)
        return false;
    ImgRect region = record.region;
    // Four zeros stand for the whole image without its border.
    if (region.left == 0 && region.top == 0 && region.right == 0 && region.bottom == 0) {
        const int border = image->borderWidth;
        region = {border, border, image->GetWidth() - border, image->GetHeight() - border};
    }
    // Samples are only taken inside the image.
    region.left = std::max(region.left, 0);
    region.top = std::max(region.top, 0);
    region.right = std::min(region.right, image->GetWidth());
    region.bottom = std::min(region.bottom, image->GetHeight());
    const int width = region.right - region.left;
    const int height = region.bottom - region.top;
    if (width <= 0 || height <= 0)
        return false;
    // The shorter side is spread over about 64 samples: a 1280 x 1024 region has step 16 and 80 x
    // 64 = 5120 samples. Regions with a side below 128 pixels are read without gaps.
    const int step = std::max(std::min(width, height) / 64, 1);
    const int samples = (width / step) * (height / step);
    if (samples <= 0)
        return false;
    std::vector<std::uint8_t> channels[3];
    for (auto& values : channels)
        values.reserve(static_cast<std::size_t>(samples));
    int taken = 0;
    // Starting half a step in centres the grid. A row can yield one sample more than width / step,
    // so both loops also stop at the planned number.
    for (int y = region.top + step / 2; y < region.bottom && taken < samples; y += step) {
        const std::uint8_t* row = image->GetDibRow(y);
        for (int x = region.left + step / 2; x < region.right && taken < samples; x += step, ++taken) {
            const std::uint8_t* pixel = row + 3 * static_cast<std::ptrdiff_t>(x);
            // Pixels lie as blue, green, red; channel 0 is red.
            channels[0].push_back(pixel[2]);
            channels[1].push_back(pixel[1]);
            channels[2].push_back(pixel[0]);
        }
    }
    const int threshold = std::clamp(record.threshold, 0, 255);
    for (int c = 0; c < 3; ++c) {
        Histogram& histogram = image->histograms[c];
        if (!histogram.Init(256, Histogram::kSamples8))
            return false;
        histogram.Compute(channels[c].data(), taken);
        const double total = taken;
        // Bin 255 counts as saturated and stays out of the mean, so the loop ends at 254.
        long saturated = histogram.GetBin(255);
        long dark = 0;
        long near = 0;
        double weighted = 0;
        long counted = 0;
        for (int bin = 0; bin <= 254; ++bin) {
            const long n = histogram.GetBin(bin);
            if (bin <= threshold)
                dark += n;
            else {
                // The mean covers the bins above the threshold up to 254. With a threshold of 254
                // or more nothing is counted and the mean becomes 0.
                weighted += static_cast<double>(bin) * n;
                counted += n;
            }
            if (bin >= 245)
                near += n;
        }
        record.saturated[c] = saturated / total;
        record.dark[c] = dark / total;
        record.mean[c] = counted ? weighted / counted : 0.0;
        // The ten bins 245 to 254 are averaged, giving the share per bin: 500 of 5000 samples
        // there yield 0.01.
        record.nearSaturation[c] = near / total / 10.0;
    }
    return true;
}
