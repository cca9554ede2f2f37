#pragma once

#include "app/image/BitmapInfoHeader.h"
#include "app/image/ImgInfo.h"
#include "app/image/ImgStatus.h"
#include "app/util/Histogram.h"
#include "app/util/InfoArray.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

struct puxImg;
struct TiffInfo;
class ImgByteSink;
class ImgByteSource;

struct ImgRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct ExposureRecord {
    std::uint32_t stdTicks = 0;
    std::uint32_t addTicks = 0;
    std::uint32_t exposureTime = 0;
};

// The application's image container: a grey plane, three colour planes (8 or 16 bits per
// sample) and a 24-bit DIB block, each optional. The DIB rows lie top-down in memory although
// the header states a positive height. The block stays at one address until it is freed.
// Not thread-safe, except Lock and Unlock.
class VykImg {
public:
    enum PlaneType : int { kNoPlanes = 0, kGreyPlane = 1, kColourPlanes = 3, kGreyAndColour = 4 };
    enum DataKind : int {
        kGrey8 = 1,
        kGrey16 = 2,
        kColour8 = 16,
        kColour16 = 32,
        kDib24 = 256,
        kColour8Size = 4096,
        kColour16Size = 8192,
    };
    static constexpr std::uint16_t kPaletteVersion = 0x300;

    VykImg();
    virtual ~VykImg();
    VykImg(const VykImg&) = delete;
    VykImg& operator=(const VykImg&) = delete;

    int GetWidth() const { return s_.width; }
    int GetHeight() const { return s_.height; }
    int GetPlaneType() const { return s_.planeType; }
    std::uint32_t GetBitsPerSample() const { return s_.bitsPerSample; }
    int GetBytesPerSample() const { return s_.bytesPerSample; }
    std::uint32_t GetPlaneBytes() const { return s_.planeBytes; }
    // Bit 0 pixel rows, bit 1 header, bit 2 block; 7 for a complete DIB.
    int GetDataFlags() const;
    bool HasGrey() const { return s_.grey.data != nullptr; }
    bool HasPlanes() const;
    bool IsValid() const;
    bool IsSameFormat(const VykImg& other) const;
    std::uint32_t GetDataSize(int kind) const;
    ImgInfo GetFormat() const;
    void SetFormat(const ImgInfo& info);

    // Rows and planes; null where the buffer or row does not exist.
    std::uint8_t* GetGreyData() const { return s_.grey.data.get(); }
    std::uint8_t* GetGreyRow(int row) const { return s_.grey.Row(row); }
    std::uint8_t* GetRedPlane() const { return s_.red.data.get(); }
    std::uint8_t* GetGreenPlane() const { return s_.green.data.get(); }
    std::uint8_t* GetBluePlane() const { return s_.blue.data.get(); }
    // Row `row` of colour plane 0 (red), 1 (green) or 2 (blue).
    std::uint8_t* GetColourRow(int channel, int row) const;
    std::uint16_t* GetRow16Plane0(int row) const;
    std::uint16_t* GetRow16Plane1(int row) const;
    std::uint16_t* GetRow16Plane2(int row) const;
    std::uint8_t* GetDibBits() const { return s_.dibBits; }
    std::uint8_t* GetDibRow(int row) const;
    std::uint8_t* GetDibPixel(int x, int row) const;
    BitmapInfoHeader* GetDibHeader() const { return s_.dibHeader; }
    std::uint32_t GetDibRowBytes() const { return s_.dibRowBytes; }
    std::uint32_t GetDibBitsSize() const { return s_.dibBitsSize; }
    int GetDibBlockSize() const { return s_.dibBlockSize; }
    std::uint32_t GetDibBytesPerPixel() const { return s_.dibBytesPerPixel; }
    std::uint32_t GetPaletteColours() const { return s_.paletteColours; }
    int GetPaletteBytes() const { return s_.paletteBytes; }
    // The logical palette of a palettised DIB; empty without one.
    std::span<const PaletteEntry> GetPalette() const;
    void SetPalette(std::span<const PaletteEntry> entries);
    // Stores `value` at (x, row) of the grey plane, at the plane's own sample width.
    void SetGrey16(int x, int row, std::uint16_t value);

