#pragma once
/*
 * The driver library's public interface: every record, value type, callback and result code
 * that crosses it, and the 99 exported pux functions.
 *
 * Records are packed to 4 bytes. A pointer (or a pointer-carrying user value, an intptr_t)
 * takes 8 bytes, so a record with pointers is 4 bytes longer per pointer than the 32-bit
 * layout and its later fields move accordingly; `Bytes` holds the real size. Records without
 * pointers keep their 32-bit layout byte for byte. Camera GUIDs are passed as two 32-bit
 * halves, low half first; exposure pairs come back as one uint64_t with stdTicks low.
 */

#include "puxorin_export.h"

#include <stddef.h>
#include <stdint.h>

/* The platform's standard calling convention: there is only one on x86-64. */
#define PUX_STDCALL

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t PUX_BOOL; /* 0 false, anything else true */

/* Result codes of the exports (0 success); the camera objects' own codes pass through. */
enum {
    puxOK = 0,
    puxErrMissing = 2,          /* a back end or resource is missing */
    puxErrNoCamera = 3,         /* the camera is not in the registry, or not open */
    puxErrOutOfMemory = 7,
    puxErrArgument = 8,         /* null pointer, zero length or a failed call */
    puxErrBusy = 10,            /* refused during an acquisition */
    puxErrUnknownType = 17,     /* unknown camera type, or no firmware for it */
    puxErrNotImplemented = 18,  /* not implemented by this camera; or the GUID is not a USB camera's */
    puxErrNotAvailable = 19,    /* not available for this type; or the USB back end is not up */
    puxErrRegistryFull = 26,    /* four camera objects are registered */
    puxErrRange = 31,           /* value out of range, or no such item */
    puxErrBufferTooSmall = 36,  /* the caller's result buffer is too small */
    puxErrProcessing = 44,      /* the camera access library lacks names for host processing */
    puxErrFpgaUpload = 47,      /* the FPGA bitstream upload was refused */
    puxErrNotInitialised = 48   /* no back end of the needed kind is up */
};

/* Bayer arrangement of a sensor (first two letters: the even row at even and odd columns). */
enum {
    puxBlackWhite = 0,
    puxMaskGRBG = 1,
    puxMaskRGGB = 2,
    puxMaskGBRG = 3,
    puxMaskBGGR = 4
};

/* Record versions, as the four bytes read in memory order. */
#define PUX_VERSION_300V 0x56303033u /* "300V" */
#define PUX_VERSION_100V 0x56303031u /* "100V" */
#define PUX_CHANNELS_DIB 0x20444942  /* " DIB": a 24-bit bitmap in pBw */

/* Four-character codes, first character in the most significant byte. */
#define PUX_FOURCC(a, b, c, d) \
    (((uint32_t)(uint8_t)(a) << 24) | ((uint32_t)(uint8_t)(b) << 16) | ((uint32_t)(uint8_t)(c) << 8) | (uint32_t)(uint8_t)(d))

/* puxInit2 options and the bits of its success word. */
#define PUX_OPTION_FIREWIRE 0x00000001u
#define PUX_OPTION_USB 0x00000002u
#define PUX_OPTION_USB_NO_CONNECT_FLAG 0x80000000u

#pragma pack(push, 4)

/* An exposure as a pair of counts of the camera's clock. */
typedef struct Tt {
    uint32_t stdTicks;
    uint32_t addTicks;
} Tt;

