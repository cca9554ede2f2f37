#include "app/shell/AutoExposureControl.h"

#include "app/util/Histogram.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kExposureLimit = 135.0;
constexpr double kMaxGainExposure = 225.0;

// The share of the channel's samples in the levels `from` to 254.
double ShareFrom(const Histogram* histogram, int from)
{
    double share = 0;
    if (histogram && !histogram->FractionFrom(std::clamp(from, 0, 254), &share))
        share = 0;
    return share;
}

void EmptyBands(AeDetector& detector)
{
    const AeDetector empty;
    detector.y = empty.y;
    detector.k = empty.k;
}

void ClearCounts(AeDetector& detector)
{
    detector.hits = {0, 0};
    detector.bandHits = {0, 0};
}

void Widen(AeBand& band, double value)
{
    band.min = std::min(band.min, value);
    band.max = std::max(band.max, value);
}

int ChooseGuide(const AeRecord& record, int previousGuide)
{
    const auto& clipped = record.clipped;
    const auto& mean = record.mean;
    const double mostClipped = *std::max_element(clipped.begin(), clipped.end());
    const auto& by = mostClipped <= 0.01 ? mean : clipped;
    const int candidate = static_cast<int>(std::max_element(by.begin(), by.end()) - by.begin());
    if (candidate == previousGuide)
        return candidate;
    const bool ahead = clipped[candidate] > 0.01 ? clipped[candidate] >= clipped[previousGuide] + 0.01
                                                 : !(0.98 * mean[candidate] < mean[previousGuide]);
    return ahead ? candidate : previousGuide;
}

bool Predicts(const AeCameraFacts& camera)
{
    if (camera.usb || camera.camType == 13)
        return false;
    if (camera.camType == 4 && camera.resMode == 11)
        return false;
    return !(camera.camType == 3 && (camera.resMode == 1 || camera.resMode == 4));
}

// The level L of the clipped share z: the share of samples from L to 254 plus the clipped
// share k reaches z. A halving search between L0 and 254 that moves a quarter of the way.
int SearchLevel(const Histogram* histogram, int low, double share, double k, double z)
{
    int lower = low;
    int upper = 254;
    int level = static_cast<int>(254 - (z - k) * (254 - low) / share);
    // The bounds close in on every pass; 256 passes cover the whole range.
    for (int pass = 0; pass < 256; ++pass) {
        int next = 0;
        if (ShareFrom(histogram, level) + k <= z) {
            upper = level;
            next = (lower + 3L * level) / 4;
        } else {
            lower = level;
            next = (upper + 3L * level) / 4;
        }
        if (next == level)
            break;
        level = next;
    }
    return std::max(level, 1);
}

} // namespace

void ResetAeState(AeState& state, double exposure, double gain)
{
    state = AeState{};
    state.ring[0].exposure = exposure;
    state.ring[0].gain = gain;
}

int AeBlackLevel(int camType)
{
    switch (camType) {
    case 4:
        return 10;
    case 13:
    case 17:
    case 18:
        return 8;
    case 25:
        return 1;
    default:
        return 0;
    }
}

double AeTargetLevel(int brightness)
{
    const double a = (brightness + 10) / 20.0;
    return std::pow((1 - a) * 0.003 + a * 0.768, 0.4);
}

double AeTargetRatio(double targetLevel)
{
    return targetLevel / (18 - 16 * targetLevel);
}

std::array<double, 2> GetExposureStepLimits(int camType, bool usb, double exposure)
{
    if (camType == 25)
        return exposure < 10 ? std::array<double, 2>{10, 10} : std::array<double, 2>{2, 1.5};
    if (camType == 13)
        return {3, 2};
    if (!usb)
        return {1.5, 1.5};
    if (exposure < 20)
        return {15, 10};
    if (exposure < 50)
        return {12, 8};
    if (exposure < 100)
        return {10, 6};
    if (exposure < 300)
        return {6, 4};
    return {4, 3};
}

double GainCorrectionFactor(double g1, double g2)
{
    return g1 / g2;
}