    // Code that writes through the plane pointers says so, and the next UpdateBitmap rebuilds
    // the DIB from the planes.
    void MarkPlanesChanged() { s_.planesChanged = true; }
    bool ArePlanesChanged() const { return s_.planesChanged; }

    // New planes start zeroed; a caller that writes every byte of them may skip the fill.
    enum class PlaneFill { kZeroed, kUnset };

    bool Create(int width, int height, int kind);
    bool AllocGrey();
    bool AllocPlanes(PlaneFill fill = PlaneFill::kZeroed);
    bool CreatePlanes(int planeType, int bitsPerSample, int width, int height, PlaneFill fill = PlaneFill::kZeroed);
    bool AllocPlanesOrFree(PlaneFill fill = PlaneFill::kZeroed);
    bool EnsurePlanes();
    bool AllocBitmap();
    bool EnsureBitmap();
    bool InitDib(int bitsPerPixel, int width, int height, std::uint32_t bitsSize, std::uint32_t colours);
    void InitBitmapInfo();

    void FreeGrey();
    void FreeBitmap();
    void ReleasePlanes();
    void FreePlanes();

    bool UpdateBitmap();
    // For planes changed only inside `rect` since the DIB was made: rebuilds just that part of
    // the DIB. Anything else (no DIB, other changes marked) takes the full UpdateBitmap.
    bool UpdateBitmapRect(const ImgRect& rect);
    bool PreparePlanes();
    bool ComputeLuminance();
    bool Make8Bit(VykImg* target = nullptr);
    bool FlipVertical();
    bool Copy(const VykImg& other);
    // Leaves what Copy(other) leaves, but hands other's planes over instead of copying them
    // (other ends without planes); an other with a DIB is copied.
    bool TakeFrom(VykImg& other);
    void MoveFrom(VykImg& other);
    bool CopySection(const VykImg& source, int x, int y, int width, int height, int kind);
    // Every step-th DIB pixel into width x height packed 3-byte pixels.
    bool CopyReduced(std::span<std::uint8_t> target, int width, int height) const;
    bool CopyRows(std::span<std::uint8_t> target, int width, int height, bool withoutBorder) const;
    ImgRect ClampRect(ImgRect rect, int mode) const;
    bool MakeEdgeImage(int mode, VykImg* target = nullptr);
    bool LoadBitmapResource(int id, const void* module = nullptr);
    // The DIB holds 3-byte pixels for every pixel of the current size.
    bool DibFitsImage() const;

    // Image files. The format follows the extension, ".BMP", ".TIF" or ".JPG" in any case;
    // `parameter` is the TIFF mode or the JPEG quality.
    bool Write(const std::string& path, int parameter);
    bool Read(const std::string& path);
    bool WriteBmp(ImgByteSink& file);
    bool ReadBmp(ImgByteSource& file);
    // Modes: 0 the colour planes (8-bit samples from the DIB without them), 1 the DIB, 2 the
    // grey plane as R = G = B.
    bool WriteTiff(ImgByteSink& file, int mode);
    bool ReadTiff(ImgByteSource& file);
    bool WriteJpeg(ImgByteSink& file, int quality);
    bool ReadJpeg(ImgByteSource& file);
    bool PackTiffRecord(TiffInfo& record, int mode);
    bool UnpackTiffRecord(const TiffInfo& record);
    bool FromDriverImage(const puxImg* record, int mode, int orientation);

