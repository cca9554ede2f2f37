// The focus-stacking library as its clients see it: libdeptaris.so loaded by absolute path, its
// 16 exports only.
#include "focusstack/deptaris.h"
#include "platform/loader/SharedLibrary.h"
#include "tests/focusstack/SyntheticStack.h"
#include "tests/support/DynamicSymbols.h"
#include "tests/support/LoadedLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vyk::test::LoadedLibrary;

fs::path BuiltLibrary()
{
    // Resolved from the folder of the test program, so the working directory does not matter.
    return vyk::platform::programFolder() / "libdeptaris.so";
}

// The library with its exports, and every stack closed at the end.
class Deptaris : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body.
    void SetUp() override { ASSERT_TRUE(library.loaded()); }
    // Runs before the fixture's members are destroyed. Closing writes zero into each open handle's
    // variable, so those variables must still exist.
    void TearDown() override { EXPORTED(library, dpCloseAll)(); }

    // A new stack whose handle variable lives as long as the test.
    DpHandle& Open()
    {
        DpHandle& handle = variables.emplace_back(0);
        EXPECT_EQ(EXPORTED(library, dpInit)(&handle), OKOK);
        EXPECT_NE(handle, 0u);
        return handle;
    }
    std::string Message(DpHandle handle)
    {
        int32_t size = -1;
        EXPECT_EQ(EXPORTED(library, dpGetErrorMsgSize)(handle, &size), OKOK);
        // The reported size leaves out the terminating null, hence one byte more. The filler '#'
        // shows whether the library really wrote that null.
        std::string text(static_cast<size_t>(size) + 1, '#');
        EXPECT_EQ(EXPORTED(library, dpGetErrorMsg)(handle, text.data()), OKOK);
        EXPECT_EQ(text.back(), '\0');
        text.pop_back();
        // A stack without a failure has an empty message and thus no 21-character time stamp to
        // remove.
        return text.size() > 21 ? text.substr(21) : text;
    }
    uint32_t GetUnsigned(DpHandle handle, uint32_t id)
    {
        // No parameter has this value, so an output the library left unwritten shows up in the
        // comparison.
        uint32_t value = 0xDEAD;
        EXPECT_EQ(EXPORTED(library, dpGetValue)(handle, id, dtUINT32, &value), OKOK);
        return value;
    }
    double GetDouble(DpHandle handle, uint32_t id)
    {
        double value = -1;
        EXPECT_EQ(EXPORTED(library, dpGetValue)(handle, id, dtDOUBLE, &value), OKOK);
        return value;
    }

    LoadedLibrary library{BuiltLibrary()};
    // The library remembers the address of each variable. A deque does not move its elements when
    // it grows at the end, whereas a vector would leave those addresses dangling.
    std::deque<DpHandle> variables;
};

TEST_F(Deptaris, TheSixteenExportsAreTheWholeSymbolTable)
{
    const std::set<std::string> exports{"dpInit",          "dpSetImageSize",  "dpAddImage",      "dpGetSharpImage",
                                        "dpResetSharpImage", "dpResetAlignment", "dpGetAlignment", "dpDelAllImages",
                                        "dpDelLastImage",  "dpUndoLastImage", "dpClose",         "dpCloseAll",
                                        "dpSetValue",      "dpGetValue",      "dpGetErrorMsgSize", "dpGetErrorMsg"};
    // Comparing whole sets catches a missing export as well as an internal symbol that leaks out.
    EXPECT_EQ(vyk::test::definedDynamicSymbols(BuiltLibrary()), exports);
}