bool UpdateLevelModel(AeState& state, int blackLevel, double factor, bool prediction)
{
    AeRecord& cur = state.ring[state.current];
    const AeRecord& prev = state.ring[state.previous];
    const AeRecord& before = state.ring[state.beforePrevious];
    const double t = blackLevel;
    cur.constant = 30;
    const double e = cur.clipped[cur.guide];
    const double v = cur.dark[cur.guide];
    double w = cur.mean[cur.guide];
    const double g = prev.clipped[prev.guide];
    const double h = prev.dark[prev.guide];
    const double l = prev.mean[prev.guide];
    const double o = before.clipped[before.guide];
    const double tt = before.dark[before.guide];
    const double u = before.mean[before.guide];
    if (v > 0.1)
        w = w * (1 - (v - 0.1));
    if (e > 0.1)
        w = w + (e - 0.1) * (1 - w);
    const double levelPrev = 255 * g + l * (1 - g - h);
    const double levelBefore = 255 * o + u * (1 - o - tt);
    const double level = 255 * e + w * (1 - e - v);
    // Flag bit 0 marks a USB camera, whose frames show an exposure two frames late.
    const double x = (cur.flags & 1) ? before.exposure : cur.exposure;
    // A record without exposure or gain has no normalised level.
    const double normalised = x > 0 && cur.gain > 0 ? level * (100 / factor) / x / cur.gain : 0;
    if (state.firstFrame) {
        state.referenceLevel = level;
        state.ring[state.previous].smoothedCorrection = cur.correction;
        cur.smoothedCorrection = cur.correction;
        state.ring[state.previous].smoothedEffective = level;
        cur.smoothedEffective = level;
        state.ring[state.previous].smoothedNormalised = normalised;
        cur.smoothedNormalised = normalised;
    }
    cur.smoothedCorrection = 0.9 * prev.smoothedCorrection + 0.1 * cur.correction;
    cur.slope = (normalised - prev.normalisedLevel) * 100 / (30 + cur.exposure);
    if (state.frames > 5) {
        const double d = level - t;
        if (state.hold && (0.5 * d > state.referenceLevel - t || 5 * d > 255 * cur.targetLevel))
            state.hold = false;
        bool jump = false;
        double reference = prev.exposure;
        if (prediction) {
            if (prev.smoothedNormalised - t > 10 * (normalised - t)) {
                jump = true;
            } else if (before.smoothedNormalised - t > 10 * (normalised - t)) {
                jump = true;
                reference = before.exposure;
            }
        } else {
            jump = (levelBefore - t > 5 * d && levelBefore - t > 1.5 * (levelPrev - t)) || 3 * d < levelPrev - t;
        }
        if (jump && !state.hold) {
            state.hold = true;
            state.referenceLevel = level;
            state.heldExposure = reference;
        }
    }
    cur.smoothedEffective = 0.8 * prev.smoothedEffective + 0.2 * level;
    cur.smoothedNormalised = state.hold ? prev.smoothedNormalised : 0.8 * prev.smoothedNormalised + 0.2 * normalised;
    cur.normalisedLevel = normalised;
    return state.hold;
}

std::optional<double> DetectExposureOscillation(AeState& state, double level, double clipped, double exposure,
                                                double targetLevel, double targetRatio)
{
    AeDetector& detector = state.detector;
    if (std::abs(targetLevel - detector.notedTarget) > 0.001 || std::abs(targetRatio - detector.notedRatio) > 0.001) {
        detector = AeDetector{};
        detector.notedTarget = targetLevel;
        detector.notedRatio = targetRatio;
        return std::nullopt;
    }
    int hit = -1;
    if (std::abs(exposure - detector.candidate[0]) < 0.0001)
        hit = 0;
    else if (std::abs(exposure - detector.candidate[1]) < 0.0001)
        hit = 1;
    if (hit >= 0) {
        if (detector.hits[0] > 2 && detector.hits[1] > 2) {
            ++detector.bandHits[hit];
            Widen(detector.y[hit], level);
            Widen(detector.k[hit], clipped);
        }
        detector.hits[hit] = std::min(detector.hits[hit] + 1, 3);
    } else {
        EmptyBands(detector);
        ClearCounts(detector);
        detector.notedTarget = targetLevel;
        detector.notedRatio = targetRatio;
        const bool first = std::abs(detector.candidate[0] - exposure) >= std::abs(detector.candidate[1] - exposure);
        detector.candidate[first ? 0 : 1] = exposure;
    }
    if (detector.bandHits[0] < 4 || detector.bandHits[1] < 4)
        return std::nullopt;
    const double smaller = std::min(detector.candidate[0], detector.candidate[1]);
    const double larger = std::max(detector.candidate[0], detector.candidate[1]);
    std::optional<double> chosen;
    const AeBand y{std::min(detector.y[0].min, detector.y[1].min), std::max(detector.y[0].max, detector.y[1].max)};
    const AeBand k{std::min(detector.k[0].min, detector.k[1].min) - 0.001,
                   std::max(detector.k[0].max, detector.k[1].max) + 0.001};
    if (targetLevel > y.min && targetLevel < y.max) {
        chosen = targetLevel - y.min < y.max - targetLevel ? smaller : larger;
        state.applyY = y;
        state.applyK = {0, 1.0};
    } else if (k.Contains(targetRatio)) {
        chosen = targetRatio - k.min < k.max - targetRatio ? smaller : larger;
        state.applyK = k;
        state.applyY = {0, kAeEmptyLevelMin};
    }
    ClearCounts(detector);
    return chosen;
}

