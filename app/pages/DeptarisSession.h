#pragma once

#include "focusstack/deptaris.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FilePath;
class VykImg;

// The focus-stacking calls the session and its page make. By default those of libdeptaris.so;
// tests replace single entries to get what the library gives only rarely.
struct DeptarisCalls {
    int32_t (*init)(DpHandle*) = dpInit;
    int32_t (*setImageSize)(DpHandle, uint32_t, uint32_t, uint32_t, int32_t, uint32_t) = dpSetImageSize;
    int32_t (*addImage)(DpHandle, const void*) = dpAddImage;
    int32_t (*getSharpImage)(DpHandle, void*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                             DpProgressCallback) = dpGetSharpImage;
    int32_t (*getAlignment)(DpHandle, uint32_t, int32_t*, int32_t*, double*) = dpGetAlignment;
    int32_t (*setValue)(DpHandle, uint32_t, uint32_t, const void*) = dpSetValue;
    int32_t (*getValue)(DpHandle, uint32_t, uint32_t, void*) = dpGetValue;
    int32_t (*delAllImages)(DpHandle) = dpDelAllImages;
    int32_t (*resetAlignment)(DpHandle) = dpResetAlignment;
    int32_t (*resetSharpImage)(DpHandle) = dpResetSharpImage;
    int32_t (*undoLastImage)(DpHandle) = dpUndoLastImage;
    int32_t (*closeAll)() = dpCloseAll;
};

// Where the computation shows its progress (0..100): the focus-stacking page's bar.
class DeptarisProgressBar {
public:
    virtual ~DeptarisProgressBar() = default;
    virtual void SetPos(int percent) = 0;
};

// One focus stack of the library on the application's side: the source image files, the planar
// buffer of each image (of which the library keeps a view, so each buffer stays unchanged and
// alive until its image has left the stack), the geometry and kind fixed by the first image,
// and the sharp image computed back into an image object. GUI thread only.
class DeptarisSession {
public:
    enum Error : int {
        kNoImage = -1,
        kUnreadable = -2,
        kNoHandle = -3,
        kInvalid = -4,
        kNoMemory = -5,
        kTooFewImages = -6,
        kMismatch = -16384,
    };
    enum Mismatch : int {
        kWidth = 1,
        kHeight = 2,
        kNot16BitColour = 8,
        kNot8BitGrey = 16,
        kNot16BitGrey = 32,
        kNoBitmap = 64,
        kNoSize = 256,
    };
    // The rectangle of the sharp image that Compute hands back.
    struct Section {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };

    explicit DeptarisSession(const DeptarisCalls& calls = DeptarisCalls());
    // Closes every focus stack of the process before the buffers it viewed are freed.
    ~DeptarisSession();
    DeptarisSession(const DeptarisSession&) = delete;
    DeptarisSession& operator=(const DeptarisSession&) = delete;

    // Brings the image's display bitmap (or grey plane) up to date before it is taken.
    bool AddImage(VykImg& image);
    bool LoadImage(const std::string& path);
    bool Compute(VykImg* target);
    bool UndoLastImage(VykImg* target);
    bool Reset();
    bool GetImagePath(int index, FilePath* out);
    // The progress function handed to the library: never asks for an abort.
    static bool ProgressCallback(int32_t index, int32_t count);
    // The bar ProgressCallback sets; null for none.
    static void SetProgressBar(DeptarisProgressBar* bar);

    // The part of a width x height result that every aligned image covers, for the
    // accumulated shifts of images 1.. and filter size `filter`; the whole image when that part
    // would be empty.
    static Section CutSection(int width, int height, int filter, int dxMin, int dyMin, int dxMax, int dyMax);
    // Bytes of the planar buffer of a width x height image of `kind`; 0 for another kind.
    static std::size_t BufferBytes(int width, int height, int kind);
    // The planar buffer of `image` in `kind` into `planes` (BufferBytes of it; rows of the
    // display bitmap taken one by one, without their padding); false when the image lacks that
    // data.
    static bool SplitImage(const VykImg& image, int kind, uint8_t* planes);
    // `section` of the width-wide planar buffer into `target`, made of the section's size in
    // `kind`; false when that cannot be made.
    static bool JoinImage(const uint8_t* planes, int width, int height, int kind, const Section& section,
                          VykImg& target);

    const DeptarisCalls& Calls() const { return calls_; }
    int ImageCount() const { return static_cast<int>(buffers_.size()); }
    int SampleType() const { return sampleType_; }
    int PlaneCount() const { return planeCount_; }
    int DataKind() const { return dataKind_; }
    unsigned Width() const { return width_; }
    unsigned Height() const { return height_; }

    // The page reads and writes these directly.
    DpHandle handle = 0;
    bool cutBorder = false;
    int lastError = 0;
    std::string lastImagePath;
    std::vector<std::string> imagePaths;

private:
    // The image's planar buffer for the session's kind; the error code, 0 on success.
    int BuildBuffer(const VykImg& image, std::unique_ptr<uint8_t[]>& planes) const;
    int SetUpFrom(const VykImg& image);
    int MismatchOf(const VykImg& image) const;
    Section ResultSection(uint32_t filter);

    DeptarisCalls calls_;
    int sampleType_ = dtUINT8;
    int planeCount_ = 3;
    int dataKind_ = 256;
    // Each buffer stays at its address while its image is in the stack.
    std::vector<std::unique_ptr<uint8_t[]>> buffers_;
    unsigned width_ = 0;
    unsigned height_ = 0;
};