// A closed handle must stay invalid, even after every stack is closed and new ones are opened, so
// that a stale copy cannot reach somebody else's stack.
TEST_F(Deptaris, HandlesAreNeverReused)
{
    EXPECT_EQ(EXPORTED(library, dpInit)(nullptr), BADARG);
    DpHandle& handle = Open();
    // Closing zeroes the variable, so the old number has to be saved first to try it again.
    const DpHandle copy = handle;
    EXPECT_EQ(EXPORTED(library, dpClose)(handle), OKOK);
    EXPECT_EQ(handle, 0u) << "the caller's variable is zeroed";
    int32_t dx = 0, dy = 0;
    double quality = 0;
    EXPECT_EQ(EXPORTED(library, dpGetAlignment)(copy, 0, &dx, &dy, &quality), INVALIDHANDLE);
    EXPECT_EQ(EXPORTED(library, dpClose)(handle), INVALIDHANDLE);
    EXPECT_EQ(EXPORTED(library, dpResetSharpImage)(0), INVALIDHANDLE);
    // The handle is tested before the output pointer: with both invalid, the answer is about the
    // handle.
    EXPECT_EQ(EXPORTED(library, dpGetErrorMsgSize)(0, nullptr), INVALIDHANDLE);

    DpHandle& first = Open();
    DpHandle& second = Open();
    // Saved by value, because closing all stacks zeroes the variable behind the reference.
    const DpHandle before = first;
    EXPECT_EQ(EXPORTED(library, dpCloseAll)(), OKOK);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 0u);
    const DpHandle fresh = Open();
    EXPECT_NE(fresh, before) << "the serial restarts, the handle does not repeat";
    EXPECT_EQ(EXPORTED(library, dpDelAllImages)(before), INVALIDHANDLE);
    EXPECT_EQ(EXPORTED(library, dpDelAllImages)(fresh), OKOK);
    // A number next to a valid handle is refused as well.
    EXPECT_EQ(EXPORTED(library, dpDelAllImages)(fresh + 1), INVALIDHANDLE);
}

TEST_F(Deptaris, AFreshStackHasTheDefaultsAndNoMessage)
{
    const DpHandle handle = Open();
    EXPECT_EQ(Message(handle), "");
    EXPECT_EQ(GetUnsigned(handle, 0), 1u);
    EXPECT_EQ(GetUnsigned(handle, FILTER_SIZE), 1u);
    EXPECT_EQ(GetUnsigned(handle, CATCHRANGEX), 50u);
    EXPECT_EQ(GetUnsigned(handle, CATCHRANGEY), 50u);
    EXPECT_EQ(GetDouble(handle, WEIGHTGAIN), 5.0);
    EXPECT_EQ(GetDouble(handle, ALIGNMENTQUAL), 1.0001);
    // Starts at neither 0 nor 1, so the 0 read back must come from the call.
    uint8_t flag = 7;
    EXPECT_EQ(EXPORTED(library, dpGetValue)(handle, 1, dtBOOL, &flag), OKOK);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(EXPORTED(library, dpGetErrorMsgSize)(handle, nullptr), BADARG);
    EXPECT_EQ(EXPORTED(library, dpGetErrorMsg)(handle, nullptr), BADARG);
    EXPECT_EQ(Message(handle), "") << "null outputs record nothing";
}

