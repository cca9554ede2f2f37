// The records without pointers are exchanged with peers built apart from this library: their
// layout is fixed byte for byte. The records with pointers are checked by the layout test.
#include "driver/api/pux.h"

#include <cstddef>

// The message joins the stringized names, so a failing check on serial in puxInfo reads
// "puxInfo.serial".
#define PUX_AT(record, field, offset) static_assert(offsetof(record, field) == (offset), #record "." #field)

static_assert(sizeof(Tt) == 8);

// Five fields at steps of four bytes make 20, which leaves no room for padding.
static_assert(sizeof(puxImgInfo) == 20);
PUX_AT(puxImgInfo, DimX, 0);
PUX_AT(puxImgInfo, DimY, 4);
PUX_AT(puxImgInfo, BitDeepth, 8);
PUX_AT(puxImgInfo, PlaneBytes, 12);
PUX_AT(puxImgInfo, Channels, 16);

// isColor, reserved14 and serialWord start at 10, 14 and 18, off four-byte boundaries, so a change
// of packing or of a field's type can move everything behind them. The firmware fields from 22 to
// 25 have one byte each, and the year has the last two.
static_assert(sizeof(puxInfo) == 28);
PUX_AT(puxInfo, reserved0, 0);
PUX_AT(puxInfo, serial, 4);
PUX_AT(puxInfo, isColor, 10);
PUX_AT(puxInfo, reserved14, 14);
PUX_AT(puxInfo, serialWord, 18);
PUX_AT(puxInfo, firmwareMajor, 22);
PUX_AT(puxInfo, firmwareMinor, 23);
PUX_AT(puxInfo, firmwareDay, 24);
PUX_AT(puxInfo, firmwareMonth, 25);
PUX_AT(puxInfo, firmwareYear, 26);

static_assert(sizeof(puxCamInfo) == 16);
PUX_AT(puxCamInfo, SensorX, 0);
PUX_AT(puxCamInfo, SensorY, 4);
PUX_AT(puxCamInfo, BitDepth, 8);
PUX_AT(puxCamInfo, ColorMask, 12);

// Five words take 20 bytes and leave 128 for the text. The version queries derive their cutting
// length from this size.
static_assert(sizeof(puxVersion) == 148);
PUX_AT(puxVersion, major, 0);
PUX_AT(puxVersion, minor, 4);
PUX_AT(puxVersion, year, 8);
PUX_AT(puxVersion, month, 12);
PUX_AT(puxVersion, day, 16);
PUX_AT(puxVersion, text, 20);

// The counts at 2, 9 and 16 each stand directly before their list: six bytes from 3, six from 10
// and three from 17.
static_assert(sizeof(AcqOptions) == 20);
PUX_AT(AcqOptions, Version, 0);
PUX_AT(AcqOptions, tCount, 2);
PUX_AT(AcqOptions, ccdTrans, 3);
PUX_AT(AcqOptions, mCount, 9);
PUX_AT(AcqOptions, colMatrix, 10);
PUX_AT(AcqOptions, iCount, 16);
PUX_AT(AcqOptions, colInterpol, 17);

// The name has 32 bytes, from 4 to 35. The options at 108 are 20 bytes long and end the record
// exactly at 128.
static_assert(sizeof(AcqModeProps) == 128);
PUX_AT(AcqModeProps, AcqModeId, 0);
PUX_AT(AcqModeProps, AcqModeName, 4);
PUX_AT(AcqModeProps, CCDReadOutType, 36);
PUX_AT(AcqModeProps, ShotType, 40);
PUX_AT(AcqModeProps, DimX, 44);
PUX_AT(AcqModeProps, DimY, 48);
PUX_AT(AcqModeProps, BytesPerColor, 52);
PUX_AT(AcqModeProps, Channels, 56);
PUX_AT(AcqModeProps, BitDepth, 60);
PUX_AT(AcqModeProps, posLSB, 64);
PUX_AT(AcqModeProps, posHSB, 68);
PUX_AT(AcqModeProps, BlackShadingSupport, 72);
PUX_AT(AcqModeProps, WhiteShadingSupport, 76);
PUX_AT(AcqModeProps, BinningFactor, 80);
PUX_AT(AcqModeProps, FixRes, 84);
PUX_AT(AcqModeProps, left, 88);
PUX_AT(AcqModeProps, top, 92);
PUX_AT(AcqModeProps, width, 96);
PUX_AT(AcqModeProps, height, 100);
PUX_AT(AcqModeProps, skip, 104);
PUX_AT(AcqModeProps, options, 108);

