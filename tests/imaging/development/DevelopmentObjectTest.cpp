// The development object's blocks, parts, function table, lookups and list records, against the
// real facades and a real parameter list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imaging/base/ProzessPrm.h"
#include "imaging/base/ProzessPrmListe2.h"
#include "imaging/development/BildEntwicklungInterface1.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"

namespace {

// Reads the int part of a block in the two steps GetParameter needs: first the lengths, which
// change with the block's content, then the values into arrays of that size. The doubles are read
// and dropped. An int that GetParameter leaves unwritten stays −99 and shows up in the comparison.
std::vector<int> Ints(BildEntwicklungInterface& object, int id)
{
    int n = 0;
    int d = 0;
    object.GetParameterLen(id, n, d);
    std::vector<int> ints(static_cast<size_t>(n), -99);
    // The spare element gives data() real storage even for a block without doubles.
    std::vector<double> doubles(static_cast<size_t>(d) + 1);
    object.GetParameter(id, ints.data(), doubles.data());
    return ints;
}

// Looks the name up on an object of its own, so the result depends on the function number alone.
// The buffer starts zeroed, so a call that writes nothing yields an empty string.
std::string Name(int function)
{
    BildEntwicklungInterface1 object;
    char name[256] = {};
    object.GetFunktionsName(function, name);
    return name;
}

// The first key ints of the records in list order.
std::vector<std::vector<int>> Keys(ProzessPrmListe& list)
{
    std::vector<std::vector<int>> keys;
    ProzessPrm record;
    // The first nonzero return of GetPrmAt ends the list; the list's count is not consulted.
    for (int i = 0; list.GetPrmAt(i, record) == 0; ++i)
        keys.emplace_back(record.oPrm, record.oPrm + record.oPrmLen);
    return keys;
}

// Compares whole keys, length included: {0, 5001} does not match a record under {0, 5001, 6}.
bool HasKey(ProzessPrmListe& list, const std::vector<int>& key)
{
    const auto keys = Keys(list);
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

TEST(DevelopmentObject, VersionsAndFactory)
{
    std::unique_ptr<BildEntwicklungInterface> object(CreateBildEntwicklungInterface(16383));
    ASSERT_NE(object, nullptr);
    // Starting at −1 shows that each number is written; from zeros, a missing write would pass for
    // an expected 0.
    int v[3] = {-1, -1, -1};
    EXPECT_EQ(object->GetVersion(v[0], v[1], v[2]), 0);
    EXPECT_EQ((std::vector<int>{v[0], v[1], v[2]}), (std::vector<int>{1, 0, 0}));
    int w[7] = {-1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(GetBildEntwicklungVersion(w[0], w[1], w[2], w[3], w[4], w[5], w[6]), 0);
    EXPECT_EQ(std::vector<int>(w, w + 7), (std::vector<int>{1, 0, 0, 1, 1, 0, 0}));
    EXPECT_EQ(object->GetLastError(), 0);
}

TEST(DevelopmentObject, BlockNamesLengthsAndDefaults)
{
    BildEntwicklungInterface1 object;
    struct Case {
        int id;
        const char* name;
        int ints;
        int doubles;
    };
    // The pipeline blocks are measured empty, so their single int is the step count; four more
    // follow for each step set. The unknown id 999 still reports 241 ints and 6 doubles although
    // GetParameter writes nothing for it.
    const Case cases[] = {
        {1000, "IDBE_BM_I2_PIPELINE_PRM", 1, 0},   {2000, "IDBE_RGB_I2_PIPELINE_PRM", 1, 0},
        {3000, "IDBE_BM_RGB_I2_PRM", 1, 0},        {4000, "IDBE_BILD_KORREKTUR_PRM", 14, 6},
        {5000, "IDBE_PIPELINE_AUSWAHL_PRM", 8, 0}, {6000, "IDBE_BILD_INOUT_PRM", 8, 6},
        {7000, "IDBE_PARALLEL_PRC_PRM", 3, 0},     {8000, "IDBE_FKT_STAERKE_PRM", 1, 0},
        {9000, "IDBE_UNBEKANNT_PRM", 1, 0},        {10000, "IDBE_SCAN_I2_PIPELINE_PRM", 1, 0},
        {11000, "IDBE_SCAN_INOUT_PRM", 3, 0},      {12000, "IDBE_BM_RGB_CI2_PRM", 1, 0},
        {13000, "IDBE_BM_RGB_CI1_PRM", 1, 0},      {999, "IDBE_UNBEKANNT_PRM", 241, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        char name[256] = {};
        object.GetParameterName(c.id, name);
        EXPECT_STREQ(name, c.name);
        int n = -1;
        int d = -1;
        object.GetParameterLen(c.id, n, d);
        EXPECT_EQ(n, c.ints);
        EXPECT_EQ(d, c.doubles);
    }
    EXPECT_EQ(Ints(object, 4000), (std::vector<int>{0, 1, 16383, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Ints drops the doubles, so the block is read once more for its six.
    double d[6] = {};
    int i[14] = {};
    object.GetParameter(4000, i, d);
    EXPECT_EQ(std::vector<double>(d, d + 6), (std::vector<double>{1.0, 1.0, 1.0, 1.0, 5000.0, 0.0}));
    EXPECT_EQ(Ints(object, 7000), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(Ints(object, 9000), (std::vector<int>{0}));

    // An unknown id leaves the caller's arrays untouched; 9000 cannot be set.
    int untouched[2] = {-5, -5};
    // Two ints are enough here only because nothing may be written: the length reported for 999 is
    // 241.
    object.GetParameter(999, untouched, nullptr);
    EXPECT_EQ(untouched[0], -5);
    // A count of 1 and six ints for that one entry. Had the block taken it, the next read would
    // give more than the single 0.
    const int log[7] = {1, 1, 2, 3, 4, 5, 6};
    object.SetParameter(9000, log, nullptr);
    EXPECT_EQ(Ints(object, 9000), (std::vector<int>{0}));
}

TEST(DevelopmentObject, PipelineBlocksCopyTheirStepsAndRefuseCountsBeyondTheStore)
{
    BildEntwicklungInterface1 object;
    // A count, then four ints per step: 1 + 4 × 2 = 9. Each step begins with its function number
    // (6 and 7 here) and has its algorithm number third.
    const int twoSteps[9] = {2, 6, 3, 6021, 0, 7, 1, 11013, 1};
    object.SetParameter(1000, twoSteps, nullptr);
    EXPECT_EQ(Ints(object, 1000), std::vector<int>(twoSteps, twoSteps + 9));

    struct Case {
        int id;
        int count;
        bool accepted;
    };
    // The limit depends on the block: 60 steps for 1000, 15 for 3000 and 80 for 8000, each tried
    // at the limit and one above it. A negative count is refused as well.
    const Case cases[] = {{1000, 61, false}, {1000, 60, true}, {1000, -1, false}, {3000, 16, false},
                          {3000, 15, true},  {12000, 16, false}, {13000, 16, false}, {10000, 61, false},
                          {8000, 81, false}, {8000, 80, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.count);
        BildEntwicklungInterface1 fresh;
        // One step is set beforehand so that a refusal can be recognised: the old count 1 must
        // survive, where an emptied block would give 0.
        const int oneStep[5] = {1, 16, 0, 17006, 0};
        fresh.SetParameter(c.id, oneStep, nullptr);
        // Sized for the count it claims, so 61 steps bring 1 + 4 × 61 = 245 real ints and the
        // refusal rests on the count alone. The max keeps −1 from producing a negative size; that
        // block is just its count.
        std::vector<int> block(static_cast<size_t>(1 + 4 * std::max(c.count, 0)), 0);
        block[0] = c.count;
        fresh.SetParameter(c.id, block.data(), nullptr);
        EXPECT_EQ(Ints(fresh, c.id)[0], c.accepted ? c.count : 1);
    }
}

TEST(DevelopmentObject, PartCountIsClampedAndPartFacadesFollowIt)
{
    BildEntwicklungInterface1 object;
    // Zero parts are raised to one, and reading the block back gives the clamped count, not the
    // one passed in.
    const int none[3] = {0, 0, 0};
    object.SetParameter(7000, none, nullptr);
    EXPECT_EQ(object.Teile(), 1);
    EXPECT_EQ(Ints(object, 7000), (std::vector<int>{0, 1, 0}));

    // Forty parts are cut to 32, so index 31 is the last with facades. The third int, 5, passes
    // through unchanged.
    const int forty[3] = {0, 40, 5};
    object.SetParameter(7000, forty, nullptr);
    EXPECT_EQ(object.Teile(), 32);
    EXPECT_NE(object.TeilAlgorithmen(31), nullptr);
    EXPECT_NE(object.TeilInterpolation(31), nullptr);
    EXPECT_NE(object.TeilFarbtransformation(31), nullptr);
    EXPECT_EQ(Ints(object, 7000), (std::vector<int>{0, 32, 5}));

    const int four[3] = {0, 4, 0};
    object.SetParameter(7000, four, nullptr);
    ASSERT_EQ(object.Teile(), 4);
    EXPECT_NE(object.TeilInterpolation(3), nullptr);
    EXPECT_EQ(object.TeilInterpolation(4), nullptr);

    // Loading a set clears function 6's reload flag. The change from four parts to one must raise
    // it again, and the loop at the end expects it raised for functions 0 to 79.
    object.LadeFunktionsParameter(6, 3);
    EXPECT_EQ(object.ParameterNeuLaden(6), 0);
    const int one[3] = {0, 1, 0};
    object.SetParameter(7000, one, nullptr);
    EXPECT_EQ(object.Teile(), 1);
    // Part 0 keeps its facades; those of the dropped parts 1 to 3 must be gone, not merely unused.
    for (int part = 1; part < 4; ++part) {
        EXPECT_EQ(object.TeilAlgorithmen(part), nullptr);
        EXPECT_EQ(object.TeilInterpolation(part), nullptr);
        EXPECT_EQ(object.TeilFarbtransformation(part), nullptr);
    }
    for (int function = 0; function < 80; ++function)
        EXPECT_EQ(object.ParameterNeuLaden(function), 1) << function;
}

TEST(DevelopmentObject, FunctionTable)
{
    BildEntwicklungInterface1 object;
    struct Case {
        int id;
        const char* name;
        int kind;
        int map;
        std::vector<int> algorithms;  // after the leading −1
        std::vector<int> presets;
    };
    // A selection of the ids, with both ends of the range: 49 and −1 have names but no kind, no
    // algorithms and no presets.
    const std::vector<Case> cases = {
        {0, "IDBE_BM_RGB_INTERPOLATION_I2", 1, -1, {2015, 2018, 2133, 2202, 2203, 2204, 2205}, {2133, 2133, 2205}},
        {1, "IDBE_BM_BLACK_SHADING", 0, -1, {}, {}},
        {4, "IDBE_BM_BLEMISH_KORREKTUR", 0, -1, {503, 504, 505, 506, 507, 508, 509}, {509, 509, 504}},
        {5, "IDBE_BM_BLINKER_KORREKTUR", 0, 1, {}, {}},
        {6, "IDBE_RGB_NOISE_FILTER", 2, 1, {6005, 6009, 6020, 6021, 6022}, {6021, 6022, 6005}},
        {9, "IDBE_RGB_FARBTRANSFORMATION_M", 2, 1, {}, {0}},
        {10, "IDBE_RGB_FARBTRANSFORMATION", 2, 1, {0, 1, 2, 3, 4}, {0, 2, 0}},
        {16, "IDBE_BM_RGB_ABTASTUNG_I2", 1, -1, {17002, 17003, 17004, 17005, 17006, 17007}, {17006, 17006, 17004}},
        {17, "IDBE_RGB_OFFSET_KORREKTUR2", 2, -1, {0, 1}, {}},
        {18, "IDBE_RGB_FARBTRANSFORMATION_MIT_WEISS", 2, -1, {0, 1, 2, 3, 4}, {0, 4, 0}},
        {21, "IDBE_BM_RGB_HIGHFRAME_C24_2x", 1, -1, {3015}, {3015, 3015, 3015}},
        {22, "IDBE_BM_DORVA_PROCESSING", 0, 1, {0, 1, 2, 3, 4, 5}, {2, 5, 5}},
        {32, "IDBE_BMV_RGGB_SCANASSEMBLE", 3, -1, {15002}, {15002}},
        {33, "IDBE_RGGB_SCANCOMPLETE", 4, -1, {15002}, {15002}},
        {35, "IDBE_RGGB_RGB_SCANOUT", 5, -1, {15002, 15005, 15006}, {15002, 15006, 15002}},
        {36, "IDBE_BM_RGB_INTERPOLATION_FAST", 6, -1, {0, 1, 2, 3, 4, 5, 6}, {0, 0, 2}},
        {39, "IDBE_RGB_LUTTRANSFORMATION_VIRTUELL", 2, -1, {0}, {0}},
        {41, "IDBE_CHECK_DIM_PROCESSING", 8, -1, {}, {}},
        {43, "IDBE_BM_LUTTRANSFORMATION", 0, 1, {0}, {0}},
        {44, "IDBE_BM_OFFSET_KORREKTUR", 0, -1, {0}, {}},
        {46, "IDBE_BM_ALG_NR_STANDARD", 0, -1, {}, {}},
        {47, "IDBE_BM_RGB_ALG_NR_STANDARD", 1, -1, {}, {}},
        {48, "IDBE_RGB_ALG_NR_STANDARD", 2, -1, {}, {}},
        {49, "IDBE_NO_FUNKTION", -1, -1, {}, {}},
        {-1, "IDBE_PROCESSING_FUNCTION", -1, -1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Name(c.id), c.name);
        // The start values −2 here and 0 for map occur in no row, so a getter that writes nothing
        // fails the comparison.
        int kind = -2;
        object.GetFunktionsArt(c.id, kind);
        EXPECT_EQ(kind, c.kind);
        int map = 0;
        object.HatStaerkeZuordnung(c.id, map);
        EXPECT_EQ(map, c.map);
        int values[32] = {};
        int n = 0;
        object.GetAlgorithmusListe(c.id, 0, n, values);
        // The list begins with −1 even for a function without algorithms, so n is at least 1:
        // function 0 gives 1 + 7 = 8 entries, function 1 just the −1.
        std::vector<int> expected = {-1};
        expected.insert(expected.end(), c.algorithms.begin(), c.algorithms.end());
        EXPECT_EQ(std::vector<int>(values, values + n), expected);
        // The presets have no leading −1. n still holds the list's length at this point, so a
        // function without presets must set it to 0.
        object.GetAlgorithmusVorgaben(c.id, 0, n, values, 0);
        EXPECT_EQ(std::vector<int>(values, values + n), c.presets);
    }
    int values[32] = {};
    int n = 0;
    object.GetAlgorithmusListe(37, 0, n, values);
    EXPECT_EQ(n, 25);
    EXPECT_EQ(values[24], 208);
    // Six rows of the table have a map. Counting over the whole id range gives 9, which also
    // covers the three functions with a map that the table leaves out.
    int maps = 0;
    for (int id = -1; id <= 49; ++id) {
        int map = 0;
        object.HatStaerkeZuordnung(id, map);
        maps += map == 1;
    }
    EXPECT_EQ(maps, 9);
}

TEST(DevelopmentObject, NameLookupsGiveEveryIdBackButTheCheck)
{
    BildEntwicklungInterface1 object;
    for (int id = 0; id < 49; ++id) {
        // −2 is neither a function number nor the −1 of a failed lookup, so both outcomes must be
        // written.
        int found = -2;
        object.GetFunktionsNummer(found, Name(id).c_str());
        EXPECT_EQ(found, id == 41 ? -1 : id) << id;
    }
    // The first two are names the object itself gives out, for −1 and 49, yet they lead to no
    // function. The trailing blank shows that the match is exact.
    for (const char* text : {"IDBE_PROCESSING_FUNCTION", "IDBE_NO_FUNKTION", "IDBE_RGB_NOISE_FILTER ", ""}) {
        int found = 0;
        object.GetFunktionsNummer(found, text);
        EXPECT_EQ(found, -1) << text;
    }
    char name[64] = {};
    // The two directions are not symmetric: number 1 gives IDBE_NO_PARALLEL_FUNKTION, but that
    // name gives −1 back.
    int mode = 5;
    object.GetParallelName(0, name);
    EXPECT_STREQ(name, "IDBE_PARALLEL_FKT_OPEN_MP");
    object.GetParallelName(1, name);
    EXPECT_STREQ(name, "IDBE_NO_PARALLEL_FUNKTION");
    object.GetParallelNummer(mode, "IDBE_PARALLEL_FKT_OPEN_MP");
    EXPECT_EQ(mode, 0);
    object.GetParallelNummer(mode, "IDBE_NO_PARALLEL_FUNKTION");
    EXPECT_EQ(mode, -1);
    object.PruefeParallelNummer(2, mode);
    EXPECT_EQ(mode, -1);
}

TEST(DevelopmentObject, BlockRecordsRoundTripThroughAList)
{
    ProzessPrmListe2 list;
    BildEntwicklungInterface1 source;
    const int steps[9] = {2, 6, 3, 6021, 0, 7, 1, 11013, 1};
    source.SetParameter(2000, steps, nullptr);
    int korrektur[14] = {64, 0, 4095, 2, 400, 0, 0, 3, 1, 0, 0, 0, 0, 0};
    double weiss[6] = {1.5, 1.0, 2.0, 0.45, 6500.0, 0.1};
    source.SetParameter(4000, korrektur, weiss);
    source.ExportAlleParameterSaetze(&list, 7);
    EXPECT_EQ(list.count, 10);
    // Exporting under a number already in the list replaces the record, so the count stays at 10.
    source.ExportParameterSatz(2000, 7, &list);
    EXPECT_EQ(list.count, 10);

    BildEntwicklungInterface1 target;
    target.ImportAlleParameterSaetze(&list, 7);
    EXPECT_EQ(Ints(target, 2000), std::vector<int>(steps, steps + 9));
    EXPECT_EQ(Ints(target, 4000), std::vector<int>(korrektur, korrektur + 14));
    double back[6] = {};
    // The int array is reused as the target, which is harmless because its values were compared
    // just before. The doubles are compared exactly: 0.45 and 0.1 must come back bit for bit.
    target.GetParameter(4000, korrektur, back);
    EXPECT_EQ(std::vector<double>(back, back + 6), std::vector<double>(weiss, weiss + 6));

    // An absent record leaves the block.
    const int other[5] = {1, 10, 0, 0, 0};
    // The block is given content that differs from record 7, so an import that fell back to that
    // record would show. The import of the absent number 8 still returns 0.
    target.SetParameter(2000, other, nullptr);
    EXPECT_EQ(target.ImportParameterSatz(2000, 8, &list), 0);
    EXPECT_EQ(Ints(target, 2000), std::vector<int>(other, other + 5));

    target.EntferneParameterSatz(2000, 7, &list);
    EXPECT_EQ(list.count, 9);
}

TEST(DevelopmentObject, RecordsThatClaimMoreStepsThanTheyHoldAreRefused)
{
    ProzessPrmListe2 list;
    const int key[3] = {3, 1000, 1};
    // Three steps need 1 + 4 × 3 = 13 ints, but the record holds 5, enough for one. The import
    // must not take that one step either: the block stays empty.
    const int claims[5] = {3, 6, 0, 6021, 0};
    ProzessPrm record;
    record.Init(3, key, 5, claims, 0, nullptr, "IDBE_BM_I2_PIPELINE_PRM");
    list.AddPrm(record);
    BildEntwicklungInterface1 object;
    object.ImportParameterSatz(1000, 1, &list);
    EXPECT_EQ(Ints(object, 1000), (std::vector<int>{0}));
}

TEST(DevelopmentObject, RecordNumbersAreTheFirstFoundSorted)
{
    BildEntwicklungInterface1 object;
    ProzessPrmListe2 ordered;
    for (int nr : {5, 1, 3}) {
        const int key[3] = {3, 1000, nr};
        const int ints[1] = {0};
        ProzessPrm record;
        record.Init(3, key, 1, ints, 0, nullptr, "x");
        // Inserting at the current count appends, so the list order stays 5, 1, 3.
        ordered.InsertPrm(ordered.count, record);
    }
    // The next check means something only if the list has not sorted its records itself.
    ASSERT_EQ(Keys(ordered)[0][2], 5);
    int nrs[4] = {};
    int n = 0;
    // With room for two, the first two found are 5 and 1, returned as 1, 5. The two smallest
    // numbers would have been 1, 3.
    object.GetParameterSatzNummern(1000, 2, n, nrs, &ordered);
    EXPECT_EQ(std::vector<int>(nrs, nrs + n), (std::vector<int>{1, 5}));
    object.GetParameterSatzNummern(1000, 4, n, nrs, &ordered);
    EXPECT_EQ(std::vector<int>(nrs, nrs + n), (std::vector<int>{1, 3, 5}));
}

TEST(DevelopmentObject, AttachingAListResetsAndLoadsTheSelectedRecords)
{
    ProzessPrmListe2 list;
    {
        // The writer is gone before the list is attached, so the second object can load only from
        // the records.
        BildEntwicklungInterface1 writer;
        // Block 5000 holds the record numbers to load: its first int picks record 4 of block 1000,
        // its fourth record 2 of block 7000. The exports below store the blocks under just these
        // numbers, and the selection itself under 0.
        const int selection[8] = {4, 0, 0, 2, 0, 0, 0, 0};
        writer.SetParameter(5000, selection, nullptr);
        writer.ExportParameterSatz(5000, 0, &list);
        const int bm[5] = {1, 44, 0, 0, 0};
        writer.SetParameter(1000, bm, nullptr);
        writer.ExportParameterSatz(1000, 4, &list);
        const int parts[3] = {0, 3, 0};
        writer.SetParameter(7000, parts, nullptr);
        writer.ExportParameterSatz(7000, 2, &list);
    }
    BildEntwicklungInterface1 object;
    // Set before attaching and without a record in the list, so this step must be gone afterwards:
    // block 2000 comes back empty.
    const int rgb[5] = {1, 6, 0, 6021, 0};
    object.SetParameter(2000, rgb, nullptr);
    object.SetProzessPrmListe(&list);
    ProzessPrmListe* attached = nullptr;
    object.GetProzessPrmListe(attached);
    EXPECT_EQ(attached, &list);
    EXPECT_EQ(Ints(object, 1000), (std::vector<int>{1, 44, 0, 0, 0}));
    EXPECT_EQ(Ints(object, 2000), (std::vector<int>{0}));
    EXPECT_EQ(object.Teile(), 3);
}

TEST(DevelopmentObject, FunctionParametersGoToTheOwningFacadeOfEveryPart)
{
    // Declared before the object, so the list outlives the object that keeps a pointer to it.
    ProzessPrmListe2 list;
    BildEntwicklungInterface1 object;
    object.SetProzessPrmListe(&list);
    const int parts[3] = {0, 2, 0};
    object.SetParameter(7000, parts, nullptr);

    // Function 19's set is the raw-processing facade's binning set 5001 (key 0).
    int n = 0;
    int d = 0;
    object.GetFunktionsParameterLen(19, n, d);
    // The set's first int is changed below, which needs at least one.
    ASSERT_GT(n, 0);
    std::vector<int> ints(static_cast<size_t>(n));
    std::vector<double> doubles(static_cast<size_t>(d) + 1);
    object.GetFunktionsParameter(19, 0, ints.data(), doubles.data());
    ints[0] = 4;
    // One call has three effects, checked in turn: 6 becomes the function's last number, a record
    // appears in the list, and the values reach the part facades. Part 1 is read directly, since
    // part 0 alone would not show that the others are served.
    object.SetFunktionsParameter(19, 6, ints.data(), doubles.data());
    EXPECT_EQ(object.LetzteParameterNr(19), 6);
    EXPECT_TRUE(HasKey(list, {0, 5001, 6}));
    std::vector<int> partInts(static_cast<size_t>(n));
    object.TeilInterpolation(1)->GetParameter(5001, partInts.data(), doubles.data());
    EXPECT_EQ(partInts[0], 4);

    // The own block 4000 (functions 15 and 31) is stored under the object's key.
    object.ExportFunktionsParameter(15, 2);
    EXPECT_TRUE(HasKey(list, {3, 4000, 2}));
    int nrs[4] = {};
    object.GetFunktionsParameterNummern(19, 4, n, nrs);
    EXPECT_EQ(std::vector<int>(nrs, nrs + n), (std::vector<int>{6}));
    object.EntferneFunktionsParameter(19, 6);
    object.GetFunktionsParameterNummern(19, 4, n, nrs);
    EXPECT_EQ(n, 0);

    // Loading the colour matrix (9) makes the colour transforms (10-13) load again.
    object.LadeFunktionsParameter(10, 1);
    // Function 10 has just been loaded with number 1; loading 9 must set its last number back to
    // −1.
    object.LadeFunktionsParameter(9, 0);
    EXPECT_EQ(object.LetzteParameterNr(10), -1);
    object.SetFunktionsParameterUngueltig(9);
    EXPECT_EQ(object.LetzteParameterNr(9), -1);
    // 200 lies far beyond the function numbers; the call only has to return.
    object.SetFunktionsParameterUngueltig(200);
}

TEST(DevelopmentObject, FunctionSetsAreStoredUnderTheirOwnersKeys)
{
    struct Case {
        int function;
        // The owner's key, the set's number there, and the record number 1 passed to the export.
        // The first int differs by owner: 3 is the development object itself, and 0 is the
        // raw-processing facade.
        std::vector<int> key;
    };
    const Case cases[] = {{0, {0, 2000, 1}}, {22, {2, 1100, 1}}, {14, {2, 1400, 1}}, {10, {1, 2000, 1}},
                          {29, {1, 7000, 1}}, {35, {7, 15001, 1}}, {31, {3, 4000, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        ProzessPrmListe2 list;
        BildEntwicklungInterface1 object;
        object.SetProzessPrmListe(&list);
        object.ExportFunktionsParameter(c.function, 1);
        // Stops the case if nothing was exported, since the next line would index an empty vector.
        ASSERT_EQ(list.count, 1);
        EXPECT_EQ(Keys(list)[0], c.key);
    }
    ProzessPrmListe2 list;
    BildEntwicklungInterface1 object;
    object.SetProzessPrmListe(&list);
    // Functions without a set of their own, and the numbers 49 and −1, must leave the list empty
    // instead of storing a record under some default key.
    for (int none : {1, 16, 36, 41, 49, -1})
        object.ExportFunktionsParameter(none, 1);
    EXPECT_EQ(list.count, 0);
}

}  // namespace