/* Image descriptor, one per image buffer. The record does not own its planes. */
typedef struct puxImg {
    uint32_t Version;       /* "300V" */
    uint32_t Bytes;         /* sizeof(puxImg) */
    int32_t dimX;
    int32_t dimY;
    void* pBw;              /* the plane of a grey image, or the whole DIB */
    void* pRed;
    void* pGreen;
    void* pBlue;
    int32_t channels;       /* 1, 3 or PUX_CHANNELS_DIB */
    uint32_t bitmask;       /* valid bits of a sample: 0xFF, 0x3FF, 0xFFF, 0x3FFF */
    uint32_t stdTicks;
    uint32_t addTicks;
    uint32_t channelBytes;  /* bytes of one plane (of the whole DIB) */
    int32_t posX;
    int32_t posY;
    uint32_t bytesperPixel; /* 1 or 2 */
    uint32_t orientation;   /* 1 plane images, 2 DIB images */
    uint32_t exposuretime;  /* microseconds */
    int32_t colorMask;
    uint64_t timestamp;
    uint32_t spare0;
    uint32_t frameNumber;    /* the FireWire family's per-frame word; the application's running number */
    uint32_t completionTick; /* written by the application when the frame completed */
    uint32_t postTick;       /* written by the application when the frame was posted */
    uint32_t spare1;
    uint32_t spare2;
    uint32_t reserved[5];
} puxImg;

/* Completion of one image of an acquisition; pImg may be null for a status without image. */
typedef int32_t(PUX_STDCALL* puxCompletionProc)(int32_t status, puxImg* pImg, intptr_t completionUser);
/* Progress of a long operation; (100, 100) when an acquisition has finished. */
typedef int32_t(PUX_STDCALL* puxProgressProc)(uint32_t current, uint32_t total, intptr_t progressUser);
/* Step of the automatic white balance; the answer is only traced. */
typedef int32_t(PUX_STDCALL* puxAwbCB)(uint32_t step, uint32_t maxsteps, double* awbValues, uint32_t quality,
                                       int32_t result, void* pContext);
/* New exposure found by the exposure control. */
typedef void(PUX_STDCALL* puxExpCallback)(uint32_t exposureTicks, intptr_t user);
/* Events of the driver: 2 camera arrived, 3 camera removed, and the camera access library's. */
typedef void(PUX_STDCALL* puxClientCallback)(int32_t event, intptr_t user, uint32_t value1, uint32_t value2);
/* One round of the scanner calibration; non-zero ends it. */
typedef int32_t(PUX_STDCALL* puxScanCalibProc)(int32_t round, int32_t maxRounds, double result1, double result2,
                                               intptr_t user);

/* Acquisition parameters ("pPars"). */
typedef struct puxAcquisParams {
    uint32_t Version;           /* "300V" */
    uint32_t Bytes;             /* sizeof(puxAcquisParams) */
    int32_t runas;
    int32_t mode;               /* an AcqModeId of the camera's CameraTypeInfo */
    int32_t rcsensorBounds[4];  /* left, top, right, bottom */
    PUX_BOOL buseblackref;
    PUX_BOOL busewhiteref;
    PUX_BOOL bwhitebalance;
    PUX_BOOL correctColors;
    int32_t ciCode;
    int32_t ccdtransferCode;
    uint32_t notifymask;
    uint32_t stdTicks;
    uint32_t addTicks;
    puxCompletionProc complProc;
    intptr_t completionUser;
    puxProgressProc progressProc;
    intptr_t progressUser;
    uint32_t frequencyCode;
    uint8_t optionBytes[4];     /* read by the FireWire family; the application sets the last to 1 */
    uint8_t reserved[8];
} puxAcquisParams;

/* What an acquisition with given parameters delivers ("pImgInfo"). */
typedef struct puxImgInfo {
    uint32_t DimX;
    uint32_t DimY;
    uint32_t BitDeepth;
    uint32_t PlaneBytes;
    uint32_t Channels;
} puxImgInfo;

/* Camera information ("pCamInfo"). */
typedef struct puxCamInfo {
    uint32_t SensorX;
    uint32_t SensorY;
    uint32_t BitDepth;
    int32_t ColorMask;
} puxCamInfo;

/* Version record ("pVer"); the camera access library's version queries use the same layout. */
typedef struct puxVersion {
    uint32_t major;
    uint32_t minor;
    uint32_t year;
    uint32_t month;
    uint32_t day;
    char text[128];
} puxVersion;

/* Options of one acquisition mode. */
typedef struct AcqOptions {
    char Version[2];        /* "o1" */
    uint8_t tCount;
    uint8_t ccdTrans[6];
    uint8_t mCount;
    uint8_t colMatrix[6];   /* byte 5 holds '#' as end mark */
    uint8_t iCount;
    uint8_t colInterpol[3];
} AcqOptions;

