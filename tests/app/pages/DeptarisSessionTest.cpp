// The focus-stacking session over the real library: the kind fixed by the first image, the
// checks of later ones, the planar buffers, compute, undo, the cut border and the progress.
// The calls table injects what the library gives only rarely.
#include "app/pages/DeptarisSession.h"

#include "app/image/VykImg.h"
#include "app/pages/PixelRows.h"
#include "tests/app/pages/StackImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using vyk::test::MakeStackImage;

class RecordingBar : public DeptarisProgressBar {
public:
    void SetPos(int percent) override { positions.push_back(percent); }
    std::vector<int> positions;
};

// A session with its stack, catch ranges 0 (no alignment) and the given filter size.
struct OpenSession {
    explicit OpenSession(const DeptarisCalls& calls = DeptarisCalls(), uint32_t filter = 2) : session(calls)
    {
        EXPECT_EQ(dpInit(&session.handle), 0);
        const uint32_t zero = 0;
        dpSetValue(session.handle, CATCHRANGEX, dtUINT32, &zero);
        dpSetValue(session.handle, CATCHRANGEY, dtUINT32, &zero);
        dpSetValue(session.handle, FILTER_SIZE, dtUINT32, &filter);
    }
    // Adds an image as LoadImage does, with a made-up path.
    bool Add(VykImg& image)
    {
        if (!session.AddImage(image))
            return false;
        session.imagePaths.push_back("/images/" + std::to_string(session.imagePaths.size()) + ".bmp");
        session.lastImagePath = session.imagePaths.back();
        return true;
    }
    DeptarisSession session;
};

TEST(DeptarisSession, TheFirstImageFixesTypePlanesAndKind)
{
    const struct {
        int imageKind;
        int sampleType, planes, kind;
    } cases[] = {
        {VykImg::kDib24, dtUINT8, 3, VykImg::kDib24},
        {VykImg::kColour16, dtUINT16, 3, VykImg::kColour16},
        {VykImg::kGrey8, dtUINT8, 1, VykImg::kGrey8},
        {VykImg::kGrey16, dtUINT16, 1, VykImg::kGrey16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.imageKind);
        OpenSession open;
        VykImg image;
        ASSERT_TRUE(MakeStackImage(image, c.imageKind, 40, 30, 1));
        EXPECT_TRUE(open.session.AddImage(image));
        EXPECT_EQ(open.session.SampleType(), c.sampleType);
        EXPECT_EQ(open.session.PlaneCount(), c.planes);
        EXPECT_EQ(open.session.DataKind(), c.kind);
        EXPECT_EQ(open.session.Width(), 40u);
        EXPECT_EQ(open.session.Height(), 30u);
    }
}

TEST(DeptarisSession, LaterImagesMustFitTheSession)
{
    const struct {
        int firstKind;
        int laterKind, width, height;
        int error;
    } cases[] = {
        {VykImg::kDib24, VykImg::kDib24, 50, 20, -16387},
        {VykImg::kDib24, VykImg::kDib24, 50, 30, -16385},
        {VykImg::kDib24, VykImg::kDib24, 40, 31, -16386},
        {VykImg::kGrey8, VykImg::kGrey16, 40, 30, -16400},
        {VykImg::kGrey16, VykImg::kGrey8, 40, 30, -16416},
        {VykImg::kColour16, VykImg::kDib24, 40, 30, -16392},
        {VykImg::kDib24, VykImg::kGrey8, 40, 30, -16448},
        {VykImg::kDib24, VykImg::kDib24, 40, 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstKind << " then " << c.laterKind << " " << c.width << "x" << c.height);
        OpenSession open;
        VykImg first, later;
        ASSERT_TRUE(MakeStackImage(first, c.firstKind, 40, 30, 1));
        ASSERT_TRUE(MakeStackImage(later, c.laterKind, c.width, c.height, 2));
        ASSERT_TRUE(open.Add(first));
        EXPECT_EQ(open.session.AddImage(later), c.error == 0);
        EXPECT_EQ(open.session.lastError, c.error);
        EXPECT_EQ(open.session.ImageCount(), c.error == 0 ? 2 : 1);
    }
}

