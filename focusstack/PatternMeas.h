#pragma once
// The integer shift between two pictures of a focus series: the reference without its
// catch-range border is looked for inside the source, coarse to fine, and the match is rated by
// how clearly the best position beats the next best.
#include "focusstack/BasePic.h"
#include "focusstack/Deptaris.h"
#include "focusstack/ErrorMsg.h"
#include "focusstack/Messages.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kandolib {

class CErrorMsg;

// Raster steps (sx, sy) that sample about n points of the template.
void ComputeRasterSteps(const VBasePic& templatePicture, uint32_t n, int32_t* stepX, int32_t* stepY);

// Walks the staggered raster of a w × h template with cells of sx × sy pixels: one sample per
// cell, moving within its cell from row to row and from column to column. sample(tx, ty) is
// called per point; rowDone() after each raster row, true ending the walk.
template <class Sample, class RowDone>
void WalkRaster(int32_t width, int32_t height, int32_t sx, int32_t sy, Sample&& sample, RowDone&& rowDone)
{
    const int32_t nx = width / sx;
    const int32_t ny = height / sy;
    const int32_t a = ny > 0 ? sx / ny + 1 : 1;
    const int32_t b = nx > 0 ? sy / nx + 1 : 1;
    int32_t c = 0;
    for (int32_t r = 0; r < ny; ++r) {
        const int32_t ry = r * sy;
        int32_t d = 0;
        for (int32_t k = 0; k < nx; ++k) {
            sample(c + k * sx, ry + d);
            d = (d + b) % sy;
        }
        if (rowDone()) {
            return;
        }
        c = (c + a) % sx;
    }
}

// One entry of the candidate list.
struct PatternCandidate {
    int32_t x;
    int32_t y;
    int32_t sourceIndex;
    double variance;
};

using CandidateList = std::vector<PatternCandidate>;

// Drops candidates above bound; sorts when forced or more than keep remain, then keeps the first
// keep and takes the last kept variance as the bound.
void PruneCandidates(CandidateList& list, double& bound, uint32_t keep, bool forceSort);
// The best max(N / 25, 1), each with its 24 neighbours within ±2 appended.
void ExpandCandidates(CandidateList& list, double& bound, uint32_t n);
// Reduced to full resolution: (3x + 1, 3y + 1).
void ScaleCandidatesUp(CandidateList& list);

class CPatternMeas {
public:
    class CPatternMeasTemplateBase;
    template <class T, uint32_t Code>
    class CPatternMeasTemplate;

    explicit CPatternMeas(CErrorMsg* errorSink);
    CPatternMeas(const CPatternMeas&) = delete;
    CPatternMeas& operator=(const CPatternMeas&) = delete;
    virtual ~CPatternMeas();

    int CreateTemplate(const VBasePic* reference, const VBasePic* scaledReference, const DpAlignParams& params);
    // The source shows the reference moved by (dx, dy): source(u + dx, v + dy) ≈ reference(u, v).
    int Execute(const VBasePic* source, const VBasePic* scaledSource, int32_t* dx, int32_t* dy, double* quality);

    const CPatternMeasTemplateBase* Template() const { return template_.get(); }

private:
    CErrorMsg* errorSink_;
    std::unique_ptr<CPatternMeasTemplateBase> template_;
};

class CPatternMeas::CPatternMeasTemplateBase {
public:
    explicit CPatternMeasTemplateBase(CErrorMsg* errorSink) : errorSink_(errorSink) {}
    CPatternMeasTemplateBase(const CPatternMeasTemplateBase&) = delete;
    CPatternMeasTemplateBase& operator=(const CPatternMeasTemplateBase&) = delete;
    virtual ~CPatternMeasTemplateBase() = default;
    virtual uint32_t GetTemplateType() const = 0;
    virtual int PicRef(const VBasePic* reference, const VBasePic* scaledReference, const VBasePic* const* sources,
                       const VBasePic* const* scaledSources, int32_t count, int32_t* bestSourceIndex) = 0;

    int SetReference(const VBasePic* reference, const VBasePic* scaledReference, const DpAlignParams& params);

