#include "app/pages/ExposureScale.h"

#include <algorithm>
#include <cmath>

namespace ExposureScale {
namespace {

struct LabelSet {
    int mode;
    const char* linear[4];
    const char* logarithmic[4];
};

// Thousands are written with a comma here; other languages take a full stop. The two
// fractional labels keep their comma in both sets.
const LabelSet kLabels[] = {
    {0, {"2,500", "5,000", "7,500", "10,000"}, {"10", "100", "1,000", "10,000"}},
    {2, {"250", "500", "750", "1,000"}, {"5", "34", "203", "1,000"}},
    {4, {"79", "158", "237", "316"}, {"4", "18", "75", "316"}},
    {6, {"16", "33", "49", "65"}, {"2,8", "8", "23", "65"}},
    {8, {"94", "187", "281", "375"}, {"4,4", "19", "85", "375"}},
};

std::string WithSeparator(std::string text, bool english)
{
    // Only thousands carry a separator: a comma followed by three digits.
    const size_t comma = text.find(',');
    if (!english && comma != std::string::npos && text.size() - comma == 4)
        text[comma] = '.';
    return text;
}

} // namespace

Mode ModeOf(int camType)
{
    switch (camType) {
    case 13:
        return {2, 1000.0, 13.0};
    case 14:
        return {4, 316.2, 16.0};
    case 15:
    case 16:
        return {6, 65.0, 22.063};
    case 17:
    case 18:
    case 19:
        return {8, 375.0, 15.54};
    default:
        return {0, 10000.0, 10.0};
    }
}

double TimeOf(int position, bool logarithmic, const Mode& mode, double minimum)
{
    double t;
    if (!logarithmic)
        t = static_cast<double>(position) / kPositions * mode.maximum;
    else if (position >= kBend)
        t = std::pow(10.0, position / mode.divisor);
    else
        t = minimum + (std::pow(10.0, kBend / mode.divisor) - minimum) * position / kBend;
    return std::clamp(t, minimum, std::max(minimum, mode.maximum));
}

Target PositionOf(double t, int current, bool logarithmic, const Mode& mode, double minimum)
{
    int represented = 0;
    int position = 0;
    if (!logarithmic) {
        position = static_cast<int>(t / mode.maximum * kPositions + 0.5);
    } else {
        const double bend = std::pow(10.0, kBend / mode.divisor);
        if (bend < t) {
            represented = static_cast<int>(std::pow(10.0, current / mode.divisor) + 0.5);
            position = t <= 0.001 ? 0 : static_cast<int>(mode.divisor * std::log10(t) + 0.5);
        } else {
            represented = static_cast<int>(minimum + static_cast<double>(current) / kBend * (bend - minimum) + 0.5);
            position = static_cast<int>(kBend * t / bend + 0.5);
        }
    }
    return {position, represented != static_cast<int>(t + 0.5)};
}

int ScaleChangePosition(double t, bool logarithmic, const Mode& mode)
{
    if (!logarithmic)
        return static_cast<int>(t * kPositions / mode.maximum);
    return t <= 0.001 ? 0 : static_cast<int>(std::log10(t) * mode.divisor + 0.5);
}

std::array<std::string, 4> Labels(int mode, bool logarithmic, bool english)
{
    const LabelSet* set = &kLabels[0];
    for (const LabelSet& candidate : kLabels)
        if (candidate.mode == mode)
            set = &candidate;
    std::array<std::string, 4> labels;
    for (size_t i = 0; i < labels.size(); ++i)
        labels[i] = WithSeparator(logarithmic ? set->logarithmic[i] : set->linear[i], english);
    return labels;
}

GainLabels GainLabelsOf(int maximumGain)
{
    switch (maximumGain) {
    case 3:
        return {2, 3};
    case 5:
        return {3, 5};
    case 8:
        return {4, 8};
    case 10:
        return {5, 10};
    case 16:
        return {8, 16};
    case 27:
        return {14, 27};
    case 30:
        return {15, 30};
    case 60:
        return {30, 60};
    default:
        return {9, 18};
    }
}

} // namespace ExposureScale
