/*
 * Measures how far a source picture is shifted against a reference. CreateTemplate chooses the
 * search code for the pixel type and has SetReference cut the catch range off every edge of the
 * reference and its scaled picture. Execute then searches the source for the remaining regions and
 * turns the position found into a shift, so CreateTemplate must come first. The free functions
 * choose the sampling steps and prune, spread and rescale lists of candidate positions.
 */
#include "focusstack/PatternMeas.h"

#include "focusstack/ErrorMsg.h"
#include "focusstack/Messages.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Kandolib {

namespace {

// The template serving a picture type; null for another type, or when it cannot be allocated.
CPatternMeas::CPatternMeasTemplateBase* NewTemplate(uint32_t type, CErrorMsg* sink)
{
    using M = CPatternMeas;
    // Each case pairs a C++ pixel type with its type code, and the two must agree. A type added
    // here must also be added to IsMeasuredType, or CreateTemplate refuses it before getting this
    // far.
    switch (type) {
    case kPicByte: return new (std::nothrow) M::CPatternMeasTemplate<unsigned char, kPicByte>(sink);
    case kPicInt32: return new (std::nothrow) M::CPatternMeasTemplate<int, kPicInt32>(sink);
    case kPicInt16: return new (std::nothrow) M::CPatternMeasTemplate<short, kPicInt16>(sink);
    case kPicFloat: return new (std::nothrow) M::CPatternMeasTemplate<float, kPicFloat>(sink);
    case kPicDouble: return new (std::nothrow) M::CPatternMeasTemplate<double, kPicDouble>(sink);
    case kPicUInt32: return new (std::nothrow) M::CPatternMeasTemplate<unsigned int, kPicUInt32>(sink);
    case kPicUInt16: return new (std::nothrow) M::CPatternMeasTemplate<unsigned short, kPicUInt16>(sink);
    default: return nullptr;
    }
}

bool IsMeasuredType(uint32_t type)
{
    return type == kPicByte || type == kPicInt32 || type == kPicInt16 || type == kPicFloat || type == kPicDouble ||
           type == kPicUInt32 || type == kPicUInt16;
}

int64_t SampleCount(int32_t width, int32_t height, int32_t sx, int32_t sy)
{
    // Whole steps only: 10 pixels at step 4 count as 2. A step larger than the picture gives 0,
    // and the 64-bit factor keeps the product from overflowing.
    return int64_t{height / sy} * (width / sx);
}

} // namespace

// Finds steps that sample the picture at about n points, starting from equal divisions of both
// sides and then correcting for rounding. The steps are at least 1, and n = 0 starts with steps as
// large as the picture.
void ComputeRasterSteps(const VBasePic& templatePicture, uint32_t n, int32_t* stepX, int32_t* stepY)
{
    const int32_t w = templatePicture.GetWidth();
    const int32_t h = templatePicture.GetHeight();
    const double s = n == 0 ? 1.0 : std::sqrt(static_cast<double>(n));
    int32_t sx = std::max(static_cast<int32_t>(w / s), 1);
    int32_t sy = std::max(static_cast<int32_t>(h / s), 1);
    const int64_t target = n;
    if (SampleCount(w, h, sx, sy) > target) {
        // Too many samples: a step grows by one only while the count stays above n. For 10 by 10
        // pixels and n = 30 the steps start at 1 and 1; sx becomes 2 with 50 samples, and sy stays
        // because 25 would be too few.
        if (SampleCount(w, h, sx + 1, sy) > target) {
            ++sx;
        }
        if (SampleCount(w, h, sx, sy + 1) > target) {
            ++sy;
        }
    } else if (SampleCount(w, h, sx, sy) < target) {
        while (sx > 1 || sy > 1) {
            // Too few samples: the larger step shrinks first, until n is reached or both are 1.
            // For 10 by 10 pixels and n = 5 the steps 4 and 4 give 4 samples; sx = 3 gives 6 and
            // ends the loop.
            if (sx >= sy && sx > 1) {
                --sx;
            } else {
                --sy;
            }
            if (SampleCount(w, h, sx, sy) >= target) {
                break;
            }
        }
    }
    *stepX = sx;
    *stepY = sy;
}