/* One acquisition mode of a camera type. */
typedef struct AcqModeProps {
    int32_t AcqModeId;      /* -1 beyond CountOfAMs */
    char AcqModeName[32];
    uint32_t CCDReadOutType;
    uint32_t ShotType;      /* 1, or 4, 9, 16, 36 micro-scanning shots */
    uint32_t DimX;
    uint32_t DimY;
    uint32_t BytesPerColor;
    uint32_t Channels;
    uint32_t BitDepth;
    uint32_t posLSB;
    uint32_t posHSB;
    PUX_BOOL BlackShadingSupport;
    PUX_BOOL WhiteShadingSupport;
    uint32_t BinningFactor;
    PUX_BOOL FixRes;
    uint32_t left;
    uint32_t top;
    uint32_t width;
    uint32_t height;
    uint32_t skip;
    AcqOptions options;
} AcqModeProps;

/* Indexes of CameraTypeInfo::SupportedFeatures. */
enum {
    puxFeatColorInterpolation,
    puxFeatColorMatrixOperation,
    puxFeatGrayBalance,
    puxFeatBlackShading,
    puxFeatWhiteShading,
    puxFeatGammaProcessing,
    puxFeatColorCalibration,
    puxFeatSaturationControl,
    puxFeatMicroScanning,
    puxFeatScannerCalibration,
    puxFeatEqualizer,
    puxFeatBrightnessControl,
    puxFeatBrightnessOptimization,
    puxFeatFocusMeasuring,
    puxFeatCooling,
    puxFeatTemperatureMeasuring,
    puxFeatHumidityMeasuring,
    puxFeatInputTrigger,
    puxFeatOutputTrigger,
    puxFeatMultiCCDFrequency,
    puxFeatHardwareGainControl,
    puxFeatDibCreation,
    puxFeatHighExposureResolution,
    puxFeatOverlappingReadout,
    puxFeatAutoGrayBalance,
    puxFeatSmearCorrection,
    puxFeatNoiseCorrection,
    puxFeatDorvaProcessing,
    puxFeatScanSharpFilter,
    puxFeatCount
};

/* Everything known about a camera type ("pCTS"). */
typedef struct CameraTypeInfo {
    uint32_t Version;       /* "100V" */
    uint32_t Bytes;         /* 4096 */
    int32_t type;
    int32_t subtype;
    char TypeName[32];
    uint64_t GuidMask;
    uint64_t CompanyPattern;
    uint64_t TypePattern;
    uint64_t GuidPattern;
    uint32_t ColorCode;
    uint32_t SensorX;
    uint32_t SensorY;
    double PixelSizeX;
    double PixelSizeY;
    uint32_t BitDepth;
    int32_t ColorMask;
    uint32_t CountOfCCDOFs;
    uint32_t MaxExposureTicks[2];
    uint32_t MaxExposureTime[2];
    uint32_t CountOfAMs;
    AcqModeProps AcqProps[26];
    PUX_BOOL SupportedFeatures[puxFeatCount];
    uint8_t spare[12];
    double GainRange[2];
    int32_t AuxRange[3];
    int32_t DefaultAcqProps;
    uint8_t reserved[468];
} CameraTypeInfo;

/* A row of the camera-name reference table ("pCNR"). */
typedef struct puxCameraNameRef {
    int32_t index;
    int32_t type;
    int32_t subtype;
    char name[32];
} puxCameraNameRef;

/* Exposure control ("pExpCtrl"). */
typedef struct puxExpCtrl {
    PUX_BOOL bActive;       /* bit 31: the low bits are an upper limit in microseconds */
    double targetbrightness;
    int32_t roi[4];
    puxExpCallback pExpCallback;
} puxExpCtrl;

typedef struct puxGamma {
    PUX_BOOL bActive;
    double gamma;
} puxGamma;

typedef struct puxSaturation {
    PUX_BOOL bActive;
    double value;
} puxSaturation;

