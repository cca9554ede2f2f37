/*
 * Manages the stack of image views and the results derived from them. The image format must be set
 * before the first AddImage and is locked while the stack holds images. Each entry carries its
 * alignment and an accumulation marker, while the confidence table is shared by the whole stack.
 * Setters validate before they store, and a changed parameter set discards the results that depend
 * on it: alignment parameters clear the shifts, sharpness parameters clear the markers and the
 * table. The conversion and range helpers prepare pixels for float processing.
 */
#include "focusstack/Deptaris.h"

#include "focusstack/Messages.h"
#include "focusstack/PicLocks.h"
#include "focusstack/Pictures.h"

#include <limits>

namespace Kandolib {

namespace {

// Covers fewer types than IsImageTypeAccepted: dtUINT32, 7 and dtDOUBLE get null here, which
// AddImage answers with INTERNALERROR.
std::unique_ptr<VBasePic> PictureFor(uint32_t dataType)
{
    switch (dataType) {
    case dtUINT8: return std::make_unique<VBytePic>();
    case dtUINT16: return std::make_unique<VUInt16Pic>();
    case dtINT16: return std::make_unique<VInt16Pic>();
    case dtFLOAT: return std::make_unique<VFloatPic>();
    default: return nullptr;
    }
}

bool IsImageTypeAccepted(uint32_t dataType)
{
    return dataType == dtUINT8 || dataType == dtUINT16 || dataType == dtINT16 || dataType == dtUINT32 ||
           dataType == 7 || dataType == dtFLOAT || dataType == dtDOUBLE;
}

// Each float element becomes (element AND mask), the element read as an unsigned pattern.
template <class T>
int ConvertPlanes(const VBasePic* source, VBasePicTemplate<float>& target, uint32_t mask)
{
    const auto* typed = dynamic_cast<const VBasePicTemplate<T>*>(source);
    if (!typed) {
        return -1;
    }
    using Pattern = std::make_unsigned_t<T>;
    for (int32_t p = 0; p < source->GetPlaneCount(); ++p) {
        for (int32_t y = 0; y < source->GetHeight(); ++y) {
            const T* in = typed->Line(p, y);
            float* out = target.Line(p, y);
            for (int32_t x = 0; x < source->GetWidth(); ++x) {
                // The step through Pattern prevents sign extension: a short of -2 is read as
                // 65534, and mask 4095 leaves 4094.
                out[x] = static_cast<float>(static_cast<uint32_t>(static_cast<Pattern>(in[x])) & mask);
            }
        }
    }
    return OKOK;
}

} // namespace

DpStackEntry::DpStackEntry(const DpStackEntry& other)
    : aligned(other.aligned), accumulationMarker(other.accumulationMarker), dx(other.dx), dy(other.dy),
      quality(other.quality)
{
    // The new entry gets a picture object of its own, so either entry can be destroyed alone,
    // while the pixels stay shared.
    if (other.picture) {
        VBasePic* view = nullptr;
        other.picture->CreateRefInstance(&view, 0, 0, 0, 0);
        picture.reset(view);
    }
}

DpStackEntry& DpStackEntry::operator=(const DpStackEntry& other)
{
    // The copy is completed before it is moved in, so an exception while copying leaves this entry
    // unchanged.
    if (this != &other) {
        *this = DpStackEntry(other);
    }
    return *this;
}

CDeptaris::CDeptaris()
{
    // DpAlignParams itself defaults to true, so passing a default-constructed one to
    // SetAlignmentParam counts as a change and resets the alignment.
    alignParams_.centre = false;
}

CDeptaris::~CDeptaris()
{
    // As DelAllImages, without sizing a table that goes with the stack.
    DropImages();
}

void CDeptaris::DropImages()
{
    while (!images_.empty()) {
        images_.pop_back();
    }
}

int CDeptaris::SetImageParam(const DpImageParams& params)
{
    // Tested before the comparison with the present parameters, so even identical values are
    // refused while images are held.
    if (!images_.empty()) {
        return error_.Set(REDEFIMGSIZE, msg::kRedefineImageSize);
    }
    if (params.width == 0) {
        return error_.Set(BADARG, msg::kWidthZero);
    }
    if (params.height == 0) {
        return error_.Set(BADARG, msg::kHeightZero);
    }
    if (params.planes == 0) {
        return error_.Set(BADARG, msg::kPlanesZero);
    }
    if (!IsImageTypeAccepted(params.dataType)) {
        return error_.Set(BADARG, msg::kImageTypeUnsupported);
    }
    // Every work picture is float; its 32-bit block must hold the whole image.
    const uint64_t floatBytes = uint64_t{params.width} * params.height * params.planes * sizeof(float);
    // Measured in float bytes, whatever the source type: a one-plane byte image of 20000 × 30000
    // has 600 million bytes but needs 2.4 billion as floats, so it is refused. AddImage relies on
    // this limit when it computes pitch and plane size in int32_t.
    if (floatBytes > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        return error_.Set(BADARG, FormatText(msg::kImageTooLarge, params.width, params.height, params.planes));
    }
    if (params == imageParams_) {
        return OKOK;
    }
    CMaxConfidenceTable table;
    table.Init(params.width, params.height); // may throw; nothing is changed then
    imageParams_ = params;
    std::swap(table_, table);
    for (DpStackEntry& entry : images_) {
        entry.accumulationMarker = 0;
    }
    ResetAlignment();
    return OKOK;
}

int CDeptaris::SetDepthSharpPicParam(const DpDepthSharpParams& params)
{
    if (params.filterSize == 0) {
        return error_.Set(BADARG, msg::kFilterSizeZero);
    }
    if (params.weightGain < 2.220446049250313e-16) {
        return error_.Set(BADARG, msg::kWeightGainSmall);
    }
    // Setting the same values again must not throw away accumulation already done, so the reset
    // below runs only on a real change.
    if (params == sharpParams_) {
        return OKOK;
    }
    sharpParams_ = params;
    ResetSharpImage();
    return OKOK;
}

int CDeptaris::SetAlignmentParam(const DpAlignParams& params)
{
    if (params.level1 < 0 || params.level2 < 0 || params.level3 < 0) {
        return error_.Set(BADARG, msg::kLevelNegative);
    }
    if (params.alignmentQual < 0) {
        return error_.Set(BADARG, msg::kQualityNegative);
    }
    if (params == alignParams_) {
        return OKOK;
    }
    alignParams_ = params;
    ResetAlignment();
    return OKOK;
}

int CDeptaris::AddImage(const void* image)
{
    if (imageParams_.width == 0 || imageParams_.height == 0 || imageParams_.dataType == 0) {
        return error_.Set(UNDEFIMGSIZE, msg::kImageSizeUndefined);
    }
    if (!image) {
        return error_.Set(BADARG, msg::kImageNull);
    }
    std::unique_ptr<VBasePic> picture = PictureFor(imageParams_.dataType);
    if (!picture) {
        return error_.Set(INTERNALERROR, msg::kImageTypeInvalid);
    }
    const auto width = static_cast<int32_t>(imageParams_.width);
    const auto height = static_cast<int32_t>(imageParams_.height);
    // Lines are packed: 640 pixels of dtUINT16 give a pitch of 1280 bytes, and with 480 lines the
    // next plane starts 614400 bytes on.
    const int32_t linePitch = width * picture->GetElementSize();
    // The stack never writes through this view.
    auto* pixels = static_cast<uint8_t*>(const_cast<void*>(image));
    // The null buffer record marks the memory as foreign. It is not freed here, so the caller must
    // keep the pixels alive as long as the entry exists.
    if (const int code = picture->InitRefInstance(width, height, nullptr, linePitch, linePitch * height, pixels,
                                                  static_cast<int32_t>(imageParams_.planes))) {
        return code;
    }
    // The entry joins the stack only once its view is set up, so a failure leaves the stack as it
    // was. It starts unaligned and with marker 0, and the table keeps what earlier images
    // contributed.
    DpStackEntry entry;
    entry.picture = std::move(picture);
    images_.push_back(std::move(entry));
    return OKOK;
}

int CDeptaris::DelLastImage()
{
    if (images_.empty()) {
        return error_.Set(NODATA, msg::kStackEmpty);
    }
    // Unlike UndoLastImage, this discards the accumulation of all images without looking at the
    // table, so the remaining ones must be accumulated again.
    ResetSharpImage();
    images_.pop_back();
    return OKOK;
}

int CDeptaris::UndoLastImage()
{
    if (images_.empty()) {
        return error_.Set(NODATA, msg::kStackEmpty);
    }
    const auto last = static_cast<int32_t>(images_.size() - 1);
    for (const MaxConfidenceCell& cell : table_.Cells()) {
        // A cell naming the last image would point past the stack after the removal, or at
        // whichever image is added next. If no cell names it, the table and the other images'
        // markers stay valid and are kept.
        if (cell.firstIndex == last || cell.secondIndex == last) {
            ResetSharpImage();
            break;
        }
    }
    images_.pop_back();
    return OKOK;
}

void CDeptaris::DelAllImages()
{
    // The image parameters survive, so new images of the same format can be added at once.
    DropImages();
    ResetSharpImage();
}

void CDeptaris::ResetSharpImage()
{
    // Markers and table must be cleared together; a marker left set would claim a contribution
    // that the emptied table no longer holds.
    for (DpStackEntry& entry : images_) {
        entry.accumulationMarker = 0;
    }
    table_.Init(imageParams_.width, imageParams_.height);
}

// Leaves the accumulation markers and the table alone; only shifts, quality and the aligned flag
// go back to their initial values.
void CDeptaris::ResetAlignment()
{
    for (DpStackEntry& entry : images_) {
        entry.aligned = false;
        entry.dx = entry.dy = 0;
        entry.quality = 0.0;
    }
}

int CDeptaris::GetAlignment(uint32_t index, int32_t* dx, int32_t* dy, double* quality)
{
    if (!dx) {
        return error_.Set(BADARG, msg::kDxNull);
    }
    if (!dy) {
        return error_.Set(BADARG, msg::kDyNull);
    }
    if (!quality) {
        return error_.Set(BADARG, msg::kQualityNull);
    }
    if (index >= images_.size()) {
        return error_.Set(BADARG, FormatText(msg::kIndexOutside, static_cast<int>(index), static_cast<int>(images_.size())));
    }
    // An image not yet aligned reports zero shifts and quality 0 with OKOK; the aligned flag is
    // not passed on.
    const DpStackEntry& entry = images_[index];
    *dx = entry.dx;
    *dy = entry.dy;
    *quality = entry.quality;
    return OKOK;
}

int CDeptaris::ConvertPicToFloat(const VBasePic* source, VBasePic* target)
{
    if (!source) {
        return error_.Set(INTERNALERROR, msg::kConvertSourceNull);
    }
    if (!target) {
        return error_.Set(INTERNALERROR, msg::kConvertTargetNull);
    }
    auto* floats = dynamic_cast<VBasePicTemplate<float>*>(target);
    if (!floats || target->GetDataType() != kPicFloat) {
        return error_.Set(INTERNALERROR, msg::kConvertTargetNotFloat);
    }
    VBasePicReadLock reading(source);
    VBasePicWriteLock writing(target);
    // Float sources are copied as they are, without the bit mask, which applies to integer pixels
    // only.
    if (source->GetDataType() == kPicFloat) {
        return target->InitMemInstance(source, 0, 0, 0, 0);
    }
    const uint32_t type = source->GetDataType();
    // Refused before the target is resized, so an unsupported type leaves the target's contents
    // intact.
    if (type != kPicByte && type != kPicInt16 && type != kPicUInt16) {
        return error_.Set(INTERNALERROR, msg::kConvertTypeUnsupported);
    }
    if (const int code = target->InitMemInstance(source->GetWidth(), source->GetHeight(), source->GetPlaneCount())) {
        return code;
    }
    // A bitMask of -1 becomes all ones and keeps every bit, whereas 0 turns every pixel into 0.
    const auto mask = static_cast<uint32_t>(imageParams_.bitMask);
    const int converted = type == kPicByte    ? ConvertPlanes<unsigned char>(source, *floats, mask)
                          : type == kPicInt16 ? ConvertPlanes<short>(source, *floats, mask)
                                              : ConvertPlanes<unsigned short>(source, *floats, mask);
    if (converted != OKOK) {
        return error_.Set(INTERNALERROR, msg::kConvertCastFailed);
    }
    return OKOK;
}

int CDeptaris::GetMinMax(const VBasePic* source, float* minimum, float* maximum)
{
    if (!source) {
        return error_.Set(INTERNALERROR, msg::kMinMaxSourceNull);
    }
    // The product is formed in 64 bits so that large sizes cannot wrap to 0. An empty picture has
    // to be refused here because the search starts from its first pixel.
    if (int64_t{source->GetWidth()} * source->GetHeight() * source->GetPlaneCount() == 0) {
        return error_.Set(INTERNALERROR, msg::kMinMaxBadSize);
    }
    const auto* floats = dynamic_cast<const VBasePicTemplate<float>*>(source);
    if (!floats || source->GetDataType() != kPicFloat) {
        return error_.Set(INTERNALERROR, msg::kMinMaxNotFloat);
    }
    float low = floats->Line(0, 0)[0];
    float high = low;
    for (int32_t p = 0; p < source->GetPlaneCount(); ++p) {
        for (int32_t y = 0; y < source->GetHeight(); ++y) {
            const float* line = floats->Line(p, y);
            for (int32_t x = 0; x < source->GetWidth(); ++x) {
                // As low never exceeds high, a value below low cannot also be above high, so one
                // branch suffices: 3, 1, 5 ends with 1 and 5.
                if (line[x] < low) {
                    low = line[x];
                } else if (line[x] > high) {
                    high = line[x];
                }
            }
        }
    }
    *minimum = low;
    *maximum = high;
    return OKOK;
}

} // namespace Kandolib
