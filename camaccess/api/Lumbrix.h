#pragma once

// Lumbrix, the camera access library: the one header a client includes. A client loads
// liblumbrix.so by absolute path, sets its interface version, initialises the library and
// calls the LUMX_ functions below. Every function returns a result code (LUMX_RES_*, 0 for
// success). A camera is named by its 64-bit id passed as two 32-bit halves, low half first.
// Records are copied whole before use; a null record answers LUMX_RES_ILLEGAL_PARAMETER.

#include <stdint.h>

#if defined(__GNUC__)
#define LUMX_API __attribute__((visibility("default")))
#else
#define LUMX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// ---- Result codes ------------------------------------------------------------------------
enum {
    LUMX_RES_OK = 0,
    LUMX_RES_FAILED = 1,
    LUMX_RES_ILLEGAL_PARAMETER = 2,
    LUMX_RES_CAMERA_DISCONNECTED = 9,
    LUMX_RES_MODE_NOT_SUPPORTED = 13,
    LUMX_RES_NO_FPGA_DATA = 23
};

// ---- Frame statuses carried by acquisition callbacks -------------------------------------
typedef enum LUMX_FRAME_STATUS {
    LUMX_FRAME_STATUS_IDLE = 1,
    LUMX_FRAME_STATUS_EXPOSURE_START = 2,
    LUMX_FRAME_STATUS_TRANSFER_START = 3,
    LUMX_FRAME_STATUS_END_SENSOR = 4,
    LUMX_FRAME_STATUS_TRANSFER_END = 5,
    LUMX_FRAME_STATUS_TRANSFER_ERROR = 6,
    LUMX_FRAME_STATUS_TRANSFER_ABORTED = 7,
    LUMX_FRAME_STATUS_SENSOR_RESET = 8,
    LUMX_FRAME_STATUS_HEADER_MISSING = 9,
    LUMX_FRAME_STATUS_BUFFER_MISSING = 10,
    LUMX_FRAME_STATUS_RESTART_ERROR = 11,
    LUMX_FRAME_STATUS_SCAN_EQUOUTOFRANGE = 12,
    LUMX_FRAME_STATUS_CAMTRANSFER_END = 13,
    LUMX_FRAME_STATUS_PROCESS_END = 14,
    LUMX_FRAME_STATUS_BLOCK0 = 32,
    LUMX_FRAME_STATUS_BLOCK9 = 41,
    LUMX_FRAME_STATUS_BLOCK10 = 48,
    LUMX_FRAME_STATUS_BLOCK19 = 57,
    LUMX_FRAME_STATUS_BLOCK20 = 64,
    LUMX_FRAME_STATUS_BLOCK20CAM = 65,
    LUMX_FRAME_STATUS_UNKNOWN = 256
} LUMX_FRAME_STATUS;

// Channel value of an image that holds one interleaved 24-bit bitmap ("DIB ").
enum { LUMX_CHANNELS_DIB = 0x20444942 };

#pragma pack(push, 4)

// ---- Image record ------------------------------------------------------------------------
// Clients own the record and its planes; the library fills planes through the pointers.
// CameraClass .. BitMask are the attribute words that travel with an image.
typedef struct LUMX_IMAGE {
    void* Plane;   // the grey plane, or the whole bitmap when Channels is LUMX_CHANNELS_DIB
    void* Red;
    void* Green;
    void* Blue;
    uint32_t Channels;  // 1, 3 or LUMX_CHANNELS_DIB
    uint32_t Width;
    uint32_t Height;
    uint32_t BitsPerSample;  // significant bits; samples above 8 bits are 16 bits wide
    uint32_t CameraClass;    // colour layout code 1..4 for a Bayer mosaic
    uint32_t Attribute1;
    uint32_t Attribute2;
    uint32_t ColourFlag;
    uint32_t Ticks;           // exposure in standard ticks
    uint32_t AdditionalTicks;  // from interface version 1
    uint32_t BitMask;          // from interface version 1
    int32_t FrameNumber;       // -1 when the frame had none
    uint8_t Reserved[508];
} LUMX_IMAGE;

