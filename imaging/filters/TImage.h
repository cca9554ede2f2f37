#pragma once
// Work image of the anisotropic-diffusion denoiser: planes of 16-bit samples, plane after
// plane and row after row, each row lineLength samples apart, and optionally the same layout in
// double precision. The image releases every plane it allocated itself, never a buffer it
// adopted with SetData; a copy or an assignment copies the planes.
#include <cstddef>

#include "gravimund_export.h"

// What CopyFrom(TImage*, ...) copies.
enum TImgPicBufSel { TImgShort = 0, TImgDouble = 1, TImgBoth = 2 };
// Neighbourhood of a flux table: eight neighbours (axial and diagonal table), four axial, four
// diagonal.
enum TNBTyp { TNBEight = 0, TNBAxial = 1, TNBDiagonal = 2 };

class GRAVIMUND_API TImage {
public:
    TImage();
    TImage(unsigned width, unsigned height, unsigned lineLength, unsigned planes);
    // The other's geometry with an own 16-bit plane, zeroed or a copy of the other's.
    TImage(TImage* other, bool copy);
    TImage(const TImage& other);
    TImage& operator=(const TImage& other);
    ~TImage();

    // Nothing when both planes exist and the geometry is the same; otherwise frees the planes,
    // stores the geometry and, when asked, allocates a zeroed 16-bit and a double plane.
    void SetImageParams(unsigned width, unsigned height, unsigned lineLength, unsigned planes, bool allocate);
    void CreateData();
    void CreateDoubleData();
    void FreeImage();
    void FreeDoubleImage();
    // Adopts an outside buffer of the image's sample count as the 16-bit plane.
    void SetData(unsigned short* data);

    void CopyFrom(const unsigned short* source);
    void CopyFrom(const double* source);
    // The selected planes that exist on both sides; nothing when the sample counts differ.
    void CopyFrom(TImage* other, TImgPicBufSel select);
    void Short2Double();
    // Each double v as trunc(clip(v, 0, max) + 0.5).
    void Double2Short(unsigned short max);

    unsigned GetWidth() const { return width_; }
    unsigned GetHeight() const { return height_; }
    int GetLineLength() const { return lineLength_; }
    int GetPlanes() const { return planes_; }
    unsigned GetSampleCount() const { return sampleCount_; }
    unsigned short* GetDataPtr() const { return data_; }
    double* GetDoubleDataPtr() const { return doubleData_; }
    bool HasDouble() const { return doubleData_ != nullptr; }
    bool IsExternal() const { return external_; }
    unsigned short* GetPlanePtr(int plane) const { return data_ + Offset(plane, 0); }
    unsigned short* GetLinePtr(int plane, int row) const { return data_ + Offset(plane, row); }
    double* GetDoublePlanePtr(int plane) const { return doubleData_ + Offset(plane, 0); }
    double* GetDoubleLinePtr(int plane, int row) const { return doubleData_ + Offset(plane, row); }

private:
    std::ptrdiff_t Offset(int plane, int row) const
    {
        return (static_cast<std::ptrdiff_t>(row) + static_cast<std::ptrdiff_t>(plane) * height_) * lineLength_;
    }
    void CopyPlanesOf(const TImage& other);

    bool external_ = false;
    unsigned width_ = 1;
    unsigned height_ = 1;
    int planes_ = 1;
    int lineLength_ = 1;
    unsigned short* data_ = nullptr;
    double* doubleData_ = nullptr;
    unsigned sampleCount_ = 1;
};
