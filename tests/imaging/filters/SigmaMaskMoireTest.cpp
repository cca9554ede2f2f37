/*
 * Checks the colour moire filters, first on their own and then through the facade and the step
 * classes that wrap them. The filters turn red and blue into shares of the pixel sum, smooth these
 * and rebuild the colours around an unchanged green; the expected samples come from plain formulas
 * or library box means. Progress goes through a monitor into a callback whose records are static,
 * so one monitored run must be finished with before the next monitor is set up. Return codes are
 * passed up unchanged: 0 for success, 5 for a stop by the callback, 7 for an image too small and 8
 * for planes that do not fit together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imaging/algorithms/KastenFilter000.h"
#include "imaging/base/AblaufUeberwachung.h"
#include "imaging/base/CI1Matrix.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/colour/FarbTon.h"
#include "imaging/filters/CCAMA_Interface.h"
#include "imaging/filters/MaskMoireFilter000.h"
#include "imaging/filters/SigmaMoireFilter000.h"
#include "imaging/filters/ZaleqAntiMoireInterface1.h"
#include "tests/imaging/filters/EdgeFilterFixtures.h"

namespace {

using namespace gravimund::test;

// An 8-bit plane over an owned vector, rows × cols bytes.
struct BytePlane {
    // The matrix holds a bare pointer into the vector, so the vector must not be resized
    // afterwards. Rows lie close together: the number of columns is also the row stride in bytes.
    BytePlane(int rows, int cols, uint8_t fill = 0) : bytes(static_cast<size_t>(rows) * cols, fill)
    {
        matrix.Init(rows, cols, bytes.data());
    }
    static BytePlane Random(int rows, int cols, unsigned seed)
    {
        BytePlane plane(rows, cols);
        // The 16-bit generator is limited to 255, so narrowing the samples to bytes loses nothing.
        const FilterImage source = FilterImage::Random(rows, cols, seed, 255);
        std::copy(source.samples.begin(), source.samples.end(), plane.bytes.begin());
        return plane;
    }
    // A member-wise copy would leave the new matrix pointing into the other object's vector, which
    // dangles once that object is gone. The copy therefore points its matrix at its own bytes.
    BytePlane(const BytePlane& other) : bytes(other.bytes) { matrix.Init(other.matrix.rows, other.matrix.cols, bytes.data()); }
    uint8_t& at(int row, int col) { return bytes[static_cast<size_t>(row) * matrix.cols + col]; }
    CI1Matrix* get() { return &matrix; }
    std::vector<uint8_t> bytes;
    CI1Matrix matrix;
};

// The reports a monitor makes and a callback that can ask to stop.
struct Reports {
    // The monitor takes a plain function pointer with no object attached, so what the callback
    // learns has to go into static members. A return value other than 0 asks the run to stop.
    static int Record(int count, int)
    {
        calls.push_back(count);
        return stop ? 1 : 0;
    }
    static int RecordValue(int, int, intptr_t value)
    {
        userValues.push_back(value);
        return 0;
    }
    static void Reset()
    {
        calls.clear();
        userValues.clear();
        stop = false;
    }
    static inline std::vector<int> calls;
    static inline std::vector<intptr_t> userValues;
    static inline bool stop = false;
};

struct Monitor {
    explicit Monitor(int maxCount) : monitor(5)
    {
        // Clears the records and also the stop request. A test that wants an abort must set the
        // flag after building the monitor, otherwise it is lost here.
        Reports::Reset();
        monitor.maxCount = maxCount;
        // Every count is reported, so the number of calls equals the number of steps.
        monitor.callbackInterval = 1;
        monitor.SetCountMsg(&Reports::Record);
    }
    AblaufUeberwachung monitor;
};

struct Outputs {
    // The fill of 3 lets a test see whether a refused call has written anything.
    Outputs(int rows, int cols) : red(rows, cols, 3), green(rows, cols, 3), blue(rows, cols, 3) {}
    FilterImage red;
    FilterImage green;
    FilterImage blue;
};

// --- sigma moire ---

TEST(SigmaMoire, ParametersBelowOneAreStoredAsOne)
{
    SigmaMoireFilter004 filter;
    int read[2] = {};
    filter.GetParameter(read, nullptr);
    // These are the defaults, box length 10 and threshold 20; tests that set no parameters run
    // with them.
    EXPECT_EQ(std::vector<int>(read, read + 2), (std::vector<int>{10, 20}));
    int set[2] = {0, -5};
    filter.SetParameter(set, nullptr);
    filter.GetParameter(read, nullptr);
    EXPECT_EQ(std::vector<int>(read, read + 2), (std::vector<int>{1, 1}));
}

// Runs one filter class under a monitor whose limit is the filter's own announced count.
// Announcement, number of calls and last reported count must agree, otherwise a progress display
// would stop short or run over.
template <class Filter>
void ExpectCountsAndGreen(int counts)
{
    ColourPlanes in(24, 26, 5, 16383);
    Outputs out(24, 26);
    Filter filter;
    int set[2] = {2, 30};
    filter.SetParameter(set, nullptr);
    Monitor m(filter.GetMaxSendCount(nullptr, in.red.get()));
    filter.SetAblaufUeberwachung(&m.monitor);
    ASSERT_EQ(filter.Korrektur(in.red.get(), in.green.get(), in.blue.get(), out.red.get(), out.green.get(),
                               out.blue.get()),
              0);
    EXPECT_EQ(filter.GetMaxSendCount(nullptr, nullptr), counts);
    EXPECT_EQ(Reports::calls.size(), static_cast<size_t>(counts));
    EXPECT_EQ(Reports::calls.back(), counts);
    EXPECT_EQ(out.green.samples, in.green.samples);
    const std::vector<std::string> entries = Entries(*filter.GetZeitTabelle());
    // Logged before the planes are read: the size of the last run, none for a new object.
    EXPECT_EQ(entries.front(), "Start Sigma : 0 0 0 0 ");
    EXPECT_EQ(entries.back(), "Farb_Ton1Invers  GwMax = 32767  : 24 26 0 0 ");
    // The scratch plane is given up at the end of the run, so a filter kept for later holds no
    // image memory.
    EXPECT_EQ(filter.scratch.data, nullptr);
}

TEST(SigmaMoire, RunsCountEachLoggedStepAndKeepGreen)
{
    // The first class makes three more logged steps than the other two.
    ExpectCountsAndGreen<SigmaMoireFilter000>(26);
    ExpectCountsAndGreen<SigmaMoireFilter003>(23);
    ExpectCountsAndGreen<SigmaMoireFilter004>(23);
}

TEST(SigmaMoire, ThresholdAboveTheLargestSumSmoothsEveryShare)
{
    ColourPlanes in(20, 22, 8, 4000);
    Outputs out(20, 22);
    SigmaMoireFilter000 filter;
    filter.gwMax = 4095;
    // The threshold lies just above the maximum of 4095, so no sample is held back as an edge and
    // the run has to match plain box smoothing of the red and blue shares.
    int set[2] = {2, 4096};
    filter.SetParameter(set, nullptr);
    ASSERT_EQ(filter.Korrektur(in.red.get(), in.green.get(), in.blue.get(), out.red.get(), out.green.get(),
                               out.blue.get()),
              0);
    FilterImage r(in.red), g(in.green), b(in.blue);
    // The conversion works in place: red and blue turn into shares scaled to 32767, which is why
    // copies are used. Green is needed unchanged to rebuild the colours at the end.
    Farb_Ton1(r.get(), g.get(), b.get(), 32767);
    FilterImage smoothRed(20, 22), smoothBlue(20, 22);
    KastenFilter000().KastenMittelung(2, r.get(), smoothRed.get());
    KastenFilter000().KastenMittelung(2, b.get(), smoothBlue.get());
    Farb_Ton1Invers(smoothRed.get(), g.get(), smoothBlue.get(), 32767);
    EXPECT_EQ(out.red.samples, smoothRed.samples);
    EXPECT_EQ(out.blue.samples, smoothBlue.samples);
}

TEST(SigmaMoire, FailuresInsideARunAreReturnedNotHidden)
{
    // An image too small for the box window: the box filter's 7.
    ColourPlanes small(8, 8, 1, 16383);
    Outputs out(8, 8);
    // No parameters are set, so the default box length of 10 meets an image of 8 x 8.
    SigmaMoireFilter004 filter;
    EXPECT_EQ(filter.Korrektur(small.red.get(), small.green.get(), small.blue.get(), out.red.get(), out.green.get(),
                               out.blue.get()),
              7);
    // The working plane is released on the failing path too.
    EXPECT_EQ(filter.sum.data, nullptr);
    // The monitor's abort code.
    ColourPlanes in(24, 24, 2, 16383);
    Outputs big(24, 24);
    int set[2] = {2, 20};
    filter.SetParameter(set, nullptr);
    Monitor m(23);
    // Set after the monitor is built, because its constructor clears the flag.
    Reports::stop = true;
    filter.SetAblaufUeberwachung(&m.monitor);
    EXPECT_EQ(filter.Korrektur(in.red.get(), in.green.get(), in.blue.get(), big.red.get(), big.green.get(),
                               big.blue.get()),
              5);
    // Planes of another size are refused before anything is written.
    Outputs narrow(24, 23);
    // The stop flag is still set, so the monitor is detached to make sure that code 8 comes from
    // the size check and not from an abort.
    filter.SetAblaufUeberwachung(nullptr);
    EXPECT_EQ(filter.Korrektur(in.red.get(), in.green.get(), in.blue.get(), narrow.red.get(), narrow.green.get(),
                               narrow.blue.get()),
              8);
    EXPECT_EQ(narrow.red.samples, std::vector<uint16_t>(24 * 23, 3));
}

TEST(SigmaMoire, CopiesKeepTablesOfTheirOwn)
{
    SigmaMoireFilter003 original;
    original.UpdateZeitTabelle("entry");
    SigmaMoireFilter003 copy(original);
    // Each object owns its table. With a shared one, a run of the copy would write into the
    // original's log. The entries present at the time of copying are carried over.
    EXPECT_NE(copy.GetZeitTabelle(), original.GetZeitTabelle());
    EXPECT_EQ(Entries(*copy.GetZeitTabelle()), Entries(*original.GetZeitTabelle()));
    SigmaMoireFilter003 assigned;
    assigned = original;
    EXPECT_NE(assigned.GetZeitTabelle(), original.GetZeitTabelle());
}

// --- mask moire ---

// The complete run as plain formulas over 16-bit planes: tones, box means, the rebuild.
struct MaskReference {
    // Serves as reference for runs without a mask. It is written in 64-bit integers throughout,
    // because the product of pixel sum and share can exceed 32 bits signed: at most 131069 times
    // 32767.
    static void Complete(const ColourPlanes& in, int len, int gwMax, Outputs& out)
    {
        const int rows = in.red.matrix.rows, cols = in.red.matrix.cols;
        FilterImage r(rows, cols), b(rows, cols), sr(rows, cols), sb(rows, cols);
        for (size_t i = 0; i < r.samples.size(); ++i) {
            const int64_t s = int64_t{in.red.samples[i]} + in.green.samples[i] + in.blue.samples[i];
            // The division truncates: red 100 in a pixel sum of 400 gives 3276700 / 400 = 8191. A
            // black pixel has no sum to divide by and gets the share 0.
            r.samples[i] = static_cast<uint16_t>(s > 0 ? in.red.samples[i] * int64_t{32767} / s : 0);
            b.samples[i] = static_cast<uint16_t>(s > 0 ? in.blue.samples[i] * int64_t{32767} / s : 0);
        }
        KastenFilter000().KastenMittelung(len, r.get(), sr.get());
        KastenFilter000().KastenMittelung(len, b.get(), sb.get());
        out.green.samples = in.green.samples;
        for (size_t i = 0; i < r.samples.size(); ++i) {
            // The green share is what red and blue leave of 32767. If they use it up, as in a
            // purely red area, it would be 0 and could not serve as divisor; red and blue are then
            // scaled to fit and green is set to 1.
            int64_t tr = sr.samples[i], tb = sb.samples[i], g = 32767 - tr - tb;
            if (tr + tb >= 32767) {
                const int64_t t = tr + tb;
                tr = tr * 32767 / t;
                tb = tb * 32767 / t;
                g = 1;
            }
            const int64_t green = in.green.samples[i];
            // Green divided by its share gives the pixel sum. A tiny share would make that sum
            // explode, so it is held at green plus two full shares: green 65535 gives at most
            // 65534 + 65535 = 131069. With green 0 the sum is 0, and so are red and blue.
            const int64_t s = std::min(32767 * green / g, 2 * 32767 + green);
            out.red.samples[i] = static_cast<uint16_t>(s > 0 ? std::clamp<int64_t>(s * tr / 32767, 0, gwMax) : 0);
            out.blue.samples[i] = static_cast<uint16_t>(s > 0 ? std::clamp<int64_t>(s * tb / 32767, 0, gwMax) : 0);
        }
    }
};

// Sets box length and mask threshold through the parameter call, but the maximum directly, as it
// is not among the two ints.
MaskMoireFilter000 MaskFilter(int len, int swl, int gwMax)
{
    MaskMoireFilter000 filter;
    int set[2] = {len, swl};
    filter.SetParameter(set, nullptr);
    filter.gwMax = gwMax;
    return filter;
}

TEST(MaskMoire, CompleteRunRebuildsFromSmoothedTonesInWideArithmetic)
{
    ColourPlanes in(9, 10, 4, 16383);
    // A black pixel covers the branch where the sum is 0. Its green of 0 makes the rebuilt red 0
    // as well, whatever its neighbours add to the share.
    in.red.at(4, 4) = in.green.at(4, 4) = in.blue.at(4, 4) = 0;
    // Strong red all round a green pixel: its smoothed tones near ColMax make the pixel sum times
    // the tone leave 32 bits.
    for (int r = 0; r < 3; ++r)
        for (int c = 6; c < 9; ++c) {
            in.red.at(r, c) = 65535;
            in.green.at(r, c) = 0;
            in.blue.at(r, c) = 0;
        }
    // With length 1 the mean of eight shares of 32767 and one of 0 is about 29126. The sum is held
    // at 131069, and its product with the share is about 3.8 billion, beyond a signed 32-bit
    // value. Divided by 32767 it is still far above the maximum, so the expected red is 65535.
    in.red.at(1, 7) = 0;
    in.green.at(1, 7) = 65535;
    Outputs out(9, 10), expected(9, 10);
    MaskMoireFilter000 filter = MaskFilter(1, 20, 65535);
    ASSERT_EQ(filter.Korrektur(in.red.get(), in.green.get(), in.blue.get(), out.red.get(), out.green.get(),
                               out.blue.get()),
              0);
    MaskReference::Complete(in, 1, 65535, expected);
    EXPECT_EQ(out.red.samples, expected.red.samples);
    EXPECT_EQ(out.blue.samples, expected.blue.samples);
    EXPECT_EQ(out.green.samples, in.green.samples);
    EXPECT_EQ(out.red.at(1, 7), 65535);
    EXPECT_EQ(out.red.at(4, 4), 0);
}

TEST(MaskMoire, MaskedRunChangesOnlyRedAndBlueOfMarkedPixels)
{
    ColourPlanes in(12, 14, 6, 16383);
    BytePlane mask = BytePlane::Random(12, 14, 9);
    FilterImage mask16(12, 14);
    // The mask bytes are widened without scaling, so both forms see the same numbers against the
    // same threshold.
    std::copy(mask.bytes.begin(), mask.bytes.end(), mask16.samples.begin());
    Outputs byMask8(12, 14), byMask16(12, 14);
    MaskMoireFilter000 filter = MaskFilter(2, 128, 16383);
    ASSERT_EQ(filter.Korrektur(mask.get(), in.red.get(), in.green.get(), in.blue.get(), byMask8.red.get(),
                               byMask8.green.get(), byMask8.blue.get()),
              0);
    ASSERT_EQ(filter.Korrektur(mask16.get(), in.red.get(), in.green.get(), in.blue.get(), byMask16.red.get(),
                               byMask16.green.get(), byMask16.blue.get()),
              0);
    EXPECT_EQ(byMask8.red.samples, byMask16.red.samples);
    EXPECT_EQ(byMask8.blue.samples, byMask16.blue.samples);
    EXPECT_EQ(byMask8.green.samples, in.green.samples);
    int changed = 0;
    for (size_t i = 0; i < mask.bytes.size(); ++i) {
        // The comparison is strict: a mask value of exactly 128 leaves the pixel alone and 129
        // marks it.
        if (mask.bytes[i] <= 128) {
            ASSERT_EQ(byMask8.red.samples[i], in.red.samples[i]) << i;
            ASSERT_EQ(byMask8.blue.samples[i], in.blue.samples[i]) << i;
        } else {
            // Differences are counted and not demanded of each marked pixel, since a rebuilt value
            // may happen to equal the original.
            changed += byMask8.red.samples[i] != in.red.samples[i];
        }
    }
    EXPECT_GT(changed, 0);
    // The table was started afresh by the second run, and its first entry carries the size left by
    // the first one; a new object would show zeros.
    EXPECT_EQ(Entries(*filter.GetZeitTabelle()).front(), "Start Sigma : 12 14 0 0 ");
}

TEST(MaskMoire, AMaskWithoutPixelsRunsTheCompleteFormOfEachKind)
{
    ColourPlanes in(10, 12, 3, 255);
    // A default matrix has no data and stands for a mask that was not supplied, which is not
    // refused but selects the run over the whole image.
    CI1Matrix noMask;
    MaskMoireFilter000 filter = MaskFilter(2, 20, 255);
    // 16-bit planes.
    Outputs masked(10, 12), complete(10, 12);
    ASSERT_EQ(filter.Korrektur(&noMask, in.red.get(), in.green.get(), in.blue.get(), masked.red.get(),
                               masked.green.get(), masked.blue.get()),
              0);
    // Read before the next call, which starts the log again.
    EXPECT_EQ(Entries(*filter.GetZeitTabelle()).front(), "Start Mask : 0 0 0 0 ");
    ASSERT_EQ(filter.Korrektur(in.red.get(), in.green.get(), in.blue.get(), complete.red.get(), complete.green.get(),
                               complete.blue.get()),
              0);
    EXPECT_EQ(masked.red.samples, complete.red.samples);
    EXPECT_EQ(masked.blue.samples, complete.blue.samples);
    // 8-bit planes of the same values give the same samples.
    BytePlane r(10, 12), g(10, 12), b(10, 12), ro(10, 12), go(10, 12), bo(10, 12);
    // The planes were made with a maximum of 255, so the same numbers fit into bytes and the
    // results can be compared sample by sample.
    std::copy(in.red.samples.begin(), in.red.samples.end(), r.bytes.begin());
    std::copy(in.green.samples.begin(), in.green.samples.end(), g.bytes.begin());
    std::copy(in.blue.samples.begin(), in.blue.samples.end(), b.bytes.begin());
    ASSERT_EQ(filter.Korrektur(&noMask, r.get(), g.get(), b.get(), ro.get(), go.get(), bo.get()), 0);
    EXPECT_EQ(std::vector<uint16_t>(ro.bytes.begin(), ro.bytes.end()), complete.red.samples);
    EXPECT_EQ(std::vector<uint16_t>(bo.bytes.begin(), bo.bytes.end()), complete.blue.samples);
    EXPECT_EQ(go.bytes, g.bytes);
    // Interleaved.
    BytePlane rgb(10, 36), rgbOut(10, 36);
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 12; ++col) {
            rgb.at(row, 3 * col) = r.at(row, col);
            rgb.at(row, 3 * col + 1) = g.at(row, col);
            rgb.at(row, 3 * col + 2) = b.at(row, col);
        }
    ASSERT_EQ(filter.Korrektur(12, &noMask, rgb.get(), rgbOut.get()), 0);
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 12; ++col) {
            ASSERT_EQ(rgbOut.at(row, 3 * col), ro.at(row, col));
            ASSERT_EQ(rgbOut.at(row, 3 * col + 1), g.at(row, col));
            ASSERT_EQ(rgbOut.at(row, 3 * col + 2), bo.at(row, col));
        }
}

TEST(MaskMoire, FilterLenIsClampedForTheRunOnly)
{
    const struct {
        int rows, cols, len;
        int code;
        const char* runText;
    } cases[] = {
        {21, 100, 12, 0, "KastenFilterKrt Rot FilterLen = 9  : 21 100 0 0 "},
        {20, 20, 10, 0, "KastenFilterKrt Rot FilterLen = 8  : 20 20 0 0 "},
        {600, 600, 200, 0, "KastenFilterKrt Rot FilterLen = 126  : 600 600 0 0 "},
        {3, 40, 10, 7, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.len);
        ColourPlanes in(c.rows, c.cols, 2, 16383);
        Outputs out(c.rows, c.cols);
        MaskMoireFilter000 filter = MaskFilter(c.len, 20, 16383);
        EXPECT_EQ(filter.Korrektur(in.red.get(), in.green.get(), in.blue.get(), out.red.get(), out.green.get(),
                                   out.blue.get()),
                  c.code);
        if (c.runText != nullptr) {
            EXPECT_EQ(Entries(*filter.GetZeitTabelle())[2], c.runText);
        }
        int read[2] = {};
        filter.GetParameter(read, nullptr);
        // The shortened length is used for the run and not stored, so a later larger image gets
        // the full length again.
        EXPECT_EQ(read[0], c.len);
        EXPECT_EQ(filter.work1.data, nullptr);
    }
    FilterImage plane(37, 5);
    // The announced count depends on the image, ten for each of its 37 rows, so the plane has to
    // be passed in.
    EXPECT_EQ(MaskMoireFilter000().GetMaxSendCount(nullptr, plane.get()), 370);
}

TEST(MaskMoire, InterleavedRowsAreReadAndWrittenAtTheirOwnStrides)
{
    const int width = 8, rows = 7;
    BytePlane mask = BytePlane::Random(rows, width + 3, 4);
    // Mask, input and output each have their own padding: rows of 11 and 29 bytes for 8 pixels,
    // with output rows of 29, 33 or 26. Stepping any of them by another's stride would shift the
    // picture from the second row on.
    BytePlane in = BytePlane::Random(rows, 3 * width + 5, 5);
    const struct {
        int outStride;
    } cases[] = {{3 * width + 5}, {3 * width + 9}, {3 * width + 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outStride);
        BytePlane out(rows, c.outStride, 0xEE);
        MaskMoireFilter000 filter = MaskFilter(1, 100, 255);
        ASSERT_EQ(filter.Korrektur(width, mask.get(), in.get(), out.get()), 0);
        // Whole rows are copied, padding included, up to the shorter stride. With 33 output bytes
        // the last 4 keep their fill of 0xEE; with 26 the two padding bytes come from the input.
        const int copied = std::min(3 * width + 5, c.outStride);
        for (int row = 0; row < rows; ++row) {
            for (int byte = 0; byte < c.outStride; ++byte) {
                const int col = byte / 3;
                const bool pixel = byte < 3 * width;
                // The test for a real pixel must come first, since for padding bytes the column
                // lies beyond the image width. Green, the middle byte of three, is copied even
                // where the mask marks the pixel.
                const bool rebuilt = pixel && byte % 3 != 1 && mask.at(row, col) > 100;
                if (rebuilt)
                    continue;
                const uint8_t expected = byte < copied ? in.at(row, byte) : 0xEE;
                ASSERT_EQ(out.at(row, byte), expected) << row << " " << byte;
            }
        }
    }
}

TEST(MaskMoire, ShortStridesAndMissingPlanesAreRefusedBeforeReading)
{
    const int width = 8, rows = 5;
    // Mask and interleaved rows are each one byte short of what 8 pixels need, 7 for 8 and 23 for
    // 24, the closest case that must be refused.
    BytePlane mask(rows, width - 1, 200), in(rows, 3 * width, 9), out(rows, 3 * width, 1), shortRow(rows, 3 * width - 1, 9);
    BytePlane fullMask(rows, width, 200);
    MaskMoireFilter000 filter = MaskFilter(1, 20, 255);
    EXPECT_EQ(filter.Korrektur(width, mask.get(), in.get(), out.get()), 8);
    EXPECT_EQ(filter.Korrektur(width, fullMask.get(), shortRow.get(), out.get()), 8);
    EXPECT_EQ(filter.Korrektur(width, fullMask.get(), in.get(), shortRow.get()), 8);
    EXPECT_EQ(filter.Korrektur(width, shortRow.get(), out.get()), 8);
    EXPECT_EQ(out.bytes, std::vector<uint8_t>(out.bytes.size(), 1));
    ColourPlanes planes(6, 6, 1, 100);
    Outputs outputs(6, 7);
    EXPECT_EQ(filter.Korrektur(planes.red.get(), planes.green.get(), planes.blue.get(), outputs.red.get(),
                               outputs.green.get(), outputs.blue.get()),
              8);
    // The masked 16-bit forms use their outputs as scratch: an output that is an input is refused.
    BytePlane mask6(6, 6, 200);
    EXPECT_EQ(filter.Korrektur(mask6.get(), planes.red.get(), planes.green.get(), planes.blue.get(), planes.red.get(),
                               outputs.green.get(), outputs.blue.get()),
              8);
}

// --- the facade and the step classes ---

int StopAlways(int, int)
{
    return 1;
}

TEST(AntiMoireFacade, VersionLengthsAndParameters)
{
    std::unique_ptr<ZaleqAntiMoireInterface> made(CreateZaleqAntiMoireInterface(4095));
    // The cast reaches the fields of the concrete class; the smart pointer keeps the ownership.
    auto& facade = static_cast<ZaleqAntiMoireInterface1&>(*made);
    int v[3] = {};
    EXPECT_EQ(facade.GetVersion(v[0], v[1], v[2]), 0);
    EXPECT_EQ(std::vector<int>(v, v + 3), (std::vector<int>{1, 1, 14}));
    const struct {
        int id, ints, doubles;
    } lengths[] = {{8001, 2, 0}, {10001, 2, 0}, {1999, 2, 3}, {4711, 2, 3}};
    for (const auto& l : lengths) {
        int i = -1, d = -1;
        EXPECT_EQ(facade.GetParameterLen(l.id, &i, &d), 0);
        EXPECT_EQ(i, l.ints) << l.id;
        EXPECT_EQ(d, l.doubles) << l.id;
    }
    int ints[20] = {};
    EXPECT_EQ(facade.GetParameter(8001, ints, nullptr), 0);
    EXPECT_EQ(std::vector<int>(ints, ints + 2), (std::vector<int>{10, 20}));
    EXPECT_EQ(facade.GetParameter(10001, ints, nullptr), 0);
    EXPECT_EQ(std::vector<int>(ints, ints + 2), (std::vector<int>{10, 20}));
    EXPECT_EQ(facade.mask.gwMax, 4095);
    EXPECT_EQ(facade.sigma8004.gwMax, 4095);

    int zero[20] = {0};
    facade.SetParameter(1999, zero, nullptr);
    facade.GetParameter(1999, ints, nullptr);
    // The zero is stored and read back as it is, yet the filters keep the maximum given at
    // creation.
    EXPECT_EQ(ints[0], 0);
    EXPECT_EQ(facade.sigma8005.gwMax, 4095);

    int callback[20] = {};
    const auto pointer = reinterpret_cast<intptr_t>(&StopAlways);
    // The pointer is spread byte by byte over the int array, because a cast to a single int would
    // cut it on a 64-bit platform. The third int was 0 and reads back as 1, the interval now in
    // use.
    std::memcpy(callback, &pointer, sizeof pointer);
    facade.SetParameter(1002, callback, nullptr);
    EXPECT_EQ(facade.monitor.countMsg, &StopAlways);
    EXPECT_EQ(facade.monitor.callbackInterval, 1);
    int back[20] = {};
    facade.GetParameter(1002, back, nullptr);
    EXPECT_EQ(std::memcmp(back, &pointer, sizeof pointer), 0);
    EXPECT_EQ(back[2], 1);
    EXPECT_EQ(facade.GetZeitTabelle(10002), facade.mask.GetZeitTabelle());
    // An id that belongs to no filter yields the facade's own table.
    EXPECT_EQ(facade.GetZeitTabelle(1), facade.timeTable.get());
}

TEST(AntiMoireFacade, FilterOperationsChooseTheirFilterAndReturnCodes)
{
    std::unique_ptr<ZaleqAntiMoireInterface> made(CreateZaleqAntiMoireInterface(16383));
    auto& facade = static_cast<ZaleqAntiMoireInterface1&>(*made);
    int set[20] = {2, 20};
    facade.SetParameter(8001, set, nullptr);
    ColourPlanes in(24, 24, 3, 16383);
    Outputs out(24, 24);
    const auto sigma = [&](int id) {
        return facade.SigmaMoireFilter(id, in.red.get(), in.green.get(), in.blue.get(), out.red.get(), out.green.get(),
                                       out.blue.get());
    };
    EXPECT_EQ(sigma(8004), 0);
    EXPECT_GT(facade.GetZeitTabelle(8004)->count, 0);
    // Has to be checked before the next run, because id 8006 is handled by the filter whose table
    // is asked for here.
    EXPECT_EQ(facade.GetZeitTabelle(8005)->count, 0);
    EXPECT_EQ(sigma(8006), 0);
    EXPECT_GT(facade.GetZeitTabelle(8005)->count, 0);
    // The largest count is reported at the end.
    EXPECT_EQ(facade.monitor.count, 23);

    BytePlane mask = BytePlane::Random(24, 24, 7);
    EXPECT_EQ(facade.MaskMoireFilter16(10002, mask.get(), in.red.get(), in.green.get(), in.blue.get(), out.red.get(),
                                       out.green.get(), out.blue.get()),
              0);
    void* stop[2] = {reinterpret_cast<void*>(&StopAlways), nullptr};
    facade.SetZeigerParameter(1002, stop);
    int everyCount[20] = {1};
    facade.SetParameter(1003, everyCount, nullptr);
    EXPECT_EQ(facade.MaskMoireFilter16(10002, mask.get(), in.red.get(), in.green.get(), in.blue.get(), out.red.get(),
                                       out.green.get(), out.blue.get()),
              5);
    ColourPlanes small(6, 6, 3, 16383);
    Outputs smallOut(6, 6);
    // Removes the callback again; otherwise the next run could end with 5 before the size failure
    // shows.
    void* none[2] = {nullptr, nullptr};
    facade.SetZeigerParameter(1002, none);
    EXPECT_EQ(facade.SigmaMoireFilter(8004, small.red.get(), small.green.get(), small.blue.get(), smallOut.red.get(),
                                      smallOut.green.get(), smallOut.blue.get()),
              7);
}

TEST(AntiMoireSteps, OwnTheirFacadeOnlyWhenTheyMadeIt)
{
    CCAMA_SigmaMoire own;
    EXPECT_TRUE(own.ownsFacade);
    int v[3] = {};
    // The step answers with its own version and code 1, where the facade returns 0.
    EXPECT_EQ(own.GetVersion(v[0], v[1], v[2]), 1);
    EXPECT_EQ(std::vector<int>(v, v + 3), (std::vector<int>{1, 1, 5}));

    std::unique_ptr<ZaleqAntiMoireInterface> facade(CreateZaleqAntiMoireInterface(16383));
    {
        // The inner block ends the step's life while the facade is still needed. If the step
        // deleted a facade it was merely lent, the calls after the block would use freed memory.
        CCAMA_SigmaMoire borrowed(facade.get());
        EXPECT_FALSE(borrowed.ownsFacade);
        ColourPlanes in(24, 24, 3, 16383);
        Outputs out(24, 24);
        EXPECT_EQ(borrowed.Filter(24, 24, in.red.samples.data(), in.green.samples.data(), in.blue.samples.data(),
                                  out.red.samples.data(), out.green.samples.data(), out.blue.samples.data()),
                  0);
        EXPECT_EQ(out.green.samples, in.green.samples);
    }
    int ints[20] = {};
    facade->GetParameter(8001, ints, nullptr);
    // The parameters used by the step, length 10 and threshold 50, stay in the shared facade after
    // the step is gone. Other users of that facade must set their own before running.
    EXPECT_EQ(std::vector<int>(ints, ints + 2), (std::vector<int>{10, 50}));
    EXPECT_GT(facade->GetZeitTabelle(8005)->count, 0);
}

TEST(AntiMoireSteps, AWideUserValueReachesTheCallbackUnchanged)
{
    std::unique_ptr<ZaleqAntiMoireInterface> facade(CreateZaleqAntiMoireInterface(16383));
    CCAMA_MaskMoire step(facade.get());
    Reports::Reset();
    // The value fills all 64 bits, so passing it through an int on the way would lose the upper
    // half, 0x12345678.
    const unsigned long value = 0x123456789ABCDEF0ul;
    // The function goes in as an untyped pointer, so nothing checks its signature: it must have
    // the form with two ints and a user value.
    step.SetProgressFunction_mC(reinterpret_cast<void*>(&Reports::RecordValue), 1, value);
    ColourPlanes in(12, 12, 3, 16383);
    Outputs out(12, 12);
    // One byte for each of 12 x 12 pixels, with 200 above the step's threshold of 128, so the
    // whole image is marked.
    std::vector<uint8_t> mask(144, 200);
    EXPECT_EQ(step.Filter(12, 12, mask.data(), in.red.samples.data(), in.green.samples.data(), in.blue.samples.data(),
                          out.red.samples.data(), out.green.samples.data(), out.blue.samples.data()),
              0);
    ASSERT_FALSE(Reports::userValues.empty());
    EXPECT_EQ(static_cast<unsigned long>(Reports::userValues.front()), value);
    int ints[20] = {};
    facade->GetParameter(10001, ints, nullptr);
    EXPECT_EQ(std::vector<int>(ints, ints + 2), (std::vector<int>{10, 128}));
}

}  // namespace