// ---- Acquisition records -----------------------------------------------------------------
typedef struct LumxAcquisitionParameters {
    int32_t AcquisMode;
    int32_t OnlineMode;
    int32_t SequenceCount;     // at most 21 are used
    int32_t SequenceWord;
    void** SequenceEntries;    // SequenceCount pointers to 28-byte frame-sequence entries
    uint8_t SequenceRest[512];
    int32_t BinningMode;
    int32_t stdTicks;
    int32_t AcquisExtra;
    int32_t AltFrame;
    int32_t Reduc8Bit;
    int32_t SoftwareGain;
    int32_t SubSampX;
    int32_t SubSampY;
    int32_t BinningX;
    int32_t BinningY;
    int32_t addTicks;  // from interface version 1
    uint8_t Reserved[512];
} LumxAcquisitionParameters;

typedef struct LumxScanParameters {
    int32_t ScanMode;        // 1..4: 2, 3, 4 or 6 shots per side
    void** ShotSequences;    // one frame-sequence block per shot, or null
    int32_t ShotCount;
    int32_t stdTicks;
    int32_t Reduc8Bit;
    int32_t TransferWord;
    int32_t StartIndex;      // counted from 1
    int32_t Assemble;
    int32_t EqualizerMode;
    int32_t Reserved1;
    double EqualizerLimit;
    int32_t addTicks;        // from interface version 1
    int32_t RgbFilterLevel;  // from interface version 4
    uint8_t Reserved[512];
} LumxScanParameters;

enum { LUMX_MAX_STEPS = 20 };

typedef struct LumxProcessingParameters {
    int32_t LumxStepList[LUMX_MAX_STEPS];  // the first 0 ends the list
    void* ShadingData;  // LumxShadingData
    void* DefectData;
    void* Step14Data;   // 152 bytes
    double* MatrixData;  // nine doubles
    int32_t Step11Data;
    int32_t Step12Data;
    int32_t Step13Data;
    int32_t WindowX;
    int32_t WindowY;
    int32_t WindowWidth;
    int32_t WindowHeight;
    int32_t Binning;
    int32_t PipelineWords[5];
    int32_t Unused;
    double BayerFactors[4];
    double ColorFactors[3];
    uint8_t Reserved[512];
} LumxProcessingParameters;

// The geometry answer; the scan variant also writes ImageCount.
typedef struct LumxImageInfo {
    int32_t Width;
    int32_t Height;
    int32_t BitsPerSample;
    int32_t BytesPerSample;
    int32_t Channels;  // 1, 3 or LUMX_CHANNELS_DIB
    uint8_t Reserved1[532];
    int32_t ImageCount;
    uint8_t Reserved2[516];
} LumxImageInfo;

// ---- Shading references ------------------------------------------------------------------
struct LumxDefectBuffer;

typedef struct LumxShadingParameters {
    LumxAcquisitionParameters Acquisition;
    struct LumxDefectBuffer* DefectData;  // used when given with a size above 0 and its words
    int32_t AverageCount;  // 1 or less: one frame; at most 65537 (the sums are 32-bit)
    uint8_t Reserved[512];
} LumxShadingParameters;

// The headers of the reference blocks, for clients that read stored blocks. The blocks are
// little-endian byte blocks (files and camera memory): read and write them field by field.
typedef struct LumxBlackShadingBlock {
    uint32_t Size;        // ((bytesPerSample * (Height + 1) * Width + 67) / 4) * 4
    uint32_t Tag;         // 0x424C434B, also at Size - 4
    uint32_t HeaderUnits;  // 30: the samples start at byte 60
    uint32_t Four;
    int32_t Width;
    int32_t Height;
    int32_t Bits;
    int32_t Ticks;
    int32_t BlackLevel;   // 99th percentile
    uint32_t TimeStamp;   // seconds since 1970, low 32 bits
    uint32_t IdLo;
    uint32_t IdHi;
    int32_t TwoExposure;
    int32_t ShortTicks;
    int32_t ShortBlackLevel;
    // Width * Height samples, then the column means of the short exposure, then the tag.
} LumxBlackShadingBlock;

typedef struct LumxWhiteShadingBlock {
    uint32_t Size;        // ((Width * bytesPerSample * Height + 99) / 4) * 4
    uint32_t Tag;         // 0x57485445, also at Size - 4
    uint32_t HeaderUnits;  // 46: the samples start at byte 92
    uint32_t Four;
    int32_t Width;
    int32_t Height;
    int32_t Bits;
    int32_t Ticks;
    int32_t PhaseLevels[4];  // 99th percentile of white minus black per Bayer phase
    double Gains[4];
    uint32_t IdLo;
    uint32_t IdHi;
    uint32_t TimeStamp;
    // Width * Height samples of white minus black, then the tag.
} LumxWhiteShadingBlock;