// Writing is more lenient than reading. A setter takes narrower unsigned types and float and
// widens them, while a getter accepts only the exact type of the parameter, since it writes that
// many bytes through an untyped pointer.
TEST_F(Deptaris, SettingAndReadingValues)
{
    const DpHandle handle = Open();
    const DpHandle other = Open();
    const auto set = EXPORTED(library, dpSetValue);
    const auto get = EXPORTED(library, dpGetValue);
    // A 16-bit value is passed in and read back below as 32 bits.
    const uint16_t seven = 7;
    EXPECT_EQ(set(handle, 0, dtUINT16, &seven), OKOK);
    EXPECT_EQ(GetUnsigned(handle, 0), 7u);
    EXPECT_EQ(GetUnsigned(other, 0), 1u) << "stacks are independent";
    // The value 0 would be a fine flag; it is the type dtUINT8 that is refused, although it is one
    // byte like dtBOOL.
    const uint8_t byte = 0;
    EXPECT_EQ(set(handle, 1, dtUINT8, &byte), BADARG);
    EXPECT_EQ(Message(handle), "dpError 4 BADARG dpSetValue: Unzulässiger Wert für Parameter 'datatype'! dtBOOL-Datentyp erwartet.");
    const uint8_t flag = 2;
    EXPECT_EQ(set(handle, 1, dtBOOL, &flag), OKOK);
    uint8_t flagBack = 0;
    EXPECT_EQ(get(handle, 1, dtBOOL, &flagBack), OKOK);
    EXPECT_EQ(flagBack, 2) << "the byte is kept as given";
    // 2.5 is exact in float and in double, so the widened value can be compared for equality.
    const float gain = 2.5f;
    EXPECT_EQ(set(handle, WEIGHTGAIN, dtFLOAT, &gain), OKOK);
    EXPECT_EQ(GetDouble(handle, WEIGHTGAIN), 2.5);
    float asFloat = 0;
    EXPECT_EQ(get(handle, WEIGHTGAIN, dtFLOAT, &asFloat), BADARG);
    EXPECT_EQ(Message(handle), "dpError 4 BADARG dpGetValue: Unzulässiger Wert für Parameter 'datatype'! dtDOUBLE erwartet.");

    struct Refused {
        uint32_t id, type;
        const void* value;
        const char* text;
    };
    const double negative = -0.5;
    const uint8_t zero = 0;
    const int16_t range = 5;
    const uint32_t big = 0xFFFFFFFF;
    // One reason per row. The first two pass the export's type check and are refused by the
    // stack's own setter, which the prefix of the text shows. The others stop in the export: a
    // null value, a signed type even though 5 is positive, an integer where a floating type is
    // needed, and an unknown identifier.
    const Refused refused[] = {
        {ALIGNMENTQUAL, dtDOUBLE, &negative, "CDeptaris::SetAlignmentParam: Parameter 'ALIGNMENTQUAL' darf nicht negativ sein!"},
        {FILTER_SIZE, dtUINT8, &zero, "CDeptaris::SetDepthSharpPicParam: Parameter 'FILTER_SIZE' muss mindestens 1 sein!"},
        {CATCHRANGEX, dtUINT16, nullptr, "dpSetValue: Parameter 'value' lässt sich nicht in angegebenen Datentyp 'datatype' casten!"},
        {CATCHRANGEX, dtINT16, &range, "dpSetValue: Unzulässiger Wert für Parameter 'datatype'! Datentyp muss vorzeichenlos und ganzahlig sein."},
        {WEIGHTGAIN, dtUINT32, &big, "dpSetValue: Unzulässiger Wert für Parameter 'datatype'! Fließkomma-Datentyp erwartet."},
        {WEIGHTGAIN, dtDOUBLE, nullptr, "dpSetValue: Parameter 'value' lässt sich nicht in angegebenen Datentyp 'datatype' casten!"},
        {7, dtUINT32, &big, "dpSetValue: Unerwartete 'parID' übergeben."},
    };
    for (const Refused& r : refused) {
        EXPECT_EQ(set(handle, r.id, r.type, r.value), BADARG) << r.text;
        EXPECT_EQ(Message(handle), std::string("dpError 4 BADARG ") + r.text);
    }
    EXPECT_EQ(GetUnsigned(handle, FILTER_SIZE), 1u) << "a failed set keeps every value";
    EXPECT_EQ(GetUnsigned(handle, CATCHRANGEX), 50u);
    EXPECT_EQ(GetDouble(handle, ALIGNMENTQUAL), 1.0001);
    // This is the gain set from a float above, not the default: refused calls do not fall back to
    // defaults.
    EXPECT_EQ(GetDouble(handle, WEIGHTGAIN), 2.5);

    uint32_t out = 0;
    EXPECT_EQ(get(handle, 0xFFFFFFFF, dtUINT32, &out), BADARG);
    EXPECT_EQ(Message(handle), "dpError 4 BADARG dpGetValue: Unerwartete 'parID' übergeben.");
    // The variable has room for 32 bits, but the library can only go by the declared type, and
    // writing 32 bits into a 16-bit variable would overrun it.
    EXPECT_EQ(get(handle, CATCHRANGEY, dtUINT16, &out), BADARG);
    EXPECT_EQ(Message(handle), "dpError 4 BADARG dpGetValue: Unzulässiger Wert für Parameter 'datatype'! dtUINT32 erwartet.");
    EXPECT_EQ(get(handle, CATCHRANGEY, dtUINT32, nullptr), BADARG);
    EXPECT_NE(Message(handle).find("dpGetValue: Parameter 'value' lässt sich nicht"), std::string::npos);
    const uint32_t range20 = 20;
    EXPECT_EQ(set(handle, CATCHRANGEY, dtUINT32, &range20), OKOK);
    EXPECT_EQ(GetUnsigned(handle, CATCHRANGEY), 20u);
}