typedef struct puxEqualizer {
    PUX_BOOL bEnable;
    double Limit;
} puxEqualizer;

typedef struct puxTriggerOut {
    uint32_t condition[3];
} puxTriggerOut;

/* A micro-scanning position: unsigned byte offsets, x first. */
typedef struct puxScanPos {
    uint8_t x;
    uint8_t y;
} puxScanPos;

/* The scanning cameras' position block, copied whole in both directions ("pSP"). */
typedef struct puxScannerPositions {
    uint8_t head[4];
    uint8_t flag4;
    puxScanPos pos4[4];
    uint8_t flag9;
    puxScanPos pos9[9];
    uint8_t flag16;
    puxScanPos pos16[16];
    uint8_t layout25[51];   /* the 25-shot layout: its flag byte, then 25 positions */
    uint8_t flag36;
    puxScanPos pos36[36];
    uint8_t tail[67];
} puxScannerPositions;

typedef struct puxRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} puxRect;

/* Result buffer of puxSearchBlemishes: size is the capacity in, the answer's size out. */
typedef struct puxBlemishResult {
    int32_t size;
    void* buffer;
} puxBlemishResult;

/* Bootloader, application and CPLD versions of a USB camera or its update packet. */
typedef struct puxUsbVersions {
    uint32_t requestMask;
    uint32_t answerMask;
    puxVersion parts[3];
} puxUsbVersions;

/* Trace switches ("RPRT", "GRPT", "SRPT" of puxDispose). Bit i of a mask switches index i. */
typedef struct TraceControlRecord {
    uint32_t size;          /* 44 */
    uint32_t tag;           /* PUX_TRACE_TAG */
    uint32_t flags;
    uint32_t exitMask[4];
    uint32_t entryMask[4];
} TraceControlRecord;

#define PUX_TRACE_TAG 0x52303031u /* "100R" */

/* The driver's own answer of puxGetInfo; declared with 2-byte packing as its 32-bit words
   start at 10, 14 and 18. */
#pragma pack(push, 2)
typedef struct puxInfo {
    int32_t reserved0;
    uint8_t serial[6];
    int32_t isColor;
    int32_t reserved14;
    int32_t serialWord;     /* -1, or the first word of the serial block of a camera not open */
    uint8_t firmwareMajor;
    uint8_t firmwareMinor;
    uint8_t firmwareDay;
    uint8_t firmwareMonth;
    uint16_t firmwareYear;
} puxInfo;
#pragma pack(pop)

#pragma pack(pop)

/* The exports, in the order of their trace index. */
PUXORIN_API int32_t PUX_STDCALL puxFindCameras(uint32_t* pNumber, uint64_t* GUID_List);
PUXORIN_API int32_t PUX_STDCALL puxFindCamerasEx(uint32_t maskLow, uint32_t maskHigh, uint32_t* pNumber,
                                                 uint64_t* GUID_List);
PUXORIN_API int32_t PUX_STDCALL puxGetCameraType(uint32_t camLow, uint32_t camHigh);
PUXORIN_API int32_t PUX_STDCALL puxInit(puxClientCallback pCB, intptr_t UserValue);
PUXORIN_API void PUX_STDCALL puxExit(void);
PUXORIN_API int32_t PUX_STDCALL puxOpenCamera(uint32_t camLow, uint32_t camHigh);
PUXORIN_API int32_t PUX_STDCALL puxCloseCamera(uint32_t camLow, uint32_t camHigh);
PUXORIN_API int32_t PUX_STDCALL puxIsOpen(uint32_t camLow, uint32_t camHigh);
PUXORIN_API int32_t PUX_STDCALL puxGetVersion(int32_t comp, puxVersion* pVer);
PUXORIN_API int32_t PUX_STDCALL puxGetInfo(uint32_t camLow, uint32_t camHigh, puxInfo* ppuxInfo);
PUXORIN_API int32_t PUX_STDCALL puxGetSerialNumberString(uint32_t camLow, uint32_t camHigh, char* szString);
PUXORIN_API int32_t PUX_STDCALL puxGetCameraInfo(uint32_t camLow, uint32_t camHigh, puxCamInfo* pCamInfo);
PUXORIN_API int32_t PUX_STDCALL puxGetCameraTypeInfo(int32_t type, int32_t subtype, CameraTypeInfo* pCTS);
PUXORIN_API int32_t PUX_STDCALL puxGetCameraTypeSummary(uint32_t camLow, uint32_t camHigh, CameraTypeInfo* pCTS);
PUXORIN_API int32_t PUX_STDCALL puxGetAcquisitionInfo(uint32_t camLow, uint32_t camHigh, const puxAcquisParams* pPars,
                                                      puxImgInfo* pImgInfo);