bool AeSkipFrame(AeState& state)
{
    if (state.skip <= 0)
        return false;
    --state.skip;
    return true;
}

AeStepResult AeControlStep(AeState& state, const AeMeasurement& frame, const AeCameraFacts& camera)
{
    AeStepResult result;
    const int t = AeBlackLevel(camera.camType);
    const double target = AeTargetLevel(camera.brightness);
    const double z = AeTargetRatio(target);
    const AeRecord& prev = state.ring[state.previous];
    AeRecord& cur = state.ring[state.current];
    const int previousGuide = prev.guide;
    cur = AeRecord{};
    cur.targetLevel = target;
    cur.targetRatio = z;
    cur.flags = camera.usb ? 1 : 0;
    cur.camType = camera.camType;
    cur.resMode = camera.resMode;
    cur.width = frame.width;
    cur.height = frame.height;
    cur.rect = frame.rect;
    cur.exposure = camera.exposure;
    cur.gain = camera.gain;
    cur.mean = frame.mean;
    cur.clipped = frame.clipped;
    cur.dark = frame.dark;
    cur.guide = ChooseGuide(cur, previousGuide);
    const bool prediction = Predicts(camera);
    const double g = camera.gain;
    const double gmax = camera.maxGain;
    double chosen = camera.exposure;
    double gainNow = g;

    if (UpdateLevelModel(state, t, 1.0, prediction)) {
        chosen = state.heldExposure;
        state.correction = 1.0;
        state.smoothedExposure = chosen;
    } else {
        const int c = cur.guide;
        const double k = frame.clipped[c];
        const double y = std::max(frame.mean[c] / 255 - t / 255.0, 0.001);
        const double m = frame.dark[c];
        const double n = frame.nearClip[c];
        const double tolerance = std::min(z / 10, 0.005);
        double& f = state.correction;
        double e = camera.exposure;
        if (camera.usb && state.pending && std::abs(e - state.pendingExposure) < 0.001) {
            f = 1.0;
            state.pending = false;
        }

        const double wanted = 32 * m + k / std::max(16 * (1 - target), 1.3) + (1 - k - m) * target / y;
        const double r = (1.3 - k) / (1.3 - z);
        double clipFactor = r <= 1 ? r / (4 * (1 - r) + r) : 1 + 30 * (r - 1);
        if (std::abs(k - z) < 0.1 && n > 0.001)
            clipFactor = n / std::max((k - z) / 90 + n, 0.001);
        const auto [k1, k2] = GetExposureStepLimits(camera.camType, camera.usb, e);

        double factor = 0;
        if (wanted <= 1) {
            factor = std::min(wanted, clipFactor);
        } else {
            const int low = std::min(static_cast<int>(255 / (1 + (wanted - 1) / k2)), 254);
            const double share = ShareFrom(frame.histogram[c], low);
            if (share + k <= z + tolerance)
                factor = wanted;
            else if (k >= z)
                factor = clipFactor;
            else
                factor = 255.0 / SearchLevel(frame.histogram[c], low, share, k, z);
        }
        double damped = factor > 1 ? 1 + (factor - 1) / k2 : k1 * factor / (1 + factor * (k1 - 1));

        if (e <= 0.005 && f * damped > 1.1)
            e = 0.005;
        double candidate = e * f * damped;
        if (g >= gmax) {
            candidate = std::min(candidate, kMaxGainExposure);
            damped = candidate / (f * e);
        }
        cur.correction = damped;
        if (state.firstFrame)
            state.smoothedExposure = candidate;
        if (prediction || camera.camType == 13) {
            candidate = 0.6 * candidate + 0.4 * state.smoothedExposure;
            state.smoothedExposure = candidate;
        }

        const double q = target / y;
        const double d = k - z;
        const bool targetStill = std::abs(target - prev.targetLevel) < 0.001;
        if (((-tolerance < d && d < tolerance && q < 1.02) || (0.98 < q && q < 1.02 && d < tolerance)) && targetStill) {
            candidate = e;
        } else if (std::abs(candidate - prev.chosenExposure) <= 0.01 * prev.chosenExposure && targetStill &&
                   std::abs(damped - 1) < 0.02) {
            candidate = prev.chosenExposure;
            f *= damped;
        }
        if (prediction)
            f = 1.0;

        const int skipAfterGain = prediction ? 1 : 2;
        if (candidate > kExposureLimit) {
            state.excessSum += candidate - kExposureLimit;
            if (state.excessSum > 100) {
                state.excessSum = 0;
                if (g >= gmax) {
                    state.failures = std::min(state.failures + 1, 6);
                    result.askUser = state.failures == 6;
                } else if (g < gmax - 0.001) {
                    const double gn = std::min(g * std::max(2.0, candidate / e), gmax);
                    if (!(GainCorrectionFactor(g, gn) >= 1.001)) {
                        candidate = candidate * GainCorrectionFactor(g, gn);
                        gainNow = gn;
                        result.gain = gn;
                        state.skip = skipAfterGain;
                    }
                }
            }
        } else {
            state.excessSum = 0;
            if (g > 1) {
                const double g2 = std::max(g / 2, 1.0);
                const double e2 = candidate * GainCorrectionFactor(g, g2);
                if (e2 >= 120) {
                    state.shortfallSum = 0;
                } else {
                    state.shortfallSum += 120 - e2;
                    if (state.shortfallSum > 100)
                        state.shortfallSum = 100.1;
                }
                if (state.shortfallSum > 100) {
                    const double ratio = std::max(2.0, (g2 / g) * e / candidate);
                    const double gn = std::max(1.0, g / ratio);
                    if (g > 1.001) {
                        candidate = candidate * GainCorrectionFactor(g, gn);
                        gainNow = gn;
                        result.gain = gn;
                        state.skip = skipAfterGain;
                    }
                    state.shortfallSum = 0;
                }
            }
        }

        const bool moved = std::abs(target - state.bandTarget) >= 0.001 || std::abs(z - state.bandRatio) >= 0.001;
        if (!state.applyY.Contains(y) || !state.applyK.Contains(k) || moved) {
            state.applyY = {y - 0.005, y + 0.005};
            state.applyK = {k - 0.01, k + 0.01};
            state.bandTarget = target;
            state.bandRatio = z;
            if (!(camera.usb && state.pending && candidate <= 3)) {
                double value = candidate;
                if (const auto settled = DetectExposureOscillation(state, y, k, candidate, target, z)) {
                    value = *settled;
                    f = 1.0;
                }
                result.exposure = value;
                if (!camera.usb) {
                    f = 1.0;
                } else if (value == state.pendingExposure) {
                    f *= damped;
                } else {
                    state.pendingExposure = value;
                    state.pending = true;
                }
            }
            result.updatePage = true;
        } else {
            f = 1.0;
        }
        chosen = result.exposure.value_or(candidate);
    }

    cur.chosenExposure = chosen;
    cur.gain = gainNow;
    state.beforePrevious = state.previous;
    state.previous = state.current;
    state.current = (state.current + 1) % AeState::kRing;
    state.frames = std::min(state.frames + 1, AeState::kRing);
    state.firstFrame = false;
    return result;
}