    const DpAlignParams& Params() const { return params_; }
    int32_t ResultX() const { return resultX_; }
    int32_t ResultY() const { return resultY_; }
    double Quality() const { return quality_; }
    const VBasePic* ReferenceRegion() const { return referenceRegion_.get(); }
    const VBasePic* ScaledReferenceRegion() const { return scaledReferenceRegion_.get(); }
    int32_t ReferenceWidth() const { return referenceWidth_; }
    int32_t ReferenceHeight() const { return referenceHeight_; }

protected:
    // The typed template's match measure (picture, template, x, y, bound, step x, step y, variance).
    using Measure = std::function<int(const VBasePic&, const VBasePic&, int32_t, int32_t, double, int32_t, int32_t, double*)>;
    // The candidate search: its steps do not depend on the pixel type.
    int Search(const VBasePic* reference, const VBasePic* scaledReference, const VBasePic* const* sources,
               const VBasePic* const* scaledSources, int32_t count, int32_t* bestSourceIndex, const Measure& measure);
    int Fail(int code, const std::string& text) const;

private:
    DpAlignParams params_;
    int32_t resultX_ = 0;
    int32_t resultY_ = 0;
    std::unique_ptr<VBasePic> referenceRegion_;
    std::unique_ptr<VBasePic> scaledReferenceRegion_;
    double quality_ = 0.0;
    int32_t referenceWidth_ = 0;
    int32_t referenceHeight_ = 0;
    CErrorMsg* errorSink_;
};

// The search for one pixel type; the match measure reads pixels of that type.
template <class T, uint32_t Code>
class CPatternMeas::CPatternMeasTemplate : public CPatternMeasTemplateBase {
public:
    using CPatternMeasTemplateBase::CPatternMeasTemplateBase;
    uint32_t GetTemplateType() const override { return Code; }
    int PicRef(const VBasePic* reference, const VBasePic* scaledReference, const VBasePic* const* sources,
               const VBasePic* const* scaledSources, int32_t count, int32_t* bestSourceIndex) override
    {
        return Search(reference, scaledReference, sources, scaledSources, count, bestSourceIndex,
                      [this](const VBasePic& p, const VBasePic& t, int32_t x, int32_t y, double bound, int32_t sx,
                             int32_t sy, double* v) { return PicKorrRaster(p, t, x, y, bound, sx, sy, v); });
    }

    // The variance of the differences between the template and the picture's window at (x, y),
    // on the staggered raster; a plane stops early once its variance exceeds bound (DBL_MAX: never).
    virtual int PicKorrRaster(const VBasePic& picture, const VBasePic& templatePicture, int32_t x, int32_t y,
                              double bound, int32_t stepX, int32_t stepY, double* variance)
    {
        if (picture.GetDataType() != Code || templatePicture.GetDataType() != Code ||
            templatePicture.GetPlaneCount() < picture.GetPlaneCount()) {
            return Fail(INTERNALERROR, msg::kKorrTypes);
        }
        const int32_t tw = templatePicture.GetWidth();
        const int32_t th = templatePicture.GetHeight();
        if (x < 0 || y < 0 || int64_t{x} + tw > picture.GetWidth() || int64_t{y} + th > picture.GetHeight()) {
            *variance = DBL_MAX;
            return OKOK;
        }
        uint32_t n = 0;
        double s = 0.0;
        double q = 0.0;
        *variance = 0.0;
        for (int32_t p = 0; p < picture.GetPlaneCount(); ++p) {
            const T* windowPlane = reinterpret_cast<const T*>(picture.LineAt(p, y)) + x;
            const T* templatePlane = reinterpret_cast<const T*>(templatePicture.LineAt(p, 0));
            const ptrdiff_t windowPitch = picture.GetLineBytes();
            const ptrdiff_t templatePitch = templatePicture.GetLineBytes();
            WalkRaster(
                tw, th, stepX, stepY,
                [&](int32_t tx, int32_t ty) {
                    const T* w = reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(windowPlane) + ty * windowPitch);
                    const T* t = reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(templatePlane) + ty * templatePitch);
                    const double difference = static_cast<double>(w[tx]) - static_cast<double>(t[tx]);
                    ++n;
                    s += difference;
                    q += difference * difference;
                },
                [&] {
                    if (bound < DBL_MAX && n > 0) {
                        *variance = (q - s * (s / n)) / n;
                        return *variance > bound;
                    }
                    return false;
                });
        }
        // A template too small for one sample matches nowhere.
        *variance = n == 0 ? DBL_MAX : (q - s * (s / n)) / n;
        return OKOK;
    }
};

} // namespace Kandolib
