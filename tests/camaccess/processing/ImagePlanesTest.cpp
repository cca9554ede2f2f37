/*
 * Exercises the image plane helpers on tiny hand-worked images: display tables, bitmap conversion,
 * data files, the box filter, depth conversion and row tables. Images pass through LUMX_IMAGE
 * records that point at local vectors, so the vectors have to outlive the calls. File tests write
 * into a temporary folder, read the bytes back and check header fields at fixed offsets. The box
 * filter is compared with an independent integral-image mean, for both kernel builds, in and out
 * of place.
 */
#include "camaccess/processing/BoxFilter.h"
#include "camaccess/processing/DataFiles.h"
#include "camaccess/processing/DibLuts.h"
#include "camaccess/processing/ImageBuffers.h"
#include "camaccess/processing/ImageRecords.h"
#include "camaccess/processing/ImageRows.h"
#include "camaccess/processing/StepRecord.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace vyk::lumbrix {
namespace {

// A file that can't be opened gives an empty vector, so the tests assert the size before they
// index into the bytes.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Low byte first, without a bounds check: at + 1 has to lie inside the vector. The bytes 0x80 0x02
// give 640.
std::uint32_t word16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8);
}

std::uint32_t word32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return word16(bytes, at) | (word16(bytes, at + 2) << 16);
}

TEST(DibLuts, SetCopiesTheCommonPartAndTellsTheLengths)
{
    std::vector<std::uint8_t> fours(4096, 4), threes(256, 3);
    DibLuts small;
    small.Resize(256);
    // Set answers 2 when the given tables are longer than the resized ones, 1 when they are
    // shorter and 0 when the lengths agree. The length fixed by Resize stays as it was.
    EXPECT_EQ(small.Set(fours.data(), fours.data(), fours.data(), fours.data(), 4096), 2);
    EXPECT_EQ(small.Length(), 256);
    EXPECT_EQ(small.Table(-1)[255], 4);

    DibLuts large;
    large.Resize(4096);
    EXPECT_EQ(large.Table(1)[4095], 255) << "the ramp ends at 255";
    // The arguments run grey, red, green, blue, while Table counts red as 0. The null second
    // argument therefore shows up in Table(0).
    EXPECT_EQ(large.Set(threes.data(), nullptr, threes.data(), threes.data(), 256), 1);
    EXPECT_EQ(large.Table(2)[255], 3);
    // Table(0) is the plain ramp here because red was null, which makes it the yardstick for the
    // tail of Table(2).
    EXPECT_EQ(large.Table(2)[256], large.Table(0)[256]) << "entries beyond 256 keep the ramp";
    EXPECT_EQ(large.Table(0)[4095], 255) << "a null red table is the ramp";

    DibLuts first;
    // Without a Resize before it, the first Set takes over the given length, so nothing is cut or
    // left over and the answer is 0.
    EXPECT_EQ(first.Set(nullptr, threes.data(), nullptr, nullptr, 256), 0);
    EXPECT_EQ(first.Length(), 256);
    const std::uint8_t* tables[] = {first.Table(0), first.Table(1), first.Table(2), first.Table(3), first.Table(-1)};
    EXPECT_EQ(tables[0][10], 3) << "0 is red";
    EXPECT_EQ(tables[1][10], 10);
    EXPECT_EQ(tables[2][10], 10);
    // Compares addresses, not contents: 3 and -1 must reach the very same grey table.
    EXPECT_EQ(tables[3], tables[4]) << "any other k is grey";
    EXPECT_NE(tables[3], tables[0]);
}

TEST(DibLuts, ShortTablesDivideByNothing)
{
    // A ramp that ends at 255 has length - 1 steps, which is zero for a single entry; such a table
    // must still come out, holding 0.
    DibLuts one;
    one.Resize(1);
    EXPECT_EQ(one.Table(-1)[0], 0);
    DibLuts none;
    none.Resize(0);
    EXPECT_EQ(none.Length(), 0);
    EXPECT_EQ(none.Set(nullptr, nullptr, nullptr, nullptr, 0), 0);
}