PUXORIN_API int32_t PUX_STDCALL puxIsAcquisitionModeSupported(uint32_t camLow, uint32_t camHigh, int32_t amode);
PUXORIN_API int32_t PUX_STDCALL puxAcquire(uint32_t camLow, uint32_t camHigh, const puxAcquisParams* pPars,
                                           puxImg** imgList, uint32_t listSize);
PUXORIN_API int32_t PUX_STDCALL puxGrab(uint32_t camLow, uint32_t camHigh, const puxAcquisParams* pPars, puxImg* pImg);
PUXORIN_API int32_t PUX_STDCALL puxModifyLiveAcquisParams(uint32_t camLow, uint32_t camHigh,
                                                          const puxAcquisParams* pPars);
PUXORIN_API int32_t PUX_STDCALL puxAbortAcquisition(uint32_t camLow, uint32_t camHigh);
PUXORIN_API int32_t PUX_STDCALL puxCloseImageTransfer(uint32_t camLow, uint32_t camHigh);
PUXORIN_API int32_t PUX_STDCALL puxFreeInternalMemory(uint32_t camLow, uint32_t camHigh, int32_t parts);
PUXORIN_API int32_t PUX_STDCALL puxGetBlackRef(uint32_t camLow, uint32_t camHigh, puxProgressProc progressProc,
                                               intptr_t progressUser);
PUXORIN_API int32_t PUX_STDCALL puxGetBlackRefEx(uint32_t camLow, uint32_t camHigh, puxProgressProc progressProc,
                                                 intptr_t progressUser, uint32_t exposureTime);
PUXORIN_API uint32_t PUX_STDCALL puxGetBlackRefLength(uint32_t camLow, uint32_t camHigh, uint32_t* pLength);
PUXORIN_API int32_t PUX_STDCALL puxSaveBlackRef(uint32_t camLow, uint32_t camHigh, void* ref);
PUXORIN_API int32_t PUX_STDCALL puxRestoreBlackRef(uint32_t camLow, uint32_t camHigh, const void* ref);
PUXORIN_API int32_t PUX_STDCALL puxGetWhiteRef(uint32_t camLow, uint32_t camHigh, int32_t exposureTicks,
                                               puxProgressProc progressProc, intptr_t progressUser);
PUXORIN_API uint32_t PUX_STDCALL puxGetWhiteRefLength(uint32_t camLow, uint32_t camHigh, uint32_t* pLength);
PUXORIN_API int32_t PUX_STDCALL puxGetWhiteTable(uint32_t camLow, uint32_t camHigh, void* pTable);
PUXORIN_API int32_t PUX_STDCALL puxSetWhiteTable(uint32_t camLow, uint32_t camHigh, const void* table);
PUXORIN_API int32_t PUX_STDCALL puxSetImageWhiteBalance(uint32_t camLow, uint32_t camHigh, double Red, double Green,
                                                        double Blue);
PUXORIN_API int32_t PUX_STDCALL puxSetWhiteBalance(uint32_t camLow, uint32_t camHigh, double Red, double Green,
                                                   double Blue);
PUXORIN_API int32_t PUX_STDCALL puxGetCurrentWhiteBalance(uint32_t camLow, uint32_t camHigh, double* pRed,
                                                          double* pGreen, double* pBlue);