TEST(DeptarisSession, NoHandleAndNoPixelsAreRefused)
{
    DeptarisSession session;
    VykImg image;
    ASSERT_TRUE(MakeStackImage(image, VykImg::kDib24, 8, 8, 1));
    EXPECT_FALSE(session.AddImage(image));
    EXPECT_EQ(session.lastError, DeptarisSession::kNoHandle);

    OpenSession open;
    VykImg empty;
    EXPECT_FALSE(open.session.AddImage(empty));
    EXPECT_EQ(open.session.lastError, DeptarisSession::kInvalid);
    EXPECT_FALSE(open.session.LoadImage("/nonexistent/image.bmp"));
    EXPECT_EQ(open.session.lastError, DeptarisSession::kUnreadable);
}

// 3 x 1290 is not a multiple of 4, so the bitmap's rows are padded: the planes take the pixels
// row by row, never the padding.
TEST(DeptarisSession, ABitmapWithPaddedRowsSplitsIntoItsPixels)
{
    VykImg image;
    ASSERT_TRUE(MakeStackImage(image, VykImg::kDib24, 1290, 972, 3));
    ASSERT_GT(image.GetDibRowBytes(), 3u * 1290);
    std::vector<uint8_t> planes(DeptarisSession::BufferBytes(1290, 972, VykImg::kDib24));
    ASSERT_TRUE(DeptarisSession::SplitImage(image, VykImg::kDib24, planes.data()));
    const std::size_t n = 1290u * 972u;
    for (int y = 0; y < 972; y += 97)
        for (int x = 0; x < 1290; x += 43) {
            const uint8_t* pixel = image.GetDibPixel(x, y);
            const std::size_t i = static_cast<std::size_t>(y) * 1290 + static_cast<std::size_t>(x);
            ASSERT_EQ(planes[i], pixel[0]) << x << "," << y;
            ASSERT_EQ(planes[n + i], pixel[1]) << x << "," << y;
            ASSERT_EQ(planes[2 * n + i], pixel[2]) << x << "," << y;
        }
    VykImg joined;
    ASSERT_TRUE(DeptarisSession::JoinImage(planes.data(), 1290, 972, VykImg::kDib24, {0, 0, 1290, 972}, joined));
    for (int y = 0; y < 972; ++y)
        ASSERT_EQ(std::memcmp(joined.GetDibRow(y), image.GetDibRow(y), 3 * 1290), 0) << y;
}

// The plain and the AVX2 form of the row kernels give the same bytes, and join undoes split.
TEST(DeptarisSession, BothFormsOfThePixelRowKernelsAgree)
{
    using gravimund::simd::Form;
    for (std::size_t width : {1u, 15u, 16u, 17u, 31u, 32u, 33u, 1290u}) {
        std::vector<uint8_t> pixels(3 * width);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>(i * 37 + i / 7);
        std::vector<uint8_t> plain(3 * width), wide(3 * width), back(3 * width);
        SplitPixelRow(Form::Plain, pixels.data(), plain.data(), plain.data() + width, plain.data() + 2 * width, width);
        SplitPixelRow(Form::Avx2, pixels.data(), wide.data(), wide.data() + width, wide.data() + 2 * width, width);
        EXPECT_EQ(wide, plain) << width;
        EXPECT_EQ(plain[width - 1], pixels[3 * (width - 1)]);
        for (Form form : {Form::Plain, Form::Avx2}) {
            JoinPixelRow(form, plain.data(), plain.data() + width, plain.data() + 2 * width, back.data(), width);
            EXPECT_EQ(back, pixels) << width;
        }
    }
}

TEST(DeptarisSession, ComputeNeedsTwoImagesAndUndoNeedsTwo)
{
    OpenSession open;
    VykImg image, target;
    ASSERT_TRUE(MakeStackImage(image, VykImg::kDib24, 40, 30, 1));
    ASSERT_TRUE(MakeStackImage(target, VykImg::kDib24, 10, 10, 9));
    ASSERT_TRUE(open.Add(image));
    EXPECT_FALSE(open.session.Compute(&target));
    EXPECT_EQ(open.session.lastError, DeptarisSession::kTooFewImages);
    EXPECT_EQ(target.GetWidth(), 10) << "the target is left as it was";

    EXPECT_TRUE(open.session.UndoLastImage(&target));
    EXPECT_EQ(open.session.ImageCount(), 1);
    EXPECT_EQ(open.session.imagePaths.size(), 1u);
    EXPECT_FALSE(open.session.Compute(nullptr));
    EXPECT_EQ(open.session.lastError, DeptarisSession::kTooFewImages);
}

