// The development runs: checks, buffer discipline (by pointer and by what the functions wrote),
// the execution log and the loading rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/base/C3I1Matrix.h"
#include "imaging/base/C3I2Matrizen.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/CTimeTable.h"
#include "imaging/base/ProzessPrmListe2.h"
#include "imaging/development/BildEntwicklungInterface1.h"
#include "tests/imaging/development/DevelopmentTestImages.h"

namespace {

using namespace development_test;

// GoogleTest builds a new fixture for each test, so the run counter, log and loaded records start
// fresh. Within one test a block stays in force until it is set again, which is why a step list is
// emptied with {0} before another kind of run.
class DevelopmentRun : public testing::Test {
protected:
    BildEntwicklungInterface1 object;
};

TEST_F(DevelopmentRun, DimensionChecksComeFirst)
{
    Bayer mosaic(100, 200);
    Rgb oddTarget(99, 200);
    EXPECT_EQ(object.Entwicklung(&mosaic, &oddTarget), 3);
    // A record holds function, record number, algorithm, loaded flag, result and elapsed time, the
    // last set to 0 by Log. The size check logs as function 41, here with result 3, and a rejected
    // run does not advance the counter.
    EXPECT_EQ(Log(object), (std::vector<Record>{{41, 0, 0, 0, 3, 0}}));
    EXPECT_EQ(object.Durchlauf(), 0);

    // A step list is a count followed by four ints per step: function, record number, algorithm
    // and skip flag. Step 16 halves both sides, so the 100 × 200 mosaic needs a 50 × 100 target
    // and the output of equal size is refused with its 9 untouched.
    Set(object, 3000, {1, 16, 0, 17006, 0});
    std::fill_n(mosaic.data, 100 * 200, uint16_t{116});
    Rgb sameSize(100, 200, 9);
    EXPECT_EQ(object.Entwicklung(&mosaic, &sameSize), 3);
    EXPECT_EQ(Log(object).size(), 1u);
    EXPECT_EQ(sameSize.At0(), 9);
    Rgb half(50, 100);
    EXPECT_EQ(object.Entwicklung(&mosaic, &half), 0);
    EXPECT_EQ(Log(object), (std::vector<Record>{{41, 0, 0, 0, 0, 0}, {16, 0, 17006, 0, 0, 0}}));
    EXPECT_EQ(half.At0(), 116);
    EXPECT_EQ(object.Durchlauf(), 1);

    Set(object, 3000, {0});
    // With an empty step list the size check passes and the run returns 1. It still counts as a
    // run, so the counter goes from 1 to 2.
    EXPECT_EQ(object.Entwicklung(&mosaic, &half), 1);
    EXPECT_EQ(Log(object), (std::vector<Record>{{41, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(object.Durchlauf(), 2);

    // The other checks: odd sizes, and an 8-bit output of another size than the mosaic.
    Bayer odd(10, 7);
    EXPECT_EQ(object.EntwicklungBM(&odd), 3);
    Rgb oddRgb(7, 10);
    EXPECT_EQ(object.EntwicklungRGB(&oddRgb), 3);
    C3I1Matrix rgb8;
    rgb8.Create(10, 8);
    Bayer even(10, 10);
    EXPECT_EQ(object.ProcessingFast(&even, &rgb8), 3);
    rgb8.Clear();
    EXPECT_EQ(object.Entwicklung(nullptr, &half), 3);
    // None of the rejected calls above has moved the counter, whichever entry point refused them.
    EXPECT_EQ(object.Durchlauf(), 2);
}

TEST_F(DevelopmentRun, SecondBufferStepsAlternateSoTheResultEndsInTheOutput)
{
    // A mosaic too small to interpolate is copied into the planes the demosaicing step writes;
    // the noise filters keep its flat value, so 77 arrives only where the last step wrote.
    Bayer mosaic(16, 16, 77);
    Set(object, 3000, {1, 0, 0, 2133, 0});
    Set(object, 2000, {1, 6, 0, 6021, 0});
    Rgb out(16, 16, 5);
    // The 3 comes from the demosaicing step and does not stop the run: the filter in block 2000
    // still follows and delivers the 77. The output starts at 5, so a 77 there proves it was
    // written.
    EXPECT_EQ(object.Entwicklung(&mosaic, &out), 3);
    EXPECT_EQ(out.At0(), 77);
    EXPECT_EQ(object.RGBAktuell(), &out);

    // Two filters swap the buffers once more than one filter does. The demosaicing step therefore
    // has to start in the other buffer for the last write to land in the caller's planes again.
    Set(object, 2000, {2, 6, 0, 6021, 0, 6, 0, 6022, 0});
    EXPECT_EQ(object.Entwicklung(&mosaic, &out), 3);
    EXPECT_EQ(out.At0(), 77);
    EXPECT_EQ(object.RGBAktuell(), &out);
}

TEST_F(DevelopmentRun, RgbRunCopiesBackAfterAnOddNumberOfSecondBufferSteps)
{
    Rgb image(4, 6, 5);
    Set(object, 2000, {1, 7, 0, 11013, 0});
    EXPECT_EQ(object.EntwicklungRGB(&image), 0);
    // The RGB run starts from the caller's image, so its start buffer cannot be chosen by parity.
    // After one swapping step the current pointer names the internal buffer; after two, as below,
    // it is back at the image.
    EXPECT_EQ(object.RGBAktuell(), object.RGBPuffer());

    Set(object, 2000, {2, 7, 0, 11013, 0, 7, 0, 11012, 0});
    EXPECT_EQ(object.EntwicklungRGB(&image), 0);
    EXPECT_EQ(object.RGBAktuell(), &image);

    // A skipped step neither runs nor logs; function 9 runs as 0 with its parameter load.
    std::fill_n(image.plane1, 24, uint16_t{8});
    // Read in fours after the count: function 17 has its skip flag set, and function 9 uses record
    // 4 with the flag clear. Only the second one appears in the log, with its loaded flag at 1.
    Set(object, 2000, {2, 17, 0, 0, 1, 9, 4, 0, 0});
    EXPECT_EQ(object.EntwicklungRGB(&image), 0);
    EXPECT_EQ(Log(object), (std::vector<Record>{{41, 0, 0, 0, 0, 0}, {9, 4, 0, 1, 0, 0}}));
    EXPECT_EQ(image.At0(), 8);
}

TEST_F(DevelopmentRun, FastAndSingleStepRunsFramePipelinesOfOneStep)
{
    Bayer mosaic(6, 8);
    C3I1Matrix rgb8;
    rgb8.Create(6, 8);
    // ProcessingFast takes its steps from block 13000, which is still empty here, hence the 1.
    // ProcessingCI2 further down reads block 12000 instead.
    EXPECT_EQ(object.ProcessingFast(&mosaic, &rgb8), 1);
    Set(object, 13000, {1, 37, 0, 208, 0});
    EXPECT_EQ(object.ProcessingFast(&mosaic, &rgb8), 0);
    CTimeTable* table = object.GetZeitTabelle();
    // The fatal assertion leaves the test before names[count - 1] could be indexed with an empty
    // table.
    ASSERT_GE(table->count, 2);
    EXPECT_STREQ(table->names[0], "ProcessingFast Start");
    EXPECT_STREQ(table->names[table->count - 1], "ProcessingFast End");
    EXPECT_EQ(Log(object).back(), (Record{37, 0, 208, 1, 0, 0}));
    rgb8.Clear();

    Rgb out(6, 8);
    Set(object, 12000, {1, 36, 0, 2, 0});
    EXPECT_EQ(object.ProcessingCI2(&mosaic, &out), 0);
    EXPECT_EQ(Log(object).back(), (Record{36, 0, 2, 1, 0, 0}));
}

TEST_F(DevelopmentRun, ParametersLoadOnceForTheSameRecordNumbers)
{
    Set(object, 1000, {1, 44, 0, 0, 0});
    Set(object, 10000, {1, 32, 5, 15002, 0});
    Set(object, 11000, {1, 2, 0});
    Bayer a(4, 4);
    Bayer b(4, 4);
    CI2Matrix* exposures[2] = {&a, &b};
    Rgb out(4, 4);
    EXPECT_EQ(object.EntwicklungScan(2, exposures, &out), 0);
    // The steps of block 1000 run once per exposure, then the step of block 10000 runs once. Only
    // the first exposure loads record 0 of function 44; the second finds it already loaded, and
    // the repeated run below loads nothing at all.
    EXPECT_EQ(Log(object), (std::vector<Record>{{44, 0, 0, 1, 0, 0}, {44, 0, 0, 0, 0, 0}, {32, 5, 15002, 1, 0, 0}}));
    EXPECT_EQ(object.EntwicklungScan(2, exposures, &out), 0);
    EXPECT_EQ(Log(object), (std::vector<Record>{{44, 0, 0, 0, 0, 0}, {44, 0, 0, 0, 0, 0}, {32, 5, 15002, 0, 0, 0}}));
    EXPECT_EQ(object.Ebene()->rows, 4);

    // Writing block 7000 makes the loaded records stale: both the exposure step and the scan step
    // load again although their record numbers have not changed.
    Set(object, 7000, {0, 2, 0});
    EXPECT_EQ(object.EntwicklungScan(2, exposures, &out), 0);
    EXPECT_EQ(Log(object)[0][3], 1);
    EXPECT_EQ(Log(object)[2][3], 1);

    // Entwicklung loads its steps before running them (the small mosaic, too small for parts, is
    // copied by the sequential form: 3).
    Set(object, 3000, {1, 0, 0, 2133, 0});
    EXPECT_EQ(object.Entwicklung(&a, &out), 3);
    // Step 44 from block 1000 also runs on the mosaic here, between the size check and the
    // demosaicing step.
    EXPECT_EQ(Log(object), (std::vector<Record>{{41, 0, 0, 0, 0, 0}, {44, 0, 0, 0, 0, 0}, {0, 0, 2133, 0, 3, 0}}));
}

TEST_F(DevelopmentRun, SelectedBlocksLoadFromTheListWhenTheirNumberChanges)
{
    ProzessPrmListe2 list;
    object.SetProzessPrmListe(&list);
    Set(object, 2000, {1, 9, 0, 0, 0});
    // The list now holds the one-step pipeline as record 3 of block 2000, and the block itself is
    // emptied next. Function 9 can then reach the log only through the 3 selected in block 5000.
    object.ExportParameterSatz(2000, 3, &list);
    Set(object, 2000, {0});
    Set(object, 5000, {0, 3, 0, 0, 0, 0, 0, 0});
    Rgb image(2, 2);
    EXPECT_EQ(object.EntwicklungRGB(&image), 0);
    EXPECT_EQ(Log(object).back(), (Record{9, 0, 0, 1, 0, 0}));
    // Record 3 is not loaded again while the selection stays.
    Set(object, 2000, {1, 48, 0, 0, 0});
    object.EntwicklungRGB(&image);
    EXPECT_EQ(Log(object).back()[0], 48);
}

TEST_F(DevelopmentRun, BadStepsAndLongPipelinesAreBounded)
{
    Rgb image(2, 2);
    Set(object, 2000, {2, 41, 1, 0, 0, 200, 2, 0, 0});
    // Function 41 is no valid pipeline step and 200 is unknown. Each logs -1 without stopping the
    // run, and the two results add up to -2.
    EXPECT_EQ(object.EntwicklungRGB(&image), -2);
    EXPECT_EQ(Log(object), (std::vector<Record>{{41, 0, 0, 0, 0, 0}, {41, 1, 0, 1, -1, 0}, {200, 2, 0, 0, -1, 0}}));

    std::vector<int> twelve = {12};
    for (int i = 0; i < 12; ++i)
        twelve.insert(twelve.end(), {48, i, 0, 0});
    Set(object, 2000, twelve);
    EXPECT_EQ(object.EntwicklungRGB(&image), -1);
    // Ten steps run at most: the size check plus ten steps give 11 records, and the two steps left
    // over turn the result into -1.
    EXPECT_EQ(Log(object).size(), 11u);
    int n = 0;
    int f[10] = {};
    int nr[10] = {};
    int alg[10] = {};
    int skip[10] = {};
    // The arrays have room for ten entries, so the split has to cap n at 10 although the block's
    // count says 12.
    object.ZerlegePipeline(twelve.data(), n, f, nr, alg, skip);
    EXPECT_EQ(n, 10);
    EXPECT_EQ(nr[9], 9);
    int function = 0;
    // The step index counts from 0. Index 12 lies behind the twelve steps and gives -1, while 11
    // is still readable although a run would not reach it.
    object.GetSchrittFunktion(function, 12, twelve.data());
    EXPECT_EQ(function, -1);
    object.GetSchrittFunktion(function, 11, twelve.data());
    EXPECT_EQ(function, 48);
    twelve[4 * 11 + 4] = 1;  // the twelfth step skipped: the eleventh is still left out
    Set(object, 2000, twelve);
    EXPECT_EQ(object.EntwicklungRGB(&image), -1);

    // A long scan run keeps running once the log is full: each exposure's offset correction
    // lowers the data's black level.
    Set(object, 2000, {0});
    Set(object, 4000, {1, 1, 16383, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Set(object, 1000, {1, 44, 0, 0, 0});
    Set(object, 10000, {1, 33, 0, 15002, 0});
    // A 2 × 2 grid, so that the border mirroring has a period to work with.
    Set(object, 11000, {2, 2, 0});
    std::vector<Bayer> mosaics;
    // The exposures point into this vector. Without the reserve, growth would move the elements
    // and leave the earlier pointers dangling.
    mosaics.reserve(50);
    std::vector<CI2Matrix*> exposures;
    for (int i = 0; i < 50; ++i) {
        mosaics.emplace_back(2, 2);
        exposures.push_back(&mosaics.back());
    }
    EXPECT_EQ(object.EntwicklungScan(50, exposures.data(), &image), 0);
    // Fifty exposure steps and one scan step would need 51 records; the log stops at 40.
    EXPECT_EQ(Log(object).size(), 40u);
    int inOut[8] = {};
    object.GetParameter(6000, inOut, nullptr);
    // Each of the 50 corrections takes off the offset of 1 set in block 4000, including those that
    // no longer fit in the log.
    EXPECT_EQ(inOut[0], -50);
    // The scan step still ran once the log was full.
    const CTimeTable* table = object.GetZeitTabelle();
    EXPECT_TRUE(std::any_of(table->names, table->names + table->count,
                            [](const char* name) { return std::string(name) == "ProcessingRGGB_ScanComplete"; }));
}

TEST_F(DevelopmentRun, WorkingBuffersThatCannotBeMadeStopTheRunBeforeAnyStep)
{
    object.SetzePufferGrenze(10);
    Bayer mosaic(8, 8);
    Rgb out(8, 8, 7);
    Set(object, 3000, {1, 0, 0, 2133, 0});
    Set(object, 2000, {1, 6, 0, 6021, 0});
    // The size check passes and is logged with 0, then the buffer limit ends the run with 4. No
    // step has run, so the output keeps its 7.
    EXPECT_EQ(object.Entwicklung(&mosaic, &out), 4);
    EXPECT_EQ(Log(object), (std::vector<Record>{{41, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(object.EntwicklungRGB(&out), 4);
    EXPECT_EQ(Log(object), (std::vector<Record>{{41, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(out.At0(), 7);

    Set(object, 2000, {0});
    Set(object, 10000, {1, 33, 0, 15002, 0});
    CI2Matrix* exposures[1] = {&mosaic};
    EXPECT_EQ(object.EntwicklungScan(1, exposures, &out), 4);
    // Missing exposures are refused with 3 before the buffers are tried, which would have given 4.
    EXPECT_EQ(object.EntwicklungScan(1, nullptr, &out), 3);
}

TEST_F(DevelopmentRun, OutputSizes)
{
    struct Case {
        int function;
        int w;
        int h;
        int o;
        int outW;
        int outH;
    };
    // Step 16 halves and rounds down to even: 1030 gives 515, then 514. The last input changes the
    // width by half its value, truncated toward zero: -3 in step 20 gives 1000 + 1 = 1001, 2 in
    // step 25 gives 1000 - 1 = 999, and 1 or -1 changes nothing. Step 0 ignores it.
    const Case cases[] = {
        {16, 1030, 770, 0, 514, 384},  {27, 1030, 770, 0, 256, 192},  {24, 1000, 600, 3, 1998, 598},
        {20, 1000, 600, -3, 1001, 150}, {21, 1000, 600, 0, 2000, 300}, {23, 1000, 601, 1, 1000, 300},
        {25, 1000, 600, 2, 999, 75},    {26, 1000, 600, -1, 2000, 150}, {0, 1001, 77, 5, 1001, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        const int in[2] = {c.w, c.h};
        int out[2] = {};
        object.GetAusgabeGroesseFuerFunktion(c.function, 0, in, out, c.o);
        EXPECT_EQ(out[0], c.outW);
        EXPECT_EQ(out[1], c.outH);
    }
    Set(object, 11000, {2, 2, 0});
    const int in[2] = {100, 80};
    int out[2] = {};
    object.GetScanAusgabeGroesse(in, out);
    EXPECT_EQ(out[0], 102);
    EXPECT_EQ(out[1], 82);

    // The size now follows from the step list in block 3000, so step 16 gives the same 514 as in
    // the table above.
    Set(object, 3000, {1, 16, 0, 17006, 0});
    const int bayer[2] = {1030, 770};
    object.GetAusgabeGroesse(bayer, out, 0);
    EXPECT_EQ(out[0], 514);
    int factor = 0;
    object.GetAusgabeFaktor(24, factor);
    EXPECT_EQ(factor, 2);
}

TEST_F(DevelopmentRun, RunCounterWrapsAfter999999)
{
    Rgb image(2, 2);
    // The array itself must exist, since a null pointer in its place is refused. With a count of 0
    // its entry is not needed, and the empty run still counts.
    CI2Matrix* none[1] = {nullptr};
    for (int i = 0; i < 999999; ++i)
        object.EntwicklungScan(0, none, &image);
    EXPECT_EQ(object.Durchlauf(), 999999);
    object.EntwicklungScan(0, none, &image);
    EXPECT_EQ(object.Durchlauf(), 0);
}

}  // namespace