PUXORIN_API int32_t PUX_STDCALL puxDispose(uint32_t camLow, uint32_t camHigh, void* pV, uint32_t code);
PUXORIN_API int32_t PUX_STDCALL puxSetPeltier(uint32_t camLow, uint32_t camHigh, uint32_t value, uint32_t bOn);
PUXORIN_API int32_t PUX_STDCALL puxActivatePeltier(uint32_t camLow, uint32_t camHigh, uint32_t bActive);
PUXORIN_API uint32_t PUX_STDCALL puxMSecToTicks(uint32_t camLow, uint32_t camHigh, uint32_t msec, int32_t am,
                                                int32_t speed);
PUXORIN_API uint32_t PUX_STDCALL puxTicksToMSec(uint32_t camLow, uint32_t camHigh, uint32_t ticks, int32_t am,
                                                int32_t speed);
PUXORIN_API uint64_t PUX_STDCALL puxMSecToTt(uint32_t camLow, uint32_t camHigh, uint32_t msec, int32_t am,
                                             int32_t speed);
PUXORIN_API uint32_t PUX_STDCALL puxTtToMSec(uint32_t camLow, uint32_t camHigh, uint32_t stdTicks, uint32_t addTicks,
                                             int32_t am, int32_t speed);
PUXORIN_API uint32_t PUX_STDCALL puxTtToMicroSeconds(uint32_t camLow, uint32_t camHigh, uint32_t stdTicks,
                                                     uint32_t addTicks, int32_t am, int32_t speed);
PUXORIN_API uint64_t PUX_STDCALL puxMicroSecondsToTt(uint32_t camLow, uint32_t camHigh, uint32_t MicroSeconds,
                                                     int32_t am, int32_t speed, int32_t BinningCorrection);
PUXORIN_API uint64_t PUX_STDCALL puxNanoSecondsToTt(uint32_t camLow, uint32_t camHigh, uint64_t NanoSeconds,
                                                    int32_t am, int32_t speed, int32_t BinningCorrection);
PUXORIN_API uint64_t PUX_STDCALL puxTtToNanoSeconds(uint32_t camLow, uint32_t camHigh, uint32_t stdTicks,
                                                    uint32_t addTicks, int32_t am, int32_t speed);
PUXORIN_API uint32_t PUX_STDCALL puxMicroSecondsToTicks(uint32_t camLow, uint32_t camHigh, uint32_t MicroSeconds,
                                                        int32_t am, int32_t speed);
PUXORIN_API uint32_t PUX_STDCALL puxTicksToMicroSeconds(uint32_t camLow, uint32_t camHigh, uint32_t Ticks,
                                                        int32_t am, int32_t speed);
PUXORIN_API int32_t PUX_STDCALL puxSetExposureTime(uint32_t camLow, uint32_t camHigh, uint32_t MicroSeconds);
PUXORIN_API int32_t PUX_STDCALL puxSetExposureTime2(uint32_t camLow, uint32_t camHigh, uint32_t Microseconds,
                                                    uint32_t keepBrightness);
PUXORIN_API uint32_t PUX_STDCALL puxGetExposureTime(uint32_t camLow, uint32_t camHigh);
PUXORIN_API int32_t PUX_STDCALL puxSetDIBLuts(uint32_t camLow, uint32_t camHigh, const uint8_t* pLutBW,
                                              const uint8_t* pLutRed, const uint8_t* pLutGreen,
                                              const uint8_t* pLutBlue, int32_t LutLength);
PUXORIN_API int32_t PUX_STDCALL puxSetScannerPositions(uint32_t camLow, uint32_t camHigh,
                                                       const puxScannerPositions* pSP);
PUXORIN_API int32_t PUX_STDCALL puxGetScannerPositions(uint32_t camLow, uint32_t camHigh, puxScannerPositions* pSP);
PUXORIN_API int32_t PUX_STDCALL puxResetScannerPositions(uint32_t camLow, uint32_t camHigh);
PUXORIN_API int32_t PUX_STDCALL puxCalibrateScanner(uint32_t camLow, uint32_t camHigh, const puxAcquisParams* pAcqPars,
                                                    void* pCalibSet, puxScanCalibProc pCB, intptr_t User);
