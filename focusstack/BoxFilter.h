#pragma once
// Windowed statistics of float pictures in time independent of the window size: the mean, or
// the sum of squared deviations. The interior gets the statistic; the border band, where the
// window would leave the picture, keeps the input's values.
#include <cstdint>
#include <memory>
#include <vector>

namespace Kandolib {

class VBasePic;
class VBoxFilter;

// The running sums of float pictures: a ring of window-height + 1 lines of horizontal window sums
// and one column accumulator, Σx and Σx² side by side.
class VBoxInternFloat {
public:
    explicit VBoxInternFloat(const VBoxFilter& filter) : filter_(filter) {}

    void Prepare(int32_t width);
    int Execute(const VBasePic& input, VBasePic& output);

private:
    const VBoxFilter& filter_;
    const float lowerBound_ = 1.17549435e-38f;
    const float upperBound_ = 3.40282347e+38f;
    std::vector<double> ring_;          // window height lines, each width Σx then width Σx²
    std::vector<double*> ringLines_;
    std::vector<double> columnSums_;    // width Σx then width Σx²
    int32_t preparedWidth_ = -1;
    uint32_t preparedWindowHeight_ = 0;
    uint32_t n_ = 0;
};

// One sub-worker per element type; only floats are filtered.
class VBoxInternByte {
public:
    explicit VBoxInternByte(const VBoxFilter& filter) : float_(filter) {}
    virtual ~VBoxInternByte() = default;
    VBoxInternFloat& Float() { return float_; }

private:
    VBoxInternFloat float_;
};

class VBoxFilter {
public:
    enum Statistic : int32_t { kMean = 1, kSquaredDeviations = 2 };

    VBoxFilter();
    VBoxFilter(const VBoxFilter&) = delete;
    VBoxFilter& operator=(const VBoxFilter&) = delete;
    virtual ~VBoxFilter();

    void SetStatistic(int32_t statistic) { statistic_ = statistic; }
    void SetWindow(uint32_t width, uint32_t height)
    {
        windowWidth_ = width;
        windowHeight_ = height;
    }
    void SetGain(double gain) { gain_ = gain; }
    int32_t GetStatistic() const { return statistic_; }
    uint32_t GetWindowWidth() const { return windowWidth_; }
    uint32_t GetWindowHeight() const { return windowHeight_; }
    double GetGain() const { return gain_; }

    // Sizes the work buffers for pictures of this width (Execute prepares again for another).
    void Prepare(const VBasePic& picture);
    // output becomes a copy of input with the statistic in the interior; its border grows by
    // half the window. 0, or non-zero for an unknown statistic or input that is not float.
    int Execute(const VBasePic& input, VBasePic& output);

private:
    int32_t statistic_ = kMean;
    uint32_t windowWidth_ = 3;
    uint32_t windowHeight_ = 3;
    double gain_ = 1.0;
    std::unique_ptr<VBoxInternByte> worker_;
};

} // namespace Kandolib