typedef struct LumxShadingData {
    void* GainTable;
    void* DarkTable;
    int32_t RawChannels;
    int32_t DimX;
    int32_t DimY;
    int32_t BitDepth;
    int32_t ExposureTicks;
    int32_t user_rawfactors;
    double rawfactors[4];
    int32_t ShadingType;
    uint8_t Reserved[516];
} LumxShadingData;

// ---- Scan assembly -----------------------------------------------------------------------
typedef struct LumxScanAssembleParameters {
    int32_t ScanMode;
    int32_t StartIndex;
    int32_t EqualizerOn;
    int32_t Reserved1;
    double EqualizerLimit;
    int32_t BayerLayout;
    int32_t WindowX;
    int32_t WindowY;
    int32_t WindowWidth;
    int32_t WindowHeight;
    int32_t Reserved2;
    LUMX_IMAGE* Shot;
    int32_t AlreadySetUp;
    LUMX_IMAGE** Shots;
    int32_t ShotCount;
    uint8_t Reserved[512];
} LumxScanAssembleParameters;

// What LUMX_PiezoCalibrationStep writes: the largest deviations of the measured from the
// nominal shot positions, the scan direction, the two measured values of each shot and the four
// results of the pass.
typedef struct LumxPiezoResult {
    double MaxDeviation[2];
    int32_t Direction;
    int32_t FirstMeasured[36];
    int32_t SecondMeasured[36];
    int32_t Reserved1;
    double PassResults[4];
    uint8_t Reserved[512];
} LumxPiezoResult;

// ---- Version and camera information ------------------------------------------------------
// LUMX_GetVersion kind 1; when the text is shorter than 120 characters its last eight bytes
// carry the packed newest source and build stamps.
typedef struct LumxVersion {
    int32_t Major;
    int32_t Minor;
    int32_t Year;
    int32_t Month;
    int32_t Day;
    union {
        char Text[128];
        struct {
            char Head[120];
            uint32_t SourceStamp;
            uint32_t BuildStamp;
        } Stamped;
    };
} LumxVersion;

typedef struct LumxCameraInfo {
    char ModelName[40];
    char BitstreamName[40];
    uint32_t SensorWidth;
    uint32_t SensorHeight;
    uint8_t Reserved1[8];
    uint16_t BitDepth;
    uint8_t Reserved2[2];
    uint32_t CameraClass;
} LumxCameraInfo;

// ---- Defect search -----------------------------------------------------------------------
typedef struct LumxBlemishParameters {
    int32_t Method;  // 0: method 5, otherwise method 11
    int32_t Unused;
    double ActivityFactor;
    double DeviationFactor;
    int32_t ClusterSearch;
    int32_t ColumnSearch;
    double ClusterFactors[4];
    double ColumnFactors[4];
    int32_t ColumnParameter;
    uint8_t Reserved[516];
} LumxBlemishParameters;

// A defect-list word buffer: its size in bytes and the 16-bit words.
typedef struct LumxDefectBuffer {
    int32_t Size;
    uint16_t* Words;
} LumxDefectBuffer;

// What LUMX_Dispatch command 6 and the shading acquisitions take: two counts and a table.
typedef struct LumxLinearity {
    uint32_t Count1;
    uint32_t Count2;
    void* Table;
} LumxLinearity;

// ---- Frame features ----------------------------------------------------------------------
// An entry of LUMX_GetFeatureList.
typedef struct LumxFeatureListEntry {
    int32_t Id;
    int32_t Minimum;
    int32_t Maximum;
    int32_t Mask;
} LumxFeatureListEntry;

// LUMX_GetAcqControl(Ex): Count is the capacity of Entries on the way in and the number of
// signal entries written on the way out; each entry is seven 32-bit words (active, enabled,
// signal number, type code, value and two further values).
typedef struct LumxAcqControl {
    int32_t Count;
    int32_t Flag;
    uint32_t** Entries;
} LumxAcqControl;

