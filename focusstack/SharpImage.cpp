// The sharp image of a focus stack: each new image is aligned against the one added before it,
// its focus criterion (the local scatter) is accumulated into the maximum-confidence table, and
// every pixel of the rectangle is blended from the two best-focused images.
#include "focusstack/BoxFilter.h"
#include "focusstack/Deptaris.h"
#include "focusstack/Messages.h"
#include "focusstack/PatternMeas.h"
#include "focusstack/PicLocks.h"
#include "focusstack/Pictures.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <type_traits>
#include <vector>

namespace Kandolib {

// The work objects of one computation; none survives it.
struct CDeptaris::SharpImageRun {
    explicit SharpImageRun(CErrorMsg* sink) : measurement(sink) {}

    // The four pointers below name roles, which AlignImage exchanges instead of copying pixels.
    // They point into this object, so a copied run would still refer to the pictures of the old
    // one.
    VFloatPic pictures[4];
    VFloatPic* referenceFull = &pictures[0];
    VFloatPic* referenceReduced = &pictures[1];
    VFloatPic* currentFull = &pictures[2];
    VFloatPic* currentReduced = &pictures[3];
    // Scratch output of both filters: its content must be used up before the next filter call
    // overwrites it.
    VFloatPic filtered;
    VBoxFilter alignmentFilter;
    VBoxFilter scatterFilter;
    CPatternMeas measurement;
    // The bound is derived once per run, from the first image that gets aligned, and then holds
    // for the images after it.
    bool varianceBoundComputed = false;
    // True only while the reference pair holds the image directly before the current one, already
    // filtered and reduced.
    bool referencePrepared = false;
    // Each filter is prepared once, on the first picture it meets.
    bool alignmentFilterPrepared = false;
    bool scatterFilterPrepared = false;
};

namespace {

// Without a callback nothing aborts; otherwise a nonzero answer stops the run.
bool Aborted(DpProgressCallback callback, size_t index, size_t count)
{
    return callback && callback(static_cast<int32_t>(index), static_cast<int32_t>(count));
}

// Bytes per sample; 0 marks a type that GetSharpImage refuses.
int32_t ElementSizeOfImages(uint32_t dataType)
{
    switch (dataType) {
    case dtUINT8: return 1;
    case dtUINT16:
    case dtINT16: return 2;
    case dtFLOAT: return 4;
    default: return 0;
    }
}

// The target pixel from the two weighted samples, by the target's type.
template <class T>
T BlendedPixel(float a, float b)
{
    // Adding 0.5 before the truncating cast rounds to the nearest value: 100.2 + 50.4 gives 151.
    // The cap keeps 255 + 0.5 within the byte.
    if constexpr (std::is_same_v<T, unsigned char>) {
        return static_cast<T>(std::min(a + b + 0.5f, 255.0f));
    } else if constexpr (std::is_same_v<T, unsigned short>) {
        return static_cast<T>(std::min(a + b + 0.5f, 65535.0f));
    } else if constexpr (std::is_same_v<T, short>) {
        // Reverses SampleValue: the sum is an unsigned pattern that is cut to a whole number and
        // read as signed again, so 65535 becomes -1.
        return static_cast<T>(static_cast<uint16_t>(static_cast<int32_t>(a + b)));
    } else {
        return a + b;
    }
}

// Samples enter the blend as unsigned patterns for the 16-bit signed type.
template <class T>
float SampleValue(T sample)
{
    // A stored -1 enters as 65535; BlendedPixel must map it back in the same way.
    if constexpr (std::is_same_v<T, short>) {
        return static_cast<float>(static_cast<uint16_t>(sample));
    } else {
        return static_cast<float>(sample);
    }
}

} // namespace

// Keeps the middle pixel of each 3 × 3 block. AlignImage passes a picture already averaged over 3
// × 3, so that one pixel stands for its block. A width of 10 gives 3 columns, read from 1, 4 and
// 7; the remainder is dropped.
int ReduceByThree(VBasePic& target, const VBasePic& source)
{
    const auto* in = dynamic_cast<const VBasePicTemplate<float>*>(&source);
    auto* out = dynamic_cast<VBasePicTemplate<float>*>(&target);
    if (!in || !out) {
        return INTERNALERROR;
    }
    const int32_t width = source.GetWidth();
    const int32_t height = source.GetHeight();
    if (const int code = target.InitMemInstance(width / 3, height / 3, source.GetPlaneCount())) {
        return code;
    }
    for (int32_t p = 0; p < source.GetPlaneCount(); ++p) {
        for (int32_t j = 0; j < height / 3; ++j) {
            const float* line = in->Line(p, std::min(3 * j + 1, height - 1));
            float* reduced = out->Line(p, j);
            for (int32_t k = 0; k < width / 3; ++k) {
                reduced[k] = line[std::min(3 * k + 1, width - 1)];
            }
        }
    }
    return OKOK;
}

// Image 0 has no predecessor and stays the origin of the shifts. A catch range of zero in both
// directions turns alignment off.
bool CDeptaris::NeedsAlignment(size_t index) const
{
    return (alignParams_.catchRangeX != 0 || alignParams_.catchRangeY != 0) && index > 0 && !images_[index].aligned;
}

// The marker holds the filter size with which the image entered the table, so a repeated call with
// the same size does not add it again.
bool CDeptaris::NeedsAccumulation(size_t index, bool targetGiven) const
{
    return targetGiven && images_[index].accumulationMarker != sharpParams_.filterSize;
}

// Checks the request, wraps the caller's buffer in a picture of the images' type and leaves the
// work to ComputeSharpImage. The checks run from cheap to specific, and nothing is computed before
// they pass.
int CDeptaris::GetSharpImage(void* buffer, uint32_t bufferBytes, uint32_t left, uint32_t top, uint32_t width,
                             uint32_t height, DpProgressCallback callback)
{
    const size_t n = images_.size();
    if (Aborted(callback, 0, n)) {
        return error_.Set(ABORTED, msg::kAborted);
    }
    if (n == 0) {
        return error_.Set(NODATA, msg::kNoImages);
    }
    // In 64 bits, so that a rectangle wrapping in 32 bits is refused, never read.
    if (uint64_t{left} + width > imageParams_.width || uint64_t{top} + height > imageParams_.height) {
        return error_.Set(BADARG, FormatText(msg::kRectangleOutside, static_cast<int>(left), static_cast<int>(top),
                                             static_cast<int>(width), static_cast<int>(height),
                                             static_cast<int>(imageParams_.width), static_cast<int>(imageParams_.height)));
    }
    // With nothing to write, the call still aligns the images that need it. The null target keeps
    // NeedsAccumulation false, so the table is left alone.
    if (!buffer || uint64_t{width} * height == 0) {
        return ComputeSharpImage(nullptr, left, top, callback);
    }
    const int32_t elementSize = ElementSizeOfImages(imageParams_.dataType);
    if (elementSize == 0) {
        return error_.Set(INTERNALERROR, msg::kSharpTypeInvalid);
    }
    // Worked out in 64 bits, as large stacks would wrap in 32: 4000 × 3000 with 3 planes of 2
    // bytes needs 72,000,000 bytes.
    const uint64_t needed = uint64_t{width} * height * imageParams_.planes * static_cast<uint32_t>(elementSize);
    if (bufferBytes < needed) {
        return error_.Set(BADARG, FormatText(msg::kBufferTooSmall, static_cast<int>(bufferBytes), static_cast<int>(needed)));
    }
    std::unique_ptr<VBasePic> target;
    switch (imageParams_.dataType) {
    case dtUINT8: target = std::make_unique<VBytePic>(); break;
    case dtUINT16: target = std::make_unique<VUInt16Pic>(); break;
    case dtINT16: target = std::make_unique<VInt16Pic>(); break;
    default: target = std::make_unique<VFloatPic>(); break;
    }
    const auto w = static_cast<int32_t>(width);
    const auto h = static_cast<int32_t>(height);
    // The buffer is laid out as planes one after the other without padding: 100 × 50 samples of 2
    // bytes make lines of 200 bytes and planes of 10,000.
    if (const int code = target->InitRefInstance(w, h, nullptr, w * elementSize, w * elementSize * h,
                                                 static_cast<uint8_t*>(buffer), static_cast<int32_t>(imageParams_.planes))) {
        return code;
    }
    return ComputeSharpImage(target.get(), left, top, callback);
}

// Takes the images in order, since each shift builds on the one before, and blends only when the
// last has been accumulated. Alignment and accumulation are recorded in the stack entries, so a
// call after an abort or failure resumes with the images still open.
int CDeptaris::ComputeSharpImage(VBasePic* target, uint32_t left, uint32_t top, DpProgressCallback callback)
{
    const size_t n = images_.size();
    SharpImageRun run(&error_);
    run.alignmentFilter.SetStatistic(VBoxFilter::kMean);
    run.alignmentFilter.SetWindow(3, 3);
    run.alignmentFilter.SetGain(1.0);
    // Always odd, so the window is centred on its pixel: a filter size of 3 gives 7 × 7.
    const uint32_t window = 2 * sharpParams_.filterSize + 1;
    run.scatterFilter.SetStatistic(VBoxFilter::kSquaredDeviations);
    run.scatterFilter.SetWindow(window, window);
    run.scatterFilter.SetGain(1.0);
    for (size_t i = 0; i < n; ++i) {
        if (Aborted(callback, i, n)) {
            return error_.Set(ABORTED, msg::kAborted);
        }
        const bool align = NeedsAlignment(i);
        if (!align && !NeedsAccumulation(i, target != nullptr)) {
            // A skipped image is not converted, so the reference pair would be older than the
            // predecessor of the next image.
            run.referencePrepared = false;
            continue;
        }
        if (const int code = ConvertPicToFloat(images_[i].picture.get(), run.currentFull)) {
            return code;
        }
        // The converted picture, which an alignment moves into the reference pair.
        VFloatPic* converted = run.currentFull;
        if (align) {
            if (const int code = AlignImage(run, i)) {
                return code;
            }
        } else {
            // This image is converted but not filtered and reduced for alignment, so it cannot
            // serve as the next reference.
            run.referencePrepared = false;
        }
        // Asked again after the alignment, which resets the marker and so makes a newly shifted
        // image due.
        if (NeedsAccumulation(i, target != nullptr)) {
            if (const int code = AccumulateImage(run, i, *converted)) {
                return code;
            }
        }
    }
    if (target) {
        if (const int code = Blend(*target, left, top)) {
            return code;
        }
    }
    // The final report comes after the result is complete, so its answer is ignored.
    if (callback) {
        callback(static_cast<int32_t>(n), static_cast<int32_t>(n));
    }
    return OKOK;
}

// Measures the shift against the preceding image and adds it to that image's own shift. The entry
// is changed only after a successful match, so a failed image stays unaligned and is tried again
// by the next call.
int CDeptaris::AlignImage(SharpImageRun& run, size_t index)
{
    if (!run.varianceBoundComputed) {
        float minimum = 0;
        float maximum = 0;
        if (const int code = GetMinMax(run.currentFull, &minimum, &maximum)) {
            return code;
        }
        // The bound is the square of 15 % of the grey range, with 0.5 added so that the cast
        // rounds. A range of 255 gives 38.25, squared 1463.06, stored as 1463.
        const float q = static_cast<float>(0.15 * (maximum - minimum));
        // A float image's range can make the square exceed the field: it stays at its largest value.
        const double bound = std::min(double{q} * double{q} + 0.5, double{std::numeric_limits<uint32_t>::max()});
        // Must be set before CreateTemplate, which receives these parameters.
        alignParams_.varianceBound = static_cast<uint32_t>(bound);
        run.varianceBoundComputed = true;
    }
    const auto filterAndReduce = [&](const VFloatPic& full, VFloatPic& reduced) -> int {
        if (!run.alignmentFilterPrepared) {
            run.alignmentFilter.Prepare(full);
            run.alignmentFilterPrepared = true;
        }
        if (const int code = run.alignmentFilter.Execute(full, run.filtered)) {
            return error_.Set(INTERNALERROR, FormatText(msg::kAlignFilterFailed, code));
        }
        return ReduceByThree(reduced, run.filtered);
    };
    // In an unbroken chain the last swap has left the predecessor here; otherwise it is rebuilt
    // from the stored picture.
    if (!run.referencePrepared) {
        if (const int code = ConvertPicToFloat(images_[index - 1].picture.get(), run.referenceFull)) {
            return code;
        }
        if (const int code = filterAndReduce(*run.referenceFull, *run.referenceReduced)) {
            return code;
        }
    }
    if (const int code = filterAndReduce(*run.currentFull, *run.currentReduced)) {
        return code;
    }
    if (const int code = run.measurement.CreateTemplate(run.referenceFull, run.referenceReduced, alignParams_)) {
        return code;
    }
    int32_t dx = 0;
    int32_t dy = 0;
    double quality = 0.0;
    if (const int code = run.measurement.Execute(run.currentFull, run.currentReduced, &dx, &dy, &quality)) {
        // The measurement reports into the same error object, so its message is joined to this
        // text before Set replaces it.
        const std::string text = FormatText(msg::kAlignmentFailed, static_cast<int>(index), static_cast<int>(index - 1), quality);
        return error_.Set(code, text + error_.GetMessage());
    }
    DpStackEntry& entry = images_[index];
    entry.quality = quality;
    // Shifts add up to a position relative to image 0: a predecessor at 2 and a measured 3 give 5.
    entry.dx = images_[index - 1].dx + dx;
    entry.dy = images_[index - 1].dy + dy;
    entry.aligned = true;
    // Zero marks the image as not yet accumulated at its new position.
    entry.accumulationMarker = 0;
    // Only the pointers change places: the current pair becomes the next reference, and the old
    // reference pictures are reused for the next conversion.
    std::swap(run.referenceFull, run.currentFull);
    std::swap(run.referenceReduced, run.currentReduced);
    run.referencePrepared = true;
    return OKOK;
}

// Runs over the table in the coordinates of image 0 and reads the scatter at the position moved by
// the image's shift.
int CDeptaris::AccumulateImage(SharpImageRun& run, size_t index, const VFloatPic& full)
{
    if (!run.scatterFilterPrepared) {
        run.scatterFilter.Prepare(full);
        run.scatterFilterPrepared = true;
    }
    if (const int code = run.scatterFilter.Execute(full, run.filtered)) {
        return error_.Set(INTERNALERROR, FormatText(msg::kScatterFailed, code));
    }
    const VFloatPic& scatter = run.filtered;
    // The table has one cell per image pixel, so a picture of another size would put its criteria
    // into the wrong cells.
    if (static_cast<uint32_t>(scatter.GetWidth()) != table_.GetWidth() ||
        static_cast<uint32_t>(scatter.GetHeight()) != table_.GetHeight()) {
        return error_.Set(INTERNALERROR, FormatText(msg::kScatterSize, scatter.GetWidth(), scatter.GetHeight(),
                                                    static_cast<int>(table_.GetWidth()), static_cast<int>(table_.GetHeight())));
    }
    DpStackEntry& entry = images_[index];
    const int64_t width = scatter.GetWidth();
    const int64_t height = scatter.GetHeight();
    const int32_t planes = scatter.GetPlaneCount();
    const int64_t dx = entry.dx;
    const int64_t dy = entry.dy;
    // Limits the loops to cells whose shifted position lies inside the image. With a width of 100,
    // dx = 5 visits columns 0 to 94 and reads 5 to 99; dx = -5 visits 5 to 99 and reads 0 to 94. A
    // shift of the full width or more leaves nothing to visit.
    const int64_t firstRow = std::max<int64_t>(0, -dy);
    const int64_t endRow = std::min(height, height - dy);
    const int64_t firstColumn = std::max<int64_t>(0, -dx);
    const int64_t endColumn = std::min(width, width - dx);
    std::vector<const float*> lines(static_cast<size_t>(planes));
    for (int64_t y = firstRow; y < endRow; ++y) {
        for (int32_t p = 0; p < planes; ++p) {
            lines[static_cast<size_t>(p)] = scatter.Line(p, static_cast<int32_t>(y + dy));
        }
        for (int64_t x = firstColumn; x < endColumn; ++x) {
            double sum = 0.0;
            for (int32_t p = 0; p < planes; ++p) {
                sum += lines[static_cast<size_t>(p)][x + dx];
            }
            // The root of the mean over the planes: 4, 9 and 14 give 3.
            const auto criterion = static_cast<float>(std::sqrt(sum / planes));
            MaxConfidenceCell* cell = table_.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            if (!cell) {
                return error_.Set(INTERNALERROR, msg::kCellAccess);
            }
            // The index passed here is the one by which the blend later finds the picture.
            cell->Update(criterion, static_cast<int32_t>(index));
        }
    }
    // Set only after the whole pass, so an image that failed on the way is not marked as done.
    entry.accumulationMarker = sharpParams_.filterSize;
    return OKOK;
}

namespace {

// The blend for one pixel type; every picture of the stack was checked against it.
template <class T>
int BlendTyped(CErrorMsg& error, CMaxConfidenceTable& table, const std::deque<DpStackEntry>& images,
               VBasePicTemplate<T>& target, uint32_t left, uint32_t top)
{
    const size_t n = images.size();
    std::vector<const VBasePicTemplate<T>*> typed(n, nullptr);
    // A fault is noted here and raised only if a cell of the rectangle selects that image; one
    // that no pixel uses does no harm.
    std::vector<const char*> problem(n, nullptr);
    for (size_t i = 0; i < n; ++i) {
        const VBasePic* picture = images[i].picture.get();
        if (!picture) {
            problem[i] = msg::kImageAccess;
        } else if (picture->GetDataType() != target.GetDataType()) {
            problem[i] = msg::kWrongPixelType;
        } else {
            typed[i] = dynamic_cast<const VBasePicTemplate<T>*>(picture);
        }
    }
    const int32_t width = target.GetWidth();
    const int32_t height = target.GetHeight();
    const int32_t planes = target.GetPlaneCount();
    // The size of image 0 stands for the whole stack in the range test below.
    const int64_t imageWidth = typed[0] ? typed[0]->GetWidth() : 0;
    const int64_t imageHeight = typed[0] ? typed[0]->GetHeight() : 0;
    for (int32_t row = 0; row < height; ++row) {
        // Row 0 of the target is row top of the table, and column 0 is column left.
        const uint32_t y = top + static_cast<uint32_t>(row);
        for (int32_t column = 0; column < width; ++column) {
            const uint32_t x = left + static_cast<uint32_t>(column);
            const MaxConfidenceCell* cell = table.At(x, y);
            if (!cell) {
                return error.Set(INTERNALERROR, msg::kCellAccess);
            }
            // Through the unsigned cast a negative index becomes huge, -1 turning into 4294967295,
            // so the single comparison with n also catches it.
            const auto i1 = static_cast<size_t>(static_cast<uint32_t>(cell->firstIndex));
            const auto i2 = static_cast<size_t>(static_cast<uint32_t>(cell->secondIndex));
            if (i1 >= n || i2 >= n) {
                return error.Set(INTERNALERROR, msg::kImageAccess);
            }
            for (const size_t i : {i1, i2}) {
                if (problem[i]) {
                    return error.Set(INTERNALERROR, problem[i]);
                }
                if (!typed[i]) {
                    return error.Set(INTERNALERROR, i == i1 ? msg::kFirstCast : msg::kSecondCast);
                }
            }
            // Squaring favours the sharper image: criteria of 3 and 1 give weights of 0.9 and 0.1.
            const float q1 = cell->first * cell->first;
            const float q2 = cell->second * cell->second;
            // Where neither image shows any scatter the quotient would be 0 / 0, so both count
            // half.
            const float w1 = q1 + q2 > 1.1920929e-07f ? q1 / (q1 + q2) : 0.5f;
            const float w2 = 1.0f - w1;
            // A position that the image's shift moves outside it takes image 0's pixel.
            const auto source = [&](size_t i, int64_t& sx, int64_t& sy) {
                sx = int64_t{x} + images[i].dx;
                sy = int64_t{y} + images[i].dy;
                if (sx < 0 || sy < 0 || sx >= imageWidth || sy >= imageHeight) {
                    sx = x;
                    sy = y;
                    return typed[0];
                }
                return typed[i];
            };
            int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            const VBasePicTemplate<T>* first = source(i1, x1, y1);
            const VBasePicTemplate<T>* second = source(i2, x2, y2);
            // The fallback to image 0 can return null even though i1 and i2 were checked, because
            // image 0 need not be one of them.
            if (!first || !second) {
                return error.Set(INTERNALERROR, msg::kFirstCast);
            }
            for (int32_t p = 0; p < planes; ++p) {
                // Each sample is read at its own shifted position but written to the same target
                // pixel, so both show the same spot of the scene.
                const float a = w1 * SampleValue(first->Line(p, static_cast<int32_t>(y1))[x1]);
                const float b = w2 * SampleValue(second->Line(p, static_cast<int32_t>(y2))[x2]);
                target.Line(p, row)[column] = BlendedPixel<T>(a, b);
            }
        }
    }
    return OKOK;
}

template <class T>
int BlendInto(CErrorMsg& error, CMaxConfidenceTable& table, const std::deque<DpStackEntry>& images, VBasePic& target,
              uint32_t left, uint32_t top)
{
    // The data type alone does not prove the class; the cast gives typed access to the lines or
    // ends with an error.
    auto* typed = dynamic_cast<VBasePicTemplate<T>*>(&target);
    if (!typed) {
        return error.Set(INTERNALERROR, msg::kTargetCast);
    }
    VBasePicWriteLock writing(&target);
    return BlendTyped(error, table, images, *typed, left, top);
}

} // namespace

// Turns the run-time data type into the template argument, so that samples are read and written in
// the type of the target.
int CDeptaris::Blend(VBasePic& target, uint32_t left, uint32_t top)
{
    switch (target.GetDataType()) {
    case kPicByte: return BlendInto<unsigned char>(error_, table_, images_, target, left, top);
    case kPicUInt16: return BlendInto<unsigned short>(error_, table_, images_, target, left, top);
    case kPicInt16: return BlendInto<short>(error_, table_, images_, target, left, top);
    case kPicFloat: return BlendInto<float>(error_, table_, images_, target, left, top);
    default: return error_.Set(INTERNALERROR, msg::kTargetTypeUnsupported);
    }
}

} // namespace Kandolib