// The record only points at the plane. The code goes into CameraClass, which the conversions read
// as the Bayer pattern; 0 stands for plain grey.
LUMX_IMAGE monoRecord(void* plane, std::uint32_t width, std::uint32_t height, std::uint32_t bits, std::uint32_t code = 0)
{
    LUMX_IMAGE record{};
    SetMonoImageRecord(plane, width, height, bits, record);
    record.CameraClass = code;
    return record;
}

TEST(DibConversion, RowsBottomUpWithZeroPadding)
{
    DibLuts luts;
    luts.Resize(256);
    std::vector<std::uint8_t> grey = {10, 20};  // one column, two rows
    LUMX_IMAGE source = monoRecord(grey.data(), 1, 2, 8);
    // One pixel takes 3 bytes, padded to 4, so two rows need 8. The 0xEE fill makes a padding byte
    // that is not written show up.
    std::vector<std::uint8_t> dib(8, 0xEE);
    LUMX_IMAGE target{};
    target.Plane = dib.data();
    source.Ticks = 77;
    EXPECT_EQ(ConvertImageToDibIfPossible(luts, source, &target), 0);
    EXPECT_EQ(dib, (std::vector<std::uint8_t>{20, 20, 20, 0, 10, 10, 10, 0})) << "the top row comes last";
    EXPECT_EQ(target.Channels, LUMX_CHANNELS_DIB);
    EXPECT_EQ(target.BitMask, 255u);
    EXPECT_EQ(target.Ticks, 77u);
    EXPECT_EQ(DibSize(source), 8);

    // The image needs 8 bytes, so 7 are refused with 1. The same code answers a kind of 0 and a
    // null target below.
    EXPECT_EQ(ConvertImageToDib(luts, source, 1, 7, &target), 1) << "a short buffer";
    LUMX_IMAGE wide = monoRecord(grey.data(), 1, 2, 12);
    std::vector<std::uint16_t> wideSamples = {1, 2};
    wide.Plane = wideSamples.data();
    // 12-bit samples need 4096 entries and the tables hold 256, which has a code of its own, 2.
    EXPECT_EQ(ConvertImageToDib(luts, wide, 1, 8, &target), 2) << "a table too short for 12 bits";
    EXPECT_EQ(ConvertImageToDib(luts, source, 0, 8, &target), 1);
    EXPECT_EQ(ConvertImageToDib(luts, source, 1, 8, nullptr), 1);
}

TEST(DibConversion, SamplesBeyondTheTableReadItsLastEntry)
{
    std::vector<std::uint8_t> table(4096);
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Spreads 12 bits over 8: entry 4095 gives 255 and entry 0 gives 0.
        table[i] = static_cast<std::uint8_t>(i >> 4);
    }
    // 65535 can't occur in 12 bits. It must read entry 4095 rather than memory behind the table.
    std::vector<std::uint16_t> samples = {4095, 65535, 0};
    std::vector<std::uint8_t> dib(12);
    ASSERT_EQ(MonoToDib(samples.data(), 3, 1, 12, table.data(), 4096, dib.data(), 12), 0);
    EXPECT_EQ(dib[0], 255);
    EXPECT_EQ(dib[3], 255) << "a corrupt sample stays inside the table";
    const std::uint8_t* three[3] = {table.data(), table.data(), table.data()};
    ASSERT_EQ(RgbToDib(samples.data(), samples.data(), samples.data(), 3, 1, 12, three, 4096, dib.data(), 12), 0);
    // Byte 5 is the last byte of the second pixel, whose sample is 65535, so the three-plane path
    // is held to the same limit.
    EXPECT_EQ(dib[5], 255);
}