// ---- Raw data transfer -------------------------------------------------------------------
// LUMX_StartDataTransfer: two words that describe the transfer to the camera, the buffer the
// data go to (null asks for the size), its capacity in bytes (the size after such a query)
// and the bytes delivered.
typedef struct LumxDataTransfer {
    int32_t Transfer[2];
    void* Buffer;
    uint32_t Capacity;
    uint32_t Delivered;
} LumxDataTransfer;

#pragma pack(pop)

// ---- Callbacks ---------------------------------------------------------------------------
// Camera arrival (type 2) and removal (type 3), on a thread of the library.
typedef void (*LumxEventCallback)(int32_t type, intptr_t user, int32_t a, int32_t b, uint32_t idLo, uint32_t idHi);
typedef int32_t (*LumxConnectionCallback)(int32_t event, intptr_t user, int32_t word);
typedef void (*LumxCompletionCallback)(int32_t done, intptr_t user, int32_t word);
typedef void (*LumxAcquisitionCallback)(int32_t status, LUMX_IMAGE* image, intptr_t user);
typedef void (*LumxDataTransferCallback)(int32_t status, void* record, intptr_t user);
typedef void (*LumxScanProgressCallback)(int32_t added, int32_t needed, intptr_t user);
// Firmware upload and multi-shot operations: a non-zero result asks to stop.
typedef int32_t (*LumxProgressCallback)(int32_t a, int32_t b, int32_t c, intptr_t user);
typedef void (*LumxAwbCallback)(int32_t result, const double* factors, double quality, intptr_t user);

// ---- Library -----------------------------------------------------------------------------
LUMX_API int32_t LUMX_SetApiVersion(int32_t version);
LUMX_API int32_t LUMX_GetVersion(int32_t kind, void* record);
LUMX_API int32_t LUMX_Init(LumxEventCallback callback, intptr_t user);
LUMX_API int32_t LUMX_Exit(void);
LUMX_API int32_t LUMX_Dispatch(uint32_t idLo, uint32_t idHi, int32_t command, void* data);

// ---- Discovery, connection, camera information -------------------------------------------
LUMX_API int32_t LUMX_FindCameras(uint32_t maskLo, uint32_t maskHi, int32_t* count, uint64_t* ids);
// LUMX_ConnectCamera, LUMX_OpenCamera and LUMX_ConnectLoader of an id that has a camera
// object close that object first; these and LUMX_CloseCamera answer 2 and change nothing
// when called from inside one of that camera's callbacks (its own threads), and LUMX_Exit
// answers 2 without doing anything inside any camera's callback.
LUMX_API int32_t LUMX_OpenCamera(uint32_t idLo, uint32_t idHi, const void* bitstream, int32_t length,
                                 LumxConnectionCallback callback, intptr_t user);
LUMX_API int32_t LUMX_ConnectCamera(uint32_t idLo, uint32_t idHi, LumxConnectionCallback callback, intptr_t user);
LUMX_API int32_t LUMX_ConnectLoader(uint32_t idLo, uint32_t idHi);
LUMX_API int32_t LUMX_CloseCamera(uint32_t idLo, uint32_t idHi);
LUMX_API int32_t LUMX_IsConnected(uint32_t idLo, uint32_t idHi);
LUMX_API int32_t LUMX_GetCameraInfo(uint32_t idLo, uint32_t idHi, LumxCameraInfo* info);
LUMX_API int32_t LUMX_GetCameraVersion(uint32_t idLo, uint32_t idHi, int32_t kind, LumxVersion* version);
LUMX_API int32_t LUMX_IsUniversalCamera(uint32_t idLo, uint32_t idHi, int32_t* flag);
LUMX_API int32_t LUMX_GetUniversalMappingCameras(uint32_t idLo, uint32_t idHi, int32_t* count, uint64_t* ids,
                                                 char** makers, char** models);
LUMX_API int32_t LUMX_GetUniversalMappingCamerasEx(uint32_t idLo, uint32_t idHi, int32_t key, int32_t* count,
                                                   uint64_t* ids, char** makers, char** models, int32_t* flags);
LUMX_API int32_t LUMX_SetUniversalMappingIndex(int32_t index);
LUMX_API int32_t LUMX_GetUniversalMappingIndex(int32_t* index);

// ---- Commands and data transfer ----------------------------------------------------------
LUMX_API int32_t LUMX_OperateCommand(uint32_t idLo, uint32_t idHi, void* commandBlock);
LUMX_API int32_t LUMX_SendCommands(uint32_t idLo, uint32_t idHi, int32_t a, int32_t b,
                                   LumxCompletionCallback callback, intptr_t user);
