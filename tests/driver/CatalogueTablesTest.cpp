/*
 * Checks the static table of acquisition modes and the catalogue lookups beside it: row numbers,
 * binning factors, mode and camera names, type tags and USB variants. Two numberings occur and
 * must not be mixed. A position in AcqModeTable() counts every row, so type 2 begins at 25; the
 * row index built by InitCatalogueTables adds the mode id to the type's entry in ModeRowStarts(),
 * which is 13 for type 2. The tests on the row index therefore call InitCatalogueTables first.
 */
#include "driver/api/AcqModeTable.h"
#include "driver/api/CameraCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace vyk::driver {
namespace {

TEST(AcqModeTable, RowsAreGroupedByTypeWithTheirCounts)
{
    const auto rows = AcqModeTable();
    std::map<uint32_t, int> perType;
    uint32_t previous = 0;
    for (const AcqModeRow& row : rows) {
        EXPECT_GE(row.type, previous) << "rows ascend by type";
        previous = row.type;
        ++perType[row.type];
    }
    const std::map<uint32_t, int> expected{{0, 11}, {1, 14}, {2, 14}, {3, 18}, {4, 5},  {5, 9},  {6, 10},
                                           {7, 10}, {8, 11}, {9, 11}, {10, 9}, {11, 5}, {12, 5}, {13, 3},
                                           {14, 3}, {15, 9}, {16, 13}, {17, 7}, {18, 10}, {19, 12}};
    // Comparing whole maps also catches a type that should have no rows, such as 20. Together with
    // the ascending order this fixes the position of each type's first row, on which the numbers
    // in SpotRows depend.
    EXPECT_EQ(perType, expected);
}

TEST(AcqModeTable, FieldsEveryRowShares)
{
    int defaults = 0;
    for (const AcqModeRow& row : AcqModeTable()) {
        EXPECT_EQ(row.props.BytesPerColor, 2u);
        EXPECT_EQ(row.props.posLSB, 0u);
        // The lowest bit is at 0, so the highest is the depth less one: 14 bits give 13.
        EXPECT_EQ(row.props.posHSB, row.props.BitDepth - 1);
        EXPECT_EQ(row.props.AcqModeName[0], '\0');
        // Just the first two characters are compared, so the field needs no terminating zero.
        EXPECT_EQ(std::string(row.props.options.Version, 2), "o1");
        EXPECT_EQ(row.props.options.colMatrix[5], '#');
        EXPECT_TRUE(row.tag == kModeEnabled || row.tag == kModeDisabled || row.tag == kModeDefault);
        // A fixed resolution and a cut-out width go together: a row has both or neither.
        EXPECT_EQ(row.props.FixRes != 0, row.props.width != 0) << row.name;
        defaults += row.tag == kModeDefault;
    }
    EXPECT_EQ(defaults, 20) << "one default mode per type with rows";
}

TEST(AcqModeTable, SpotRows)
{
    // Positions follow from the row counts per type. Types 0 and 1 have 11 and 14 rows, so type 2
    // starts at 25 and its row 10 is at 35. Adding or removing a row shifts the positions after
    // it.
    const auto rows = AcqModeTable();
    const AcqModeRow& hd = rows[9];  // type 0, disabled HD cut-out
    EXPECT_EQ(hd.type, 0u);
    EXPECT_EQ(hd.tag, kModeDisabled);
    EXPECT_EQ(hd.props.AcqModeId, 12);
    EXPECT_EQ(hd.props.FixRes, 1);
    EXPECT_EQ(hd.props.left, 80u);
    EXPECT_EQ(hd.props.top, 40u);
    EXPECT_EQ(hd.props.width, 1920u);
    EXPECT_EQ(hd.props.height, 1440u);

    const AcqModeRow& hfrm = rows[70];  // type 5, cut-out with skip 9 and option pattern A5i2
    EXPECT_EQ(hfrm.props.skip, 9u);
    EXPECT_EQ(hfrm.props.options.iCount, 2);
    EXPECT_EQ(hfrm.props.BinningFactor, 4u);

    const AcqModeRow& usbRaw = rows[71];  // type 6 raw, option pattern U0
    EXPECT_EQ(usbRaw.props.options.tCount, 2);
    const uint8_t u0[6] = {0, 4, 255, 255, 255, 0};
    EXPECT_EQ(std::memcmp(usbRaw.props.options.ccdTrans, u0, 6), 0);

    const AcqModeRow& scan = rows[35];  // type 2, 36 shots
    EXPECT_EQ(scan.props.ShotType, 36u);
    EXPECT_EQ(scan.props.DimX, 4080u);
    EXPECT_EQ(scan.props.BitDepth, 14u);
    EXPECT_EQ(scan.props.posHSB, 13u);
    EXPECT_EQ(scan.props.options.mCount, 5);
    EXPECT_EQ(scan.props.options.iCount, 3);

    // The counts add up to 189 rows, so 188 is the last position.
    EXPECT_STREQ(rows[188].name, "puxc24_9Shot_colhalf");
    EXPECT_EQ(rows[188].type, 19u);
}

TEST(AcqModeTable, TextsKeepTheirBlanks)
{
    std::vector<std::string> blankEnded;
    for (const AcqModeRow& row : AcqModeTable()) {
        const std::string name = row.name;
        // back() requires a name that is not empty, so each row must have one.
        if (name.back() == ' ') {
            blankEnded.push_back(name);
        }
        EXPECT_LE(std::strlen(row.label), 30u);
    }
    // The trailing blanks belong to the names and are returned by GetModeName too, so trimming
    // them would break comparisons elsewhere. The order is that of the table.
    EXPECT_EQ(blankEnded, (std::vector<std::string>{"puxm24_Shot_bin6bw ", "puxm24_Shot_bin7bw ",
                                                     "puxm24_Shot_bin8bw ", "puxm24_Shot_bin9bw ",
                                                     "puxm24_Shot_bin10bw ", "puxC6usb_std "}));
    const auto rows = AcqModeTable();
    EXPECT_STREQ(rows[59].label, "1024 x  768 2x Bin");
    EXPECT_STREQ(rows[60].label, " 682 x  512 3x Bin");
    EXPECT_STREQ(rows[27].label, " 680 x 512 F");
    EXPECT_STREQ(rows[148].label, "2580 x 1944 F");
}

TEST(CatalogueTables, NumberingAfterInit)
{
    InitCatalogueTables();
    const auto starts = ModeRowStarts();
    EXPECT_EQ(std::vector<int32_t>(starts.begin(), starts.end()),
              (std::vector<int32_t>{0, 0, 13, 26, 43, 47, 55, 64, 73, 83, 93, 101, 105, 109, 111, 113, 121, 133, 139,
                                    148, 161}));
    const auto binning = BinningTable();
    ASSERT_EQ(binning.size(), 149u);
    // Row index 18 is type 2, mode 5 (13 + 5), and 41 is type 3, mode 15 (26 + 15).
    EXPECT_EQ(binning[18], 3u);
    EXPECT_EQ(binning[41], 100u);
    EXPECT_EQ(BinningFactorOfRow(34), 25u);
    EXPECT_EQ(BinningFactorOfRow(149), 0u);
    EXPECT_EQ(BinningFactorOfRow(-1), 0u);

    EXPECT_EQ(ModeFromRowIndex(3, 40), 14);
    // Types 0 and 1 both start at 0, which leaves type 0 an empty range, so no row index leads to
    // one of its modes.
    for (int32_t row : {0, 1, 5, 13, 40}) {
        EXPECT_EQ(ModeFromRowIndex(0, row), 0) << row;
    }
    EXPECT_EQ(ModeFromRowIndex(2, 26), 13);
    // Index 27 is already mode 1 of type 3, whose start is 26. Index 26 itself still belongs to
    // type 2 as its mode 13, which is why mode 0 has no index of its own and gives 0 below.
    EXPECT_EQ(ModeFromRowIndex(2, 27), 0) << "beyond type 2's range";
    EXPECT_EQ(ModeFromRowIndex(20, 18), 5);
    // Types 19 and 20 use the start of type 2, so all three give 13 + 5 = 18.
    EXPECT_EQ(ModeRowIndex(20, 5), 18);
    EXPECT_EQ(ModeRowIndex(19, 5), 18);
    EXPECT_EQ(ModeRowIndex(2, 5), 18);
    EXPECT_EQ(ModeRowIndex(3, 8), 34);
    EXPECT_EQ(ModeRowIndex(3, 0), 0);
    EXPECT_EQ(ModeRowIndex(3, -1), 0);
    EXPECT_EQ(ModeRowIndex(21, 5), 0);
}

TEST(CatalogueTables, InitFromSeveralThreadsGivesOneResult)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([] {
            InitCatalogueTables();
            // Checked inside each thread right after its own call: whichever thread does the work,
            // no call may return before the names are complete. Position 33 is type 2, mode 8 (25
            // + 8).
            EXPECT_STREQ(CatalogueModeName(33), "4080 x 3072 9x Scan");
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(ModeRowStarts()[20], 161);
}

TEST(CatalogueTables, ModeNames)
{
    struct Case {
        int32_t type, id;
        const char* name;  // nullptr: nothing written
    };
    // Disabled modes can be named too: id 4 of type 0 is left out of the records but has a name
    // here. Type 20 yields nothing because it has no rows.
    for (const Case& c : {Case{2, 8, "puxc24_9Shot_col"}, Case{20, 1, nullptr}, Case{16, 1, "puxC6usb_std "},
                          Case{0, 4, "puxShot2F_highqualitycol"}, Case{0, 9, nullptr}, Case{21, 0, nullptr},
                          Case{-1, 0, nullptr}}) {
        ModeNameQuery query{c.type, c.id, {}};
        // GetModeName reports no result, so the fill is what tells an untouched buffer from a
        // written one.
        std::memset(query.name, 'x', sizeof query.name);
        GetModeName(query);
        if (c.name) {
            EXPECT_STREQ(query.name, c.name) << c.type << "/" << c.id;
        } else {
            EXPECT_EQ(query.name[0], 'x') << c.type << "/" << c.id;
        }
    }
}

TEST(CatalogueTables, CameraNameRefs)
{
    EXPECT_EQ(CameraNameRefTable().size(), 29u);
    puxCameraNameRef ref{};
    ref.index = 24;
    std::memset(ref.name, 'x', sizeof ref.name);
    ASSERT_EQ(GetCameraNameRef(ref), 0);
    EXPECT_EQ(ref.type, 2);
    EXPECT_EQ(ref.subtype, 4);
    EXPECT_STREQ(ref.name, "ZNT700");
    // The buffer was filled with 'x', so a zero in byte 31 shows that the rest after the short
    // name is written too.
    EXPECT_EQ(ref.name[31], '\0');

    // The table has 29 entries, but index 28 is refused with 31 like any index out of range; 27 is
    // the last one that can be read.
    for (int32_t index : {28, -1, 1000}) {
        ref.index = index;
        EXPECT_EQ(GetCameraNameRef(ref), 31) << index;
    }
    ref.index = 27;
    ASSERT_EQ(GetCameraNameRef(ref), 0);
    EXPECT_STREQ(ref.name, "ZNT770");
    EXPECT_EQ(ref.type, 19);
}

TEST(CatalogueTables, TypeTags)
{
    const auto tags = CameraTypeTags();
    // The tags are indexed by type number, with one entry more than the types 0 to 19 that have
    // modes.
    ASSERT_EQ(tags.size(), 21u);
    EXPECT_STREQ(tags[0], "C4FW");
    EXPECT_STREQ(tags[11], "CCQ2USB");
    EXPECT_STREQ(tags[19], "ZNT770");
    EXPECT_STREQ(tags[20], "camunkown");
}

TEST(CatalogueTables, UsbCameraVariant)
{
    std::vector<uint8_t> entry(128, 0);
    EXPECT_EQ(UsbCameraVariant(15, entry), 0);
    entry[120] = 'O';
    // The mark in byte 120 makes the difference between 0 and a variant; the bits in byte 71 then
    // choose between 1 and 2.
    EXPECT_EQ(UsbCameraVariant(15, entry), 1);
    entry[71] = 0x02;  // bits 24-26 of the word at 68
    EXPECT_EQ(UsbCameraVariant(15, entry), 2);
    EXPECT_EQ(UsbCameraVariant(3, entry), 2) << "the type does not matter";
    entry[120] = 'R';
    // 0xFA & 7 is 2, so the upper five bits of the byte must be masked off before comparing.
    entry[71] = 0xFA;  // bits 24-26 = 2, other bits set too
    EXPECT_EQ(UsbCameraVariant(16, entry), 2);
    entry[71] = 0x03;
    EXPECT_EQ(UsbCameraVariant(16, entry), 1);
    // The first 120 bytes have the indexes 0 to 119, so the mark at 120 is just outside and the
    // result is 0 although the full entry gives 1.
    EXPECT_EQ(UsbCameraVariant(16, std::span(entry).first(120)), 0) << "too short to hold the mark";
}

}  // namespace
}  // namespace vyk::driver
