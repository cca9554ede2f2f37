/*
 * Checks how the algorithm object keeps its parameter blocks: defaults, lengths, names, changed
 * flags, and their export to and import from a record list. Blocks are addressed by numeric id,
 * and the tests reach them only through the object's interface. A block's values and name travel
 * to another object by exporting them under a set number and importing that number there. The last
 * test shows a block steering a computation, the size of the Hough vote matrix.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/base/ProzessPrm.h"
#include "imaging/base/ProzessPrmListe.h"

namespace {

// The order matters: the id list test expects these ids in this sequence, and the table of initial
// flags is matched to them by index.
const std::vector<int> kIds{1000, 1100, 1200, 1300, 1400, 1401, 1500, 1600, 1700, 1800, 1900, 2000};

// GoogleTest builds a new fixture for each test, so changed flags, names and exported records do
// not carry over from one test to the next.
class BildAlgorithmenParameter : public ::testing::Test {
protected:
    std::unique_ptr<BildAlgorithmenInterface> object{CreateBildAlgorithmenInterface(16383)};
    std::unique_ptr<ProzessPrmListe> list{CreateProzessPrmListe()};

    // The 256 bytes hold the longest name the object keeps, 255 characters and the terminator.
    std::string Name(int id, bool current = true)
    {
        char name[256] = {};
        current ? object->GetParameterName(id, name) : object->GetDefaultParameterName(id, name);
        return name;
    }

    // Asks for at most ten set numbers and cuts the vector to the count reported. Callers sort the
    // result where several are expected, so no order is assumed.
    std::vector<int> Numbers(int id)
    {
        std::vector<int> numbers(10, -1);
        int count = -1;
        object->GetParameterSatzNummern(id, 10, &count, numbers.data(), list.get());
        numbers.resize(count);
        return numbers;
    }
};

TEST_F(BildAlgorithmenParameter, VersionsAndDefaults)
{
    int v[7] = {};
    EXPECT_EQ(GetBildAlgorithmenVersion(v[0], v[1], v[2], v[3], v[4], v[5], v[6]), 0);
    EXPECT_EQ(std::vector<int>(v, v + 7), (std::vector<int>{3, 34, 1, 1, 1, 34, 1}));
    int major = 0, minor = 0, build = 0;
    EXPECT_EQ(object->GetVersion(&major, &minor, &build), 0);
    // Packs the three parts into one number, 3 × 10000 + 34 × 100 + 1 = 33401, so a single
    // comparison covers them all.
    EXPECT_EQ(major * 10000 + minor * 100 + build, 33401);
    EXPECT_EQ(object->GetLastError(), 0);

    int ints[20] = {};
    double doubles[40] = {};
    object->GetParameter(1100, ints, doubles);
    EXPECT_EQ(std::vector<int>(ints, ints + 8), (std::vector<int>{2, 12, 6, 32, 6, 1, 6, 2}));
    object->GetParameter(1500, ints, doubles);
    EXPECT_EQ(ints[0], 14);
    EXPECT_EQ(ints[1], 0);
    EXPECT_EQ(doubles[0], 99.0);
    object->GetParameter(1300, ints, doubles);
    // The default depends on the maximum given at creation, so this expectation has to change
    // together with the fixture's 16383.
    EXPECT_EQ(doubles[0], 1.0 / 16383.0);
    object->GetParameter(1401, ints, doubles);
    EXPECT_EQ(std::vector<double>(doubles, doubles + 9), (std::vector<double>{1, 1, 1, 0.5, 1, 0, 1, 0, 0}));

    // The changed flags after construction, in id order.
    const std::vector<bool> changed{true, true, false, true, false, false, false, false, false, true, true, true};
    for (std::size_t i = 0; i < kIds.size(); ++i)
        EXPECT_EQ(object->IsParameterGeaendert(kIds[i]), changed[i]) << kIds[i];
    // An unknown id reports no change rather than failing.
    EXPECT_FALSE(object->IsParameterGeaendert(1234));
}

TEST_F(BildAlgorithmenParameter, LengthsAndNames)
{
    // The unknown id 1234 still gets lengths, 8 and 40, and a placeholder name, so callers cannot
    // recognise it by a length of zero.
    struct Case {
        int id;
        int ints;
        int doubles;
        const char* name;
    } cases[] = {
        {1401, 2, 40, "IDBA_LUT_PRM_2"},
        {1600, 8, 12, "IDBA_TESTBILD_PRM"},
        {1200, 1, 0, "IDBA_CLUSTERUNG_PRM"},
        {1234, 8, 40, "IDBA_UNBEKANNT_PRM"},
    };
    for (const auto& c : cases) {
        int n = 0, m = 0;
        object->GetParameterLen(c.id, &n, &m);
        EXPECT_EQ(n, c.ints) << c.id;
        EXPECT_EQ(m, c.doubles) << c.id;
        EXPECT_EQ(Name(c.id, false), c.name);
        EXPECT_EQ(Name(c.id), c.name);
    }

    int id = 0;
    // One default name is the beginning of another, so both lookups together show that whole names
    // are compared.
    object->GetParameterIdFromName(&id, "IDBA_LUT_PRM_2");
    EXPECT_EQ(id, 1401);
    object->GetParameterIdFromName(&id, "IDBA_LUT_PRM");
    EXPECT_EQ(id, 1400);

    object->SetParameterName(1100, "Tiefpass live");
    EXPECT_EQ(Name(1100), "Tiefpass live");
    EXPECT_EQ(Name(1100, false), "IDBA_REKURSIVER_TIEFPASS_PRM");
    // The lookup searches the default names only. A name set at run time is not found and gives
    // −1.
    object->GetParameterIdFromName(&id, "Tiefpass live");
    EXPECT_EQ(id, -1);
    // A null name restores the default instead of leaving an empty one.
    object->SetParameterName(1100, nullptr);
    EXPECT_EQ(Name(1100), "IDBA_REKURSIVER_TIEFPASS_PRM");

    object->SetParameterName(1234, "ignored");
    EXPECT_EQ(Name(1234), "IDBA_UNBEKANNT_PRM");
    const std::string tooLong(300, 'x');
    object->SetParameterName(1200, tooLong.c_str());
    EXPECT_EQ(Name(1200), tooLong.substr(0, 255));
}

TEST_F(BildAlgorithmenParameter, IdListStopsAtMax)
{
    // The result is 0 only when max exceeds the number of blocks. With exactly 12 all ids fit, yet
    // the answer is still 1. Zero and negative limits write nothing and report a count of 0.
    struct Case {
        int max;
        int result;
        int count;
    } cases[] = {{5, 1, 5}, {7, 1, 7}, {12, 1, 12}, {13, 0, 12}, {20, 0, 12}, {0, 1, 0}, {-1, 1, 0}};
    for (const auto& c : cases) {
        std::vector<int> ids(20, -1);
        int count = -1;
        EXPECT_EQ(object->GetParameterIdListe(c.max, &count, ids.data()), c.result) << c.max;
        ASSERT_EQ(count, c.count) << c.max;
        EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + count), std::vector<int>(kIds.begin(), kIds.begin() + count));
        // The entry just past the reported count must keep its −1, which shows that the list is
        // not written beyond it.
        EXPECT_EQ(ids[count], -1) << c.max;
    }
}

TEST_F(BildAlgorithmenParameter, OnlyADifferentValueSetsTheFlag)
{
    // 1000 is the value the block already holds, so writing it is no change. The block has no
    // doubles, which is why null is passed for them.
    int one = 1000;
    object->SetParameter(1200, &one, nullptr);
    EXPECT_FALSE(object->IsParameterGeaendert(1200));
    one = 500;
    object->SetParameter(1200, &one, nullptr);
    EXPECT_TRUE(object->IsParameterGeaendert(1200));
    object->SetParameter(1200, &one, nullptr);
    EXPECT_TRUE(object->IsParameterGeaendert(1200)) << "setting never clears";
    object->ResetParameterGeaendert(1200);
    EXPECT_FALSE(object->IsParameterGeaendert(1200));

    int ints[8] = {};
    double doubles[12] = {};
    object->GetParameter(1600, ints, doubles);
    object->SetParameter(1600, ints, doubles);
    EXPECT_FALSE(object->IsParameterGeaendert(1600));
    // The last of the twelve doubles is altered, so the flag shows that the comparison covers the
    // block to its end.
    doubles[11] = 0.5;
    object->SetParameter(1600, ints, doubles);
    EXPECT_TRUE(object->IsParameterGeaendert(1600));
    double back[12] = {};
    object->GetParameter(1600, ints, back);
    EXPECT_EQ(back[11], 0.5);
}

TEST_F(BildAlgorithmenParameter, ExportReplacesAndImportRestores)
{
    object->ExportParameterSatz(1100, 7, list.get());
    // Exporting the same block and number again replaces the record; without that the list would
    // hold two.
    object->ExportParameterSatz(1100, 7, list.get());
    ASSERT_EQ(list->count, 1);
    ProzessPrm record;
    // A record's key has three parts: a constant 2, the block id and the set number.
    const int key[3] = {2, 1100, 7};
    ASSERT_EQ(list->FindPrmByKey(3, key, record), 0);
    EXPECT_EQ(record.iPrmLen, 8);
    EXPECT_EQ(record.dPrmLen, 0);
    EXPECT_STREQ(record.name, "IDBA_REKURSIVER_TIEFPASS_PRM");

    object->ExportParameterSatz(1100, 3, list.get());
    object->ExportParameterSatz(1100, 1, list.get());
    object->ExportParameterSatz(1100, 3, list.get());
    auto numbers = Numbers(1100);
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{1, 3, 7}));
    object->EntferneParameterSatz(1100, 7, list.get());
    EXPECT_EQ(Numbers(1100).size(), 2u);

    // A changed block and name travel to a new object through the list.
    const int changed[8] = {1, 14, 5, 20, 7, 1, 6, 3};
    object->SetParameter(1100, changed, nullptr);
    object->SetParameterName(1100, "Serie");
    object->ExportAlleParameterSaetze(9, list.get());
    EXPECT_EQ(Numbers(1600), (std::vector<int>{9}));

    std::unique_ptr<BildAlgorithmenInterface> other(CreateBildAlgorithmenInterface(16383));
    // Block 1100 starts out flagged in a new object. Without this reset neither check below would
    // say anything about the import.
    other->ResetParameterGeaendert(1100);
    other->ImportParameterSatz(1100, 8, list.get());
    EXPECT_FALSE(other->IsParameterGeaendert(1100)) << "no record 8";
    other->ImportAlleParameterSaetze(9, list.get());
    int ints[8] = {};
    other->GetParameter(1100, ints, nullptr);
    EXPECT_EQ(std::vector<int>(ints, ints + 8), std::vector<int>(changed, changed + 8));
    EXPECT_TRUE(other->IsParameterGeaendert(1100));
    char name[256] = {};
    other->GetParameterName(1100, name);
    EXPECT_STREQ(name, "Serie");
}

TEST_F(BildAlgorithmenParameter, ImportRefusesOversizedRecords)
{
    // The record carries 150 numbers for a block of 8. It goes straight into the list, since an
    // export would write only the block's own length.
    const std::vector<int> many(150, 9);
    const int key[3] = {2, 1100, 9};
    ProzessPrm record;
    record.Init(3, key, 150, many.data(), 0, nullptr, "Riesig");
    list->AddPrm(record);
    object->ResetParameterGeaendert(1100);
    object->ImportParameterSatz(1100, 9, list.get());
    int ints[8] = {};
    object->GetParameter(1100, ints, nullptr);
    // The import must be refused as a whole: the default 32 is not overwritten by 9, and neither
    // the flag nor the name changes.
    EXPECT_EQ(ints[3], 32);
    EXPECT_FALSE(object->IsParameterGeaendert(1100));
    char name[256] = {};
    object->GetParameterName(1100, name);
    EXPECT_STREQ(name, "IDBA_REKURSIVER_TIEFPASS_PRM");
}

TEST_F(BildAlgorithmenParameter, HoughVoteMatrixSizeFollowsBlock2000)
{
    const struct {
        // A side of zero or less gives no bins, but the directions are still reported. Going from
        // 640 × 480 to 800 × 600 scales both sides by 1.25, and the bins follow: 554 × 1.25 =
        // 692.5, cut to 692.
        int columns, rows, directions, bins;
    } cases[] = {{640, 480, 256, 554}, {800, 600, 256, 692}, {0, 480, 256, 0}, {-4, 4, 256, 0}};
    for (const auto& c : cases) {
        const int size[2] = {c.columns, c.rows};
        int out[2] = {-1, -1};
        EXPECT_EQ(object->GetHoughVotivMatrixGroesse(size, out), 0);
        EXPECT_EQ(out[0], c.directions) << c.columns;
        EXPECT_EQ(out[1], c.bins) << c.columns;
    }
    // The first number of the block becomes the direction count directly.
    const int hough[2] = {180, 16};
    object->SetParameter(2000, hough, nullptr);
    const int size[2] = {100, 100};
    int out[2] = {};
    object->GetHoughVotivMatrixGroesse(size, out);
    EXPECT_EQ(out[0], 180);
    EXPECT_EQ(out[1], 100);
}

}  // namespace
