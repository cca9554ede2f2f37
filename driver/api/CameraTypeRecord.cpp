/*
 * Supplies the operations by which the type builders fill and read a CameraTypeInfo: resets,
 * copies of table rows, the query of the camera access library and the feature flags. They pass
 * their results on through the record alone. InitFromLumx needs the type and the handle pattern
 * and leaves the colour mask that SetFeatureFlags reads. Its loop over the counted modes, like
 * that of SetUsbModeDefaults, sees only what AddModesFromTable has copied by then, so the order of
 * the calls decides whose values remain.
 */
#include "driver/api/CameraTypeRecord.h"

#include "driver/api/AcqModeTable.h"
#include "driver/api/CameraCatalogue.h"
#include "driver/cameras/CameraFamily.h"
#include "driver/cameras/LumxBinding.h"

#include <algorithm>
#include <cstring>

namespace vyk::driver::type_info {

namespace {

constexpr uint64_t kMakerCompany = 0x00044C00ull << 32;
constexpr uint64_t kPartnerCompany = 0x001C5D00ull << 32;
// Covers the vendor and the model code of a pattern and leaves the low 16 bits free.
constexpr uint64_t kFireWireGuidMask = 0xFFFFFFFFFFFF0000ull;
constexpr uint64_t kUsbGuidMask = 0xFFFFFFFF00000000ull;
constexpr size_t kCameraInfoBytes = 608;  // what LUMX_GetCameraInfo may write

// The default mode entry, made once at load: id -1, "unknown_mode", all else zero.
constexpr AcqModeProps kDefaultMode{-1, "unknown_mode", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}};

// Clearing first and copying at most 31 characters leaves no old bytes and always a final zero.
// The text must not be null.
void setText(char (&field)[32], const char* text)
{
    std::memset(field, 0, sizeof field);
    std::strncpy(field, text, sizeof field - 1);
}

void resetCommon(CameraTypeInfo& record)
{
    std::memset(&record, 0, sizeof record);
    record.Version = PUX_VERSION_100V;
    record.Bytes = sizeof record;
    record.type = -1;
    record.subtype = -1;
    setText(record.TypeName, "unknown_type");
    // Every slot is marked, so one that no later step fills still reads as unknown.
    for (AcqModeProps& mode : record.AcqProps) {
        mode.AcqModeId = -1;
        setText(mode.AcqModeName, "unknown_mode");
    }
}

// Keeps FindMode inside AcqProps when a record carries a count that is too large.
bool validCount(const CameraTypeInfo& record) { return record.CountOfAMs > 0 && record.CountOfAMs <= kMaxModes; }

// Common to colour and monochrome modes; tCount has to match the number of bytes copied below.
void setTransfer(AcqOptions& options)
{
    options.Version[0] = 'o';
    options.Version[1] = '1';
    options.tCount = 5;
    const uint8_t transfer[5] = {0, 1, 3, 4, 219};
    std::copy(std::begin(transfer), std::end(transfer), options.ccdTrans);  // the sixth byte stays
}

bool single(const AcqModeProps& mode) { return mode.ShotType == 1; }
bool singleOrScan(const AcqModeProps& mode) { return mode.ShotType == 1 || mode.ShotType == 4 || mode.ShotType == 9; }

}  // namespace

// resetCommon stores this size in the record's Bytes, so a change of layout that alters it stops
// the build here.
static_assert(sizeof(CameraTypeInfo) == 4096);

void SetDefaults(CameraTypeInfo& record)
{
    resetCommon(record);
    record.GainRange[0] = 1.0;
    record.GainRange[1] = 1.0;
}

// Differs from SetDefaults in two ways: each mode slot starts with binning factor 1, and the gain
// range stays 0 until a builder's identity writes it.
void ResetForBuild(CameraTypeInfo& record)
{
    resetCommon(record);
    for (AcqModeProps& mode : record.AcqProps) {
        mode.BinningFactor = 1;
    }
}

const AcqModeProps& DefaultModeEntry() { return kDefaultMode; }

// The result refers into the record, or to the static default entry when the count is invalid or
// the id is not found, so it must not outlive the record. With duplicate ids the first entry wins.
const AcqModeProps& FindMode(const CameraTypeInfo& record, int32_t id)
{
    if (!validCount(record)) {
        return kDefaultMode;
    }
    const auto end = record.AcqProps + record.CountOfAMs;
    const auto found = std::find_if(record.AcqProps, end, [id](const AcqModeProps& m) { return m.AcqModeId == id; });
    return found == end ? kDefaultMode : *found;
}