// Lower variance is better. With variances 5, 1, 9, 3, a bound of 8 and keep = 2, the 9 is
// dropped, 1 and 3 survive and the bound falls to 3, so later candidates are measured against the
// worst survivor.
void PruneCandidates(CandidateList& list, double& bound, uint32_t keep, bool forceSort)
{
    std::erase_if(list, [bound](const PatternCandidate& c) { return c.variance > bound; });
    // Sorting is skipped when nothing has to be cut, so the list is in order afterwards only if
    // forceSort was set or it was too long.
    if (forceSort || list.size() > keep) {
        std::sort(list.begin(), list.end(),
                  [](const PatternCandidate& a, const PatternCandidate& b) { return a.variance < b.variance; });
    }
    if (list.size() > keep) {
        list.resize(keep);
        bound = list.empty() ? bound : list.back().variance;
    }
}

// Replaces each good candidate by its 5 by 5 neighbourhood. Keeping n / 25 of them brings the list
// back to about n: for n = 100, 4 are kept and become 100. Below n = 25 one is still kept and
// gives 25.
void ExpandCandidates(CandidateList& list, double& bound, uint32_t n)
{
    PruneCandidates(list, bound, std::max(n / 25, 1u), true);
    const size_t kept = list.size();
    for (size_t k = 0; k < kept; ++k) {
        // A copy, because push_back may move the list's storage. The count was fixed before the
        // loop, so new neighbours are not spread again.
        const PatternCandidate c = list[k];
        for (int32_t i = -2; i <= 2; ++i) {
            for (int32_t j = -2; j <= 2; ++j) {
                if (i != 0 || j != 0) {
                    // A neighbour carries its parent's variance until it is measured itself.
                    // Positions are neither clipped to the picture nor checked for duplicates.
                    list.push_back({c.x + i, c.y + j, c.sourceIndex, c.variance});
                }
            }
        }
    }
}

void ScaleCandidatesUp(CandidateList& list)
{
    for (PatternCandidate& c : list) {
        // Maps a position to the middle of its block of three in the larger picture: 4 becomes 13,
        // the centre of 12 to 14.
        c.x = 3 * c.x + 1;
        c.y = 3 * c.y + 1;
    }
}

// The sink may be null, in which case failures give only their code; otherwise it must outlive
// this object and its template.
CPatternMeas::CPatternMeas(CErrorMsg* errorSink) : errorSink_(errorSink) {}

CPatternMeas::~CPatternMeas() = default;

int CPatternMeas::CreateTemplate(const VBasePic* reference, const VBasePic* scaledReference, const DpAlignParams& params)
{
    if (!reference || !scaledReference) {
        return ReportFailure(errorSink_, INTERNALERROR, msg::kReferenceNull);
    }
    if (reference->GetDataType() != scaledReference->GetDataType()) {
        return ReportFailure(errorSink_, INTERNALERROR, msg::kReferenceTypes);
    }
    // A template of the right type is reused and only gets a new reference; one for another type
    // is dropped before the new type is checked.
    if (template_ && template_->GetTemplateType() != reference->GetDataType()) {
        template_.reset();
    }
    if (!template_) {
        if (!IsMeasuredType(reference->GetDataType())) {
            return ReportFailure(errorSink_, INTERNALERROR, msg::kTemplateType);
        }
        template_.reset(NewTemplate(reference->GetDataType(), errorSink_));
        if (!template_) {
            return ReportFailure(errorSink_, INTERNALERROR, msg::kTemplateInstance);
        }
    }
    return template_->SetReference(reference, scaledReference, params);
}

