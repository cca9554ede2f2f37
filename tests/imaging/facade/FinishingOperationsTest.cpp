// The tone mapping, dynamic-range adaptation and lens-distortion operations through the facade:
// their objects' lifetimes and parameters, their results against bare runs of the objects, the
// frames and the changed marks of their sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "InterpolationFixture.h"
#include "imaging/development/CToneMapping.h"
#include "imaging/development/RGBDynamikanpassung.h"

namespace {

using namespace facade_test;

// Samples lie between 200 and 12199. The same size and seed give the same plane again, which the
// tests use to get an unchanged copy of a plane that an operation overwrites.
Plane Noisy(int rows, int cols, unsigned seed)
{
    std::mt19937 random(seed);
    Plane plane(rows, cols, 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            plane.at(r, c) = static_cast<uint16_t>(200 + random() % 12000);
    return plane;
}

class FinishingTest : public FacadeTest {
protected:
    // SetParameter gets bare pointers without a length, so both lists are padded with zeros to 20
    // entries: {1} arrives as 1 followed by 19 zeros. A list longer than 20 would be cut.
    void SetSet(int id, std::vector<int> ints, std::vector<double> doubles)
    {
        ints.resize(20);
        doubles.resize(20);
        facade.SetParameter(id, ints.data(), doubles.data());
    }
};

TEST_F(FinishingTest, TheToneMappingObjectIsMadeOnFirstUseAndConfiguredFromItsSet)
{
    ASSERT_EQ(facade.toneMapping, nullptr);
    Plane input = Noisy(24, 32, 1), output(24, 32);
    CBereich_Offset region = demosaic_test::Region(0, 0, 23, 31, 0);
    ASSERT_EQ(facade.ToneMapping2(20002, &region, &input.matrix, &output.matrix), 0);
    // The raw pointer is kept to show below that a later call reconfigures this object and does
    // not make another.
    CToneMapping* made = facade.toneMapping.get();
    ASSERT_NE(made, nullptr);
    double factor = 0;
    double exponent = 0;
    int filter = 0;
    made->GetParameter(factor, exponent, filter);
    // The filter is an int; as a double it fits into one comparison with the other two. These are
    // the values in force while set 20001 has not been written.
    EXPECT_EQ(std::vector<double>({factor, exponent, static_cast<double>(filter)}), std::vector<double>({0.4, 0.2, 3}));
    EXPECT_EQ(Steps(*facade.stepTable), (std::vector<StepEntry>{{0, "Start : 23 31 0 0"}, {1, "Ende : 23 31 0 0"}}));

    // The next call has to carry the written values into the existing object: the same pointer,
    // but 0.7, 0.3 and filter 1.
    SetSet(20001, {1}, {0.7, 0.3});
    ASSERT_EQ(facade.ToneMapping2(20002, &region, &input.matrix, &output.matrix), 0);
    EXPECT_EQ(facade.toneMapping.get(), made);
    made->GetParameter(factor, exponent, filter);
    EXPECT_EQ(std::vector<double>({factor, exponent, static_cast<double>(filter)}), std::vector<double>({0.7, 0.3, 1}));
    EXPECT_FALSE(facade.operationRunning);
}

// The bare object sized for the output, with the defaults of set 20001.
std::vector<uint16_t> BareToneMap(bool local, int kind, const std::vector<const Plane*>& inputs, int rows, int cols,
                                  int plane)
{
    // A new object for each run, so nothing from an earlier run can affect the reference.
    CToneMapping bare;
    bare.SetParameter(0.4, 0.2, 3);
    // Init takes the width before the height, the reverse of the Plane constructor.
    bare.Init(cols, rows, kind, 0);
    std::vector<Plane> out;
    for (size_t i = 0; i < inputs.size(); ++i)
        out.emplace_back(rows, cols);
    // One input selects the single-plane operators. With any other count three inputs are read, so
    // callers pass one or three.
    if (inputs.size() == 1)
        local ? bare.ToneMapLocal(inputs[0]->matrix.data, out[0].matrix.data)
              : bare.ToneMap(inputs[0]->matrix.data, out[0].matrix.data);
    else if (local)
        bare.ToneMapRGBLocal(inputs[0]->matrix.data, inputs[1]->matrix.data, inputs[2]->matrix.data,
                             out[0].matrix.data, out[1].matrix.data, out[2].matrix.data);
    else
        bare.ToneMapRGB(inputs[0]->matrix.data, inputs[1]->matrix.data, inputs[2]->matrix.data, out[0].matrix.data,
                        out[1].matrix.data, out[2].matrix.data);
    // The index picks the output to compare: 0 for a single plane, 2 for blue.
    return out[static_cast<size_t>(plane)].samples();
}

TEST_F(FinishingTest, EachCodeRunsItsOperatorOnTheInputsOrOnCopiesOfTheirRegion)
{
    Plane red = Noisy(24, 32, 2), green = Noisy(24, 32, 3), blue = Noisy(24, 32, 4);
    // The local operator is expected for 20003 alone; -1 and the unknown 4711 must give the same
    // planes as 20002.
    for (const int code : {20002, 20003, -1, 4711}) {
        SCOPED_TRACE(code);
        const bool local = code == 20003;
        Plane out(24, 32);
        CBereich_Offset whole = demosaic_test::Region(0, 0, 23, 31, 0);
        ASSERT_EQ(facade.ToneMapping2(code, &whole, &red.matrix, &out.matrix), 0);
        EXPECT_EQ(out.samples(), BareToneMap(local, 1, {&red}, 24, 32, 0));

        RgbPlanes three(whole);
        ASSERT_EQ(facade.ToneMapping(code, &whole, &red.matrix, &green.matrix, &blue.matrix, &three.red.matrix,
                                     &three.green.matrix, &three.blue.matrix),
                  0);
        // Blue is the last of the three planes, so it also shows that inputs and outputs are
        // passed on in the right order.
        EXPECT_EQ(three.blue.samples(), BareToneMap(local, 5, {&red, &green, &blue}, 24, 32, 2));
    }
    // A region of a larger plane is copied out first.
    Plane large(40, 50, 0);
    // Red is placed at row 5, column 7 of a zero plane. The region's bounds are inclusive, so rows
    // 5 to 28 and columns 7 to 38 are exactly these 24 × 32 samples, and the result must equal
    // that of red alone.
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 32; ++c)
            large.at(r + 5, c + 7) = red.at(r, c);
    CBereich_Offset part = demosaic_test::Region(5, 7, 28, 38, 0);
    Plane out(24, 32);
    ASSERT_EQ(facade.ToneMapping2(20002, &part, &large.matrix, &out.matrix), 0);
    EXPECT_EQ(out.samples(), BareToneMap(false, 1, {&red}, 24, 32, 0));
    EXPECT_EQ(facade.workPlane3.data, nullptr) << "the work planes are emptied";
}

TEST_F(FinishingTest, ToneMappingReturnsFailuresAndRefusals)
{
    Plane input = Noisy(24, 32, 5), out(12, 16, 9);
    // The width would be INT_MAX - (-1) + 1 columns, more than an int holds. The failure must
    // still clear operationRunning, or the facade would look busy afterwards.
    CBereich_Offset unallocatable = demosaic_test::Region(0, -1, 11, INT_MAX, 0);
    EXPECT_EQ(facade.ToneMapping2(20002, &unallocatable, &input.matrix, &out.matrix), gravimund::kAllocationFailed);
    EXPECT_FALSE(facade.operationRunning);
    // Rows 0 to 12 are 13 rows, one more than the output has. The refusal must come before a
    // sample is written, so the plane keeps its nines.
    CBereich_Offset tooLarge = demosaic_test::Region(0, 0, 12, 15, 0);
    EXPECT_EQ(facade.ToneMapping2(20002, &tooLarge, &input.matrix, &out.matrix), gravimund::kPlanesDiffer);
    EXPECT_EQ(out.samples(), Plane(12, 16, 9).samples());
    // The local operator's window does not fit a 4 × 4 image: its own 1.
    Plane tiny = Noisy(4, 4, 6), tinyOut(4, 4);
    CBereich_Offset tinyRegion = demosaic_test::Region(0, 0, 3, 3, 0);
    EXPECT_EQ(facade.ToneMapping2(20003, &tinyRegion, &tiny.matrix, &tinyOut.matrix), 1);
}

TEST_F(FinishingTest, TheWholePlaneFormsMapIntoTheCallersPlanesAndLogTheirCode)
{
    Plane red = Noisy(24, 32, 7), green = Noisy(24, 32, 8), blue = Noisy(24, 32, 9);
    // The same seed as red: this plane is overwritten by the call, while red stays as the input of
    // the bare run.
    Plane single = Noisy(24, 32, 7);
    ASSERT_EQ(facade.ToneMappingEinzel(-1, &single.matrix), 0);
    EXPECT_EQ(single.samples(), BareToneMap(false, 1, {&red}, 24, 32, 0));
    // The code -1 is logged as the 20002 it stands for, and the text gives the plane's size, 24
    // 32, where the region form logs the last row and column, 23 31.
    EXPECT_EQ(Steps(*facade.stepTable).back(), (StepEntry{2, "RauschFilter 20002 : 24 32 0 0"}));
    const Plane greenBefore = Noisy(24, 32, 8);
    ASSERT_EQ(facade.ToneMappingRGB(20003, &red.matrix, &green.matrix, &blue.matrix), 0);
    EXPECT_NE(green.samples(), greenBefore.samples());
    EXPECT_EQ(StepNames(*facade.stepTable).back(), "RauschFilter 20003");
    EXPECT_FALSE(facade.operationRunning);
}

TEST_F(FinishingTest, TheAdaptationObjectFollowsTheCodeAndItsSet)
{
    Plane red(8, 8, 3000), green(8, 8, 2000), blue(8, 8, 1000);
    ASSERT_EQ(facade.RGBDynamikanpassung(14002, 5000, &red.matrix, &green.matrix, &blue.matrix), 0);
    auto* first = dynamic_cast<RGBDynamikanpassung000*>(facade.dynamikanpassung.get());
    ASSERT_NE(first, nullptr);
    // The cast above would also accept a class derived from RGBDynamikanpassung000, so the 001
    // type is ruled out separately.
    EXPECT_EQ(dynamic_cast<RGBDynamikanpassung001*>(first), nullptr);
    EXPECT_EQ(first->maximum, 16383);
    EXPECT_EQ(Steps(*facade.stepTable), (std::vector<StepEntry>{{0, "Start : 8 8 0 0"}, {1, "Ende : 8 8 0 0"}}));

    SetSet(14001, {}, {0.25, 0.5, 0.3, 0.6, 0.1});
    ASSERT_TRUE(facade.satz14001.changed);
    // The code -1 acts as 14003, as dynamikNumber shows below. The object of 14002 is replaced, so
    // first must not be used after this call.
    ASSERT_EQ(facade.RGBDynamikanpassung(-1, 5000, &red.matrix, &green.matrix, &blue.matrix), 0);
    auto* second = dynamic_cast<RGBDynamikanpassung001*>(facade.dynamikanpassung.get());
    ASSERT_NE(second, nullptr);
    int unused[1] = {};
    double sent[5] = {};
    second->GetParameter(unused, sent);
    EXPECT_EQ(std::vector<double>(sent, sent + 5), (std::vector<double>{0.25, 0.5, 0.3, 0.6, 0.1}));
    // The mark is cleared once the values have reached the object.
    EXPECT_FALSE(facade.satz14001.changed);
    EXPECT_EQ(facade.dynamikNumber, 14003);

    // The level is passed by address and the call writes the new one back. As 14003 is already in
    // place, the object stays and second remains valid.
    int level = 1000;
    ASSERT_EQ(facade.RGBDynamikanpassung2(14003, &level, &red.matrix, &green.matrix, &blue.matrix), 0);
    EXPECT_EQ(level, 250);
    EXPECT_EQ(facade.dynamikanpassung.get(), second);
}

TEST_F(FinishingTest, TheAdaptationLeavesTheNewMaximumForTheDemosaicingObject)
{
    Frame first = FlatFrame(64, 64, 16383);
    ASSERT_EQ(facade.Interpolate(2133, &first.region, &first.mosaic.matrix, &first.out.red.matrix,
                                 &first.out.green.matrix, &first.out.blue.matrix),
              0);
    // The baseline: before the maximum is lowered, the flat mosaic comes through at 16383, so the
    // 4095 at the end can't be a property of the frame.
    ASSERT_EQ(*std::max_element(first.out.green.samples().begin(), first.out.green.samples().end()), 16383);

    int maximum[1] = {4095};
    facade.SetParameter(2001, maximum, nullptr);
    Plane red(8, 8, 3000), green(8, 8, 2000), blue(8, 8, 1000);
    int level = 1000;
    ASSERT_EQ(facade.RGBDynamikanpassung2(14002, &level, &red.matrix, &green.matrix, &blue.matrix), 0);
    EXPECT_EQ(level, 125);
    EXPECT_EQ(dynamic_cast<RGBDynamikanpassung000&>(*facade.dynamikanpassung).maximum, 4095);
    // The demosaicing object still exists from the first Interpolate. This mark must be set before
    // the next one, which then has to hand the lowered maximum to objectD.
    EXPECT_TRUE(facade.satz1999.changed);

    // The mosaic is again flat at 16383, now above the maximum, so the green peak must come down
    // to 4095.
    Frame second = FlatFrame(64, 64, 16383);
    ASSERT_EQ(facade.Interpolate(2133, &second.region, &second.mosaic.matrix, &second.out.red.matrix,
                                 &second.out.green.matrix, &second.out.blue.matrix),
              0);
    EXPECT_EQ(facade.objectD->maximum, 4095);
    EXPECT_EQ(*std::max_element(second.out.green.samples().begin(), second.out.green.samples().end()), 4095);
}

TEST_F(FinishingTest, TheLensMapsAreBuiltOnlyAfterItsSetWasWritten)
{
    Plane red = Noisy(6, 8, 10), green = Noisy(6, 8, 11), blue = Noisy(6, 8, 12);
    RgbPlanes out(demosaic_test::Region(0, 0, 5, 7, 0));
    // The planes are captured by reference, so the calls before and after writing the set differ
    // in nothing but the facade's state.
    const auto correct = [&](int code) {
        return facade.KameraVerzeichnungskorrektur(code, &red.matrix, &green.matrix, &blue.matrix, &out.red.matrix,
                                                   &out.green.matrix, &out.blue.matrix);
    };
    EXPECT_EQ(correct(19002), -1) << "no maps yet";
    // Width 8 and height 6 match the planes. The nine doubles are the rows of a 3 × 3 identity and
    // the padding is zero, so the correction must leave the samples where they are.
    SetSet(19001, {0, 8, 6}, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    ASSERT_TRUE(facade.satz19001.changed);
    EXPECT_EQ(correct(19002), 0);
    EXPECT_FALSE(facade.satz19001.changed);
    EXPECT_TRUE(facade.verzeichnungskorrektur.mapReady);
    EXPECT_EQ(out.green.samples(), green.samples());
    EXPECT_EQ(Steps(*facade.stepTable), (std::vector<StepEntry>{{0, "Start : 7 5 0 0"}, {1, "Ende : 7 5 0 0"}}));

    // One column short in green alone must be enough for a refusal.
    Plane narrow(6, 7, 0);
    EXPECT_EQ(facade.KameraVerzeichnungskorrektur(19002, &red.matrix, &narrow.matrix, &blue.matrix, &out.red.matrix,
                                                  &out.green.matrix, &out.blue.matrix),
              gravimund::kPlanesDiffer);

    // This form writes into the planes it is given, so red is passed as a copy.
    Plane copyRed = Noisy(6, 8, 10);
    ASSERT_EQ(facade.KameraVerzeichnungskorrekturRGB(-1, &copyRed.matrix, &green.matrix, &blue.matrix), 0);
    // The first two entries and the last carry the plane size, 6 8. The Ende between them has the
    // text of the six-plane form, last column before last row, and the step number 0, so the
    // numbers don't simply count up.
    EXPECT_EQ(Steps(*facade.stepTable),
              (std::vector<StepEntry>{{0, "Start : 6 8 0 0"},
                                      {1, "CopyMatrix : 6 8 0 0"},
                                      {0, "Ende : 7 5 0 0"},
                                      {2, "RauschFilter 19003 : 6 8 0 0"}}));
    EXPECT_FALSE(facade.operationRunning);
}

}  // namespace