// An unknown id gives false, since the default entry has both flags at zero.
bool SupportsShading(const CameraTypeInfo& record, int32_t id)
{
    const AcqModeProps& mode = FindMode(record, id);
    return mode.BlackShadingSupport && mode.WhiteShadingSupport;
}

bool ModeFilterAll(const AcqModeProps&) { return true; }
bool ModeFilterIdUpTo11(const AcqModeProps& mode) { return mode.AcqModeId <= 11; }
bool ModeFilterSingleShot(const AcqModeProps& mode) { return single(mode); }
bool ModeFilterSingleOr9Shot(const AcqModeProps& mode) { return mode.ShotType == 1 || mode.ShotType == 9; }
bool ModeFilterScanNo14to15(const AcqModeProps& mode)
{
    return singleOrScan(mode) && mode.AcqModeId != 14 && mode.AcqModeId != 15;
}
// Drops the whole range of ids: 10 and 16 pass, 11 and 15 do not.
bool ModeFilterScanNo11to15(const AcqModeProps& mode)
{
    return singleOrScan(mode) && (mode.AcqModeId < 11 || mode.AcqModeId > 15);
}
bool ModeFilterSingleNo11to15(const AcqModeProps& mode)
{
    return single(mode) && (mode.AcqModeId < 11 || mode.AcqModeId > 15);
}
bool ModeFilterSingleNo14to15(const AcqModeProps& mode)
{
    return single(mode) && mode.AcqModeId != 14 && mode.AcqModeId != 15;
}

// Replaces the mode list by the accepted rows of one type. The rows of a type must stand together
// in the table, because the search ends at the first row of another type.
void AddModesFromTable(CameraTypeInfo& record, int32_t tableType, ModeFilter filter)
{
    const auto rows = AcqModeTable();
    const auto first = std::find_if(rows.begin(), rows.end(),
                                    [&](const AcqModeRow& row) { return int32_t(row.type) == tableType; });
    const auto end = std::find_if(first, rows.end(), [&](const AcqModeRow& row) { return int32_t(row.type) != tableType; });
    // With no rows, or more than the record can hold, the record stays as it was. The length is
    // checked before filtering, so count cannot run past AcqProps.
    if (first == end || end - first > kMaxModes) {
        return;
    }
    uint32_t count = 0;
    for (auto row = first; row != end; ++row) {
        if (row->tag == kModeDisabled || !filter(row->props)) {
            continue;
        }
        AcqModeProps& entry = record.AcqProps[count];
        entry = row->props;
        // The name is looked up by the position in the whole table, not within the type or among
        // the accepted rows.
        setText(entry.AcqModeName, CatalogueModeName(size_t(row - rows.begin())));
        if (row->tag == kModeDefault) {
            // An index into the filtered list, not a mode id: if the default is the fourth row of
            // its type and one row before it was dropped, this is 2. When no default row passes,
            // the old value stays.
            record.DefaultAcqProps = int32_t(count);
        }
        ++count;
    }
    record.CountOfAMs = count;
}

// The first entry gets the same bytes as the others, but its matrix and interpolation counts are
// 0.
void SetColourOptions(AcqModeProps& mode, bool firstEntry)
{
    AcqOptions& options = mode.options;
    setTransfer(options);
    options.mCount = firstEntry ? 0 : 5;
    const uint8_t matrix[6] = {0, 1, 2, 3, 4, '#'};
    std::copy(std::begin(matrix), std::end(matrix), options.colMatrix);
    options.iCount = firstEntry ? 0 : 3;
    const uint8_t interpolation[3] = {0, 1, 2};
    std::copy(std::begin(interpolation), std::end(interpolation), options.colInterpol);
}

void SetMonoOptions(AcqModeProps& mode)
{
    AcqOptions& options = mode.options;
    setTransfer(options);
    options.mCount = 0;
    const uint8_t matrix[6] = {0, 255, 255, 255, 255, 255};
    std::copy(std::begin(matrix), std::end(matrix), options.colMatrix);
    options.iCount = 0;
    const uint8_t interpolation[3] = {0, 1, 2};
    std::copy(std::begin(interpolation), std::end(interpolation), options.colInterpol);
}