// Identical images stack into themselves; each kind comes back as it went in.
TEST(DeptarisSession, ComputeGivesTheSharpImageInTheSessionsKind)
{
    for (int kind : {VykImg::kDib24, VykImg::kColour16, VykImg::kGrey8, VykImg::kGrey16}) {
        SCOPED_TRACE(kind);
        OpenSession open;
        VykImg a, b, target;
        ASSERT_TRUE(MakeStackImage(a, kind, 36, 28, 5));
        ASSERT_TRUE(MakeStackImage(b, kind, 36, 28, 5));
        ASSERT_TRUE(open.Add(a));
        ASSERT_TRUE(open.Add(b));
        ASSERT_TRUE(open.session.Compute(&target)) << open.session.lastError;
        EXPECT_EQ(target.GetWidth(), 36);
        EXPECT_EQ(target.GetHeight(), 28);
        std::vector<uint8_t> want(DeptarisSession::BufferBytes(36, 28, kind));
        std::vector<uint8_t> got(want.size());
        ASSERT_TRUE(DeptarisSession::SplitImage(a, kind, want.data()));
        ASSERT_TRUE(DeptarisSession::SplitImage(target, kind, got.data()));
        EXPECT_EQ(got, want);
    }
}

// The library takes `addsTaken` images, then refuses.
int addsTaken = 0;
int32_t AddThenRefuse(DpHandle handle, const void* image)
{
    return addsTaken-- > 0 ? dpAddImage(handle, image) : BADARG;
}

TEST(DeptarisSession, ALibraryRefusalLeavesOneBufferMoreThanPaths)
{
    DeptarisCalls calls;
    calls.addImage = AddThenRefuse;
    addsTaken = 1;
    OpenSession open(calls);
    VykImg a, b, target;
    ASSERT_TRUE(MakeStackImage(a, VykImg::kDib24, 40, 30, 1));
    ASSERT_TRUE(MakeStackImage(b, VykImg::kDib24, 40, 30, 2));
    ASSERT_TRUE(open.Add(a));
    EXPECT_FALSE(open.Add(b));
    EXPECT_EQ(open.session.lastError, BADARG);
    EXPECT_EQ(open.session.ImageCount(), 2);
    EXPECT_EQ(open.session.imagePaths.size(), 1u);
    EXPECT_FALSE(open.session.Compute(&target));
    EXPECT_EQ(open.session.lastError, DeptarisSession::kInvalid);
    EXPECT_FALSE(target.IsValid());
}

TEST(DeptarisSession, ProgressGoesToTheRegisteredBar)
{
    RecordingBar bar;
    DeptarisSession::SetProgressBar(&bar);
    const struct {
        int index, count, percent;
    } cases[] = {{3, 0, 0}, {1, 3, 33}, {7, 8, 87}, {2, 5, 40}, {5, 5, 100}};
    for (const auto& c : cases) {
        EXPECT_FALSE(DeptarisSession::ProgressCallback(c.index, c.count));
        EXPECT_EQ(bar.positions.back(), c.percent) << c.index << "/" << c.count;
    }
    DeptarisSession::SetProgressBar(nullptr);
    EXPECT_FALSE(DeptarisSession::ProgressCallback(1, 2));
    EXPECT_EQ(bar.positions.size(), std::size(cases));
}

TEST(DeptarisSession, TheCutSectionLeavesTheFilterAndTheShiftsOut)
{
    const struct {
        int width, height, filter, dxMin, dyMin, dxMax, dyMax;
        DeptarisSession::Section want;
    } cases[] = {
        {640, 480, 20, -4, -3, 2, 6, {22, 26, 594, 431}},
        {1000, 800, 50, 0, -2, 5, 1, {55, 51, 895, 697}},
        {640, 480, 20, 0, 0, 0, 0, {20, 20, 600, 440}},
        {90, 90, 50, 0, 0, 0, 0, {0, 0, 90, 90}},
        {100, 100, 40, -30, 0, 0, 0, {0, 0, 100, 100}},
    };
    for (const auto& c : cases) {
        const DeptarisSession::Section s =
            DeptarisSession::CutSection(c.width, c.height, c.filter, c.dxMin, c.dyMin, c.dxMax, c.dyMax);
        EXPECT_EQ(s.left, c.want.left);
        EXPECT_EQ(s.top, c.want.top);
        EXPECT_EQ(s.width, c.want.width);
        EXPECT_EQ(s.height, c.want.height);
    }
}