int CPatternMeas::Execute(const VBasePic* source, const VBasePic* scaledSource, int32_t* dx, int32_t* dy, double* quality)
{
    if (!template_) {
        return ReportFailure(errorSink_, INTERNALERROR, msg::kNotInitialised);
    }
    if (!source || !scaledSource) {
        return ReportFailure(errorSink_, INTERNALERROR, msg::kSourceNull);
    }
    int32_t index = 0;
    // The search takes arrays of pictures; here they are arrays of one, so index is not looked at
    // afterwards.
    const int code = template_->PicRef(template_->ReferenceRegion(), template_->ScaledReferenceRegion(), &source,
                                       &scaledSource, 1, &index);
    *quality = template_->Quality();
    // The quality has been written by now, even for a failed search, while dx and dy are set only
    // on success.
    if (code != OKOK) {
        return code;
    }
    const DpAlignParams& params = template_->Params();
    const int32_t cx = static_cast<int32_t>(params.catchRangeX);
    const int32_t cy = static_cast<int32_t>(params.catchRangeY);
    const int32_t x = template_->ResultX();
    const int32_t y = template_->ResultY();
    // The region began cx pixels inside the reference, so finding it at x = cx means no shift:
    // with cx = 10, x = 13 gives 3. With centre set, the shift is between the picture centres: a
    // reference 100 wide and a source 104 wide give (100 + 6 - 104) / 2 = 1. The 64-bit sum
    // prevents overflow, and halves are cut towards zero.
    if (params.centre) {
        *dx = static_cast<int32_t>((int64_t{template_->ReferenceWidth()} + 2 * (int64_t{x} - cx) - source->GetWidth()) / 2);
        *dy = static_cast<int32_t>((int64_t{template_->ReferenceHeight()} + 2 * (int64_t{y} - cy) - source->GetHeight()) / 2);
    } else {
        *dx = x - cx;
        *dy = y - cy;
    }
    return OKOK;
}

int CPatternMeas::CPatternMeasTemplateBase::Fail(int code, const std::string& text) const
{
    return ReportFailure(errorSink_, code, text);
}

int CPatternMeas::CPatternMeasTemplateBase::SetReference(const VBasePic* reference, const VBasePic* scaledReference,
                                                        const DpAlignParams& params)
{
    if (!reference || !scaledReference) {
        return Fail(INTERNALERROR, msg::kReferenceNull);
    }
    referenceRegion_.reset();
    scaledReferenceRegion_.reset();
    // Catch ranges beyond 31 bits can only cut more than any picture holds.
    const auto cut = [](uint32_t range) { return static_cast<int32_t>(std::min<uint32_t>(range, 0x3fffffff)); };
    const int32_t cx = cut(params.catchRangeX);
    const int32_t cy = cut(params.catchRangeY);
    // A failed cut leaves no region, so that a following search names the missing picture.
    const auto cutRegion = [](const VBasePic& picture, int32_t x, int32_t y, std::unique_ptr<VBasePic>& region) -> int {
        VBasePic* view = nullptr;
        // Takes x off both sides: a width of 100 with x = 10 leaves 80 pixels. The limit in cut
        // keeps 2 * x at 2147483646 or less, which still fits an int32_t.
        const int code = picture.CreateRefInstance(&view, x, y, picture.GetWidth() - 2 * x, picture.GetHeight() - 2 * y);
        if (code != OKOK) {
            delete view;
            return code;
        }
        region.reset(view);
        return OKOK;
    };
    if (const int code = cutRegion(*reference, cx, cy, referenceRegion_)) {
        return code;
    }
    referenceWidth_ = reference->GetWidth();
    referenceHeight_ = reference->GetHeight();
    // The scaled picture is a third of the size, so its margin is a third too, rounded down: 10
    // becomes 3.
    if (const int code = cutRegion(*scaledReference, cx / 3, cy / 3, scaledReferenceRegion_)) {
        return code;
    }
    // Stored only after both cuts succeeded, so a failed call leaves the previous parameters in
    // place.
    params_ = params;
    return OKOK;
}

} // namespace Kandolib