PUXORIN_API int32_t PUX_STDCALL puxSetEqualizer(uint32_t camLow, uint32_t camHigh, const puxEqualizer* pEQ);
PUXORIN_API int32_t PUX_STDCALL puxGetEqualizer(uint32_t camLow, uint32_t camHigh, puxEqualizer* pEQ);
PUXORIN_API int32_t PUX_STDCALL puxActivateTriggerOut(uint32_t camLow, uint32_t camHigh, const puxTriggerOut* pTOut);
PUXORIN_API int32_t PUX_STDCALL puxSetTriggerOut(uint32_t camLow, uint32_t camHigh, const puxTriggerOut* pTOut);
PUXORIN_API int32_t PUX_STDCALL puxGetTriggerOut(uint32_t camLow, uint32_t camHigh, puxTriggerOut* pTOut);
PUXORIN_API int32_t PUX_STDCALL puxActivateTriggerIn(uint32_t camLow, uint32_t camHigh, int32_t active);
PUXORIN_API int32_t PUX_STDCALL puxSetGain(uint32_t camLow, uint32_t camHigh, double gain);
PUXORIN_API int32_t PUX_STDCALL puxGetGain(uint32_t camLow, uint32_t camHigh, double* pGain);
PUXORIN_API int32_t PUX_STDCALL puxActivateGammaProcessing(uint32_t camLow, uint32_t camHigh, const puxGamma* pGamma);
/* pFocus: {callback (focus value, user), left, top, right, bottom, blue, green and red flags}. */
PUXORIN_API int32_t PUX_STDCALL puxSetFocusCallback(uint32_t camLow, uint32_t camHigh, const void* pFocus,
                                                    intptr_t user);
PUXORIN_API int32_t PUX_STDCALL puxGetOptimalExposureTime(uint32_t camLow, uint32_t camHigh, puxExpCtrl* pExpCtrl,
                                                          puxAcquisParams* pPars, intptr_t User);
PUXORIN_API int32_t PUX_STDCALL puxActivateExposureControl(uint32_t camLow, uint32_t camHigh,
                                                           const puxExpCtrl* pExpCtrl, intptr_t ExpCrtlUser);
PUXORIN_API int32_t PUX_STDCALL puxEnableExposureReports(uint32_t camLow, uint32_t camHigh, uint32_t value1,
                                                         uint32_t value2);
PUXORIN_API int32_t PUX_STDCALL puxActivateSaturationControl(uint32_t camLow, uint32_t camHigh,
                                                             const puxSaturation* pSaturation);
PUXORIN_API int32_t PUX_STDCALL puxCalibrateColors(uint32_t camLow, uint32_t camHigh, int32_t colorSpace,
                                                   const double* samples, double* colmat, double* errors);
PUXORIN_API int32_t PUX_STDCALL puxSetColorMatrix(uint32_t camLow, uint32_t camHigh, const double* colmat);
PUXORIN_API int32_t PUX_STDCALL puxResetColorMatrix(uint32_t camLow, uint32_t camHigh);
PUXORIN_API int32_t PUX_STDCALL puxUpdateFirmware(uint32_t camLow, uint32_t camHigh, puxProgressProc progressProc,
                                                  intptr_t progressUser);
PUXORIN_API int32_t PUX_STDCALL puxUpdateFirmware2(uint32_t camLow, uint32_t camHigh, puxProgressProc progressProc,
                                                   intptr_t progressUser, uint32_t* pStatus);
PUXORIN_API int32_t PUX_STDCALL puxGetFirmwareVersionFromData(uint32_t camLow, uint32_t camHigh, puxVersion* pVer);
/* pMask: {request mask, capacity of pVer in records}; the second word receives the mask filled. */
PUXORIN_API int32_t PUX_STDCALL puxGetFirmwareVersionFromData2(uint32_t camLow, uint32_t camHigh, puxVersion* pVer,
                                                               uint32_t* pMask);