// The total is fixed at 4096, so a field that grows must take its bytes from a spare or reserved
// area, or the checks behind it fail.
static_assert(sizeof(CameraTypeInfo) == 4096);
PUX_AT(CameraTypeInfo, Version, 0);
PUX_AT(CameraTypeInfo, Bytes, 4);
PUX_AT(CameraTypeInfo, type, 8);
PUX_AT(CameraTypeInfo, subtype, 12);
PUX_AT(CameraTypeInfo, TypeName, 16);
PUX_AT(CameraTypeInfo, GuidMask, 48);
PUX_AT(CameraTypeInfo, CompanyPattern, 56);
PUX_AT(CameraTypeInfo, TypePattern, 64);
PUX_AT(CameraTypeInfo, GuidPattern, 72);
PUX_AT(CameraTypeInfo, ColorCode, 80);
PUX_AT(CameraTypeInfo, SensorX, 84);
PUX_AT(CameraTypeInfo, SensorY, 88);
// The pixel sizes have eight bytes each at 92 and 100, neither a multiple of eight, so eight-byte
// alignment would shift them.
PUX_AT(CameraTypeInfo, PixelSizeX, 92);
PUX_AT(CameraTypeInfo, PixelSizeY, 100);
PUX_AT(CameraTypeInfo, BitDepth, 108);
PUX_AT(CameraTypeInfo, ColorMask, 112);
PUX_AT(CameraTypeInfo, CountOfCCDOFs, 116);
PUX_AT(CameraTypeInfo, MaxExposureTicks, 120);
PUX_AT(CameraTypeInfo, MaxExposureTime, 128);
PUX_AT(CameraTypeInfo, CountOfAMs, 136);
// The mode table runs from 140 to 3468, which is 3328 bytes or 26 records of 128.
PUX_AT(CameraTypeInfo, AcqProps, 140);
PUX_AT(CameraTypeInfo, SupportedFeatures, 3468);
// Checking one element ties the value of puxFeatCooling to its place, 56 bytes into the table;
// renumbering the feature breaks the build here.
PUX_AT(CameraTypeInfo, SupportedFeatures[puxFeatCooling], 3524);
PUX_AT(CameraTypeInfo, spare, 3584);
PUX_AT(CameraTypeInfo, GainRange, 3596);
PUX_AT(CameraTypeInfo, AuxRange, 3612);
PUX_AT(CameraTypeInfo, DefaultAcqProps, 3624);
PUX_AT(CameraTypeInfo, reserved, 3628);

// Three words are followed by 32 bytes of name, 12 to 43.
static_assert(sizeof(puxCameraNameRef) == 44);
PUX_AT(puxCameraNameRef, index, 0);
PUX_AT(puxCameraNameRef, type, 4);
PUX_AT(puxCameraNameRef, subtype, 8);
PUX_AT(puxCameraNameRef, name, 12);

// Eight bytes remain for gamma at offset 4; aligning it to eight would move it to 8 and stretch
// the record to 16.
static_assert(sizeof(puxGamma) == 12);
PUX_AT(puxGamma, bActive, 0);
PUX_AT(puxGamma, gamma, 4);

static_assert(sizeof(puxSaturation) == 12);
PUX_AT(puxSaturation, value, 4);

static_assert(sizeof(puxEqualizer) == 12);
PUX_AT(puxEqualizer, bEnable, 0);
PUX_AT(puxEqualizer, Limit, 4);

static_assert(sizeof(puxTriggerOut) == 12);
PUX_AT(puxTriggerOut, condition, 0);

// Each layout is a flag byte followed by two bytes per position: pos4 takes 5 to 12, pos9 14 to
// 31, pos16 33 to 64 and pos36 117 to 188. The 51 bytes of layout25 fit the same pattern, 1 + 2 *
// 25.
static_assert(sizeof(puxScannerPositions) == 256);
PUX_AT(puxScannerPositions, flag4, 4);
PUX_AT(puxScannerPositions, pos4, 5);
PUX_AT(puxScannerPositions, flag9, 13);
PUX_AT(puxScannerPositions, pos9, 14);
PUX_AT(puxScannerPositions, flag16, 32);
PUX_AT(puxScannerPositions, pos16, 33);
PUX_AT(puxScannerPositions, layout25, 65);
PUX_AT(puxScannerPositions, flag36, 116);
PUX_AT(puxScannerPositions, pos36, 117);
PUX_AT(puxScannerPositions, tail, 189);

static_assert(sizeof(puxRect) == 16);
PUX_AT(puxRect, left, 0);
PUX_AT(puxRect, top, 4);
PUX_AT(puxRect, right, 8);
PUX_AT(puxRect, bottom, 12);

// Both masks have 16 bytes: 12 to 27 for exit and 28 to 43 for entry.
static_assert(sizeof(TraceControlRecord) == 44);
PUX_AT(TraceControlRecord, size, 0);
PUX_AT(TraceControlRecord, tag, 4);
PUX_AT(TraceControlRecord, flags, 8);
PUX_AT(TraceControlRecord, exitMask, 12);
PUX_AT(TraceControlRecord, entryMask, 28);

// Eight bytes and three records of puxVersion's size, 452 in all, so a change to puxVersion shows
// here too.
static_assert(sizeof(puxUsbVersions) == 8 + 3 * 148);