TEST(DibConversion, BayerSitesUseTheTableOfTheirColour)
{
    // Tables that answer their own number: grey 0, red 1, green 2, blue 3.
    std::vector<std::uint8_t> tables[4];
    const std::uint8_t* pointers[4];
    for (int t = 0; t < 4; ++t) {
        tables[t].assign(256, static_cast<std::uint8_t>(t));
        pointers[t] = tables[t].data();
    }
    std::vector<std::uint8_t> mosaic(4, 0);  // 2 × 2
    struct Case {
        std::uint32_t pattern;
        std::uint8_t sites[4];  // even row even/odd column, odd row even/odd column
    };
    // Each of the patterns 1 to 4 has one site that uses the grey table: the green one in the odd
    // row. Pattern 1 reads green, red in the even row and blue, grey in the odd row. Pattern 0
    // uses grey throughout.
    const Case cases[] = {{1, {2, 1, 3, 0}}, {2, {1, 2, 0, 3}}, {3, {2, 3, 1, 0}}, {4, {3, 2, 0, 1}}, {0, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        // Two pixels take 6 bytes, padded to 8, so the second bitmap row, which is the even image
        // row, starts at byte 8 and its second pixel at byte 11.
        std::vector<std::uint8_t> dib(16);
        ASSERT_EQ(BayerToDib(mosaic.data(), 2, 2, 8, c.pattern, pointers, 256, dib.data(), 16), 0);
        // Bitmap row 0 is the odd image row.
        EXPECT_EQ(dib[8], c.sites[0]) << c.pattern;
        EXPECT_EQ(dib[11], c.sites[1]) << c.pattern;
        EXPECT_EQ(dib[0], c.sites[2]) << c.pattern;
        EXPECT_EQ(dib[3], c.sites[3]) << c.pattern;
        EXPECT_EQ(dib[4], dib[3]) << "a grey triple";
    }
}

TEST(DibConversion, WhatCanBeConverted)
{
    std::vector<std::uint16_t> plane(4);
    std::int32_t kind = -1, size = 0;
    EXPECT_EQ(CheckDibConversion(monoRecord(plane.data(), 2, 2, 12), &kind, &size), 0);
    EXPECT_EQ(kind, 1);
    // The size follows the bitmap, not the sample depth: 2 pixels take 6 bytes, padded to 8, times
    // 2 rows.
    EXPECT_EQ(size, 16);
    EXPECT_EQ(CheckDibConversion(monoRecord(plane.data(), 2, 2, 12, 3), &kind, &size), 0);
    EXPECT_EQ(kind, 2);
    LUMX_IMAGE rgb{};
    SetRgbImageRecord(plane.data(), plane.data(), plane.data(), 2, 2, 12, rgb);
    EXPECT_NE(CheckDibConversion(rgb, &kind, &size), 0) << "three planes without a pattern code";
    // The kind was 2 from the call before, so a refusal has to reset it rather than leave it
    // alone.
    EXPECT_EQ(kind, 0);
    rgb.CameraClass = 2;
    EXPECT_EQ(CheckDibConversion(rgb, &kind, &size), 0);
    EXPECT_EQ(kind, 3);
    // A width of zero is refused even though the plane pointer is valid.
    EXPECT_NE(CheckDibConversion(monoRecord(plane.data(), 0, 2, 12), &kind, &size), 0);

    StepRecord steps{};
    // The search finds 513 at index 2 and reports kind 3.
    const std::int32_t first[] = {1, 7, 513, 0};
    std::copy(std::begin(first), std::end(first), steps.Steps);
    EXPECT_EQ(FindDibOutputStep(steps).kind, 3);
    EXPECT_EQ(FindDibOutputStep(steps).index, 2);
    // A 0 ends the step list, so the 513 behind it is not seen: kind 0, with the index of the
    // terminator.
    const std::int32_t second[] = {1, 0, 513, 0};
    std::copy(std::begin(second), std::end(second), steps.Steps);
    EXPECT_EQ(FindDibOutputStep(steps).kind, 0);
    EXPECT_EQ(FindDibOutputStep(steps).index, 1);
}

TEST(DataFiles, OnePlaneImageWithItsHeader)
{
    test::TempFolder folder;
    PlanarImageBuffer buffer;
    ASSERT_EQ(buffer.AllocateMono(640, 480, 16), 0);
    auto* samples = static_cast<std::uint16_t*>(buffer.Record().Plane);
    std::fill_n(samples, 640 * 480, 0x1234);
    // Differs from the mask of a full 16-bit range, so the header check below proves that the
    // record's own mask is written.
    buffer.Record().BitMask = 0xFFF;
    const std::uint32_t value = 0xCAFE;
    const auto path = folder / "mono.dat";
    ASSERT_EQ(buffer.WriteDataFile(path.c_str(), &value), 0);
    const auto bytes = fileBytes(path);
    // A 32-byte header, then 640 × 480 samples of 2 bytes.
    ASSERT_EQ(bytes.size(), 32u + 614400u);
    EXPECT_EQ(word16(bytes, 0), 640u);
    EXPECT_EQ(word16(bytes, 2), 480u);
    EXPECT_EQ(word16(bytes, 4), 2u);
    EXPECT_EQ(word16(bytes, 6), 0u);
    EXPECT_EQ(word32(bytes, 20), 0xCAFEu);
    // 1 here, where a value is passed; the bitmap written below without one has 0 at this offset.
    EXPECT_EQ(word32(bytes, 24), 1u);
    EXPECT_EQ(word32(bytes, 28), 0xFFFu);
    // Samples are stored low byte first, so 0x1234 appears as 0x34, 0x12.
    EXPECT_EQ(bytes[32], 0x34);
    EXPECT_EQ(bytes[33], 0x12);

    EXPECT_EQ(buffer.WriteDataFile("", nullptr), 1);
    // The folder "missing" is never created, so the file can't be opened: 2, as against 1 for an
    // empty path or a record without a plane.
    EXPECT_EQ(buffer.WriteDataFile((folder / "missing" / "x.dat").c_str(), nullptr), 2);
    LUMX_IMAGE empty{};
    EXPECT_EQ(WriteImageDataFile((folder / "e.dat").c_str(), empty, nullptr), 1);
}

TEST(DataFiles, ThreePlanesAndBitmapsByRow)
{
    test::TempFolder folder;
    std::vector<std::uint8_t> red = {1, 2}, green = {3, 4}, blue = {5, 6};  // 2 × 1
    LUMX_IMAGE rgb{};
    SetRgbImageRecord(red.data(), green.data(), blue.data(), 2, 1, 8, rgb);
    ASSERT_EQ(WriteImageDataFile((folder / "rgb.dat").c_str(), rgb, nullptr), 0);
    auto bytes = fileBytes(folder / "rgb.dat");
    ASSERT_EQ(bytes.size(), 38u);
    EXPECT_EQ(word16(bytes, 4), 3u);
    EXPECT_EQ(word16(bytes, 6), 1u);
    // Planes follow one another whole, blue first and red last, the reverse of the order in which
    // the record takes them.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 32, bytes.end()), (std::vector<std::uint8_t>{5, 6, 3, 4, 1, 2}));

    // A 1 × 2 bitmap: rows bottom-up, pixels blue, green, red, padded to four bytes.
    std::vector<std::uint8_t> dib = {10, 11, 12, 0, 20, 21, 22, 0};
    LUMX_IMAGE record{};
    record.Plane = dib.data();
    record.Channels = LUMX_CHANNELS_DIB;
    record.Width = 1;
    record.Height = 2;
    // The 8 bitmap bytes become 6 in the file: padding is dropped and the rows are turned
    // top-down, while the order inside a pixel stays.
    ASSERT_EQ(WriteImageDataFile((folder / "dib.dat").c_str(), record, nullptr), 0);
    bytes = fileBytes(folder / "dib.dat");
    ASSERT_EQ(bytes.size(), 38u);
    EXPECT_EQ(word32(bytes, 24), 0u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 32, bytes.end()),
              (std::vector<std::uint8_t>{20, 21, 22, 10, 11, 12})) << "the image's top row first";
}

