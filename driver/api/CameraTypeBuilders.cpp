/*
 * Turns a type and a subtype word into a filled CameraTypeInfo. CameraTypeBuilderNumber picks a
 * row of kBuilders, identity writes what the row states outright, and BuildCameraTypeInfo then
 * hands the row's steps one by one to run. The steps share nothing but the record, so their order
 * carries meaning: a later step overwrites an earlier one, the feature step reads the colour mask
 * that identity or the sensor step left, and the sensor step reads the handle pattern and the mode
 * count. The tables are compile-time constants, and the record belongs to the caller.
 */
#include "driver/api/CameraTypeBuilders.h"

#include "driver/api/CameraCatalogue.h"
#include "driver/api/CameraTypeRecord.h"
#include "driver/api/timing.h"

#include <array>
#include <cstring>
#include <initializer_list>

namespace vyk::driver {

namespace {

using namespace type_info;

// The steps a builder is made of, run in order after the identity.
enum class Op : uint8_t {
    // The default of Step::op, so the unused tail of a list reads as End and shows then where to
    // append.
    End,
    Lumx,                // the sensor step
    Feat,                // the feature flags every builder starts from
    UsbDefaults,         // the USB entry defaults
    Modes,               // the rows of table type `arg` that `filter` accepts
    ScanModes,           // the type-2 scan family's blocks
    SingleShotModes,
    ScanAndSingleModes,
    Type3Trigger,        // the type-3 blocks
    Type3Scan,
    Feature,             // feature `arg` set to `value`
    ScanAux,             // AuxRange (0, 255, 1)
    UsbAux,              // AuxRange (1, 100, 1)
    NoColour,            // the six colour features, ColorCode and ColorMask cleared
};

// One entry of a builder's list. AddModesFromTable calls the filter without a null check, so a
// Modes step must carry one; the other operations leave it null.
struct Step {
    Op op = Op::End;
    int32_t arg = 0;
    PUX_BOOL value = 0;
    ModeFilter filter = nullptr;
};

// The longest list, kZnt770, has 3 steps up to its modes, 12 features and kScanAux, so it fills
// all 16 places and has no End behind it. A longer list needs a higher number here.
constexpr size_t kMaxSteps = 16;
using Steps = std::array<Step, kMaxSteps>;

// Appends to a copy, so one base list can serve several rows. The lists are built in constant
// expressions, where an index past the array is an error; a list that outgrows kMaxSteps therefore
// stops the build and cannot overwrite memory.
constexpr Steps then(Steps base, std::initializer_list<Step> more)
{
    size_t n = 0;
    while (base[n].op != Op::End) {
        ++n;
    }
    for (const Step& step : more) {
        base[n++] = step;
    }
    return base;
}
constexpr Steps steps(std::initializer_list<Step> list) { return then(Steps{}, list); }

constexpr Step kLumx{Op::Lumx};
constexpr Step kFeat{Op::Feat};
constexpr Step kUsbDefaults{Op::UsbDefaults};
constexpr Step kScanModes{Op::ScanModes};
constexpr Step kSingleShotModes{Op::SingleShotModes};
constexpr Step kScanAndSingleModes{Op::ScanAndSingleModes};
constexpr Step kType3Trigger{Op::Type3Trigger};
constexpr Step kType3Scan{Op::Type3Scan};
constexpr Step kUsbAux{Op::UsbAux};
constexpr Step kScanAux{Op::ScanAux};
constexpr Step kNoColour{Op::NoColour};
constexpr Step Modes(int32_t tableType, ModeFilter filter) { return {Op::Modes, tableType, 0, filter}; }
// For a flag that SetFeatureFlags writes, a Set or Clear has a lasting effect only after kFeat in
// the list.
constexpr Step Set(int32_t feature) { return {Op::Feature, feature, 1}; }
constexpr Step Clear(int32_t feature) { return {Op::Feature, feature, 0}; }

// How the exposure limits come about.
enum class Limits : uint8_t {
    Given,          // both pairs as listed
    TimeFromTicks,  // milliseconds converted from the tick limits, per speed
    TicksFromTime,  // tick limits converted from the milliseconds, then converted back
};

// A width of 0 marks a FireWire row: identity then takes the handle pattern from kFireWireModels
// and leaves the sensor fields to the sensor step.
struct UsbSensor {
    uint32_t width;
    uint32_t height;
    uint32_t bits;
    bool colour;
};

// One row of kBuilders. Its tableType can differ from the type asked for: type 20 uses the rows of
// type 2, so the record says 20 while handle pattern and tick conversion are those of type 2.
struct Builder {
    int32_t tableType;  // whose handle pattern and conversions the builder uses
    int32_t subtype;    // the subtype it writes: -1 the requested subtype number
    int32_t nameRow;
    uint32_t ccdOfs;
    std::array<uint32_t, 2> maxTicks;
    std::array<uint32_t, 2> maxTime;
    Limits limits;
    double pixelSize;
    double gainMax;
    UsbSensor usb;  // USB builders only
    Steps steps;
};

constexpr int32_t kRequested = -1;
// 0xFFFFF is 1048575, the largest 20-bit tick count; the two values are the limits of the two
// readout speeds.
constexpr std::array<uint32_t, 2> k20Bits{0xFFFFF, 0xFFFFF};
constexpr std::array<uint32_t, 2> k22Bits{0x3FFFFF, 0x3FFFFF};
// Fills the limit column that identity computes from the other one.
constexpr std::array<uint32_t, 2> kNone{0, 0};
constexpr UsbSensor kFireWire{0, 0, 0, false};

// In the type-2 lists the sensor step runs while the mode count is still 0, so it sets no channels
// or shading per mode, and the rows copied afterwards keep the table's own values and options.
constexpr Steps kC24Scan = steps({kLumx, kFeat, kScanModes, Set(puxFeatCooling)});
constexpr Steps kC24Single = steps({kLumx, kFeat, kSingleShotModes});
constexpr Steps kC24SingleCool = then(kC24Single, {Set(puxFeatCooling)});
// Both blocks fill the mode list from index 0, so the second replaces the modes of the first,
// while the features of both add up: hardware gain control comes from the first block, micro
// scanning from the second.
constexpr Steps kC24ScanSingle = steps({kLumx, kFeat, kSingleShotModes, kScanAndSingleModes});
// The rows with this list write subtype 0 for the requested 4, and with type 2 that makes
// SetFeatureFlags turn on micro scanning, scanner calibration and the equalizer, which the list
// itself does not set.
constexpr Steps kZnt700 = steps({kLumx, kFeat, Modes(2, ModeFilterIdUpTo11), Set(puxFeatCooling),
                                 Clear(puxFeatDorvaProcessing), Clear(puxFeatScanSharpFilter)});
// Has to be appended behind kFeat, which clears both flags.
constexpr std::initializer_list<Step> kPlus{Set(puxFeatHighExposureResolution), Set(puxFeatOverlappingReadout)};

// Unlike the type-2 lists, these copy the modes before the sensor step. InitFromLumx then sees
// their count, sets channels and shading from the sensor and replaces the options of the table
// rows. Swapping the two steps would leave the table's values in place.
constexpr Steps kM24Scan(ModeFilter filter) { return steps({Modes(3, filter), kLumx, kFeat, kType3Scan}); }
constexpr Steps kM24Trigger(ModeFilter filter) { return steps({Modes(3, filter), kLumx, kFeat, kType3Trigger}); }

// There is no sensor step, because identity has already stored the row's sensor and colour mask
// when kFeat reads them. kUsbDefaults has to follow kFeat, which clears the two trigger flags that
// it sets.
constexpr Steps kUsb(int32_t type) { return steps({kFeat, kUsbDefaults, Modes(type, ModeFilterAll)}); }
// The trigger flags are cleared here because kUsbDefaults has just turned them on, so these steps
// cannot move in front of it.
constexpr Steps kBryndal(int32_t type)
{
    return steps({kFeat, kUsbDefaults, Clear(puxFeatInputTrigger), Clear(puxFeatOutputTrigger),
                  Clear(puxFeatCooling), Clear(puxFeatTemperatureMeasuring), kUsbAux, Modes(type, ModeFilterAll)});
}
// Works only when appended to kBryndal, whose list clears the same two flags; the last write wins.
constexpr std::initializer_list<Step> kBryndalCooled{Set(puxFeatCooling), Set(puxFeatTemperatureMeasuring)};

// Ends without modes, as the rows of types 17 and 18 append their own. Type 18 also adds
// kNoColour, which has to come after the sensor and feature steps whose colour results it undoes.
constexpr Steps kPellarion = steps({kLumx, kFeat, Set(puxFeatInputTrigger), Set(puxFeatOutputTrigger),
                                    Set(puxFeatFocusMeasuring), Set(puxFeatMultiCCDFrequency),
                                    Set(puxFeatTemperatureMeasuring), Set(puxFeatSmearCorrection),
                                    Set(puxFeatNoiseCorrection)});

constexpr Steps kZnt770 = steps({kLumx, kFeat, Modes(19, ModeFilterAll), Set(puxFeatMicroScanning),
                                 Set(puxFeatScannerCalibration), Set(puxFeatEqualizer), Set(puxFeatInputTrigger),
                                 Set(puxFeatOutputTrigger), Set(puxFeatMultiCCDFrequency),
                                 Set(puxFeatHardwareGainControl), Set(puxFeatCooling),
                                 Set(puxFeatHighExposureResolution), Set(puxFeatOverlappingReadout),
                                 Set(puxFeatDorvaProcessing), Set(puxFeatScanSharpFilter), kScanAux});

constexpr auto T = Limits::TimeFromTicks;
constexpr auto G = Limits::Given;

// Columns: table type, subtype written, name row, readout frequencies, tick limits, time
// limits (ms), how the limits come about, pixel size, gain maximum, USB sensor, steps.
constexpr std::array<Builder, kCameraTypeBuilderCount> kBuilders{{
    {0, kRequested, 0, 1, k20Bits, kNone, T, 3.45, 16, kFireWire, steps({kLumx, kFeat, Modes(0, ModeFilterAll)})},
    {1, kRequested, 1, 2, k20Bits, kNone, T, 3.4, 16, kFireWire, steps({kLumx, kFeat, Modes(1, ModeFilterAll)})},
    {2, kRequested, 2, 2, k22Bits, kNone, T, 6.45, 8, kFireWire, kC24Scan},
    {2, kRequested, 3, 2, k22Bits, kNone, T, 6.45, 8, kFireWire, kC24Single},
    {2, kRequested, 4, 2, k22Bits, kNone, T, 6.45, 8, kFireWire, kC24SingleCool},
    {2, kRequested, 5, 2, kNone, {300000, 300000}, Limits::TicksFromTime, 6.45, 8, kFireWire, kC24ScanSingle},
    {2, kRequested, 2, 2, k22Bits, kNone, T, 6.45, 20, kFireWire, then(kC24Scan, kPlus)},
    {2, kRequested, 3, 2, k22Bits, kNone, T, 6.45, 20, kFireWire, then(kC24Single, kPlus)},
    {2, kRequested, 4, 2, k22Bits, kNone, T, 6.45, 20, kFireWire, then(kC24SingleCool, kPlus)},
    {2, kRequested, 5, 2, kNone, {300000, 300000}, Limits::TicksFromTime, 6.45, 20, kFireWire,
     then(kC24ScanSingle, kPlus)},
    {2, 0, 24, 2, k22Bits, kNone, T, 6.45, 8, kFireWire, kZnt700},
    {2, 0, 24, 2, k22Bits, kNone, T, 6.45, 20, kFireWire, then(kZnt700, kPlus)},
    {3, kRequested, 6, 2, k22Bits, kNone, T, 6.45, 8, kFireWire, kM24Scan(ModeFilterScanNo11to15)},
    {3, kRequested, 7, 2, k22Bits, kNone, T, 6.45, 8, kFireWire,
     then(kM24Trigger(ModeFilterSingleNo11to15), {Set(puxFeatCooling)})},
    {3, kRequested, 8, 2, k22Bits, kNone, T, 6.45, 8, kFireWire, kM24Trigger(ModeFilterSingleNo11to15)},
    {3, kRequested, 6, 2, k22Bits, kNone, T, 6.45, 20, kFireWire, kM24Scan(ModeFilterScanNo14to15)},
    {3, kRequested, 7, 2, k22Bits, kNone, T, 6.45, 20, kFireWire,
     then(kM24Trigger(ModeFilterSingleNo14to15), {Set(puxFeatCooling)})},
    {3, kRequested, 8, 2, k22Bits, kNone, T, 6.45, 20, kFireWire, kM24Trigger(ModeFilterSingleNo14to15)},
    {3, kRequested, 6, 2, k22Bits, kNone, T, 6.45, 20, kFireWire, then(kM24Scan(ModeFilterAll), kPlus)},
    {3, kRequested, 7, 2, k22Bits, kNone, T, 6.45, 20, kFireWire,
     then(then(kM24Trigger(ModeFilterSingleShot), kPlus), {Set(puxFeatCooling)})},
    {3, kRequested, 8, 2, k22Bits, kNone, T, 6.45, 20, kFireWire, then(kM24Trigger(ModeFilterSingleShot), kPlus)},
    {4, kRequested, 9, 1, {0xFFFFFF, 0xFFFFFF}, {3000, 3000}, G, 3.2, 20, kFireWire,
     steps({kLumx, kFeat, Modes(4, ModeFilterAll)})},
    {5, kRequested, 10, 1, {0xFA00FFFF, 0xFA00FFFF}, {128000, 128000}, G, 1.86, 16, kFireWire,
     steps({kLumx, kFeat, Modes(5, ModeFilterAll)})},
    {6, kRequested, 11, 1, {100000000, 0}, {100000, 0}, G, 6.45, 7, {1360, 1024, 12, true}, kUsb(6)},
    {7, kRequested, 12, 1, {180000000, 0}, {180000, 0}, G, 6.45, 14, {1360, 1024, 12, false}, kUsb(7)},
    {8, kRequested, 13, 1, {3000000, 0}, {3000, 0}, G, 2.2, 3, {2592, 1944, 12, true}, kUsb(8)},
    {9, kRequested, 14, 1, {3000000, 0}, {3000, 0}, G, 2.2, 5, {2592, 1944, 12, false}, kUsb(9)},
    {10, kRequested, 15, 1, {3000000, 0}, {3000, 0}, G, 3.2, 4, {2048, 1536, 10, true}, kUsb(10)},
    {11, kRequested, 16, 1, {521856, 0}, {522, 0}, G, 5.2, 3, {1280, 1024, 10, true}, kUsb(11)},
    {12, kRequested, 17, 1, {521856, 0}, {522, 0}, G, 5.2, 5, {1280, 1024, 10, false}, kUsb(12)},
    {13, kRequested, 18, 1, {80000000, 0}, {80000, 0}, G, 8.3, 3, {768, 576, 12, true}, kUsb(13)},
    {14, kRequested, 19, 1, {80000000, 0}, {80000, 0}, G, 8.3, 5, {768, 576, 12, false}, kUsb(14)},
    {15, kRequested, 20, 2, {180000000, 180000000}, {180000, 180000}, G, 3.45, 5, {2080, 1542, 12, true},
     kBryndal(15)},
    {15, 1, 21, 2, {180000000, 180000000}, {180000, 180000}, G, 3.45, 5, {2080, 1542, 12, true},
     then(kBryndal(15), kBryndalCooled)},
    {16, kRequested, 22, 2, {180000000, 180000000}, {180000, 180000}, G, 3.4, 5, {2580, 1944, 12, true},
     kBryndal(16)},
    {16, 1, 23, 2, {180000000, 180000000}, {180000, 180000}, G, 3.4, 5, {2580, 1944, 12, true},
     then(kBryndal(16), kBryndalCooled)},
    {17, kRequested, 25, 2, {12400506, 0xFFFFFF}, {4294967, 3028309}, G, 9.0, 28, kFireWire,
     then(kPellarion, {Modes(17, ModeFilterAll)})},
    {18, kRequested, 26, 2, {12400506, 0xFFFFFF}, {4294967, 3028309}, G, 9.0, 28, kFireWire,
     then(kPellarion, {kNoColour, Modes(18, ModeFilterAll)})},
    {19, kRequested, 27, 2, k22Bits, kNone, T, 6.45, 20, kFireWire, kZnt770},
}};

// FireWire handle patterns: the vendor and the model code of each FireWire table type.
struct FireWireModel {
    int32_t type;
    uint32_t vendor;
    uint32_t modelCode;
};
// Types 17 and 18 have the same vendor and model code, so the pattern cannot tell them apart; only
// the type number does, through their separate rows in kBuilders.
constexpr std::array<FireWireModel, 9> kFireWireModels{{
    {0, 0x44C, 20}, {1, 0x44C, 21}, {2, 0x44C, 24}, {3, 0x44C, 23}, {4, 0x44C, 41},
    {5, 0x44C, 44}, {17, 0x44C, 16}, {18, 0x44C, 16}, {19, 0x1C5D, 1},
}};

// Puts the vendor in the top 24 bits, bits 16 to 23 of the model code below it, and the code's low
// 16 bits into bits 16 to 31. Type 2 gives 0x44C * 256 = 0x44C00 and 24 << 16 = 0x180000, together
// 0x00044C0000180000. The lowest 16 bits stay 0. A type without an entry gives 0.
uint64_t fireWirePattern(int32_t type)
{
    for (const FireWireModel& model : kFireWireModels) {
        if (model.type == type) {
            const uint64_t high = model.vendor * 256 + ((model.modelCode >> 16) & 0xFF);
            const uint64_t low = (model.modelCode & 0xFFFF) << 16;
            return high << 32 | low;
        }
    }
    return 0;
}

// The index is not checked, so it must be one of the puxFeat values.
void setFeature(CameraTypeInfo& record, int32_t feature, PUX_BOOL value) { record.SupportedFeatures[feature] = value; }

void setAux(CameraTypeInfo& record, int32_t a, int32_t b, int32_t c)
{
    record.AuxRange[0] = a;
    record.AuxRange[1] = b;
    record.AuxRange[2] = c;
}

void setFeatures(CameraTypeInfo& record, std::initializer_list<int32_t> features)
{
    for (int32_t feature : features) {
        setFeature(record, feature, 1);
    }
}

// Writes what is known before any step runs. It relies on a record fresh from ResetForBuild, since
// the FireWire branch leaves fields such as GuidMask and ColorMask untouched for the sensor step.
void identity(const Builder& b, int32_t type, int32_t subtypeNumber, CameraTypeInfo& record)
{
    const CameraNameRefRow& name = CameraNameRefTable()[size_t(b.nameRow)];
    std::memset(record.TypeName, 0, sizeof record.TypeName);
    // The cleared field and the limit of one byte less keep a final zero, so a name that is too
    // long is cut but still terminated.
    std::strncpy(record.TypeName, name.name, sizeof record.TypeName - 1);
    record.type = type;
    // Later steps compare record.subtype, so a fixed value in the row steers the features too.
    record.subtype = b.subtype == kRequested ? subtypeNumber : b.subtype;
    // On rows with a sensor step InitFromLumx writes this again from the type; USB rows keep the
    // value given here.
    record.CountOfCCDOFs = b.ccdOfs;
    record.CountOfAMs = 0;  // until the mode step copies the modes
    for (int speed = 0; speed < 2; ++speed) {
        uint32_t ticks = b.maxTicks[speed];
        uint32_t time = b.maxTime[speed];
        // A row that lists 300000 ms gets its tick limit here. The conversion below then replaces
        // the 300000 by the milliseconds of those ticks, so that the stored pair belongs together.
        if (b.limits == Limits::TicksFromTime) {
            ticks = MSecToTicksByType(b.tableType, time, 0, speed, 0, 0);
        }
        if (b.limits != Limits::Given) {
            time = TicksToMSecByType(b.tableType, ticks, 0, speed);
        }
        record.MaxExposureTicks[speed] = ticks;
        record.MaxExposureTime[speed] = time;
    }
    record.PixelSizeX = record.PixelSizeY = b.pixelSize;
    record.GainRange[0] = 1.0;
    record.GainRange[1] = b.gainMax;
    if (b.usb.width != 0) {
        // The table type alone makes up the upper word, so type 7 gives 0x0000000700000000, and
        // the mask covers just that word.
        record.GuidPattern = record.TypePattern = uint64_t(uint32_t(b.tableType)) << 32;
        record.GuidMask = 0xFFFFFFFF00000000ull;
        record.CompanyPattern = 0;
        record.SensorX = b.usb.width;
        record.SensorY = b.usb.height;
        record.BitDepth = b.usb.bits;
        // SetFeatureFlags derives the six colour features from this mask, so it must be in place
        // before the steps run.
        record.ColorMask = b.usb.colour ? puxMaskGRBG : puxBlackWhite;
        record.ColorCode = b.usb.colour ? 1 : 0;
    } else {
        record.GuidPattern = fireWirePattern(b.tableType);
        record.TypePattern = record.GuidPattern & 0xFFFFFFFFull;
    }
}

void addScanModes(CameraTypeInfo& record)
{
    AddModesFromTable(record, 2, ModeFilterAll);
    setFeatures(record, {puxFeatMicroScanning, puxFeatScannerCalibration, puxFeatEqualizer, puxFeatInputTrigger,
                         puxFeatOutputTrigger, puxFeatMultiCCDFrequency, puxFeatHardwareGainControl, puxFeatCooling,
                         puxFeatDorvaProcessing, puxFeatScanSharpFilter});
    setAux(record, 0, 255, 1);
}

// Used for subtypes 1 to 3 of type 2; only shot type 1 passes the filter.
void addSingleShotModes(CameraTypeInfo& record)
{
    AddModesFromTable(record, 2, ModeFilterSingleShot);
    setFeatures(record, {puxFeatInputTrigger, puxFeatOutputTrigger, puxFeatMultiCCDFrequency,
                         puxFeatHardwareGainControl, puxFeatDorvaProcessing});
    // Subtype 1 keeps the 0, 0, 0 of the reset, and subtype 3 gets its range from
    // addScanAndSingleModes.
    if (record.subtype == 2) {
        setAux(record, 0, 255, 1);
    }
}

void addScanAndSingleModes(CameraTypeInfo& record)
{
    // This filter accepts each row that the single-shot filter took, plus shot type 9, so the
    // refilled list is never shorter and no entry of the earlier fill is left behind its end.
    AddModesFromTable(record, 2, ModeFilterSingleOr9Shot);
    setFeatures(record, {puxFeatMicroScanning, puxFeatScannerCalibration, puxFeatEqualizer, puxFeatInputTrigger,
                         puxFeatOutputTrigger, puxFeatCooling, puxFeatDorvaProcessing, puxFeatScanSharpFilter});
    setAux(record, 0, 255, 1);
}

void type3Trigger(CameraTypeInfo& record)
{
    setFeatures(record, {puxFeatInputTrigger, puxFeatOutputTrigger, puxFeatDorvaProcessing});
    // In type 3 it is subtype 1 whose rows add cooling, where type 2 has subtype 2 for that.
    if (record.subtype == 1) {
        setAux(record, 0, 255, 1);
    }
}

// Sets no modes, because the type-3 lists have copied them before the sensor step.
void type3Scan(CameraTypeInfo& record)
{
    setFeatures(record, {puxFeatMicroScanning, puxFeatScannerCalibration, puxFeatEqualizer, puxFeatInputTrigger,
                         puxFeatOutputTrigger, puxFeatCooling, puxFeatDorvaProcessing});
    setAux(record, 0, 255, 1);
}

// Types 17 and 18 query the library with the same pattern, so its answer cannot mark type 18 as
// monochrome; this step does it by overriding the mask, the code and the features derived from
// them.
void noColour(CameraTypeInfo& record)
{
    for (int32_t feature : {puxFeatColorInterpolation, puxFeatColorMatrixOperation, puxFeatGrayBalance,
                            puxFeatColorCalibration, puxFeatSaturationControl, puxFeatAutoGrayBalance}) {
        setFeature(record, feature, 0);
    }
    record.ColorCode = 0;
    record.ColorMask = puxBlackWhite;
}

// The sensor step is the one operation here that can fail; its code goes back unchanged and ends
// the build.
int32_t run(const Step& step, CameraTypeInfo& record)
{
    switch (step.op) {
    case Op::Lumx:
        return InitFromLumx(record);
    case Op::Feat:
        SetFeatureFlags(record);
        break;
    case Op::UsbDefaults:
        SetUsbModeDefaults(record);
        break;
    case Op::Modes:
        AddModesFromTable(record, step.arg, step.filter);
        break;
    case Op::ScanModes:
        addScanModes(record);
        break;
    case Op::SingleShotModes:
        addSingleShotModes(record);
        break;
    case Op::ScanAndSingleModes:
        addScanAndSingleModes(record);
        break;
    case Op::Type3Trigger:
        type3Trigger(record);
        break;
    case Op::Type3Scan:
        type3Scan(record);
        break;
    case Op::Feature:
        setFeature(record, step.arg, step.value);
        break;
    case Op::ScanAux:
        setAux(record, 0, 255, 1);
        break;
    case Op::UsbAux:
        setAux(record, 1, 100, 1);
        break;
    case Op::NoColour:
        noColour(record);
        break;
    case Op::End:
        break;
    }
    return puxOK;
}

}  // namespace

// The result is a row position in kBuilders, and the sums below count on the order of the rows, so
// inserting or moving a row means adjusting them. Types 0, 1, 4 to 14 and 17 to 19 ignore the
// subtype.
int32_t CameraTypeBuilderNumber(int32_t type, int32_t subtype)
{
    const uint32_t word = uint32_t(subtype);
    const bool newFirmware = word & kSubtypeNewFirmware;
    const bool newHardware = word & kSubtypeNewHardware;
    // Bit 31 is not stripped, so a negative word stays negative. For type 2 a word of -1 leads to
    // a large negative number, which the range check at the end turns into -1.
    const int64_t s = int32_t(word & ~(kSubtypeNewFirmware | kSubtypeNewHardware));
    int64_t number;
    switch (type) {
    case 0:
    case 1:
        number = type;
        break;
    case 2:
    case 20:
        if (s == 4) {
            number = newFirmware && newHardware ? 11 : 10;
        } else {
            // Type 2 needs both flags for the newer rows; one alone changes nothing. Subtype 3
            // gives 5 without them and 3 + 2 + 4 = 9 with both.
            number = s + 2 + (newFirmware && newHardware ? 4 : 0);
        }
        break;
    case 3:
        // Each flag adds 3, so either one alone leads to the same middle group: subtype 1 gives 13
        // with no flag, 16 with one and 19 with both.
        number = s + 12 + (newFirmware ? 3 : 0) + (newHardware ? 3 : 0);
        break;
    case 4:
        number = 21;
        break;
    case 5:
        number = 22;
        break;
    case 15:
        // Every subtype number but 1 takes the row without cooling.
        number = s == 1 ? 33 : 32;
        break;
    case 16:
        number = s == 1 ? 35 : 34;
        break;
    case 17:
    case 18:
    case 19:
        number = type + 19;
        break;
    default:
        number = type >= 6 && type <= 14 ? type + 17 : -1;
        break;
    }
    // Keeps the index inside kBuilders: type 2 with subtype number 40 gives 42 and so -1.
    return number >= 0 && number < kCameraTypeBuilderCount ? int32_t(number) : -1;
}

int32_t BuildCameraTypeInfo(int32_t type, int32_t subtype, CameraTypeInfo* record)
{
    if (!record) {
        return puxErrArgument;
    }
    // The steps write only the fields they are about, so whatever an earlier build left in the
    // record would survive without this reset.
    ResetForBuild(*record);
    const int32_t number = CameraTypeBuilderNumber(type, subtype);
    if (number < 0) {
        return puxErrArgument;
    }
    const Builder& builder = kBuilders[size_t(number)];
    // The steps compare plain numbers such as 1 or 2, so the flag bits, whose work ended with the
    // choice of the row, must not reach the record.
    const int32_t subtypeNumber = int32_t(uint32_t(subtype) & ~(kSubtypeNewFirmware | kSubtypeNewHardware));
    identity(builder, type, subtypeNumber, *record);
    for (const Step& step : builder.steps) {
        // Shorter lists stop here; a list that fills the array has no End and stops with the loop.
        if (step.op == Op::End) {
            break;
        }
        if (const int32_t result = run(step, *record); result != puxOK) {
            return result;
        }
    }
    return puxOK;
}

}  // namespace vyk::driver
