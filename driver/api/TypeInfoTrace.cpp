/*
 * Writes a camera type record to the debugger output as a series of short trace lines. The entry
 * dump prints the call's arguments and passes the record on to the record dump, which walks the
 * fields in order and calls one helper per acquisition mode, which in turn calls another for that
 * mode's options. The record belongs to the caller and may hold anything, so counts read from it
 * are limited to the array sizes before they drive a loop. Nothing is stored between calls.
 */
#include "driver/api/TypeInfoTrace.h"

#include "driver/api/CameraCatalogue.h"
#include "driver/api/EntryTrace.h"
#include "driver/api/TraceLine.h"

#include <algorithm>
#include <cinttypes>
#include <iterator>

namespace vyk::driver {

namespace {

// Padded to 29 characters, so the switches line up.
constexpr const char* kFeatureNames[puxFeatCount] = {
    "puxFeatColorInterpolation    ", "puxFeatColorMatrixOperation  ", "puxFeatGrayBalance           ",
    "puxFeatBlackShading          ", "puxFeatWhiteShading          ", "puxFeatGammaProcessing       ",
    "puxFeatColorCalibration      ", "puxFeatSaturationControl     ", "puxFeatMicroScanning         ",
    "puxFeatScannerCalibration    ", "puxFeatEqualizer             ", "puxFeatBrightnessControl     ",
    "puxFeatBrightnessOptimization", "puxFeatFocusMeasuring        ", "puxFeatCooling               ",
    "puxFeatTemperatureMeasuring  ", "puxFeatHumidityMeasuring     ", "puxFeatInputTrigger          ",
    "puxFeatOutputTrigger         ", "puxFeatMultiCCDFrequency     ", "puxFeatHardwareGainControl   ",
    "puxFeatDibCreation           ", "puxFeatHighExposureResolution", "puxFeatOverlappingReadout    ",
    "puxFeatAutoGrayBalance       ", "puxFeatSmearCorrection       ", "puxFeatNoiseCorrection       ",
    "puxFeatDorvaProcessing       ", "puxFeatScanSharpFilter       ",
};

// Indexed by the mask value itself, so the order must stay that of the puxBlackWhite to
// puxMaskBGGR enum.
constexpr const char* kColorMaskNames[] = {"puxBlackWhite", "puxMaskGRBG", "puxMaskRGGB", "puxMaskGBRG",
                                           "puxMaskBGGR"};

// The text brings its own line end, so a format that closes with it, as for FixRes, needs none.
// Any non-zero flag counts as YES.
const char* yesNo(PUX_BOOL flag) { return flag ? ": YES\n" : ": NO\n"; }

// A count read from the caller's record, held to the entries the array has.
template <size_t N, class T>
unsigned bounded(unsigned count, const T (&)[N])
{
    // N comes from the array's type, so the limit follows a change of the record. A tCount of 9
    // against the six entries of ccdTrans gives 6, while the count line still shows 9.
    return std::min<unsigned>(count, N);
}

void traceOptions(const AcqOptions& options)
{
    TraceLine("AcqOptions: Version=%c%c\n", options.Version[0], options.Version[1]);
    TraceLine("tCount=%d\n", int(options.tCount));
    for (unsigned i = 0; i < bounded(options.tCount, options.ccdTrans); ++i) {
        TraceLine("ccdTrans[%u]=%d\n", i, int(options.ccdTrans[i]));
    }
    TraceLine("mCount=%d\n", int(options.mCount));
    const unsigned mCount = bounded(options.mCount, options.colMatrix);
    for (unsigned i = 0; i < mCount; ++i) {
        TraceLine("colMatrix[%u]=%d\n", i, int(options.colMatrix[i]));
    }
    // Shows the end mark when it directly follows the counted entries: with mCount 5 the slot
    // looked at is colMatrix[5]. With mCount 6 or more there is no slot left, and the size test,
    // which must come first, prevents a read past the array.
    if (mCount < std::size(options.colMatrix) && options.colMatrix[mCount] == '#') {
        TraceLine("colMatrix[%u]=%c\n", mCount, '#');
    }
    TraceLine("iCount=%d\n", int(options.iCount));
    for (unsigned i = 0; i < bounded(options.iCount, options.colInterpol); ++i) {
        TraceLine("colInterpol[%u]=%d\n", i, int(options.colInterpol[i]));
    }
}

void traceMode(int32_t type, const AcqModeProps& mode)
{
    // The braces zero the name buffer, so it holds no stray bytes before GetModeName is asked. The
    // precision in the next line limits the print to the buffer's size.
    ModeNameQuery query{type, mode.AcqModeId, {}};
    GetModeName(query);
    TraceLine("AcqModeId=%" PRId32 " (%.*s)\n", mode.AcqModeId, int(sizeof query.name), query.name);
    TraceLine("AcqModeName=%.*s\n", int(sizeof mode.AcqModeName), mode.AcqModeName);
    TraceLine("CCDReadOutType=%" PRIu32 "\n", mode.CCDReadOutType);
    TraceLine("ShotType=%" PRIu32 "\n", mode.ShotType);
    TraceLine("DimX=%" PRIu32 "\n", mode.DimX);
    TraceLine("DimY=%" PRIu32 "\n", mode.DimY);
    TraceLine("BytesPerColor=%" PRIu32 "\n", mode.BytesPerColor);
    TraceLine("Channels=%" PRIu32 "\n", mode.Channels);
    TraceLine("BitDepth=%" PRIu32 "\n", mode.BitDepth);
    TraceLine("posLSB=%" PRIu32 "\n", mode.posLSB);
    TraceLine("posHSB=%" PRIu32 "\n", mode.posHSB);
    TraceLine("BlackShadingSupport %s\n", yesNo(mode.BlackShadingSupport));
    TraceLine("WhiteShadingSupport %s\n", yesNo(mode.WhiteShadingSupport));
    TraceLine("BinningFactor=%" PRIu32 "\n", mode.BinningFactor);
    TraceLine("FixRes %s", yesNo(mode.FixRes));
    // The window fields are printed only for a fixed resolution, so their absence from a dump
    // means FixRes was 0.
    if (mode.FixRes) {
        TraceLine("left=%" PRIu32 "\n", mode.left);
        TraceLine("top=%" PRIu32 "\n", mode.top);
        TraceLine("width=%" PRIu32 "\n", mode.width);
        TraceLine("height=%" PRIu32 "\n", mode.height);
        TraceLine("skip=%" PRIu32 "\n", mode.skip);
    }
    traceOptions(mode.options);
    TraceClosingLine();
}

}  // namespace

const char* ColorMaskName(int32_t mask)
{
    // The sign is tested before the cast to size_t; 4 is the last value with a name, and -1 and 5
    // both give null.
    return mask >= 0 && size_t(mask) < std::size(kColorMaskNames) ? kColorMaskNames[mask] : nullptr;
}

void TraceCameraTypeInfoRecord(const CameraTypeInfo* pCTS)
{
    // Even without a record the closing line is written, so a dump that has begun is also ended.
    if (!pCTS) {
        TraceClosingLine();
        return;
    }
    const CameraTypeInfo& info = *pCTS;
    // Shown twice because the hexadecimal form reveals the four version characters: "100V" prints
    // as 1445998641 (56303031).
    TraceLine("Version=%" PRId32 " (%08" PRIX32 ")\n", int32_t(info.Version), info.Version);
    TraceLine("Bytes=%" PRId32 "\n", int32_t(info.Bytes));
    TraceLine("type=%" PRId32 "\n", info.type);
    TraceLine("subtype=%" PRId32 "\n", info.subtype);
    TraceLine("TypeName=%.*s\n", int(sizeof info.TypeName), info.TypeName);
    TraceLine("GuidMask=%016" PRIX64 "\n", info.GuidMask);
    TraceLine("CompanyPattern=%016" PRIX64 "\n", info.CompanyPattern);
    TraceLine("TypePattern=%016" PRIX64 "\n", info.TypePattern);
    TraceLine("GuidPattern=%016" PRIX64 "\n", info.GuidPattern);
    TraceLine("ColorCode=%" PRIu32 "\n", info.ColorCode);
    TraceLine("SensorX=%" PRIu32 "\n", info.SensorX);
    TraceLine("SensorY=%" PRIu32 "\n", info.SensorY);
    TraceLine("PixelSizeX=%5.2f\n", info.PixelSizeX);
    TraceLine("PixelSizeY=%5.2f\n", info.PixelSizeY);
    TraceLine("BitDepth=%" PRIu32 "\n", info.BitDepth);
    // A mask outside the name table is still reported, as its bare number, since a null name must
    // not reach %s.
    if (const char* name = ColorMaskName(info.ColorMask)) {
        TraceLine("ColorMask=%" PRId32 " (%s)\n", info.ColorMask, name);
    } else {
        TraceLine("ColorMask=%" PRId32 "\n", info.ColorMask);
    }
    TraceLine("CountOfCCDOFs=%" PRIu32 "\n", info.CountOfCCDOFs);
    for (int i = 0; i < 2; ++i) {
        TraceLine("MaxExposureTicks[%d]=%" PRIu32 "\n", i, info.MaxExposureTicks[i]);
    }
    for (int i = 0; i < 2; ++i) {
        TraceLine("MaxExposureTime[%d]=%" PRIu32 "\n", i, info.MaxExposureTime[i]);
    }
    TraceLine("CountOfAMs= %" PRIu32 "\n", info.CountOfAMs);
    // The count line above shows the raw value, but at most 26 blocks follow: a CountOfAMs of 40
    // prints 40 and then modes 0 to 25.
    for (unsigned i = 0; i < bounded(info.CountOfAMs, info.AcqProps); ++i) {
        TraceLine("AcqProps[%u]:--------------------\n", i);
        // The mode name is looked up under the record's own type, which in an entry dump can
        // differ from the type argument. Each block writes its own closing line, so a record with
        // three modes produces four in all.
        traceMode(info.type, info.AcqProps[i]);
    }
    // The loop index serves both arrays, so kFeatureNames must keep the order of the puxFeat enum;
    // otherwise a switch would appear under another feature's name.
    for (int i = 0; i < puxFeatCount; ++i) {
        TraceLine("SupportedFeatures[%s]%s", kFeatureNames[i], yesNo(info.SupportedFeatures[i]));
    }
    for (int i = 0; i < 2; ++i) {
        TraceLine("GainRange[%d]=%5.2f\n", i, info.GainRange[i]);
    }
    TraceClosingLine();
}

void TraceGetCameraTypeInfoEntry(int32_t type, int32_t subtype, const CameraTypeInfo* pCTS)
{
    TraceLine("puxGetCameraTypeInfo(type,subtype,pCTS);\n");
    TraceLine("type=%" PRId32 "\n", type);
    TraceLine("subtype=%" PRId32 "\n", subtype);
    // Takes a null pCTS as well, so the arguments are traced either way and the closing line comes
    // from this call.
    TraceCameraTypeInfoRecord(pCTS);
}

}  // namespace vyk::driver