// The mean over the samples of the window that lie inside the image, from an integral image.
template <typename Sample>
std::vector<Sample> referenceMean(const std::vector<Sample>& image, int width, int height, int a, int b)
{
    // One extra row and column of zeros let the sums below run without special cases at the top
    // and left edges. at(x, y) is the sum of all samples above row y and left of column x.
    std::vector<std::uint64_t> integral(static_cast<std::size_t>((width + 1) * (height + 1)), 0);
    const auto at = [&](int x, int y) -> std::uint64_t& { return integral[static_cast<std::size_t>(y * (width + 1) + x)]; };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            at(x + 1, y + 1) = image[static_cast<std::size_t>(y * width + x)] + at(x, y + 1) + at(x + 1, y) - at(x, y);
        }
    }
    std::vector<Sample> out(image.size());
    for (int y = 0; y < height; ++y) {
        // The window starts b / 2 rows above y, so an even height reaches one row further up than
        // down: b = 4 covers y - 2 to y + 1. Clamping cuts off what lies outside the image.
        const int top = std::max(0, y - b / 2), bottom = std::min(height, y - b / 2 + b);
        for (int x = 0; x < width; ++x) {
            const int left = std::max(0, x - a / 2), right = std::min(width, x - a / 2 + a);
            const std::uint64_t sum = at(right, bottom) - at(left, bottom) - at(right, top) + at(left, top);
            // Never zero, since for sizes from 1 up the window contains its own pixel.
            const auto count = static_cast<std::uint64_t>((right - left) * (bottom - top));
            // The division truncates, so the filter must round down as well to match exactly.
            out[static_cast<std::size_t>(y * width + x)] = static_cast<Sample>(sum / count);
        }
    }
    return out;
}