LUMX_API int32_t LUMX_WriteDataToCamera(uint32_t idLo, uint32_t idHi, uint32_t size, void* buffer, int32_t area,
                                        int32_t subArea, uint64_t* position, int32_t timeoutMs);
LUMX_API int32_t LUMX_ReadDataFromCamera(uint32_t idLo, uint32_t idHi, uint32_t size, void* buffer, int32_t area,
                                         int32_t subArea, uint64_t* position, int32_t timeoutMs);
LUMX_API int32_t LUMX_StartDataTransfer(uint32_t idLo, uint32_t idHi, void* transferRecord,
                                        LumxDataTransferCallback callback, intptr_t user);
LUMX_API int32_t LUMX_GetDataSize(uint32_t idLo, uint32_t idHi, int32_t kind, int32_t* size);
LUMX_API int32_t LUMX_GetDataSizeOffline(int32_t width, int32_t height, int32_t bits, int32_t kind, int32_t* size);
LUMX_API int32_t LUMX_SetTransferMode(uint32_t idLo, uint32_t idHi, int32_t mode);
LUMX_API int32_t LUMX_GetAcqControl(uint32_t idLo, uint32_t idHi, void* record);
LUMX_API int32_t LUMX_GetAcqControlEx(uint32_t idLo, uint32_t idHi, int32_t index, void* record);
LUMX_API int32_t LUMX_CloseFrameTransfer(uint32_t idLo, uint32_t idHi);

// ---- Firmware and FPGA upload ------------------------------------------------------------
LUMX_API int32_t LUMX_Update_Firmware(uint32_t idLo, uint32_t idHi, const char* hexText, int32_t mode,
                                      LumxProgressCallback progress, intptr_t user);
LUMX_API int32_t LUMX_Update_FirmwareEx(uint32_t idLo, uint32_t idHi, const char* hexText, int32_t mode,
                                        int32_t serialNumber, LumxProgressCallback progress, intptr_t user);
LUMX_API int32_t LUMX_ReadFirmwareID(uint32_t idLo, uint32_t idHi, int32_t* firmwareId);

// ---- Frame features ----------------------------------------------------------------------
LUMX_API int32_t LUMX_GetFeatureList(uint32_t idLo, uint32_t idHi, void* list, int32_t capacity, int32_t* count);

// ---- Acquisition -------------------------------------------------------------------------
LUMX_API int32_t LUMX_GetCameraImageInfo(uint32_t idLo, uint32_t idHi, const LumxAcquisitionParameters* acquisition,
                                         const LumxProcessingParameters* processing, LumxImageInfo* info);
LUMX_API int32_t LUMX_GetCameraImageInfoScan(uint32_t idLo, uint32_t idHi, const LumxScanParameters* scan,
                                             const LumxProcessingParameters* processing, LumxImageInfo* info);
LUMX_API int32_t LUMX_StartImageAcquisition(uint32_t idLo, uint32_t idHi, const LumxAcquisitionParameters* acquisition,
                                            const LumxProcessingParameters* processing, LUMX_IMAGE** images,
                                            int32_t count, LumxAcquisitionCallback callback, intptr_t user);
LUMX_API int32_t LUMX_StartImageAcquisitionScan(uint32_t idLo, uint32_t idHi, const LumxScanParameters* scan,
                                                const LumxProcessingParameters* processing, LUMX_IMAGE** images,
                                                int32_t count, LumxAcquisitionCallback callback, intptr_t user,
                                                LumxScanProgressCallback progress, intptr_t progressUser);
LUMX_API int32_t LUMX_AbortAcquisition(uint32_t idLo, uint32_t idHi);
LUMX_API int32_t LUMX_ContinueOnline(uint32_t idLo, uint32_t idHi, LUMX_IMAGE** images, int32_t count);
LUMX_API int32_t LUMX_SetOnlineParameter(uint32_t idLo, uint32_t idHi, const LumxAcquisitionParameters* acquisition,
                                         const LumxProcessingParameters* processing);

// ---- Shading references ------------------------------------------------------------------
LUMX_API int32_t LUMX_AcquireBlackShading(uint32_t idLo, uint32_t idHi, const LumxShadingParameters* parameters,
                                          void* black);
