// Strength maps on their own and as the development object's nine maps with block 8000.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/base/ProzessPrm.h"
#include "imaging/base/ProzessPrmListe2.h"
#include "imaging/development/BildEntwicklungInterface1.h"
#include "imaging/development/ISOundEntwStaerkeToFktPrm.h"

namespace {

// ISO 100, 200, 400 by three strengths; entry = 10 × row + column.
const std::vector<int> kDreiMalDrei = {3, 3, 100, 200, 400, 0, 1, 2, 10, 11, 12, 20, 21, 22};

TEST(StrengthMap, IsoRowsTakeTheHigherRowBetweenTwoValues)
{
    ISOundEntwStaerkeToFktPrm map;
    // The integers are the number of ISO rows, the number of strengths, the ISO values and then
    // the entries row by row: 2 + 3 + 9 = 14 values.
    ASSERT_EQ(map.SetParameter(kDreiMalDrei.data(), nullptr), 0);
    // The chosen row is the first whose ISO is not below the one asked for, so 150 goes to the row
    // of 200. Beyond the last value the last row stays in use, as for 1600.
    const std::pair<int, int> cases[] = {{50, 0}, {100, 0}, {150, 1}, {200, 1}, {300, 2}, {400, 2}, {1600, 2}};
    for (auto [iso, row] : cases) {
        int index = -1;
        map.GetISOInd(iso, index);
        EXPECT_EQ(index, row) << iso;
    }
    // Skipped (as constructed): the step keeps its number; then strength 1 of the row.
    int nr = 77;
    map.GetPrmNrMitSkip(300, nr);
    EXPECT_EQ(nr, 77);
    map.SetStaerkeAktundSkip(1, 0);
    map.GetPrmNrMitSkip(300, nr);
    // ISO 300 selects row 2, and strength 1 its middle entry, 21.
    EXPECT_EQ(nr, 21);
    map.SetStaerkeAktundSkip(5, 0);
    // Strength 5 lies outside the three columns, so the previous choice stays in force.
    EXPECT_EQ(map.m_nStaerkeAkt, 1);
    EXPECT_EQ(map.SetPrmNr(3, 0, 1), -1);
    EXPECT_EQ(map.GetPrmNr(0, -1, nr), -1);
    ISOundEntwStaerkeToFktPrm empty;
    empty.SetStaerkeAktundSkip(0, 0);
    nr = 5;
    empty.GetPrmNrMitSkip(100, nr);
    // A map without entries leaves the caller's number alone even when skipping is off.
    EXPECT_EQ(nr, 5);
}

TEST(StrengthMap, IntFormLengthAndCopies)
{
    ISOundEntwStaerkeToFktPrm map;
    const int twoByThree[10] = {2, 3, 100, 800, 1, 2, 3, 4, 5, 6};
    map.SetParameter(twoByThree, nullptr);
    int n = 0;
    int d = -1;
    map.GetParameterLen(n, d);
    // The length covers both counts: 2 + 2 ISO values + 2 × 3 entries.
    EXPECT_EQ(n, 10);
    EXPECT_EQ(d, 0);
    ISOundEntwStaerkeToFktPrm copy(map);
    map.SetPrmNr(1, 2, 99);
    std::vector<int> back(10);
    copy.GetParameter(back.data(), nullptr);
    // The entry was changed after copying, so the old values show that the copy has its own
    // storage.
    EXPECT_EQ(back, std::vector<int>(twoByThree, twoByThree + 10));

    const int negative[2] = {-1, 2};
    // A refused block returns 1 here, not the -1 of the entry accessors, and the map keeps its
    // former contents.
    EXPECT_EQ(map.SetParameter(negative, nullptr), 1);
    EXPECT_EQ(map.m_nISO, 2);
    const std::string longName(400, 'n');
    const int iso = 100;
    map.Init(1400, longName.c_str(), 1, &iso, 1, 0);
    // Names are cut to 255 characters and still end properly.
    EXPECT_EQ(std::string(map.m_Name), longName.substr(0, 255));
}

TEST(StrengthMap, ListRecordsAreKeyedAndCheckedAgainstTheirLength)
{
    ProzessPrmListe2 list;
    ISOundEntwStaerkeToFktPrm map(5);
    const int iso = 100;
    map.Init(1400, "tone", 1, &iso, 1, 0);
    map.SetParameter(kDreiMalDrei.data(), nullptr);
    map.WriteParameterToProzessPrm(&list, 4);
    map.WriteParameterToProzessPrm(&list, 4);
    map.WriteParameterToProzessPrm(&list, 2);
    // Writing number 4 twice replaces the record, so three writes leave two records.
    ASSERT_EQ(list.count, 2);
    ProzessPrm record;
    list.GetPrmAt(0, record);
    // A record's key is the map's own key, its set and the record number. Number 2 was written
    // last yet stands at index 0.
    EXPECT_EQ(std::vector<int>(record.oPrm, record.oPrm + 3), (std::vector<int>{5, 1400, 2}));
    EXPECT_STREQ(record.name, "tone");
    int nrs[4] = {};
    int n = 0;
    map.GetParameterNummernFromProzessPrm(4, n, nrs, &list);
    EXPECT_EQ(std::vector<int>(nrs, nrs + n), (std::vector<int>{2, 4}));  // list order, not sorted

    ISOundEntwStaerkeToFktPrm reader(5);
    // Reading finds a record by key and set, so the set must match the writer's before the call;
    // the name need not.
    reader.m_nSatz = 1400;
    reader.ReadParameterFromProzessPrm(&list, 4);
    EXPECT_EQ(reader.m_nISO, 3);
    EXPECT_EQ(reader.m_nStaerken, 3);

    // A record whose counts claim more values than it holds leaves the map.
    const int key[3] = {5, 1400, 9};
    // The claimed 100000 × 100000 entries do not even fit in a 32-bit int, while the record holds
    // four integers.
    const int claims[4] = {100000, 100000, 100, 0};
    record.Init(3, key, 4, claims, 0, nullptr, "bad");
    list.AddPrm(record);
    reader.ReadParameterFromProzessPrm(&list, 9);
    EXPECT_EQ(reader.m_nISO, 3);
    reader.DeleteParameterFromProzessPrm(&list, 9);
    // Deleting number 9 takes out the bad record and leaves numbers 2 and 4.
    EXPECT_EQ(list.count, 2);
}

TEST(StrengthMap, ObjectMapsStartWithOneEntryAndTheirSetNames)
{
    BildEntwicklungInterface1 object;
    struct Case {
        int function;
        int set;
        int key;
    };
    // Twelve functions but nine different pairs of set and key: 14, 39 and 45 have the same pair,
    // and so do 10 and 18.
    const Case cases[] = {{6, 6001, 4},  {7, 11001, 4}, {14, 1400, 5}, {39, 1400, 5}, {45, 1400, 5}, {43, 1401, 5},
                          {10, 2000, 6}, {9, 1000, 6},  {11, 3000, 6}, {22, 1100, 5}, {5, 251, 4},  {18, 2000, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        const ISOundEntwStaerkeToFktPrm* map = object.StaerkeKarte(c.function);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->m_nSatz, c.set);
        EXPECT_EQ(map->m_nSchluessel, c.key);
        EXPECT_EQ(map->m_nISO, 1);
        EXPECT_EQ(map->m_nStaerken, 1);
        EXPECT_EQ(map->m_pISO[0], 100);
        EXPECT_EQ(map->m_bSkip, 1);
        EXPECT_NE(map->m_Name[0], '\0');
    }
    EXPECT_EQ(object.StaerkeKarte(0), nullptr);
}

TEST(StrengthMap, ObjectQueriesByIsoAndStrength)
{
    BildEntwicklungInterface1 object;
    object.SetStaerkeZuordnung(6, kDreiMalDrei.data(), nullptr);
    int n = 0;
    int d = 0;
    object.GetStaerkeZuordnungLen(6, n, d);
    EXPECT_EQ(n, 14);
    object.GetStaerkeAnzahl(6, n);
    EXPECT_EQ(n, 3);
    object.GetStaerkeAnzahl(0, n);
    // A function without a map sets the count to 0 instead of leaving the 3 from the call before.
    EXPECT_EQ(n, 0);

    int nr = 0;
    object.GetParameterNummerFuerISO(6, -1, 150, nr);
    // A negative strength counts from the end, so -1 is the last column; ISO 150 takes row 1,
    // hence 12.
    EXPECT_EQ(nr, 12);
    object.GetParameterNummerFuerISO(6, 3, 150, nr);
    // This query answers -1 for a strength out of range or a function without a map, unlike
    // GetZugeordneteParameterNummer, which leaves the number as it was.
    EXPECT_EQ(nr, -1);
    object.GetParameterNummerFuerISO(16, 0, 150, nr);
    EXPECT_EQ(nr, -1);

    // The step's own number while skipped; the map's entry once a strength applies.
    nr = 42;
    object.GetZugeordneteParameterNummer(6, 400, nr);
    EXPECT_EQ(nr, 42);
    object.SetStaerkeUndSkip(6, -2, 0);
    object.GetZugeordneteParameterNummer(6, 400, nr);
    // Strength -2 of three columns is column 1, and ISO 400 is row 2.
    EXPECT_EQ(nr, 21);

    // Functions 18, 38 and 40 use the colour-transform map at run time only.
    object.SetStaerkeZuordnung(10, kDreiMalDrei.data(), nullptr);
    object.SetStaerkeUndSkip(10, 2, 0);
    for (int function : {10, 18, 38, 40}) {
        // Resetting the number each time keeps a result of the previous function from passing for
        // this one.
        nr = -5;
        object.GetZugeordneteParameterNummer(function, 50, nr);
        EXPECT_EQ(nr, 2) << function;
    }
    object.GetStaerkeAnzahl(18, n);
    EXPECT_EQ(n, 0);
    nr = 8;
    object.GetZugeordneteParameterNummer(16, 50, nr);
    EXPECT_EQ(nr, 8);
}

TEST(StrengthMap, Block8000SelectsMapsAndStrengths)
{
    ProzessPrmListe2 list;
    BildEntwicklungInterface1 object;
    object.SetProzessPrmListe(&list);
    object.SetStaerkeZuordnung(7, kDreiMalDrei.data(), nullptr);
    object.ExportStaerkeZuordnung(7, 3);
    const int reset[4] = {1, 1, 100, 0};
    // The map shrinks to a single entry after the export, so the three rows expected later can
    // come only from record 3.
    object.SetStaerkeZuordnung(7, reset, nullptr);

    EXPECT_EQ(object.SetFunktionsStaerke(7, 1, 0), 1);  // no entry yet

    // The block holds a count and then four values per entry: function, map record, strength and
    // skip. Function 7 thus loads record 3 with strength 2 and skipping off.
    const int block[9] = {2, 7, 3, 2, 0, 6, 0, 0, 1};
    object.SetParameter(8000, block, nullptr);
    const ISOundEntwStaerkeToFktPrm* map = object.StaerkeKarte(7);
    EXPECT_EQ(map->m_nISO, 3);
    EXPECT_EQ(map->m_nStaerkeAkt, 2);
    EXPECT_EQ(map->m_bSkip, 0);

    // A skip of -1 keeps the stored value, while the new strength reaches both the block entry and
    // the map at once.
    EXPECT_EQ(object.SetFunktionsStaerke(7, 1, -1), 0);
    int staerke = -1;
    int skip = -1;
    EXPECT_EQ(object.GetFunktionsStaerkeUndSkip(7, staerke, skip), 0);
    EXPECT_EQ(staerke, 1);
    EXPECT_EQ(skip, 0);
    EXPECT_EQ(map->m_nStaerkeAkt, 1);
    // Function 9 has a map but no entry in the block, which is reported as 1.
    EXPECT_EQ(object.GetFunktionsStaerke(9, staerke), 1);

    int nrs[4] = {};
    int n = 0;
    object.GetStaerkeZuordnungNummern(7, 4, n, nrs);
    EXPECT_EQ(std::vector<int>(nrs, nrs + n), (std::vector<int>{3}));
    object.EntferneStaerkeZuordnung(7, 3);
    object.GetStaerkeZuordnungNummern(7, 4, n, nrs);
    EXPECT_EQ(n, 0);
}

TEST(StrengthMap, FunctionParametersByIsoUseTheMapsRecordNumber)
{
    ProzessPrmListe2 list;
    BildEntwicklungInterface1 object;
    object.SetProzessPrmListe(&list);
    object.SetStaerkeZuordnung(6, kDreiMalDrei.data(), nullptr);
    int n = 0;
    int d = 0;
    object.GetFunktionsParameterLen(6, n, d);
    std::vector<int> ints(static_cast<size_t>(n));
    // The extra element keeps data() a usable pointer even if the function has no double
    // parameters.
    std::vector<double> doubles(static_cast<size_t>(d) + 1);
    object.GetFunktionsParameter(6, 0, ints.data(), doubles.data());
    object.SetFunktionsParameterFuerISO(6, 2, 250, ints.data(), doubles.data());
    int nrs[4] = {};
    object.GetFunktionsParameterNummern(6, 4, n, nrs);
    // ISO 250 falls to the row of 400 and strength 2 is its last column, so the parameters are
    // stored under number 22.
    EXPECT_EQ(std::vector<int>(nrs, nrs + n), (std::vector<int>{22}));
    EXPECT_EQ(object.LetzteParameterNr(6), 22);
}

}  // namespace