// The row pointers lead into the vector, which must not be resized while they are in use. The step
// is counted in samples before the cast to bytes.
template <typename Sample>
std::vector<std::uint8_t*> rowsOf(std::vector<Sample>& image, int width, int height)
{
    std::vector<std::uint8_t*> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[static_cast<std::size_t>(y)] = reinterpret_cast<std::uint8_t*>(image.data() + y * width);
    }
    return rows;
}

template <typename Sample>
void checkBoxFilter(std::mt19937& random, int width, int height, int a, int b, std::uint32_t maximum)
{
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " window " + std::to_string(a) + "x" +
                 std::to_string(b) + " of " + std::to_string(sizeof(Sample)) + " bytes");
    std::vector<Sample> image(static_cast<std::size_t>(width * height));
    for (Sample& s : image) {
        s = static_cast<Sample>(random() % (maximum + 1));
    }
    // Both kernel builds, each apart and in place.
    for (const gravimund::simd::Form form : {gravimund::simd::Form::Plain, gravimund::simd::Form::Avx2}) {
        // The in-place copy is taken afresh for each kernel build, so neither starts from already
        // filtered samples.
        std::vector<Sample> apart(image.size()), inPlace = image;
        auto source = rowsOf(image, width, height), target = rowsOf(apart, width, height);
        auto same = rowsOf(inPlace, width, height);
        BoxFilterRows(a, b, source.data(), target.data(), width, height, sizeof(Sample), form);
        // With the same rows as source and target, the filter overwrites samples that later
        // windows still cover; the result must not show it.
        BoxFilterRows(a, b, same.data(), same.data(), width, height, sizeof(Sample), form);
        EXPECT_EQ(apart, referenceMean(image, width, height, a, b));
        EXPECT_EQ(inPlace, apart);
    }
}

TEST(BoxFilterRows, MeansInsideTheImageInAndOutOfPlace)
{
    // Every 3 × 3 window hangs over the edge of this 2 × 2 image. Dividing by 9 instead of the 4
    // samples inside would give 44, not 100.
    std::vector<std::uint8_t> constant(4, 100);
    auto rows = rowsOf(constant, 2, 2);
    BoxFilterRows(3, 3, rows.data(), rows.data(), 2, 2, 1);
    EXPECT_EQ(constant, std::vector<std::uint8_t>(4, 100));

    // A fixed seed keeps the images the same from run to run.
    std::mt19937 random(7);
    // Even and lopsided windows test the off-centre start; 40 and 64 exceed both sides of the 13 ×
    // 11 image.
    const int windows[][2] = {{1, 1}, {3, 3}, {5, 2}, {2, 7}, {4, 4}, {9, 9}, {40, 3}, {3, 40}, {64, 64}};
    for (const auto& w : windows) {
        checkBoxFilter<std::uint8_t>(random, 13, 11, w[0], w[1], 255);
        checkBoxFilter<std::uint16_t>(random, 13, 11, w[0], w[1], 65535);
        checkBoxFilter<std::uint16_t>(random, 1, 5, w[0], w[1], 4095);
        // 37 samples of 16 bits fill two 256-bit registers and leave 5 over, which exercises the
        // end of a row as well.
        checkBoxFilter<std::uint16_t>(random, 37, 6, w[0], w[1], 4095);
    }
    // Windows whose sums of 16-bit samples pass 2^31.
    checkBoxFilter<std::uint16_t>(random, 205, 205, 201, 201, 65535);
}