PUXORIN_API int32_t PUX_STDCALL puxGetFirmwareVersionFromCamera(uint32_t camLow, uint32_t camHigh, puxVersion* pVer);
PUXORIN_API int32_t PUX_STDCALL puxGetFirmwareVersionFromCamera2(uint32_t camLow, uint32_t camHigh, puxVersion* pVer,
                                                                 uint32_t* pMask);
PUXORIN_API int32_t PUX_STDCALL puxIsLiveSupported(uint32_t camLow, uint32_t camHigh, int32_t mode);
PUXORIN_API int32_t PUX_STDCALL puxGetMeasuredValue(uint32_t camLow, uint32_t camHigh, uint32_t which, uint32_t index,
                                                    double* pValue);
PUXORIN_API uint32_t PUX_STDCALL puxMSecToTicks4CQ4(uint32_t camLow, uint32_t camHigh, uint32_t msec, int32_t mode,
                                                    int32_t speed, uint32_t lineParam);
PUXORIN_API uint32_t PUX_STDCALL puxTicksToMSec4CQ4(uint32_t camLow, uint32_t camHigh, uint32_t ticks, int32_t mode,
                                                    int32_t speed, uint32_t lineParam);
/* blemishParams: the camera access library's 616-byte defect-search parameters. */
PUXORIN_API int32_t PUX_STDCALL puxSearchBlemishes(const puxImg* pImg, const void* blemishParams,
                                                   puxBlemishResult* result);
PUXORIN_API int32_t PUX_STDCALL puxSetWhiteBalanceFromRect(uint32_t camLow, uint32_t camHigh, const puxRect* pRect);
PUXORIN_API int32_t PUX_STDCALL puxInit2(puxClientCallback pCB, intptr_t UserValue, uint32_t options,
                                         uint32_t* pSuccess);
PUXORIN_API int32_t PUX_STDCALL puxinternalUSBUpdateFirmware(uint32_t camLow, uint32_t camHigh, const void* packet,
                                                             uint32_t packetSize, uint32_t* pRequest,
                                                             puxProgressProc progressProc, intptr_t progressUser);
PUXORIN_API int32_t PUX_STDCALL puxUSBVersionFromCamera(uint32_t camLow, uint32_t camHigh, puxUsbVersions* pVer3);
PUXORIN_API int32_t PUX_STDCALL puxUSBVersionFromData(uint32_t camLow, uint32_t camHigh, puxUsbVersions* pVer3);
PUXORIN_API int32_t PUX_STDCALL puxGetColorMatrix(uint32_t camLow, uint32_t camHigh, double* colmat);
PUXORIN_API int32_t PUX_STDCALL puxAWBCalibrationBright(uint32_t camLow, uint32_t camHigh, double* awbValues);
PUXORIN_API int32_t PUX_STDCALL puxAWBCalibrationDark(uint32_t camLow, uint32_t camHigh, double* awbValues);
PUXORIN_API int32_t PUX_STDCALL puxSetAWBCalibration(uint32_t camLow, uint32_t camHigh, const double* awbBright,
                                                     const double* awbDark);
PUXORIN_API int32_t PUX_STDCALL puxStartAWB(uint32_t camLow, uint32_t camHigh, uint32_t maxSteps, puxAwbCB pCB,
                                            void* pContext);
PUXORIN_API int32_t PUX_STDCALL puxGetCameraNameRef(puxCameraNameRef* pCNR);
PUXORIN_API int32_t PUX_STDCALL puxGetAcquisParams(uint32_t camLow, uint32_t camHigh, puxAcquisParams* pAP);
PUXORIN_API int32_t PUX_STDCALL puxLiveStatus(uint32_t camLow, uint32_t camHigh);
PUXORIN_API int32_t PUX_STDCALL puxConfigureBehavior(uint32_t camLow, uint32_t camHigh, uint32_t behaviorFlags);
PUXORIN_API int32_t PUX_STDCALL puxSetColorBalance(uint32_t camLow, uint32_t camHigh, const double* colbal,
                                                   int32_t bnorm);
PUXORIN_API int32_t PUX_STDCALL puxGetColorBalance(uint32_t camLow, uint32_t camHigh, double* colbal, int32_t* bnorm);

#ifdef __cplusplus
}
#endif
