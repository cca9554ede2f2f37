#pragma once

#include <array>
#include <optional>

class Histogram;

// The continuous auto exposure as data and a function: the state that lives between live frames,
// what one frame measured, what the camera reports, and the control step that turns them into
// the exposure, gain and frame skip to apply. No camera and no window here; the command
// processor wires the step to both.

// One frame's measurement and what the step derived from it.
struct AeRecord {
    double targetLevel = 0;
    double targetRatio = 0;
    unsigned char flags = 0;
    int camType = 0;
    int resMode = 0;
    int width = 0;
    int height = 0;
    std::array<int, 4> rect{};
    double exposure = 0;
    double gain = 0;
    std::array<double, 3> mean{};
    std::array<double, 3> clipped{};
    std::array<double, 3> dark{};
    int guide = 0;
    double correction = 0;
    double chosenExposure = 0;
    // The level model's values of this frame.
    double constant = 0;
    double normalisedLevel = 0;
    double smoothedCorrection = 0;
    double smoothedEffective = 0;
    double smoothedNormalised = 0;
    double slope = 0;
};

// The empty bands' values: minimums of the level and of the clipped share, maximums 0.
inline constexpr double kAeEmptyLevelMin = 100000000.0;
inline constexpr double kAeEmptyClippedMin = 1.0;

// A band of values between the limits, both included.
struct AeBand {
    double min = 0;
    double max = 0;
    bool Contains(double value) const { return value >= min && value <= max; }
};

struct AeDetector {
    std::array<double, 2> candidate{};
    std::array<int, 2> hits{};
    std::array<int, 2> bandHits{};
    std::array<AeBand, 2> y{AeBand{kAeEmptyLevelMin, 0}, AeBand{kAeEmptyLevelMin, 0}};
    std::array<AeBand, 2> k{AeBand{kAeEmptyClippedMin, 0}, AeBand{kAeEmptyClippedMin, 0}};
    double notedTarget = 0;
    double notedRatio = 0;
};

struct AeState {
    static constexpr int kRing = 100;
    std::array<AeRecord, kRing> ring{};
    int current = 0;
    int previous = 0;
    int beforePrevious = 0;
    int frames = 0;
    bool firstFrame = true;
    int skip = 0;
    double correction = 1.0;
    double smoothedExposure = 0;
    bool pending = false;
    double pendingExposure = 0;
    double excessSum = 0;
    double shortfallSum = 0;
    int failures = 0;
    // The level model's hold after a jump of the scene.
    bool hold = false;
    double referenceLevel = 0;
    double heldExposure = 0;
    // The apply bands with the target noted at their last restart.
    AeBand applyY{kAeEmptyLevelMin, 0};
    AeBand applyK{kAeEmptyClippedMin, 0};
    double bandTarget = 0;
    double bandRatio = 0;
    AeDetector detector{};
};

// What one frame measured over the grid, per channel red, green, blue; `histogram` holds the
// 256-bin histograms of the samples (the level search reads the guide channel's).
struct AeMeasurement {
    std::array<double, 3> mean{};
    std::array<double, 3> clipped{};
    std::array<double, 3> dark{};
    std::array<double, 3> nearClip{};
    std::array<const Histogram*, 3> histogram{};
    int width = 0;
    int height = 0;
    std::array<int, 4> rect{};
};

// The camera facts the step reads: the frame's exposure in ms, the current gain and the model's
// maximum gain.
struct AeCameraFacts {
    int camType = 0;
    bool usb = false;
    int resMode = 0;
    double gain = 1.0;
    double maxGain = 1.0;
    double exposure = 0;
    int brightness = 0;
};

struct AeStepResult {
    // The frame was skipped (nothing measured, nothing to apply).
    bool skipped = false;
    std::optional<double> exposure;
    std::optional<double> gain;
    // The sixth failure at the maximum gain: the user is to be asked whether to go on.
    bool askUser = false;
    // The exposure page shows the new values.
    bool updatePage = false;
};

// The clears of a reset: correction 1, ring, counters and indices 0, bands empty, and the
// first record's exposure and gain from the current values.
void ResetAeState(AeState& state, double exposure, double gain);

// The level at or below which a sample counts as dark, by camera type.
int AeBlackLevel(int camType);

// The target level and the allowed clipped share of a brightness setting (-10..10).
double AeTargetLevel(int brightness);
double AeTargetRatio(double targetLevel);

// The damping constants (K1, K2) for a frame of exposure E ms.
std::array<double, 2> GetExposureStepLimits(int camType, bool usb, double exposure);

double GainCorrectionFactor(double g1, double g2);

// The level model of the current record; true while it holds the exposure after a jump.
bool UpdateLevelModel(AeState& state, int blackLevel, double factor, bool prediction);

// The oscillation detector: the exposure to set in place of `exposure` when the exposure swings
// between two values around the target; it then sets the apply bands.
std::optional<double> DetectExposureOscillation(AeState& state, double level, double clipped, double exposure,
                                                double targetLevel, double targetRatio);

// One control step on a measured frame. The caller skips the measurement when `state.skip` is
// positive and calls AeSkipFrame instead.
AeStepResult AeControlStep(AeState& state, const AeMeasurement& frame, const AeCameraFacts& camera);
// The frame-skip counter: true (and one counted off) when this frame is to be skipped.
bool AeSkipFrame(AeState& state);