// Shifts of image 1 and image 2 as the library might report them.
int32_t ScriptedAlignment(DpHandle, uint32_t index, int32_t* dx, int32_t* dy, double* quality)
{
    *dx = index == 1 ? -4 : 2;
    *dy = index == 1 ? 6 : -3;
    *quality = 2;
    return 0;
}

int32_t FailedAlignment(DpHandle, uint32_t, int32_t*, int32_t*, double*)
{
    return NODATA;
}

TEST(DeptarisSession, ACutResultOfEveryKindHasTheSectionsSize)
{
    const struct {
        int kind;
        int32_t (*alignment)(DpHandle, uint32_t, int32_t*, int32_t*, double*);
        int width, height, filter;
        DeptarisSession::Section want;
    } cases[] = {
        {VykImg::kDib24, ScriptedAlignment, 640, 480, 20, {22, 26, 594, 431}},
        {VykImg::kDib24, FailedAlignment, 640, 480, 20, {20, 20, 600, 440}},
        {VykImg::kColour16, ScriptedAlignment, 640, 480, 20, {22, 26, 594, 431}},
        {VykImg::kGrey8, ScriptedAlignment, 640, 480, 20, {22, 26, 594, 431}},
        {VykImg::kGrey16, FailedAlignment, 640, 480, 20, {20, 20, 600, 440}},
        {VykImg::kColour16, ScriptedAlignment, 90, 90, 50, {0, 0, 90, 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.width << " filter " << c.filter);
        DeptarisCalls calls;
        calls.getAlignment = c.alignment;
        OpenSession open(calls, static_cast<uint32_t>(c.filter));
        open.session.cutBorder = true;
        VykImg images[3], target;
        for (VykImg& image : images) {
            ASSERT_TRUE(MakeStackImage(image, c.kind, c.width, c.height, 7));
            ASSERT_TRUE(open.Add(image));
        }
        ASSERT_TRUE(open.session.Compute(&target)) << open.session.lastError;
        ASSERT_EQ(target.GetWidth(), c.want.width);
        ASSERT_EQ(target.GetHeight(), c.want.height);
        // The section of the unshifted stack is the section of its image.
        std::vector<uint8_t> whole(DeptarisSession::BufferBytes(c.width, c.height, c.kind));
        ASSERT_TRUE(DeptarisSession::SplitImage(images[0], c.kind, whole.data()));
        VykImg section;
        ASSERT_TRUE(DeptarisSession::JoinImage(whole.data(), c.width, c.height, c.kind, c.want, section));
        std::vector<uint8_t> want(DeptarisSession::BufferBytes(c.want.width, c.want.height, c.kind));
        std::vector<uint8_t> got(want.size());
        ASSERT_TRUE(DeptarisSession::SplitImage(section, c.kind, want.data()));
        ASSERT_TRUE(DeptarisSession::SplitImage(target, c.kind, got.data()));
        EXPECT_EQ(got, want);
    }
}

// Under the address checker: the library reads its views during every compute, so a buffer
// freed too early (at undo, reset or the end) would be caught.
TEST(DeptarisSession, BuffersOutliveTheLibrarysViews)
{
    VykImg target;
    {
        OpenSession open;
        VykImg images[4];
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(MakeStackImage(images[i], VykImg::kDib24, 48, 32, 11 + i));
            ASSERT_TRUE(open.Add(images[i]));
            if (i > 0) {
                ASSERT_TRUE(open.session.Compute(&target));
            }
        }
        ASSERT_TRUE(open.session.UndoLastImage(&target));
        EXPECT_EQ(open.session.ImageCount(), 3);
        EXPECT_EQ(open.session.lastImagePath, open.session.imagePaths.back());
        ASSERT_TRUE(open.session.Compute(&target));
        open.session.Reset();
        EXPECT_EQ(open.session.ImageCount(), 0);
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(open.Add(images[i]));
        ASSERT_TRUE(open.session.Compute(&target));
    }
}

} // namespace
