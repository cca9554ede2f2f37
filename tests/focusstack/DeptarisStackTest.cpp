/*
 * Drives an image stack in process through a derived class that opens its entries and its table of
 * maxima. The stack tests add pixel arrays they own, some plant a shift or an accumulated cell by
 * hand, and then a setter or a removal shows what is reset and what stays. Failures are judged by
 * return code and by the stored error text, which a later failure replaces, so it is read straight
 * after the call it belongs to. The float conversion and the minimum and maximum search are called
 * directly on pictures built here.
 */
#include "focusstack/Deptaris.h"
#include "focusstack/Pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kandolib {
namespace {

// A stack whose alignment and accumulation state the test sets as a sharp-image run would.
class Stack : public CDeptaris {
public:
    using CDeptaris::MutableEntry;
    using CDeptaris::MutableTable;

    // Cuts the time stamp, 19 characters plus "; ", so that texts compare from "dpError" on. Call
    // it only after a failure: on an empty message substr(21) throws std::out_of_range.
    std::string Text() { return Error().GetMessage().substr(21); }
    void Align(size_t index, int32_t dx, int32_t dy)
    {
        // The planted quality is non-zero, so a later reset to 0.0 can be told from a value that
        // was left alone.
        MutableEntry(index).aligned = true;
        MutableEntry(index).dx = dx;
        MutableEntry(index).dy = dy;
        MutableEntry(index).quality = 3.0;
    }
    void Accumulate(size_t index, uint32_t x, uint32_t y)
    {
        // The marker is the filter size in force at this moment; tests that change the filter size
        // expect the new number after planting again.
        MutableEntry(index).accumulationMarker = GetDepthSharpPicParam().filterSize;
        // At answers null outside the table, so x and y must lie inside the image. On a zero cell
        // 7 takes first place; where another image already holds 7, the tie goes to second place.
        MutableTable().At(x, y)->Update(7.0f, static_cast<int32_t>(index));
    }
    bool TableIsZero() const
    {
        for (const MaxConfidenceCell& cell : Table().Cells()) {
            // All four fields count: index 0 is both the cleared value and the number of the first
            // image, so the indices alone could not show that a cell is empty.
            if (cell.first != 0 || cell.second != 0 || cell.firstIndex != 0 || cell.secondIndex != 0) {
                return false;
            }
        }
        return true;
    }
};

DpImageParams Grey8(uint32_t width, uint32_t height)
{
    // Mask -1 keeps every bit of a pixel.
    return {width, height, 1, -1, dtUINT8};
}

TEST(DeptarisStack, ImageParameterChecksInOrder)
{
    Stack stack;
    uint8_t pixels[12] = {};
    // Has to run while no parameters are stored, since the missing size is what is tested. The
    // message points the client to the export that sets it.
    EXPECT_EQ(stack.AddImage(pixels), UNDEFIMGSIZE);
    EXPECT_NE(stack.Text().find("dpSetImageSize"), std::string::npos);
    struct Case {
        DpImageParams params;
        int expected;
        const char* text;
    };
    // Each row has one bad field, so the text shows which check refused it. Types 3 and 10 are not
    // among the header's type codes, while dtBOOL is one and still is no pixel type. In the size
    // rows 70000 × 70000 × 3 is 14,700,000,000, beyond 32 bits, and 0x7fffffff cubed is close to
    // 2^93, beyond 64 bits, so a wrapped product must not slip through.
    const Case cases[] = {
        {{0, 3, 1, -1, dtUINT8}, BADARG, "Parameter 'width' muss größer als 0 sein!"},
        {{4, 0, 1, -1, dtUINT8}, BADARG, "Parameter 'height' muss größer als 0 sein!"},
        {{4, 3, 0, -1, dtUINT8}, BADARG, "CDeptaris::SetImageParam: Parameter 'planes' muss größer als 0 sein!"},
        {{4, 3, 1, -1, 3}, BADARG, "CDeptaris::SetImageSize: Gewählter Datentyp wird nicht unterstützt (Parameter 'datatype')!"},
        {{4, 3, 1, -1, dtBOOL}, BADARG, "(Parameter 'datatype')!"},
        {{4, 3, 1, -1, 10}, BADARG, "(Parameter 'datatype')!"},
        {{70000, 70000, 3, -1, dtUINT8}, BADARG, "CDeptaris::SetImageParam: Bildgröße (width 70000, height 70000, planes 3)"},
        {{0x7fffffff, 0x7fffffff, 0x7fffffff, -1, dtUINT8}, BADARG, "Bildgröße"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stack.SetImageParam(c.params), c.expected) << c.text;
        EXPECT_NE(stack.Text().find(c.text), std::string::npos) << stack.Text();
        EXPECT_EQ(stack.GetImageParam(), DpImageParams{}) << "nothing stored";
    }
    // As bytes this image is only 512 MiB. The limit counts its float copy: 2^14 × 2^13 × 2^2
    // pixels of 4 bytes make 2^31 bytes, one more than a signed 32-bit size can hold.
    EXPECT_EQ(stack.SetImageParam({16384, 8192, 4, -1, dtUINT8}), BADARG) << "a float picture of 2 GiB";
}

TEST(DeptarisStack, TypesThatPassTheSizeButNoImage)
{
    // The parameter check lets these types through, and the refusal comes only when AddImage has
    // to pick a picture class for them.
    for (uint32_t type : {uint32_t{dtUINT32}, 7u, uint32_t{dtDOUBLE}}) {
        Stack stack;
        EXPECT_EQ(stack.SetImageParam({2, 2, 1, -1, type}), OKOK);
        // Doubles make the buffer large enough for 2 × 2 pixels of the widest type in the list.
        double pixels[4] = {};
        EXPECT_EQ(stack.AddImage(pixels), INTERNALERROR);
        EXPECT_EQ(stack.Text(), "dpError 13 INTERNALERROR CDeptaris::AddImage: Ungültiger Bilddatentyp!");
        // The refused image must not leave an entry behind.
        EXPECT_EQ(stack.ImageCount(), 0u);
    }
}

TEST(DeptarisStack, AddingViewsTheCallersPixels)
{
    Stack stack;
    ASSERT_EQ(stack.SetImageParam({3, 2, 2, -1, dtUINT16}), OKOK);
    EXPECT_EQ(stack.AddImage(nullptr), BADARG);
    EXPECT_EQ(stack.Text(), "dpError 4 BADARG CDeptaris::AddImage: Parameter 'pImageIn' ist NULL!");
    uint16_t pixels[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    ASSERT_EQ(stack.AddImage(pixels), OKOK);
    // The reference stays usable below because no call after it adds or removes an image.
    const VBasePic& picture = *stack.Entry(0).picture;
    EXPECT_EQ(picture.GetData(), reinterpret_cast<uint8_t*>(pixels));
    EXPECT_NE(dynamic_cast<const VUInt16Pic*>(&picture), nullptr);
    EXPECT_EQ(picture.GetLineBytes(), 6);
    EXPECT_EQ(picture.GetPlaneBytes(), 12);
    EXPECT_EQ(picture.LineAt(1, 1)[0], 9);

    // Copying an entry creates a second picture object over the same caller pixels: the objects
    // differ, the data pointer does not. Each entry can then free its own object.
    DpStackEntry copy = stack.Entry(0);
    ASSERT_NE(copy.picture, nullptr);
    EXPECT_NE(copy.picture.get(), stack.Entry(0).picture.get());
    EXPECT_EQ(copy.picture->GetData(), picture.GetData());
    // The parameters equal the stored ones and are refused all the same, so there is no shortcut
    // for unchanged values on a filled stack.
    EXPECT_EQ(stack.SetImageParam({3, 2, 2, -1, dtUINT16}), REDEFIMGSIZE) << "emptiness is tested first";
    EXPECT_EQ(stack.Text(),
              "dpError 7 REDEFIMGSIZE CDeptaris::SetImageParam: Allgemeine Bildparameter duerfen nur bei leerem "
              "Bildstapel gesetzt werden!");
}

// A real change of the sharp-picture parameters zeroes the table and the markers but keeps the
// shifts. A change of the alignment parameters does the reverse. Storing equal values or failing a
// check resets nothing.
TEST(DeptarisStack, ParameterChangesAndTheirResets)
{
    Stack stack;
    ASSERT_EQ(stack.SetImageParam(Grey8(4, 3)), OKOK);
    uint8_t pixels[12] = {};
    ASSERT_EQ(stack.AddImage(pixels), OKOK);
    ASSERT_EQ(stack.AddImage(pixels), OKOK);
    stack.Align(1, 2, -1);
    stack.Accumulate(1, 3, 2);

    // These are the defaults of a new stack, so the setter finds nothing changed.
    EXPECT_EQ(stack.SetDepthSharpPicParam({1, 5.0}), OKOK);
    EXPECT_FALSE(stack.TableIsZero()) << "the stored values change nothing";
    EXPECT_EQ(stack.SetDepthSharpPicParam({0, 5.0}), BADARG);
    // 1e-17 is above zero and still refused, so the check works with a small tolerance. The valid
    // filter size 2 in the same call must not be stored either.
    EXPECT_EQ(stack.SetDepthSharpPicParam({2, 1e-17}), BADARG);
    EXPECT_EQ(stack.Text(), "dpError 4 BADARG CDeptaris::SetDepthSharpPicParam: Parameter 'WEIGHTGAIN' muss größer als 0 sein!");
    EXPECT_EQ(stack.GetDepthSharpPicParam(), (DpDepthSharpParams{1, 5.0}));
    EXPECT_FALSE(stack.TableIsZero());
    EXPECT_EQ(stack.SetDepthSharpPicParam({2, 5.0}), OKOK);
    EXPECT_TRUE(stack.TableIsZero());
    EXPECT_EQ(stack.Entry(1).accumulationMarker, 0u);
    EXPECT_EQ(stack.Entry(1).dx, 2) << "the shifts stay";

    // Planted again because the last change cleared the table. The marker is now 2, the new filter
    // size, and the end of the test relies on that number.
    stack.Accumulate(1, 3, 2);
    DpAlignParams align = stack.GetAlignmentParam();
    EXPECT_FALSE(align.centre);
    EXPECT_EQ(stack.SetAlignmentParam(align), OKOK);
    EXPECT_TRUE(stack.Entry(1).aligned);
    align.level2 = -0.1;
    EXPECT_EQ(stack.SetAlignmentParam(align), BADARG);
    EXPECT_EQ(stack.Text(), "dpError 4 BADARG CDeptaris::SetAlignmentParam: Parameter 'Level' darf nicht negativ sein!");
    // Set back to a valid value so that alignmentQual is the only reason for the next refusal.
    align.level2 = 1.8;
    align.alignmentQual = -1;
    EXPECT_EQ(stack.SetAlignmentParam(align), BADARG);
    EXPECT_NE(stack.Text().find("'ALIGNMENTQUAL' darf nicht negativ sein!"), std::string::npos);
    EXPECT_TRUE(stack.Entry(1).aligned) << "a failed setter changes nothing";
    align.alignmentQual = 1.0001;
    // This is the real change: the stored range is the default of 50. Without it the setter would
    // keep the shifts, as it did for the unchanged parameters above.
    align.catchRangeX = 20;
    EXPECT_EQ(stack.SetAlignmentParam(align), OKOK);
    // Start values other than zero prove that the zeros read back were written by the call.
    int32_t dx = 9, dy = 9;
    double quality = 9;
    EXPECT_EQ(stack.GetAlignment(1, &dx, &dy, &quality), OKOK);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    EXPECT_EQ(quality, 0.0);
    EXPECT_FALSE(stack.Entry(1).aligned);
    EXPECT_FALSE(stack.TableIsZero()) << "the alignment keeps the table";
    EXPECT_EQ(stack.Entry(1).accumulationMarker, 2u);
}

// Undo drops the last image and keeps the table as long as no cell refers to that image. If one
// does, the table and the remaining markers are cleared, because the cell cannot be recomputed
// without a new pass.
TEST(DeptarisStack, UndoKeepsATableThatDoesNotNameTheImage)
{
    Stack stack;
    ASSERT_EQ(stack.SetImageParam(Grey8(4, 3)), OKOK);
    EXPECT_EQ(stack.UndoLastImage(), NODATA);
    EXPECT_EQ(stack.DelLastImage(), NODATA);
    EXPECT_EQ(stack.Text(), "dpError 5 NODATA CDeptaris::DelLastImage: Bildstapel ist bereits leer!");
    uint8_t pixels[12] = {};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(stack.AddImage(pixels), OKOK);
    }
    // Image 1 takes first place in all twelve cells, image 0 then second place in one, and image 2
    // appears in none.
    for (uint32_t x = 0; x < 4; ++x) {
        for (uint32_t y = 0; y < 3; ++y) {
            stack.Accumulate(1, x, y);
        }
    }
    stack.Accumulate(0, 0, 0);
    // Removes image 2, which no cell refers to, so the accumulated work of the other two survives.
    EXPECT_EQ(stack.UndoLastImage(), OKOK);
    EXPECT_EQ(stack.ImageCount(), 2u);
    EXPECT_FALSE(stack.TableIsZero());
    EXPECT_EQ(stack.Entry(1).accumulationMarker, 1u);
    EXPECT_EQ(stack.UndoLastImage(), OKOK) << "image 1 holds cells";
    EXPECT_TRUE(stack.TableIsZero());
    // Image 0 loses its marker too, since its share of the table went with the rest.
    EXPECT_EQ(stack.Entry(0).accumulationMarker, 0u);

    ASSERT_EQ(stack.AddImage(pixels), OKOK);
    stack.Accumulate(0, 1, 1);
    stack.Accumulate(0, 2, 1);
    ASSERT_EQ(stack.AddImage(pixels), OKOK);
    // The removed image has no cell here either, yet the table is cleared. This is where deleting
    // differs from undoing.
    EXPECT_EQ(stack.DelLastImage(), OKOK);
    EXPECT_TRUE(stack.TableIsZero()) << "deleting always zeroes the table";
    stack.DelAllImages();
    EXPECT_EQ(stack.ImageCount(), 0u);
    // Emptying the stack leaves the table at its old size; the next parameters resize it.
    EXPECT_EQ(stack.Table().GetWidth(), 4u);
    EXPECT_EQ(stack.SetImageParam(Grey8(5, 3)), OKOK) << "an emptied stack takes new parameters";
    EXPECT_EQ(stack.Table().GetWidth(), 5u);
}

TEST(DeptarisStack, GetAlignmentChecks)
{
    Stack stack;
    ASSERT_EQ(stack.SetImageParam(Grey8(4, 3)), OKOK);
    uint8_t pixels[12] = {};
    ASSERT_EQ(stack.AddImage(pixels), OKOK);
    ASSERT_EQ(stack.AddImage(pixels), OKOK);
    int32_t dx = 5, dy = 5;
    double quality = 5;
    EXPECT_EQ(stack.GetAlignment(2, &dx, &dy, &quality), BADARG);
    EXPECT_EQ(stack.Text(), "dpError 4 BADARG CDeptaris::GetAlignment: Übergebener Bildindex (2) ist außerhalb der "
                            "Bildstapelgröße (2)!");
    // The largest index would wrap to 0 if the range check added one to it.
    EXPECT_EQ(stack.GetAlignment(0xFFFFFFFFu, &dx, &dy, &quality), BADARG);
    // With three null pointers the text names 'pdx', so the pointers are tested in parameter
    // order, after the index.
    EXPECT_EQ(stack.GetAlignment(0, nullptr, nullptr, nullptr), BADARG);
    EXPECT_NE(stack.Text().find("Nullpointer 'pdx' übergeben!"), std::string::npos);
    EXPECT_EQ(stack.GetAlignment(0, &dx, nullptr, nullptr), BADARG);
    EXPECT_NE(stack.Text().find("Nullpointer 'pdy' übergeben!"), std::string::npos);
    EXPECT_EQ(stack.GetAlignment(0, &dx, &dy, nullptr), BADARG);
    EXPECT_NE(stack.Text().find("Nullpointer 'pQuality' übergeben!"), std::string::npos);
    EXPECT_EQ(dx, 5) << "nothing written on failure";
    // An image that was not aligned yet is no error: it answers zeros.
    EXPECT_EQ(stack.GetAlignment(0, &dx, &dy, &quality), OKOK);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    EXPECT_EQ(quality, 0.0);
}

TEST(DeptarisStack, ConversionToFloatReadsUnsignedPatternsUnderTheMask)
{
    Stack stack;
    ASSERT_EQ(stack.SetImageParam({2, 1, 1, -1, dtINT16}), OKOK);
    VInt16Pic signedPic;
    ASSERT_EQ(signedPic.InitMemInstance(2, 1, 1), OKOK);
    // The pattern of -1 is 0xFFFF, read as 65535 rather than as a negative number.
    signedPic.Line(0, 0)[0] = -1;
    signedPic.Line(0, 0)[1] = 300;
    VFloatPic floats;
    ASSERT_EQ(stack.ConvertPicToFloat(&signedPic, &floats), OKOK);
    EXPECT_EQ(floats.Line(0, 0)[0], 65535.0f);
    EXPECT_EQ(floats.Line(0, 0)[1], 300.0f);

    Stack masked;
    ASSERT_EQ(masked.SetImageParam({2, 1, 1, 255, dtUINT16}), OKOK);
    VUInt16Pic unsignedPic;
    ASSERT_EQ(unsignedPic.InitMemInstance(2, 1, 1), OKOK);
    // 300 is 0x12C; under the mask 0xFF 0x2C remains, which is 44.
    unsignedPic.Line(0, 0)[0] = 300;
    unsignedPic.Line(0, 0)[1] = 255;
    ASSERT_EQ(masked.ConvertPicToFloat(&unsignedPic, &floats), OKOK);
    EXPECT_EQ(floats.Line(0, 0)[0], 44.0f);
    EXPECT_EQ(floats.Line(0, 0)[1], 255.0f);
    VBytePic bytes;
    ASSERT_EQ(bytes.InitMemInstance(2, 1, 1), OKOK);
    // The high bit is set, so reading it as a signed char would give -127 instead of 129.
    bytes.Line(0, 0)[0] = 0x81;
    ASSERT_EQ(masked.ConvertPicToFloat(&bytes, &floats), OKOK);
    EXPECT_EQ(floats.Line(0, 0)[0], 129.0f);

    VFloatPic copy;
    ASSERT_EQ(masked.ConvertPicToFloat(&floats, &copy), OKOK) << "floats are copied unmasked";
    EXPECT_EQ(copy.Line(0, 0)[0], 129.0f);
    // The float source is copied into pixels of its own, not viewed.
    EXPECT_NE(copy.GetData(), floats.GetData());

    struct Case {
        const VBasePic* source;
        VBasePic* target;
        const char* text;
    };
    VInt32Pic ints;
    ASSERT_EQ(ints.InitMemInstance(2, 1, 1), OKOK);
    // Two pictures with the same type tag: this one really holds shorts, the next one holds bytes.
    // The tag selects the conversion and the cast then has to fit the element type, so only this
    // one converts, although it is no VInt16Pic.
    VBasePicTemplate<short> bareShorts(0, kPicInt16, nullptr);
    ASSERT_EQ(bareShorts.InitMemInstance(2, 1, 1), OKOK);
    VBasePicTemplate<unsigned char> wrongClass(0, kPicInt16, nullptr);
    ASSERT_EQ(wrongClass.InitMemInstance(2, 1, 1), OKOK);
    const Case failures[] = {
        {nullptr, &copy, "CDeptaris::ConvertPicToFloat: NULL-Zeiger auf 'pSrcPic'!"},
        {&bytes, nullptr, "CDeptaris::ConvertPicToFloat: NULL-Zeiger auf 'pDestPic'!"},
        {&ints, &copy, "CDeptaris::ConvertPicToFloat: 'pSrcPic' mit nicht unterstütztem Pixeldatentyp!"},
        {&wrongClass, &copy, "CDeptaris::ConvertPicToFloat: Fehler bei der Typumwandlung für 'pSrcPic'!"},
        {&bytes, &unsignedPic, "CDeptaris::ConvertPicToFloat: 'pDestPic' ist kein Gleitkommabild!"},
    };
    for (const Case& c : failures) {
        EXPECT_EQ(masked.ConvertPicToFloat(c.source, c.target), INTERNALERROR) << c.text;
        EXPECT_EQ(masked.Text(), std::string("dpError 13 INTERNALERROR ") + c.text);
    }
    EXPECT_EQ(masked.ConvertPicToFloat(&bareShorts, &copy), OKOK) << "the template of the right element type serves";
}

TEST(DeptarisStack, MinimumAndMaximumOverEveryPlane)
{
    Stack stack;
    VFloatPic floats;
    ASSERT_EQ(floats.InitMemInstance(3, 2, 2), OKOK);
    // Each plane has six values. The minimum 2 is the second value of plane 1 and the maximum 16
    // its last, so a search that stopped after plane 0 would answer 5 and 10.
    const float values[12] = {5, 6, 7, 8, 9, 10, 11, 2, 13, 14, 15, 16};
    // One copy fills both planes, which relies on a memory picture keeping its lines and planes
    // back to back.
    std::copy(values, values + 12, floats.Line(0, 0));
    float low = 0, high = 0;
    ASSERT_EQ(stack.GetMinMax(&floats, &low, &high), OKOK);
    EXPECT_EQ(low, 2.0f);
    EXPECT_EQ(high, 16.0f);
    EXPECT_EQ(stack.GetMinMax(nullptr, &low, &high), INTERNALERROR);
    EXPECT_EQ(stack.Text(), "dpError 13 INTERNALERROR CDeptaris::GetMinMax: NULL-Zeiger auf 'pSrcPic'!");
    VFloatPic empty;
    EXPECT_EQ(stack.GetMinMax(&empty, &low, &high), INTERNALERROR);
    EXPECT_EQ(stack.Text(), "dpError 13 INTERNALERROR CDeptaris::GetMinMax: Ungültige Bildgröße für 'pSrcPic'!");
}

} // namespace
} // namespace Kandolib