LUMX_API int32_t LUMX_AcquireBlackShadingEx(uint32_t idLo, uint32_t idHi, const LumxShadingParameters* parameters,
                                            const LumxLinearity* linearity, void* black);
LUMX_API int32_t LUMX_AcquireBlackShading2(uint32_t idLo, uint32_t idHi, const LumxShadingParameters* parameters,
                                           int32_t shortTicks, void* black);
LUMX_API int32_t LUMX_AcquireBlackShading2Ex(uint32_t idLo, uint32_t idHi, const LumxShadingParameters* parameters,
                                             const LumxLinearity* linearity, int32_t shortTicks, void* black);
LUMX_API int32_t LUMX_AcquireWhiteShading(uint32_t idLo, uint32_t idHi, const LumxShadingParameters* parameters,
                                          void* black, void* white);
LUMX_API int32_t LUMX_AcquireWhiteShadingEx(uint32_t idLo, uint32_t idHi, const LumxShadingParameters* parameters,
                                            const LumxLinearity* linearity, void* black, void* white);
LUMX_API int32_t LUMX_AcquireWhiteShading2(uint32_t idLo, uint32_t idHi, const LumxShadingParameters* parameters,
                                           void* black, void* white);
LUMX_API int32_t LUMX_AcquireWhiteShading2Ex(uint32_t idLo, uint32_t idHi, const LumxShadingParameters* parameters,
                                             const LumxLinearity* linearity, void* black, void* white);
LUMX_API int32_t LUMX_BlackShading2FromRawImages(const LUMX_IMAGE* shortImage, const LUMX_IMAGE* normalImage,
                                                 void* black);
LUMX_API int32_t LUMX_WhiteShading2FromRawImage(const LUMX_IMAGE* white, void* black, void* whiteBlock);
LUMX_API int32_t LUMX_ComputeShadingData(void* black, void* secondBlack, void* white, int32_t ticks,
                                         LumxShadingData* data);
LUMX_API int32_t LUMX_ComputeShadingDataEx(int32_t mode, void* black, void* secondBlack, void* white, int32_t ticks,
                                           LumxShadingData* data);
LUMX_API int32_t LUMX_ComputeShadingDataEx2(int32_t mode, int32_t kind, int32_t f1, int32_t f2, void* black,
                                            void* secondBlack, void* white, int32_t ticks, LumxShadingData* data);
LUMX_API int32_t LUMX_ComputeShadingDataEx3(int32_t mode, int32_t kind, int32_t f1, int32_t f2, int32_t flag,
                                            void* black, void* secondBlack, void* white, int32_t ticks,
                                            LumxShadingData* data);
LUMX_API int32_t LUMX_ComputeShadingDataEx4(int32_t mode, int32_t kind, int32_t f1, int32_t f2, int32_t f3, int32_t f4,
                                            int32_t flag, int32_t extra, void* black, void* secondBlack, void* white,
                                            int32_t ticks, LumxShadingData* data);
LUMX_API int32_t LUMX_GetShadingDataSize(int32_t mode, int32_t width, int32_t height, int32_t* outWidth,
                                         int32_t* outHeight);
LUMX_API int32_t LUMX_GetShadingDataSizeEx2(int32_t mode, int32_t kind, int32_t f1, int32_t f2, int32_t width,
                                            int32_t height, int32_t* outWidth, int32_t* outHeight);
LUMX_API int32_t LUMX_GetShadingDataSizeEx3(int32_t mode, int32_t kind, int32_t f1, int32_t f2, int32_t width,
                                            int32_t height, int32_t flag, int32_t* outWidth, int32_t* outHeight);
LUMX_API int32_t LUMX_GetShadingDataSizeEx4(int32_t mode, int32_t kind, int32_t f1, int32_t f2, int32_t f3, int32_t f4,
                                            int32_t width, int32_t height, int32_t flag, int32_t extra,
                                            int32_t* outWidth, int32_t* outHeight);

// ---- Offline processing, parameters, colour and white balance ----------------------------
LUMX_API int32_t LUMX_ProcessImage(const LUMX_IMAGE* input, const LumxProcessingParameters* processing,
                                   const LUMX_IMAGE* output);
LUMX_API int32_t LUMX_GetImageInfo(const LUMX_IMAGE* raw, const LumxProcessingParameters* processing,
                                   LumxImageInfo* info);
