// The coarse-to-fine candidate search behind the pattern measurement: every position on the
// reduced pictures with a sparse raster, two refinements there, then the best candidates and
// their neighbours at full resolution with ever denser rasters.
#include "focusstack/PatternMeas.h"

#include "focusstack/ErrorMsg.h"
#include "focusstack/Messages.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Kandolib {

namespace {

// With DBL_MAX as the bound, PicKorrRaster skips its test after each raster row, so the variance
// covers the whole raster.
constexpr double kNoBound = DBL_MAX;

// Best and second best of one full-resolution phase.
struct Ranking {
    double best;
    double second;
    // Empty until a candidate beats the starting value, so that value is not handed down as a
    // runner-up.
    std::optional<size_t> bestSlot;
};

} // namespace

// Each phase sets the shared steps sx and sy, evaluates the list and compacts it; evaluate leaves
// its result in v, which must be read before the next call. The match found is the position of the
// template's corner in the source, stored in resultX_ and resultY_.
int CPatternMeas::CPatternMeasTemplateBase::Search(const VBasePic* reference, const VBasePic* scaledReference,
                                                   const VBasePic* const* sources, const VBasePic* const* scaledSources,
                                                   int32_t count, int32_t* bestSourceIndex, const Measure& measure)
{
    quality_ = 0.0;
    if (!reference) {
        return Fail(INTERNALERROR, msg::kRefPicNull);
    }
    if (!sources || count < 1) {
        return Fail(INTERNALERROR, msg::kSourceArrayNull);
    }
    if (!scaledReference) {
        return Fail(INTERNALERROR, msg::kScaledRefNull);
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!sources[i]) {
            return Fail(INTERNALERROR, msg::kSourcePicNull);
        }
        if (!scaledSources || !scaledSources[i]) {
            return Fail(INTERNALERROR, msg::kScaledSourceNull);
        }
    }
    if (reference->GetDataType() != GetTemplateType() || sources[0]->GetDataType() != GetTemplateType()) {
        return Fail(INTERNALERROR, msg::kSearchTypes);
    }
    // The floor is written back, so later searches with this object start from it. It also makes
    // min(n, 100) after phase 3 come out as 100.
    if (params_.candidateLimit < 150) {
        params_.candidateLimit = 150;
    }
    const uint32_t n = params_.candidateLimit;
    const double v0 = params_.varianceBound;

    CandidateList list;
    list.reserve(n);
    int32_t sx = 1;
    int32_t sy = 1;

    // One evaluation; a negative variance ends the search with the phase's message.
    double v = 0.0;
    const auto evaluate = [&](const PatternCandidate& c, bool reduced, double bound, const char* phase) -> int {
        // The flag switches picture and template together, since both must be at the same scale.
        const VBasePic& picture = reduced ? *scaledSources[c.sourceIndex] : *sources[c.sourceIndex];
        if (const int code = measure(picture, reduced ? *scaledReference : *reference, c.x, c.y, bound, sx, sy, &v)) {
            return code;
        }
        return v < 0 ? Fail(ALIGNMENTFAILURE, FormatText(msg::kNegativeVariance, phase)) : OKOK;
    };
    const auto emptyFailure = [&](const char* phase) { return Fail(ALIGNMENTFAILURE, FormatText(msg::kEmptyList, phase)); };

    // Phase 1: every position on the reduced pictures.
    double bound = v0;
    // Both start at v0, so a position must fit better than v0 to be listed at all. After that,
    // best follows the minimum while bound decides who enters.
    double best = v0;
    ComputeRasterSteps(*scaledReference, 50, &sx, &sy);
    // With steps of 1 the raster has already read every pixel, and phases 2 and 2a would only
    // repeat the same values.
    const bool phase1Complete = sx == 1 && sy == 1;
    // The last position at which the template still fits: a reduced source 100 wide and a template
    // 80 wide give rx = 20, so 21 columns. A template larger than the source leaves the loops
    // without a pass and ends in the empty-list failure.
    const int32_t rx = scaledSources[0]->GetWidth() - scaledReference->GetWidth();
    const int32_t ry = scaledSources[0]->GetHeight() - scaledReference->GetHeight();
    for (int32_t k = 0; k < count; ++k) {
        for (int32_t y = 0; y <= ry; ++y) {
            for (int32_t x = 0; x <= rx; ++x) {
                if (const int code = evaluate({x, y, k, 0.0}, true, kNoBound, "1")) {
                    return code;
                }
                if (v < bound) {
                    list.push_back({x, y, k, v});
                    if (v < best) {
                        best = v;
                        // A new best moves the bound in proportion to itself: v = 10.4 with a
                        // level1 of 1.5 gives 15 + 1 = 16. The added 1 keeps the bound above zero
                        // when v is 0.
                        bound = std::trunc(v * params_.level1) + 1;
                    }
                    // Cutting to three quarters leaves room before the next sort: with n = 150 the
                    // list falls to 112 and takes 38 more.
                    if (list.size() >= n) {
                        PruneCandidates(list, bound, 3 * n / 4, false);
                    }
                }
            }
        }
    }
    if (list.empty()) {
        return emptyFailure("1");
    }

    // Phases 2 and 2a: denser rasters on the reduced pictures, keeping the survivors' order.
    const auto refine = [&](uint32_t samples, bool bounded, const char* phase) -> int {
        ComputeRasterSteps(*scaledReference, samples, &sx, &sy);
        // The bound restarts because variances from a sparser raster cannot be compared with those
        // of this one.
        bound = best = v0;
        size_t kept = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            const PatternCandidate c = list[i];
            if (const int code = evaluate(c, true, bounded ? bound : kNoBound, phase)) {
                return code;
            }
            if (v < bound) {
                // kept never passes i, so compacting in place overwrites no entry that is still to
                // be read.
                list[kept++] = {c.x, c.y, c.sourceIndex, v};
                if (v < best) {
                    best = v;
                    bound = v * params_.level2 + 1;
                }
            }
        }
        list.resize(kept);
        return list.empty() ? emptyFailure(phase) : OKOK;
    };
    if (!phase1Complete) {
        // Sorting first puts the likely best candidates at the front, where they tighten the bound
        // early for the rest.
        PruneCandidates(list, bound, 3 * n / 4, true);
        if (const int code = refine(500, false, "2")) {
            return code;
        }
        if (!(sx == 1 && sy == 1) && list.size() > 50) {
            PruneCandidates(list, bound, n, true);
            if (const int code = refine(2000, true, "2a")) {
                return code;
            }
        }
    }

    // Scaling must come before expanding, so that the neighbours lie one full-resolution pixel
    // apart: a reduced x of 7 becomes 22, with neighbours from 20 to 24.
    ScaleCandidatesUp(list);
    ExpandCandidates(list, bound, n);

    // Phases 3 and 4 at full resolution; the second best is followed over every evaluation.
    PatternCandidate secondCandidate{0, 0, 0, 0.0};
    const auto rank = [&](uint32_t samples, const char* phase) -> int {
        ComputeRasterSteps(*reference, samples, &sx, &sy);
        bound = v0;
        // The second best starts at 4 * v0, so a candidate too poor for the list can still be the
        // runner-up. With v0 = 100, a variance of 250 is not kept but counts as second.
        Ranking r{v0, 4 * v0, std::nullopt};
        size_t kept = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            const PatternCandidate c = list[i];
            if (const int code = evaluate(c, false, kNoBound, phase)) {
                return code;
            }
            if (v < bound) {
                const size_t slot = kept++;
                list[slot] = {c.x, c.y, c.sourceIndex, v};
                if (v < r.best) {
                    // The dethroned best becomes the second: 40 followed by 30 leaves best 30 and
                    // second 40.
                    if (r.bestSlot) {
                        r.second = r.best;
                        secondCandidate = list[*r.bestSlot];
                    }
                    r.best = v;
                    r.bestSlot = slot;
                    bound = v * params_.level3 + 1;
                }
            }
            // The strict comparison passes over the best itself and any exact tie with it.
            if (r.best < v && v < r.second) {
                r.second = v;
                secondCandidate = {c.x, c.y, c.sourceIndex, v};
            }
        }
        list.resize(kept);
        return list.empty() ? emptyFailure(phase) : OKOK;
    };
    // True when the list is down to one candidate, which then gets the second candidate beside it.
    const auto single = [&] {
        if (list.size() != 1) {
            return false;
        }
        list.push_back(secondCandidate);
        return true;
    };
    // Pruning can itself cut the list to one entry, hence the second look. When this returns
    // false, the list is sorted and its first two entries are the ones the quality is taken from.
    const auto finished = [&](uint32_t keep) {
        if (single()) {
            return true;
        }
        PruneCandidates(list, bound, keep, true);
        return single();
    };

    bool done = false;
    if (const int code = rank(1000, "3")) {
        return code;
    }
    // finished must stand before the step test, because it sorts the list even when the raster is
    // already complete.
    done = finished(std::min(n, 100u)) || (sx == 1 && sy == 1);
    if (!done) {
        if (const int code = rank(5000, "4")) {
            return code;
        }
        // Steps of at most 2 are already as dense as phase 5 would be.
        done = finished(n) || (sx <= 2 && sy <= 2);
    }
    if (!done) {
        // Phase 5: every fourth pixel; the best moves into the first entry.
        sx = sy = 2;
        double fifthBest = v0;
        double second = 10 * v0;
        bool haveBest = false;
        for (size_t i = 0; i < list.size(); ++i) {
            const PatternCandidate c = list[i];
            // The best so far serves as the bound, so a poorer candidate can stop early and its
            // variance may cover just part of the raster.
            if (const int code = evaluate(c, false, fifthBest, "5")) {
                return code;
            }
            if (v < fifthBest) {
                if (haveBest) {
                    second = fifthBest;
                    secondCandidate = list[0];
                }
                list[0] = {c.x, c.y, c.sourceIndex, v};
                fifthBest = v;
                haveBest = true;
            }
            if (fifthBest < v && v < second) {
                second = v;
                secondCandidate = {c.x, c.y, c.sourceIndex, v};
            }
        }
        // A list of one entry would have ended in finished, so slot 1 exists.
        list[1] = secondCandidate;
    }

    // An exact match would divide by zero; taking its variance as 1 makes the quality equal to the
    // runner-up's variance.
    if (std::fabs(list[0].variance) < 2.220446049250313e-16) {
        list[0].variance = 1.0;
    }
    // A ratio of 1 means that both fit equally well; 30 against 20 gives 1.5.
    quality_ = list[1].variance / list[0].variance;
    *bestSourceIndex = list[0].sourceIndex;
    // Stored before the quality test, so a rejected match still leaves its position and quality in
    // the members.
    resultX_ = list[0].x;
    resultY_ = list[0].y;
    if (quality_ < params_.alignmentQual) {
        return Fail(ALIGNMENTFAILURE, FormatText(msg::kQualityTooLow, params_.alignmentQual, quality_));
    }
    return OKOK;
}

} // namespace Kandolib
