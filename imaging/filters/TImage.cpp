/*
 * Manages the memory of one image: 16-bit samples that are owned or adopted, and owned double
 * samples, both sized by the one sample count that SetImageParams derives. Geometry comes first,
 * since allocating and copying take their size from it; the planes are then created or adopted,
 * filled, and converted with Short2Double and Double2Short. Padding between width and line length
 * counts as samples, so copies and conversions cover it too.
 */
#include "imaging/filters/TImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

TImage::TImage() = default;

TImage::TImage(unsigned width, unsigned height, unsigned lineLength, unsigned planes)
{
    SetImageParams(width, height, lineLength, planes, false);
}

TImage::TImage(TImage* other, bool copy)
{
    if (other == nullptr) {
        return;
    }
    SetImageParams(other->width_, other->height_, static_cast<unsigned>(other->lineLength_),
                   static_cast<unsigned>(other->planes_), false);
    CreateData();
    if (copy && other->data_ != nullptr) {
        std::memcpy(data_, other->data_, sampleCount_ * sizeof(unsigned short));
    }
}

TImage::TImage(const TImage& other)
{
    CopyPlanesOf(other);
}

TImage& TImage::operator=(const TImage& other)
{
    // CopyPlanesOf frees this image's planes before it reads the source, so a self-assignment
    // would read released memory.
    if (this != &other) {
        CopyPlanesOf(other);
    }
    return *this;
}

TImage::~TImage()
{
    FreeImage();
    FreeDoubleImage();
}

void TImage::CopyPlanesOf(const TImage& other)
{
    SetImageParams(other.width_, other.height_, static_cast<unsigned>(other.lineLength_),
                   static_cast<unsigned>(other.planes_), false);
    if (other.data_ != nullptr) {
        CreateData();
        std::memcpy(data_, other.data_, sampleCount_ * sizeof(unsigned short));
    }
    if (other.doubleData_ != nullptr) {
        CreateDoubleData();
        std::memcpy(doubleData_, other.doubleData_, sampleCount_ * sizeof(double));
    }
}

void TImage::SetImageParams(unsigned width, unsigned height, unsigned lineLength, unsigned planes, bool allocate)
{
    // The early return keeps the samples and an adopted buffer as they are; with one plane
    // missing, even the same geometry releases the other.
    if (data_ != nullptr && doubleData_ != nullptr && width == width_ && height == height_ &&
        static_cast<int>(lineLength) == lineLength_ && static_cast<int>(planes) == planes_) {
        return;
    }
    FreeImage();
    FreeDoubleImage();
    data_ = nullptr;
    external_ = false;
    width_ = width;
    height_ = height;
    lineLength_ = static_cast<int>(lineLength);
    planes_ = static_cast<int>(planes);
    sampleCount_ = height * lineLength * planes;
    if (allocate) {
        CreateData();
        CreateDoubleData();
    }
}

void TImage::CreateData()
{
    FreeImage();
    // The trailing parentheses zero the samples; the double plane gets no such start and has to be
    // filled before it is read.
    data_ = new unsigned short[sampleCount_]();
    external_ = false;
}

void TImage::CreateDoubleData()
{
    FreeDoubleImage();
    doubleData_ = new double[sampleCount_];
}

void TImage::FreeImage()
{
    if (!external_) {
        delete[] data_;
    }
    data_ = nullptr;
    external_ = false;
}

void TImage::FreeDoubleImage()
{
    // The double plane is always the image's own.
    delete[] doubleData_;
    doubleData_ = nullptr;
}

void TImage::SetData(unsigned short* data)
{
    // An own plane has to go before the pointer is overwritten; the adopted buffer stays the
    // caller's to release.
    FreeImage();
    data_ = data;
    external_ = true;
}

void TImage::CopyFrom(const unsigned short* source)
{
    if (source != nullptr && data_ != nullptr) {
        std::memcpy(data_, source, sampleCount_ * sizeof(unsigned short));
    }
}

void TImage::CopyFrom(const double* source)
{
    if (source != nullptr && doubleData_ != nullptr) {
        std::memcpy(doubleData_, source, sampleCount_ * sizeof(double));
    }
}

void TImage::CopyFrom(TImage* other, TImgPicBufSel select)
{
    // Only the sample count is compared, so 4 x 6 and 6 x 4 images copy into each other in storage
    // order.
    if (other == nullptr || other->sampleCount_ != sampleCount_) {
        return;
    }
    if (select == TImgShort || select == TImgBoth) {
        CopyFrom(other->data_);
    }
    if (select == TImgDouble || select == TImgBoth) {
        CopyFrom(other->doubleData_);
    }
}

void TImage::Short2Double()
{
    if (data_ == nullptr || doubleData_ == nullptr) {
        return;
    }
    std::copy(data_, data_ + sampleCount_, doubleData_);
}

void TImage::Double2Short(unsigned short max)
{
    if (data_ == nullptr || doubleData_ == nullptr) {
        return;
    }
    const double top = max;
    for (unsigned i = 0; i < sampleCount_; ++i) {
        // NaN compares false both ways and becomes 0.
        const double v = doubleData_[i] > top ? top : (doubleData_[i] > 0.0 ? doubleData_[i] : 0.0);
        // 2.5 becomes 3, and with a max of 65535 the largest sum, 65535.5, still truncates to
        // 65535 and fits.
        data_[i] = static_cast<unsigned short>(std::trunc(v + 0.5));
    }
}