// The handle pattern must be filled in before the call. Types that are not FireWire skip the query
// and go on with the colour mask already in the record.
int32_t InitFromLumx(CameraTypeInfo& record)
{
    if (IsFireWireCameraType(record.type)) {
        record.CompanyPattern = record.type == 19 ? kPartnerCompany : kMakerCompany;
        // The library's own record may be longer than the fields named here.
        union {
            LumxCameraInfo info;
            unsigned char bytes[kCameraInfoBytes];
        } answer{};
        static_assert(sizeof(LumxCameraInfo) <= kCameraInfoBytes);
        if (LUMX_GetCameraInfo(uint32_t(record.GuidPattern), uint32_t(record.GuidPattern >> 32), &answer.info) != 0) {
            return puxErrUnknownType;
        }
        record.SensorX = answer.info.SensorWidth;
        record.SensorY = answer.info.SensorHeight;
        record.BitDepth = answer.info.BitDepth;
        record.ColorMask = int32_t(answer.info.CameraClass);
        record.GuidMask = kFireWireGuidMask;
        record.AcqProps[0].BytesPerColor = 2;
        record.AcqProps[0].Channels = 1;
    }
    record.AcqProps[0].BlackShadingSupport = 0;
    record.AcqProps[0].WhiteShadingSupport = 0;
    const bool colour = record.ColorMask != 0;
    record.ColorCode = colour ? 1 : 0;
    const uint32_t count = std::min<uint32_t>(record.CountOfAMs, kMaxModes);
    // Entry 0 is left out: it keeps one channel and no shading. When the modes have not been
    // copied yet, the count is 0 and this loop does nothing.
    for (uint32_t j = 1; j < count; ++j) {
        AcqModeProps& mode = record.AcqProps[j];
        // A colour sensor gives three channels, except for the second mode of type 5, which keeps
        // one.
        mode.Channels = colour && !(record.type == 5 && j == 1) ? 3 : 1;
        mode.BytesPerColor = 2;
        mode.BlackShadingSupport = 1;
        mode.WhiteShadingSupport = 1;
    }
    for (int j = 0; j < kMaxModes; ++j) {
        if (colour) {
            SetColourOptions(record.AcqProps[j], j == 0);
        } else {
            SetMonoOptions(record.AcqProps[j]);
        }
    }
    const int32_t type = record.type;
    // The same types get the multi-frequency flag in SetFeatureFlags, so the two conditions have
    // to change together.
    record.CountOfCCDOFs = (type >= 1 && type <= 3) || (type >= 17 && type <= 20) ? 2 : 1;
    return puxOK;
}

// Sets or clears a fixed group of flags and leaves the rest alone. It reads the colour mask, type
// and subtype, so those must be final before the call.
void SetFeatureFlags(CameraTypeInfo& record)
{
    const PUX_BOOL colour = record.ColorMask != 0;
    const int32_t type = record.type;
    const int32_t subtype = record.subtype;
    const PUX_BOOL scanning = ((type == 2 || type == 3) && subtype == 0) || (type == 2 && subtype == 3) || type == 19 ||
                              type == 20;
    PUX_BOOL* f = record.SupportedFeatures;
    for (int index : {puxFeatColorInterpolation, puxFeatColorMatrixOperation, puxFeatGrayBalance,
                      puxFeatColorCalibration, puxFeatSaturationControl, puxFeatAutoGrayBalance}) {
        f[index] = colour;
    }
    for (int index : {puxFeatBlackShading, puxFeatWhiteShading, puxFeatGammaProcessing, puxFeatBrightnessControl,
                      puxFeatBrightnessOptimization, puxFeatHardwareGainControl, puxFeatDibCreation}) {
        f[index] = 1;
    }
    f[puxFeatFocusMeasuring] = IsFireWireCameraType(type);
    // Cleared for all types; a builder turns on what its model has in later steps.
    for (int index : {puxFeatCooling, puxFeatTemperatureMeasuring, puxFeatHumidityMeasuring, puxFeatInputTrigger,
                      puxFeatOutputTrigger, puxFeatHighExposureResolution, puxFeatOverlappingReadout}) {
        f[index] = 0;
    }
    f[puxFeatMultiCCDFrequency] = (type >= 1 && type <= 3) || (type >= 17 && type <= 20);
    f[puxFeatMicroScanning] = f[puxFeatScannerCalibration] = f[puxFeatEqualizer] = scanning;
}

// Has to run after SetFeatureFlags, which would clear the two trigger flags again.
void SetUsbModeDefaults(CameraTypeInfo& record)
{
    record.GuidMask = kUsbGuidMask;
    record.CompanyPattern = 0;
    const uint32_t count = std::min<uint32_t>(record.CountOfAMs, kMaxModes);
    for (uint32_t j = 0; j < count; ++j) {
        AcqModeProps& mode = record.AcqProps[j];
        mode.BytesPerColor = 2;
        mode.BinningFactor = 1;
        mode.Channels = j == 0 ? 1 : 3;
        mode.options = j == 0 ? kOptionsU0 : kOptionsU5;  // the USB rows' raw and colour patterns
    }
    record.SupportedFeatures[puxFeatInputTrigger] = 1;
    record.SupportedFeatures[puxFeatOutputTrigger] = 1;
}

}  // namespace vyk::driver::type_info