TEST(ImageRecords, DepthConversionShiftsTo8Bits)
{
    struct Case {
        std::uint32_t bits;
        std::uint16_t sample;
        std::uint8_t expected;
    };
    // The shift is the depth minus 8: 0xABC >> 4 and 0xABCD >> 8 both give 0xAB.
    for (const Case& c : {Case{12, 0xABC, 0xAB}, Case{16, 0xABCD, 0xAB}}) {
        std::vector<std::uint16_t> wide(4, c.sample);
        std::vector<std::uint8_t> narrow(4, 0);
        LUMX_IMAGE source = monoRecord(wide.data(), 2, 2, c.bits, 3);
        // The target must end up with 255, its own 8-bit mask, whereas the pattern code 3 is
        // carried over from the source.
        source.BitMask = 0xFFF;
        LUMX_IMAGE target = monoRecord(narrow.data(), 2, 2, 8);
        ConvertImageDepth(source, target);
        EXPECT_EQ(narrow, std::vector<std::uint8_t>(4, c.expected)) << c.bits;
        EXPECT_EQ(target.BitMask, 255u);
        EXPECT_EQ(target.CameraClass, 3u);
    }
    std::vector<std::uint16_t> wide(4, 0xFFF);
    // Six bytes for a 3 × 2 target against a 2 × 2 source; the 9s reveal any write.
    std::vector<std::uint8_t> narrow(6, 9);
    LUMX_IMAGE target = monoRecord(narrow.data(), 3, 2, 8);
    ConvertImageDepth(monoRecord(wide.data(), 2, 2, 12), target);
    EXPECT_EQ(narrow, std::vector<std::uint8_t>(6, 9)) << "differing geometry leaves the target";
}

TEST(RowTable, RoomAndShiftedRows)
{
    RowTable table(8);
    EXPECT_EQ(table.Capacity(), 8);
    table.Reserve(8);
    EXPECT_EQ(table.Capacity(), 8);
    // Reserve sets the capacity exactly, so a smaller request shrinks the table.
    table.Reserve(3);
    EXPECT_EQ(table.Capacity(), 3);
    std::vector<std::uint8_t> image = {1, 2, 3, 4, 5, 6};  // 2 × 3
    std::vector<std::uint8_t*> rows = {image.data(), image.data() + 2, image.data() + 4};
    ASSERT_EQ(table.AttachShifted(rows.data(), 2, 3, 1, 2), 3);
    // Rows 0 and 1 must still read 2 and 3 after this, so the table has to hold them outside the
    // source memory.
    image[0] = image[1] = image[2] = image[3] = 0;  // the two top source rows are free
    EXPECT_EQ(table.Row(0)[1], 2);
    EXPECT_EQ(table.Row(1)[0], 3);
    EXPECT_EQ(table.Row(2)[1], 6);
    table.FreeRows();
    EXPECT_EQ(table.Capacity(), 0);
}

TEST(ImageRows, PlanesInTheirArrays)
{
    std::vector<std::uint16_t> a(6), b(6), c(6);
    ImageRows rows;
    // The arrays come back in reverse: the first argument is Third() and the last is First().
    rows.AttachRgb(a.data(), b.data(), c.data(), 3, 2, 12);
    EXPECT_EQ(rows.Third()[1], a.data() + 3);
    EXPECT_EQ(rows.Second()[0], b.data());
    EXPECT_EQ(rows.First()[1], c.data() + 3);
    // Three planes of 2 bytes each, as 12-bit samples occupy 16 bits.
    EXPECT_EQ(rows.BytesPerPixel(), 6);
    rows.AttachMono(a.data(), 3, 2, 8);
    // Row 1 is expected three 16-bit elements on, following the pointer's type, though a depth of
    // 8 reports one byte per pixel.
    EXPECT_EQ(rows.First()[1], a.data() + 3);
    EXPECT_EQ(rows.BytesPerPixel(), 1);
    rows.Free();
    EXPECT_EQ(rows.Rows(), 0);
    EXPECT_EQ(rows.Stride(), 0);
}

}  // namespace
}  // namespace vyk::lumbrix