TEST_F(Deptaris, ThreeShiftedImagesSharpInDifferentThirds)
{
    const DpHandle handle = Open();
    const int width = 256, height = 192;
    // The shifts are relative to the first image. They stay well inside the catch range of 20 set
    // below.
    const auto series = deptaris_test::MakeSeries<uint8_t>(width, height, 3, {{0, 0}, {3, -2}, {-4, 5}}, 255);
    const uint32_t range = 20;
    ASSERT_EQ(EXPORTED(library, dpSetValue)(handle, CATCHRANGEX, dtUINT32, &range), OKOK);
    ASSERT_EQ(EXPORTED(library, dpSetValue)(handle, CATCHRANGEY, dtUINT32, &range), OKOK);
    ASSERT_EQ(EXPORTED(library, dpSetImageSize)(handle, width, height, 3, -1, dtUINT8), OKOK);
    for (const auto& image : series.images) {
        ASSERT_EQ(EXPORTED(library, dpAddImage)(handle, image.data()), OKOK);
    }
    // A null buffer of size 0 is allowed: the run computes the alignment, which is read next, and
    // hands out no pixels.
    ASSERT_EQ(EXPORTED(library, dpGetSharpImage)(handle, nullptr, 0, 0, 0, width, height, nullptr), OKOK) << Message(handle);
    for (uint32_t i = 0; i < 3; ++i) {
        int32_t dx = 99, dy = 99;
        double quality = 0;
        ASSERT_EQ(EXPORTED(library, dpGetAlignment)(handle, i, &dx, &dy, &quality), OKOK);
        EXPECT_EQ(dx, series.shifts[i].first) << i;
        EXPECT_EQ(dy, series.shifts[i].second) << i;
        // The first image is the reference the others are matched to, so it has no quality of its
        // own. The others must reach the default threshold.
        EXPECT_TRUE(i == 0 ? quality == 0.0 : quality >= 1.0001) << quality;
    }
    std::vector<uint8_t> sharp(series.allSharp.size());
    ASSERT_EQ(EXPORTED(library, dpGetSharpImage)(handle, sharp.data(), uint32_t(sharp.size()), 0, 0, width, height, nullptr),
              OKOK)
        << Message(handle);
    // The largest shift is 5, so a border of 8 leaves out the pixels that a shifted image does not
    // cover.
    const int inset = 8;
    const double expected = deptaris_test::GradientEnergy(series.allSharp, width, height, inset);
    const double ours = deptaris_test::GradientEnergy(sharp, width, height, inset);
    // The merged image must lie between 0.9 and 1.1 of the reference energy, each single image
    // below 0.8. The ranges do not overlap, so handing back one input would fail.
    EXPECT_NEAR(ours, expected, 0.1 * expected);
    for (const auto& image : series.images) {
        EXPECT_LT(deptaris_test::GradientEnergy(image, width, height, inset), 0.8 * expected) << "each image alone is not sharp";
    }
}

TEST_F(Deptaris, OneGreyImageComesBack)
{
    const DpHandle handle = Open();
    std::vector<uint8_t> image(20 * 10);
    for (size_t i = 0; i < image.size(); ++i) {
        // The product wraps at 256, for example 37 × 7 = 259 becomes 3, which gives steps as well
        // as slopes.
        image[i] = uint8_t(i * 7);
    }
    // Without images the run stops with NODATA, even though no size has been set yet.
    EXPECT_EQ(EXPORTED(library, dpGetSharpImage)(handle, nullptr, 0, 0, 0, 0, 0, nullptr), NODATA);
    ASSERT_EQ(EXPORTED(library, dpSetImageSize)(handle, 20, 10, 1, -1, dtUINT8), OKOK);
    ASSERT_EQ(EXPORTED(library, dpAddImage)(handle, image.data()), OKOK);
    std::vector<uint8_t> out(image.size());
    // 200 is the buffer size in bytes: 20 × 10 pixels, one plane, one byte each.
    ASSERT_EQ(EXPORTED(library, dpGetSharpImage)(handle, out.data(), 200, 0, 0, 20, 10, nullptr), OKOK);
    EXPECT_EQ(out, image);
    EXPECT_EQ(EXPORTED(library, dpUndoLastImage)(handle), OKOK);
    // Undo has removed the only image, so the stack is empty again.
    EXPECT_EQ(EXPORTED(library, dpDelLastImage)(handle), NODATA);
    EXPECT_EQ(Message(handle), "dpError 5 NODATA CDeptaris::DelLastImage: Bildstapel ist bereits leer!");
}

// Uses no fixture, because the fixture would close all stacks, and closing does write to the
// variables.
TEST(DeptarisUnload, UnloadingWritesNoHandleVariable)
{
    {
        LoadedLibrary library(BuiltLibrary());
        ASSERT_TRUE(library.loaded());
        // Lives on the heap, so a late write would hit freed memory, which a memory checker can
        // report.
        auto variable = std::make_unique<DpHandle>(0);
        ASSERT_EQ(EXPORTED(library, dpInit)(variable.get()), OKOK);
        // Declared after the library, so its lifetime also ends before the library is unloaded at
        // the end of the block.
        DpHandle kept = 0;
        ASSERT_EQ(EXPORTED(library, dpInit)(&kept), OKOK);
        variable.reset(); // the stack is left open, its variable gone
    }
    SUCCEED() << "the unload destroyed the open stacks without writing their freed variables";
}

} // namespace