LUMX_API int32_t LUMX_GetBVParameter(uint32_t idLo, uint32_t idHi, int32_t id, int32_t* values, int32_t* valueCount,
                                     double* reals, int32_t* realCount);
LUMX_API int32_t LUMX_SetBVParameter(uint32_t idLo, uint32_t idHi, int32_t id, int32_t cacheNumber,
                                     const int32_t* values, const double* reals);
LUMX_API int32_t LUMX_ComputeColorMatrix9(int32_t chartType, const double* referenceXyz, const double* measuredRgb,
                                          int32_t patchCount, int32_t referencePatch, int32_t colourSpace,
                                          double* matrix, double* statistics);
LUMX_API int32_t LUMX_Get_StandardXYZMatrix(int32_t chartType, double* referenceXyz, int32_t* patchCount,
                                            int32_t* referencePatch);
// Four tables of 8-bit display values, one entry per input value; a null table restores its
// identity ramp. 0 when the length equals that of the context's tables, else 2; 9 for an
// unknown camera.
LUMX_API int32_t LUMX_Set_DIBLuts(uint32_t idLo, uint32_t idHi, const uint8_t* grey, const uint8_t* red,
                                  const uint8_t* green, const uint8_t* blue, int32_t length);
// The white balance of the library's own processing context. The bit depth is 1 … 16, the
// matrix nine doubles row by row, the calibration values two colour triples; a null pointer
// or a depth outside its range answers 2.
LUMX_API int32_t LUMX_SetAwbBitDepth(int32_t bits);
LUMX_API int32_t LUMX_SetAwbMatrix(const double* matrix);
LUMX_API int32_t LUMX_GetAwbLightCalibrationDark(const LUMX_IMAGE* image, double* values);
LUMX_API int32_t LUMX_GetAwbLightCalibrationBright(const LUMX_IMAGE* image, double* values);
LUMX_API int32_t LUMX_SetAwbCalibrationValues(const double* first, const double* second);
LUMX_API int32_t LUMX_GetAwbFromImage(const LUMX_IMAGE* image, LumxAwbCallback callback, intptr_t user);
LUMX_API int32_t LUMX_SetAwbBlackOffset(int32_t offset);

// ---- Defect search and defect lists ------------------------------------------------------
// Capacities are in bytes (below 0 counts as 0). The result list and its words must be given
// (41 otherwise); a list that does not fit answers 17 with the bytes it needs as its size. A
// series holds 3 to 10 images of one size with different exposures. File names are plain
// names inside the folder (18 for any other).
LUMX_API int32_t LUMX_BlemishSuche(const LUMX_IMAGE* image, const LumxBlemishParameters* parameters,
                                   LumxDefectBuffer* known, LumxDefectBuffer* result, int32_t capacity);
LUMX_API int32_t LUMX_BlemishSucheNLP(const LUMX_IMAGE** images, int32_t count, double factor,
                                      LumxDefectBuffer* known, LumxDefectBuffer* result, int32_t capacity);
LUMX_API int32_t LUMX_BlemishSucheEx(int32_t method, const LUMX_IMAGE** images, int32_t count,
                                     LumxDefectBuffer* known, LumxDefectBuffer* result, int32_t capacity);
LUMX_API int32_t LUMX_WriteBlemishTextfile(const char* fileName, const char* folder, LumxDefectBuffer* defects);
LUMX_API int32_t LUMX_ReadBlemishTextfile(const char* fileName, const char* folder, LumxDefectBuffer* defects,
                                          int32_t capacity);

// ---- Scan assembly and piezo calibration -------------------------------------------------
LUMX_API int32_t LUMX_ScanAssembleStep(const LumxScanAssembleParameters* parameters, LUMX_IMAGE* target);
LUMX_API int32_t LUMX_ScanAssembleEnd(LUMX_IMAGE* target);
LUMX_API int32_t LUMX_GetImageInfoScanAssemble(const LumxScanAssembleParameters* parameters, LumxImageInfo* info);
LUMX_API int32_t LUMX_PiezoCalibrationStep(uint32_t idLo, uint32_t idHi, const LumxScanParameters* scan,
                                           const LumxProcessingParameters* processing, void* result,
                                           LumxProgressCallback progress, intptr_t user);

#ifdef __cplusplus
}
#endif
