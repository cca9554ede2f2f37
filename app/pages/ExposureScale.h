#pragma once

#include <array>
#include <string>

// The Exposure page's slider scales: positions 0..40 on a linear or a logarithmic scale whose
// bottom eighth is a straight segment down to the shortest exposure, the scale of each camera
// type, and the labels under the exposure and gain sliders.
namespace ExposureScale {

constexpr int kPositions = 40;
constexpr int kBend = kPositions / 8;

struct Mode {
    int mode;
    double maximum;  // ms
    double divisor;  // k: position = k * log10(t)
};

// 2 for type 13, 4 for 14, 6 for 15 and 16, 8 for 17 to 19, 0 for every other type.
Mode ModeOf(int camType);

// The time (ms) a slider position stands for, limited to [minimum, maximum].
double TimeOf(int position, bool logarithmic, const Mode& mode, double minimum);

// Where the slider goes for time t. It moves only when the time its current position
// represents differs from t, so rounding does not push a slider that stands on the time.
struct Target {
    int position;
    bool moves;
};
Target PositionOf(double t, int current, bool logarithmic, const Mode& mode, double minimum);

// The slider position after a change of scale (linear truncates, logarithmic rounds).
int ScaleChangePosition(double t, bool logarithmic, const Mode& mode);

// The four quarter labels of a scale; English texts separate thousands with a comma, the
// others with a full stop.
std::array<std::string, 4> Labels(int mode, bool logarithmic, bool english);

// The middle and maximum labels of the gain slider.
struct GainLabels {
    int middle;
    int maximum;
};
GainLabels GainLabelsOf(int maximumGain);

} // namespace ExposureScale
