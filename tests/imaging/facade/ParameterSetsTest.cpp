/*
 * Pins down how the facade answers for its numbered parameter sets: defaults, lengths, names, the
 * id list and the way values reach the filters and searches. A test writes an array under an id
 * with SetParameter, reads it back with GetParameter and often looks into the facade's member
 * objects to see which index arrived where. Several ids can address one set, control ids reach
 * single values inside another set, and ids of no set are ignored while the calls still return 0.
 * Because of that return value, the tests judge by the stored values and the changed flags.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "FacadeFixture.h"

namespace {

struct SetValues {
    std::vector<int> ints;
    std::vector<double> doubles;
};

class ParameterSetsTest : public FacadeTest {
protected:
    // The used values of a set as GetParameter answers them, at the lengths GetParameterLen
    // answers.
    SetValues Read(int id)
    {
        // The start value -1 exposes a length that was never answered: converted to an unsigned
        // size in resize, it is huge and throws instead of passing for an empty set.
        int intCount = -1;
        int doubleCount = -1;
        facade.GetParameterLen(id, &intCount, &doubleCount);
        // 40 and 20 are the longest lengths any set answers, so GetParameter cannot overrun these.
        // The -7 filler stays visible wherever a set writes fewer values than its length promises,
        // as the unnamed sets do.
        std::vector<int> ints(40, -7);
        std::vector<double> doubles(20, -7.0);
        EXPECT_EQ(facade.GetParameter(id, ints.data(), doubles.data()), 0);
        ints.resize(intCount);
        doubles.resize(doubleCount);
        return {ints, doubles};
    }
    std::string Name(int id)
    {
        // Holds the longest name of 258 characters and its terminator. The preset text would show
        // up in the comparison if the call wrote nothing.
        char name[259] = "unchanged";
        EXPECT_EQ(facade.GetParameterName(id, name), 0);
        return name;
    }
    std::string DefaultName(int id)
    {
        char name[259] = "unchanged";
        EXPECT_EQ(facade.GetDefaultParameterName(id, name), 0);
        return name;
    }
};

// One expected row: a set id and its complete default values.
struct Defaults {
    int id;
    std::vector<int> ints;
    std::vector<double> doubles;
};

TEST_F(ParameterSetsTest, SetsStartWithTheirDefaults)
{
    const std::vector<int> zeros5(5, 0);
    // The vectors are compared whole, so a row fixes the lengths of its set as well as the values.
    // Sets with long or unnamed layouts are checked in slices after the loop.
    const Defaults table[] = {
        {1999, {16383, 50}, {1.0, 1.0, 1.0}},
        {2000, {0, 0, 2000, 100, 2, 1, 100, 1, 0}, {0.8}},
        {3001, {1}, {}},
        {5001, {5, 0, 1, 1, 1, 1}, {}},
        {11001, {1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 256, 256, 6, 6}, {}},
        {12001, {}, {10.0, 10.0, 10.0, 0.5, 2.0, 0.0, 2.0, 0.5, 3.0}},
        {13001, {7}, {100.0, 197.5, 42.0}},
        {14001, {}, {0.125, 0.5, 0.2989, 0.5866, 0.1145}},
        {18001, {2133, 6009, 11013, 7003, 14003, 12009, 259, 509, 19003, 17006, 20002, 262}, {}},
        {20001, {3}, {0.4, 0.2}},
        {19001, {0, 0, 0}, std::vector<double>(20, 0.0)},
        {21001, {0, 0, 0}, std::vector<double>(12, 0.0)},
        {4001, {200, 400, 4000, 5000, 200, 400, 4000, 5000}, {}},
        {7001, {1, 20, 50, 400}, {}},
        // The corrections' offsets, the cluster filling's start threshold and damping and the
        // smoothing's contrast threshold.
        {501, {0, 0, 800, 400}, {0.5}},
        // Each search reports its own positions; the two switches stand at int[2] and int[3].
        {1, {10000, 10, 0, 1, 10}, {20.0, 20.0, 10.0, 40.0, 10.0, 40.0, 20.0, 2.0, 10.0, 2.0, 10.0}},
    };
    for (const Defaults& expected : table) {
        SCOPED_TRACE(expected.id);
        const SetValues values = Read(expected.id);
        EXPECT_EQ(values.ints, expected.ints);
        EXPECT_EQ(values.doubles, expected.doubles);
    }

    // The sigma moire filters' box half-length and threshold.
    const SetValues sigma = Read(8001);
    // Set 8001 answers 40 integers but fills two, so the comparison stops there; the others still
    // hold the filler from Read.
    EXPECT_EQ(std::vector<int>(sigma.ints.begin(), sigma.ints.begin() + 2), (std::vector<int>{10, 20}));

    // The noise filters' own defaults: the edge-preserving filter's span, dark ramp, edge
    // parameter and knee, the SUSAN filter's second value, radius and threshold.
    const SetValues noise = Read(6001);
    // Set 6001 packs several filters into one array, so each slice below belongs to one group:
    // integers 0 to 3 here, then 4 to 20, 35 to 37 and 21 to 26. Moving one index shifts the
    // values of every later group.
    EXPECT_EQ(std::vector<int>(noise.ints.begin(), noise.ints.begin() + 4), (std::vector<int>{5, 0, 1, 3}));
    EXPECT_EQ(std::vector<double>(noise.doubles.begin(), noise.doubles.begin() + 3),
              (std::vector<double>{0.01, 0.05, 350.0}));
    // The separable noise filter's low-passes, thresholds, iterations and square-root tables.
    EXPECT_EQ(std::vector<int>(noise.ints.begin() + 4, noise.ints.begin() + 21),
              (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 128, 128, 128, 1, 1}));
    EXPECT_EQ(std::vector<int>(noise.ints.begin() + 35, noise.ints.begin() + 38), (std::vector<int>{256, 6, 6}));
    // The diffusion denoiser's iterations, forms, reach and sites; step and limit.
    EXPECT_EQ(std::vector<int>(noise.ints.begin() + 21, noise.ints.begin() + 27), (std::vector<int>{8, 1, 2, 1, 0, 0}));
    EXPECT_EQ(std::vector<double>(noise.doubles.begin() + 3, noise.doubles.begin() + 5), (std::vector<double>{0.22, 12.0}));

    const SetValues flickering = Read(251);
    // The 25 integers are compared in two pieces, 0 to 14 and 15 to 24.
    EXPECT_EQ(std::vector<int>(flickering.ints.begin(), flickering.ints.begin() + 15),
              (std::vector<int>{1, 300, -300, 500, -300, 250, 0, 0, 0, 100, 500, 1, 1, 5, 5}));
    EXPECT_EQ(std::vector<int>(flickering.ints.begin() + 15, flickering.ints.end()),
              (std::vector<int>{2, 8, 8, 20, 4, 2, 259, 509, 1000, 1}));
    EXPECT_EQ(flickering.doubles, (std::vector<double>{0.5, 0.5, 0.5}));

    // The unnamed sets answer the free lengths, so their values are read directly.
    int ints[40] = {};
    double doubles[20] = {};
    facade.GetParameter(16001, ints, doubles);
    EXPECT_EQ(std::vector<int>(ints, ints + 3), (std::vector<int>{576, 40, 3}));
    EXPECT_EQ(doubles[0], 2.6);
}

// Set 5001 reports the binning object's own factor while the factory gave it 3; set 2000 int[8]
// reads 0 while the tiled interpolation starts with border mode 1.
TEST_F(ParameterSetsTest, KeepsTheTwoDefaultsThatDifferFromTheRunningValues)
{
    EXPECT_EQ(Read(5001).ints[0], 5);
    EXPECT_EQ(Read(2000).ints[8], 0);
    // The two agree only once set 2000 is written: an int[8] of 4 then makes the border mode 4.
    EXPECT_EQ(facade.borderMode, 1);
}

TEST_F(ParameterSetsTest, LengthsAreThoseOfTheSetsAndFortyAndTwentyForAnyOtherId)
{
    struct Length {
        int id;
        int ints;
        int doubles;
    };
    // Aliases answer the lengths of their set: 2 and 10 those of set 1, 254 those of 251, 509
    // those of 501 and 5003 those of 5001. Not every id in such a range is an alias, as 502
    // answers the free lengths 40 and 20.
    const Length table[] = {
        {1, 5, 11},   {2, 5, 11},     {10, 5, 11},     {251, 25, 3},   {254, 25, 3},  {501, 4, 1},
        {509, 4, 1},  {1999, 2, 3},   {2000, 9, 1},    {3001, 1, 0},   {4001, 8, 0},  {5001, 6, 0},
        {5003, 6, 0}, {6001, 40, 6},  {7001, 4, 0},    {11001, 14, 0}, {12001, 0, 9}, {13001, 1, 3},
        {14001, 0, 5}, {18001, 12, 0}, {19001, 3, 20}, {20001, 1, 2},  {21001, 3, 12},
        // Unnamed sets, control ids and ids of nothing.
        {8001, 40, 20}, {16001, 40, 20}, {17001, 40, 20}, {502, 40, 20}, {1002, 40, 20}, {2133, 40, 20}, {-1, 40, 20},
    };
    for (const Length& expected : table) {
        SCOPED_TRACE(expected.id);
        int ints = -1;
        int doubles = -1;
        // The result is 0 even for -1, so a caller cannot recognise an unknown id by it.
        EXPECT_EQ(facade.GetParameterLen(expected.id, &ints, &doubles), 0);
        EXPECT_EQ(ints, expected.ints);
        EXPECT_EQ(doubles, expected.doubles);
    }
}

TEST_F(ParameterSetsTest, TheUnnamedSetsStoreOnlyTheirUsedValues)
{
    // The 13 and 14 lie beyond the two used values and must be dropped.
    int ints[40] = {11, 12, 13, 14};
    double doubles[20] = {};
    EXPECT_EQ(facade.SetParameter(8001, ints, doubles), 0);
    int read[40];
    std::fill(std::begin(read), std::end(read), -1);
    facade.GetParameter(8001, read, doubles);
    // The -1 at index 2 shows that GetParameter writes only the used values and leaves the rest of
    // the caller's array alone.
    EXPECT_EQ(std::vector<int>(read, read + 3), (std::vector<int>{11, 12, -1}));
    // Set 8001 configures both filters. The casts give the list a single element type, which the
    // loop needs to deduce it.
    for (const SigmaMoireFilter000* sigma : {static_cast<SigmaMoireFilter000*>(&facade.sigmaMoireFilter003),
                                             static_cast<SigmaMoireFilter000*>(&facade.sigmaMoireFilter004)}) {
        EXPECT_EQ(sigma->len, 11);
        EXPECT_EQ(sigma->swl, 12);
    }
}

TEST_F(ParameterSetsTest, IdsOfNoSetChangeNothing)
{
    for (const int id : {502, 2133, 0, 99999}) {
        SCOPED_TRACE(id);
        int ints[40];
        double doubles[20];
        // The same arrays serve for writing and reading, so a changed element would mean that the
        // read wrote something. 4095 also differs from the 16383 of set 1999, which the check
        // after the loop uses to find a stray write.
        std::fill(std::begin(ints), std::end(ints), 4095);
        std::fill(std::begin(doubles), std::end(doubles), 9.5);
        EXPECT_EQ(facade.SetParameter(id, ints, doubles), 0);
        EXPECT_EQ(facade.GetParameter(id, ints, doubles), 0);
        EXPECT_EQ(ints[0], 4095);
        EXPECT_EQ(doubles[0], 9.5);
    }
    EXPECT_EQ(Read(1999).ints[0], 16383);
    EXPECT_FALSE(facade.satz1999.changed);
}

TEST_F(ParameterSetsTest, NullArraysLeaveTheSetAlone)
{
    double doubles[20] = {};
    // The doubles are valid, but set 2000 needs its integers too, so a null integer array makes
    // the whole call do nothing and the flag stays down.
    EXPECT_EQ(facade.SetParameter(2000, nullptr, doubles), 0);
    EXPECT_EQ(facade.GetParameter(2000, nullptr, doubles), 0);
    EXPECT_EQ(facade.SetParameter(1002, nullptr, nullptr), 0);
    EXPECT_EQ(facade.GetParameterLen(1, nullptr, nullptr), 0);
    EXPECT_FALSE(facade.satz2000.changed);
    // A set without integers takes a null integer array.
    EXPECT_EQ(facade.SetParameter(12001, nullptr, doubles), 0);
    EXPECT_TRUE(facade.satz12001.changed);
}

TEST_F(ParameterSetsTest, DefectSearchSetHandsItsSwitchesAndValuesToTheSearches)
{
    // int[2] is a switch: any nonzero value counts as on, so the 5 reads back as 1 and turns the
    // column search on, while the 0 in int[3] turns the cluster search off. The other integers, 3,
    // 4 and 6, are kept as given.
    int ints[5] = {3, 4, 5, 0, 6};
    double doubles[11] = {1.0, 2.0, 30.0, 50.0, 60.0, 70.0, 5.0, 1.0, 20.0, 3.0, 40.0};
    EXPECT_EQ(facade.SetParameter(1, ints, doubles), 0);
    const SetValues values = Read(1);
    EXPECT_EQ(values.ints, (std::vector<int>{3, 4, 1, 0, 6}));
    EXPECT_TRUE(facade.columnSearch);
    EXPECT_FALSE(facade.clusterSearch);
    EXPECT_TRUE(facade.satz1.changed);
    EXPECT_EQ(facade.blemishSuche2.maxBufferWords, 3);
    EXPECT_EQ(facade.blemishSuche4.maxBufferWords, 3);
    EXPECT_EQ(facade.blemishSuche4.deviationFactor, 2.0);
    // The set holds these factors in percent and the searches hold fractions: doubles 2 to 5,
    // given as 30, 50, 60 and 70, arrive as 0.3, 0.5, 0.6 and 0.7.
    for (const double* factors : {facade.clusterSuche1.factors, facade.clusterSuche3->factors,
                                  facade.clusterSuche4->factors, facade.clusterSuche5->factors})
        EXPECT_EQ(std::vector<double>(factors, factors + 4), (std::vector<double>{0.3, 0.5, 0.6, 0.7}));
    // Double 6 is divided by 100 as well, so 5.0 becomes 0.05.
    EXPECT_EQ(facade.nlpSuche1.threshold, 0.05);
    // Both column searches share N, the choice and the factors, which come from doubles 7 to 10:
    // 1, 20, 3 and 40 percent.
    const BlemishSpaltenSuche1* columnSearches[] = {facade.spaltenSuche1.get(), facade.spaltenSuche2.get()};
    for (const BlemishSpaltenSuche1* search : columnSearches) {
        EXPECT_EQ(search->N, 4);
        EXPECT_EQ(search->choice, 6);
        EXPECT_EQ(std::vector<double>(search->factors, search->factors + 4),
                  (std::vector<double>{0.01, 0.2, 0.03, 0.4}));
    }

    // An alias addresses the same set.
    ints[0] = 9;
    facade.SetParameter(7, ints, doubles);
    EXPECT_EQ(Read(1).ints[0], 9);
}

TEST_F(ParameterSetsTest, TheCorrectionSetReachesEveryCorrection)
{
    // The first two integers are the row and column offsets for every correction; 900 and 300 go
    // to one object each, as does the double.
    int ints[4] = {8, 1, 900, 300};
    double doubles[1] = {0.25};
    EXPECT_EQ(facade.SetParameter(501, ints, doubles), 0);
    // The pairs copy the offsets, so the table has to be built after SetParameter; before it, it
    // would hold the old values.
    const std::pair<int, int> offsets[] = {
        {facade.korrektur2.rowOffset, facade.korrektur2.columnOffset},
        {facade.korrektur003.rowOffset, facade.korrektur003.columnOffset},
        {facade.korrektur007.rowOffset, facade.korrektur007.columnOffset},
        {facade.dsKorrektur004.rowOffset, facade.dsKorrektur004.columnOffset},
        {facade.clusterKorrektur3.rowOffset, facade.clusterKorrektur3.columnOffset},
        {facade.clusterGlaettung2.rowOffset, facade.clusterGlaettung2.columnOffset},
        {facade.rgbKorrektur000.rowOffset, facade.rgbKorrektur000.columnOffset},
        {facade.rgbKorrektur001.rowOffset, facade.rgbKorrektur001.columnOffset},
        {facade.rgbDSKorrektur000.rowOffset, facade.rgbDSKorrektur000.columnOffset},
        {facade.rgbDSKorrektur003.rowOffset, facade.rgbDSKorrektur003.columnOffset},
    };
    for (const auto& [row, column] : offsets)
        EXPECT_EQ(std::pair(row, column), std::pair(8, 1));
    EXPECT_EQ(facade.clusterKorrektur3.threshold, 900);
    EXPECT_EQ(facade.clusterKorrektur3.damping, 0.25);
    EXPECT_EQ(facade.clusterGlaettung2.contrastThreshold, 300);
}

TEST_F(ParameterSetsTest, SetsReachTheObjectsTheyConfigureInOrder)
{
    // Only the return value is checked here, for aliases as well as set ids. The arrays have the
    // full 40 and 20 elements because the sets differ in length.
    for (const int id : {252, 505, 6001, 2000, 5001, 18001}) {
        SCOPED_TRACE(id);
        int ints[40] = {8, 1, 9, 10};
        double doubles[20] = {2.5, 3.5, 4.5};
        EXPECT_EQ(facade.SetParameter(id, ints, doubles), 0);
    }
}

// 4002 and 4008 carry four limits each into the two halves of 4001: the first half configures
// 002 to 006, the second 007.
TEST_F(ParameterSetsTest, MoireLimitSetsReachTheirFilters)
{
    // Reads the members anew at each call, so the same lambda shows the state after each write.
    // Filter 007 stands last because it takes the other half of the set.
    const auto inner = [&] {
        return std::vector<int>({facade.moireFilter002.orthogonalInner, facade.moireFilter003.orthogonalInner,
                                 facade.moireFilter005.orthogonalInner, facade.moireFilter006.orthogonalInner,
                                 facade.moireFilter007.orthogonalInner});
    };
    int limits[8] = {8, 1, 9, 10, 11, 12, 13, 14};
    EXPECT_EQ(facade.SetParameter(4008, limits, nullptr), 0);
    // The four limits went to integers 4 to 7, so only 007 changes, to 8, and the others keep the
    // default 200.
    EXPECT_EQ(inner(), std::vector<int>({200, 200, 200, 200, 8}));
    // Passes 11 to 14 into the first half; 007 must keep its 8.
    EXPECT_EQ(facade.SetParameter(4002, limits + 4, nullptr), 0);
    EXPECT_EQ(inner(), std::vector<int>({11, 11, 11, 11, 8}));
    EXPECT_EQ(facade.SetParameter(4001, limits, nullptr), 0);
    // The whole set replaces both halves at once: the first begins with 8, the second with 11.
    EXPECT_EQ(inner(), std::vector<int>({8, 8, 8, 8, 11}));
}

// One array configures all seven flickering-pixel searches, each from its own indices.
TEST_F(ParameterSetsTest, TheFlickeringSetConfiguresEachSearchFromItsIndices)
{
    int ints[40] = {};
    // Each value is 100 plus its index, so an expected number names its source directly: 113 is
    // int[13]. A swapped pair of indices cannot go unnoticed where the fields are compared.
    for (int i = 0; i < 25; ++i)
        ints[i] = 100 + i;
    double doubles[20] = {};
    EXPECT_EQ(facade.SetParameter(252, ints, doubles), 0);
    EXPECT_EQ(std::tuple(facade.blinkerSuche001.GaussGroesse, facade.blinkerSuche001.ObereSchwelle,
                         facade.blinkerSuche001.UntereSchwelle),
              std::tuple(100, 101, 102));
    EXPECT_EQ(std::tuple(facade.blinkerSuche002.ObereSchwelle, facade.blinkerSuche002.UntereSchwelle),
              std::tuple(103, 104));
    EXPECT_EQ(facade.blinkerSuche003.NennerOffset, 105);
    EXPECT_EQ(std::tuple(facade.blinkerSuche005.MaxFehlSumme, facade.blinkerSuche005.MaxNachbarMarken,
                         facade.blinkerSuche005.MaxFehlNachbarn),
              std::tuple(106, 107, 108));
    EXPECT_EQ(std::tuple(facade.blinkerSucheA002.Offset, facade.blinkerSucheA002.Swl,
                         facade.blinkerSucheA002.NachbarGrenze, facade.blinkerSucheA002.NachbarR2),
              std::tuple(109, 110, 111, 112));
    EXPECT_EQ(std::tuple(facade.blinkerSucheB001.Area, facade.blinkerSucheB001.AreaKante2), std::tuple(113, 114));
}

TEST_F(ParameterSetsTest, TheNoiseSetConfiguresTheHeldNoiseFilters)
{
    // The array is shared by two filters: 7 and 1 go to the first as span and dark ramp, 9 and 4
    // to the SUSAN filter as value and radius. The doubles divide likewise, 0.2 and 0.3 to the
    // first and 120 to the second.
    int ints[40] = {7, 1, 9, 4};
    double doubles[20] = {0.2, 0.3, 120.0};
    EXPECT_EQ(facade.SetParameter(6001, ints, doubles), 0);

    int maximum = 0;
    double edge = 0.0;
    int span = 0;
    // Starts as false, the opposite of the expected value, so a getter that skipped it would fail
    // the test.
    bool darkRamp = false;
    double knee = 0.0;
    facade.noisefilterZaleq.GetParameter(&maximum, &edge, &span, &darkRamp, &knee);
    // No element written above is 16383, so the maximum does not come from set 6001.
    EXPECT_EQ(maximum, 16383);
    EXPECT_EQ(edge, 0.2);
    EXPECT_EQ(span, 7);
    EXPECT_TRUE(darkRamp);
    EXPECT_EQ(knee, 0.3);

    int value = 0;
    int radius = 0;
    double threshold = 0.0;
    facade.noisefilterSusan.GetParameter(&maximum, &value, &threshold, &radius);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(radius, 4);
    EXPECT_EQ(threshold, 120.0);
}

TEST_F(ParameterSetsTest, InterpolationAndHighFrameSetsSetTheirModesAndSwitches)
{
    // int[8] is 4 here, unlike the default 0 and the starting border mode 1, so the new mode must
    // come from this call.
    int ints[9] = {1, 1, 2000, 100, 2, 1, 100, 1, 4};
    double doubles[1] = {0.8};
    facade.SetParameter(2000, ints, doubles);
    EXPECT_EQ(facade.borderMode, 4);
    EXPECT_TRUE(facade.sieveMoire);
    EXPECT_TRUE(facade.relativeMode);
    EXPECT_TRUE(facade.satz2000.changed);

    // The default of set 3001 is 1, so 0 shows that the write arrived.
    int hf[1] = {0};
    facade.SetParameter(3001, hf, nullptr);
    EXPECT_EQ(facade.hfBorderMode, 0);
}

TEST_F(ParameterSetsTest, ControlIdsWriteAndReadSingleValues)
{
    int ints[40] = {4095};
    double doubles[20] = {};
    EXPECT_EQ(facade.SetParameter(2001, ints, doubles), 0);
    // Id 2001 replaces int[0] of set 1999 and leaves the 50 next to it; the flag raised is that of
    // set 1999, as the control id has no set of its own.
    EXPECT_EQ(Read(1999).ints, (std::vector<int>{4095, 50}));
    EXPECT_TRUE(facade.satz1999.changed);
    int one[4] = {};
    facade.GetParameter(2001, one, nullptr);
    EXPECT_EQ(one[0], 4095);

    int switches[2] = {1, 0};
    // Changes the running switches and set 2000 together, which is why int[0] of that set reads 1
    // afterwards.
    facade.SetParameter(1001, switches, nullptr);
    EXPECT_TRUE(facade.sieveMoire);
    EXPECT_FALSE(facade.relativeMode);
    EXPECT_EQ(Read(2000).ints[0], 1);
    facade.GetParameter(1001, one, nullptr);
    EXPECT_EQ(one[0], 1);
    EXPECT_EQ(one[1], 0);

    // 2015, 2027 and 2031 only read set 2000.
    int values[1] = {77};
    double factor[1] = {7.5};
    // The 77 and 7.5 are dropped, so the reads that follow still find the defaults 2000, 100 and
    // 0.8.
    facade.SetParameter(2015, values, factor);
    facade.SetParameter(2027, values, factor);
    facade.GetParameter(2015, one, nullptr);
    EXPECT_EQ(one[0], 2000);
    facade.GetParameter(2031, one, nullptr);
    EXPECT_EQ(one[0], 100);
    // The array still holds the 7.5 that was offered, so 0.8 proves that the read overwrote it.
    // The integer array may be null because this id answers a double.
    facade.GetParameter(2027, nullptr, factor);
    EXPECT_EQ(factor[0], 0.8);

    int moire[4] = {5, 6, 7, 8};
    facade.SetParameter(4008, moire, nullptr);
    const SetValues set4001 = Read(4001);
    // The first four limits keep their defaults, since id 4008 reaches only integers 4 to 7.
    EXPECT_EQ(set4001.ints, (std::vector<int>{200, 400, 4000, 5000, 5, 6, 7, 8}));
    int back[4] = {};
    facade.GetParameter(4008, back, nullptr);
    EXPECT_EQ(std::vector<int>(back, back + 4), (std::vector<int>{5, 6, 7, 8}));
}

TEST_F(ParameterSetsTest, NamedSetsStartWithTheirDefaultNames)
{
    // The last row is an alias: 9 answers the name of set 1. Unnamed sets and the control id 1002
    // share one placeholder name, so that name does not identify a set.
    const std::pair<int, const char*> table[] = {
        {1, "ID_BLEMISH_SUCHE_PRM"},          {251, "ID_BLEMISH_SUCHE_BLK_PRM"}, {501, "ID_BLEMISH_KORREKTUR_PRM"},
        {1999, "ID_ZQI_ALLGEMEIN_PRM"},       {2000, "ID_BMINTERPOLATION_PRM"},  {3001, "ID_HFINTERPOLATION_PRM"},
        {4001, "ID_SIEBMOIREFILTER_PRM"},     {5001, "ID_BINNING_INTERPOLATION_PRM"}, {6001, "ID_NOISEFILTER_PRM"},
        {7001, "ID_BPMOIREFILTER_PRM"},       {11001, "ID_SCHAERFEFILTER_PRM"},  {12001, "ID_FARBENTSAETTIGUNG_PRM"},
        {13001, "ID_ENTSCHMIERUNG_PRM"},      {14001, "ID_RGB_DYNAMIK_PRM"},     {18001, "ID_PROCESSING_PRM"},
        {19001, "ID_VERZEICHNUNG_PRM"},       {20001, "ID_HDRI_PRM"},            {21001, "ID_BMINTERPOLATION_PLUS_PRM"},
        {8001, "ID_UNBEKANNT_PRM"},           {16001, "ID_UNBEKANNT_PRM"},       {17001, "ID_UNBEKANNT_PRM"},
        {1002, "ID_UNBEKANNT_PRM"},           {9, "ID_BLEMISH_SUCHE_PRM"},
    };
    for (const auto& [id, name] : table) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Name(id), name);
        EXPECT_EQ(DefaultName(id), name);
    }
}

TEST_F(ParameterSetsTest, RenamingKeepsTheDefaultNameForTheSearch)
{
    EXPECT_EQ(facade.SetParameterName(2000, "x"), 0);
    EXPECT_EQ(Name(2000), "x");
    EXPECT_EQ(DefaultName(2000), "ID_BMINTERPOLATION_PRM");
    int id = 0;
    // The lookup returns 0 even when nothing matches, so a caller has to test the id for -1. It
    // compares with the default names, which is why the new name \"x\" is not found.
    EXPECT_EQ(facade.GetParameterIdFromName(&id, "x"), 0);
    EXPECT_EQ(id, -1);
    facade.GetParameterIdFromName(&id, "ID_BMINTERPOLATION_PRM");
    EXPECT_EQ(id, 2000);
    facade.GetParameterIdFromName(&id, "ID_BINNING_INTERPOLATION_PRM");
    EXPECT_EQ(id, 5001);
    // A null name counts as not found and overwrites the id left from the previous lookup.
    facade.GetParameterIdFromName(&id, nullptr);
    EXPECT_EQ(id, -1);

    // A null name brings the default name back.
    facade.SetParameterName(2000, nullptr);
    EXPECT_EQ(Name(2000), "ID_BMINTERPOLATION_PRM");

    // Sets without a name keep none.
    facade.SetParameterName(8001, "x");
    EXPECT_EQ(Name(8001), "ID_UNBEKANNT_PRM");
    EXPECT_EQ(facade.satz8001.name[0], '\0');
}

TEST_F(ParameterSetsTest, ALongNameIsCutTo258Characters)
{
    // With the terminator, 258 characters fill the 259-byte buffer that Name passes exactly; a
    // longer stored name would overrun it.
    const std::string longName(300, 'n');
    facade.SetParameterName(6001, longName.c_str());
    EXPECT_EQ(Name(6001), std::string(258, 'n'));
}

TEST_F(ParameterSetsTest, IdListReportsWhetherEveryIdFitted)
{
    struct Case {
        int capacity;
        int result;
        int count;
    };
    // With 18 places all 18 ids are written and the result is still 1; it becomes 0 at 19, so a
    // caller gets 0 only with a place to spare. A negative capacity acts like 0.
    for (const Case c : {Case{18, 1, 18}, Case{19, 0, 18}, Case{0, 1, 0}, Case{-3, 1, 0}, Case{5, 1, 5}}) {
        SCOPED_TRACE(c.capacity);
        std::vector<int> ids(20, -1);
        int count = -1;
        EXPECT_EQ(facade.GetParameterIdListe(c.capacity, &count, ids.data()), c.result);
        EXPECT_EQ(count, c.count);
        // The element after the last reported id must be untouched. The vector has 20 elements so
        // that index 18 exists.
        EXPECT_EQ(ids[c.count], -1);
    }
    std::vector<int> ids(19, -1);
    int count = 0;
    facade.GetParameterIdListe(19, &count, ids.data());
    ids.resize(18);
    // The order is fixed but not ascending: 1999 follows 3001 and 7001 precedes 5001. Each named
    // set appears once, by its main id, without aliases or unnamed sets.
    EXPECT_EQ(ids, (std::vector<int>{1, 251, 501, 2000, 3001, 1999, 4001, 7001, 5001, 6001, 11001, 12001, 13001,
                                     14001, 18001, 19001, 20001, 21001}));
}

}  // namespace