    // Marks the image in use; waits up to `budgetMs` in 4 ms steps for another user to finish.
    bool Lock(int budgetMs);
    void Unlock();
    bool IsInUse() const;
    // Tests count the waits of Lock: the sleep it calls (null: the real one); returns the old.
    using LockSleep = void (*)(int ms);
    static LockSleep SetLockSleep(LockSleep sleep);

    void FreeTimingRecord() { timingRecord_.reset(); }
    bool ResetTimingRecord();
    void CopyTimingRecord(const VykImg& other);
    InfoArray* GetTimingRecord() const { return timingRecord_.get(); }

    // Carried for the image's users; this object does not interpret them.
    std::string name = "<imgname>";
    int auxWord = 0;
    int kind = -1;
    bool auxFlag = false;
    int reserved1 = -1;
    int auxValue = 0;
    double auxReal = 0;
    int borderWidth = 0;
    Histogram histograms[3];
    std::uint32_t frameWord = 0;
    std::int32_t frameExtra[4] = {0, 0, 0, 0};
    ExposureRecord exposure;
    ImgStatus status;

private:
    struct Plane {
        std::unique_ptr<std::uint8_t[]> data;
        std::vector<std::uint8_t*> rows;
        std::uint8_t* Row(int row) const;
        // A plane of rows x rowBytes, zeroed unless asked not to; false (and nothing) when it
        // cannot be had.
        bool Allocate(int rowCount, std::size_t rowBytes, PlaneFill fill = PlaneFill::kZeroed);
        void Free();
    };
    struct Size {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
    };
    // Everything MoveFrom hands over.
    struct Storage {
        int planeType = kNoPlanes;
        int width = 0;
        int height = 0;
        std::uint32_t bitsPerSample = 8;
        int bytesPerSample = 0;
        std::uint32_t planeBytes = 0;
        Plane grey;
        Plane red;
        Plane green;
        Plane blue;
        Size colourPlaneSize;
        int colourPlaneBits = 0;
        Size greyPlaneSize;
        std::uint32_t greyPlaneBits = 0;
        std::uint32_t dibBitsSize = 0;
        std::uint32_t dibRowBytes = 0;
        int dibBlockSize = 0;
        std::uint32_t dibBytesPerPixel = 0;
        int paletteBytes = 0;
        std::uint32_t paletteColours = 0;
        std::unique_ptr<std::uint8_t[]> dibBlock;
        BitmapInfoHeader* dibHeader = nullptr;
        BitmapInfoHeader* dibInfo = nullptr;
        std::uint8_t* dibBits = nullptr;
        std::vector<std::uint8_t*> dibRows;
        Size dibSize;
        std::uint32_t dibColours = 0;
        std::unique_ptr<std::vector<PaletteEntry>> palette;
        bool planesChanged = false;
    };

    bool HasSize() const { return s_.width > 0 && s_.height > 0; }
    // width x height x bytes, or false when it does not fit the 32-bit sizes.
    bool PlaneSize(std::uint32_t& bytes) const;
    bool AllocColourPlanes(PlaneFill fill);
    void FreeColourPlanes();
    // The fields besides the buffers that a copy of an image carries.
    void CarryCopiedFields(const VykImg& other);
    // The planes hold what a DIB can be made from.
    bool CanFillDib() const;
    // DIB pixels [left, right) x [top, bottom) from the planes.
    void FillDibFromPlanes(int shift, const ImgRect& rect);
    bool CopyPalette(const VykImg& other);
    bool CopyBuffers(const VykImg& other);
    // A 24-bit header for width x height, unless the header already is one of that size.
    static void FitBitmapInfo24(BitmapInfoHeader& header, int width, int height);
    // Takes the header, colour table and rows of a BMP file into a new DIB block.
    bool ReadBmpBlock(ImgByteSource& file, const BitmapInfoHeader& header, std::uint32_t offBits, bool topDown);

    Storage s_;
    mutable std::mutex lock_;
    bool inUse_ = false;
    std::unique_ptr<InfoArray> timingRecord_;
};
