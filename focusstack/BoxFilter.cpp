/*
 * Slides window sums over a float picture in two stages. Each line's horizontal sums go into a
 * ring, and column accumulators add the newest ring line and subtract the one that has left the
 * window; once a full window of lines is in, one output line is written. The public class forwards
 * to its float worker, which reads window, gain and statistic back from the filter when it runs.
 */
#include "focusstack/BoxFilter.h"

#include "focusstack/PicLocks.h"
#include "focusstack/Pictures.h"
#include "focusstack/deptaris.h"

#include <algorithm>

namespace Kandolib {

VBoxFilter::VBoxFilter() : worker_(std::make_unique<VBoxInternByte>(*this)) {}

VBoxFilter::~VBoxFilter() = default;

void VBoxFilter::Prepare(const VBasePic& picture)
{
    worker_->Float().Prepare(picture.GetWidth());
}

int VBoxFilter::Execute(const VBasePic& input, VBasePic& output)
{
    return worker_->Float().Execute(input, output);
}

void VBoxInternFloat::Prepare(int32_t width)
{
    // One line more than the window, so that the leaving line is still there when the new
    // line's sums are added.
    const uint32_t lines = filter_.GetWindowHeight() + 1;
    const size_t w = static_cast<size_t>(std::max(width, 0));
    ring_.assign(size_t{lines} * 2 * w, 0.0);
    ringLines_.resize(lines);
    for (uint32_t i = 0; i < lines; ++i) {
        ringLines_[i] = ring_.data() + size_t{i} * 2 * w;
    }
    columnSums_.assign(2 * w, 0.0);
    preparedWidth_ = width;
    preparedWindowHeight_ = filter_.GetWindowHeight();
    n_ = filter_.GetWindowWidth() * filter_.GetWindowHeight();
}

int VBoxInternFloat::Execute(const VBasePic& input, VBasePic& output)
{
    const int32_t statistic = filter_.GetStatistic();
    if (statistic != VBoxFilter::kMean && statistic != VBoxFilter::kSquaredDeviations) {
        return INTERNALERROR;
    }
    const auto* source = dynamic_cast<const VBasePicTemplate<float>*>(&input);
    auto* target = dynamic_cast<VBasePicTemplate<float>*>(&output);
    if (!source || !target || input.GetDataType() != kPicFloat) {
        return INTERNALERROR;
    }
    VBasePicReadLock reading(&input);
    VBasePicWriteLock writing(&output);
    // The whole input is copied first; the loops below overwrite only the interior, so the band
    // around it keeps the input's values.
    if (const int code = output.InitMemInstance(&input, 0, 0, 0, 0)) {
        return code;
    }
    const uint32_t ww = filter_.GetWindowWidth();
    const uint32_t wh = filter_.GetWindowHeight();
    const int32_t width = input.GetWidth();
    const int32_t height = input.GetHeight();
    // A zero side, a 1 × 1 window or one larger than the picture leaves the output a plain copy,
    // with no gain applied.
    const bool hasInterior = ww > 0 && wh > 0 && !(ww == 1 && wh == 1) && int64_t{width} >= ww && int64_t{height} >= wh;
    if (hasInterior) {
        // n_ reveals a change of window width alone: going from 3 × 3 to 5 × 3 keeps the height
        // but turns 9 into 15.
        if (preparedWidth_ != width || preparedWindowHeight_ != wh || n_ != ww * wh) {
            Prepare(width);
        }
        const bool squares = statistic == VBoxFilter::kSquaredDeviations;
        const int32_t halfW = static_cast<int32_t>((ww - 1) / 2);
        const int32_t halfH = static_cast<int32_t>((wh - 1) / 2);
        // With width 10 and ww 4, halfW is 1 and lastColumn 7; the window there covers columns 6
        // to 9.
        const int32_t lastColumn = width - static_cast<int32_t>(ww) + halfW; // last interior column
        const size_t w = static_cast<size_t>(width);
        const float gain = static_cast<float>(filter_.GetGain());
        const float nFloat = static_cast<float>(n_);
        double* columnS = columnSums_.data();
        double* columnQ = columnSums_.data() + w;
        for (int32_t p = 0; p < input.GetPlaneCount(); ++p) {
            // Sums must not carry over between planes. The ring needs no clearing, as its lines
            // are rewritten before they are subtracted.
            std::fill(columnSums_.begin(), columnSums_.end(), 0.0);
            for (int32_t r = 0; r < height; ++r) {
                double* lineS = ringLines_[static_cast<size_t>(r) % (wh + 1)];
                double* lineQ = lineS + w;
                const float* in = source->Line(p, r);
                double s = 0.0;
                double q = 0.0;
                for (uint32_t k = 0; k < ww; ++k) {
                    const double x = in[k];
                    s += x;
                    q += x * x;
                }
                lineS[halfW] = s;
                lineQ[halfW] = q;
                for (int32_t c = halfW + 1; c <= lastColumn; ++c) {
                    // With ww 3, moving to column 2 adds in[3] and drops in[0].
                    const double entering = in[c - halfW + static_cast<int32_t>(ww) - 1];
                    const double leaving = in[c - halfW - 1];
                    s = s + entering - leaving;
                    q = q + entering * entering - leaving * leaving;
                    lineS[c] = s;
                    lineQ[c] = q;
                }
                if (r < static_cast<int32_t>(wh)) {
                    for (int32_t c = halfW; c <= lastColumn; ++c) {
                        columnS[c] += lineS[c];
                        columnQ[c] += lineQ[c];
                    }
                } else {
                    const double* oldS = ringLines_[static_cast<size_t>(r - static_cast<int32_t>(wh)) % (wh + 1)];
                    const double* oldQ = oldS + w;
                    for (int32_t c = halfW; c <= lastColumn; ++c) {
                        columnS[c] = columnS[c] + lineS[c] - oldS[c];
                        columnQ[c] = columnQ[c] + lineQ[c] - oldQ[c];
                    }
                }
                if (r < static_cast<int32_t>(wh) - 1) {
                    continue;
                }
                float* out = target->Line(p, r - static_cast<int32_t>(wh) + 1 + halfH);
                if (!squares) {
                    for (int32_t c = halfW; c <= lastColumn; ++c) {
                        out[c] = static_cast<float>(gain * columnS[c] / n_);
                    }
                } else {
                    for (int32_t c = halfW; c <= lastColumn; ++c) {
                        // Equals the sum of squared deviations times the gain: for values 1, 2, 3
                        // and gain 1, (3 · 14 − 6 · 6) / 3 = 2.
                        const double v = gain * (nFloat * columnQ[c] - columnS[c] * columnS[c]) / nFloat;
                        // A flat window gives 0, or slightly less through rounding; the clamp
                        // raises it to lowerBound_, so the result stays positive.
                        out[c] = static_cast<float>(std::clamp(v, double{lowerBound_}, double{upperBound_}));
                    }
                }
            }
        }
    }
    // An even window reaches further right and down than left and up. For ww 4 that is 2 against
    // 1, and ww / 2 covers the larger side.
    output.SetBorder(input.GetBorderX() + static_cast<int32_t>(ww / 2), input.GetBorderY() + static_cast<int32_t>(wh / 2));
    return OKOK;
}

} // namespace Kandolib
