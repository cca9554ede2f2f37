// Frame-feature sets of a camera opened in the simulator.

#include "camaccess/api/CKamera.h"
#include "camaccess/api/CKameraManager.h"
#include "camaccess/api/FrameFeatureSet.h"
#include "camaccess/api/Lumbrix.h"
#include "platform/ambrel/AmbrelControl.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace vyk::lumbrix {
namespace {

// Opens a simulated camera whose feature table each test supplies, then checks how the library
// queries, limits, decodes, stages and commits those values. The fixture resets the simulator and
// starts the library, and open() installs the table before the camera is opened, because opening
// is when the ranges are queried. Tests then read a set into a record, change words of it, write
// it back and commit, and pieces() shows what reached the simulated driver. The timing test at the
// end needs neither camera nor simulator.
constexpr uint32_t kLo = (24u << 16) | 3u;  // vendor 1100, model code 24, unit 3
constexpr uint32_t kHi = 1100u << 8;

// Filters the simulator's recorded pieces by driver function and keeps their order. The record
// grows until AmbrSim_ClearCalls, so a test clears it right before the call it wants to measure.
std::vector<AmbrSimFramePiece> pieces(int function)
{
    std::vector<AmbrSimFramePiece> list;
    for (int i = 0; i < AmbrSim_FramePieceCount(); ++i) {
        AmbrSimFramePiece piece{};
        if (AmbrSim_GetFramePiece(i, &piece) == 0 && piece.Function == function) {
            list.push_back(piece);
        }
    }
    return list;
}

class FrameFeatures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A reset on both sides of a test keeps cameras, scripted results and recorded calls from
        // leaking into the next one.
        AmbrSim_Reset();
        ASSERT_EQ(LUMX_Init(nullptr, 0), 0);
        ASSERT_EQ(AmbrSim_AddCamera(kLo, kHi, 0), 0);
    }
    void TearDown() override
    {
        // The library is shut down while the simulator still has its camera; the reset comes
        // after.
        LUMX_Exit();
        AmbrSim_Reset();
    }
    // Opens the camera with a feature table; the set object of its camera object.
    FrameFeatureSet& open(const std::vector<AmbrSimFeature>& table, std::vector<int32_t> config = {0, 1, 0})
    {
        // EXPECT rather than ASSERT, because a fatal assertion can only leave a function that
        // returns void and this one returns a reference.
        EXPECT_EQ(AmbrSim_SetFeatures(kLo, kHi, static_cast<int32_t>(table.size()), table.data()), 0);
        EXPECT_EQ(AmbrSim_SetConfigWords(kLo, kHi, static_cast<int32_t>(config.size()), config.data()), 0);
        // Cleared just before the open, so the recorded pieces are those of the open itself.
        AmbrSim_ClearCalls();
        EXPECT_EQ(LUMX_OpenCamera(kLo, kHi, nullptr, 0, nullptr, 0), 0);
        return CKameraManager::Instance().Kamera(kLo, kHi)->Features();
    }
};

// Features 64..75, 54..63 and 44: 23 plain values between 0 and 0xFFFF.
std::vector<AmbrSimFeature> plainFeatures()
{
    // Each row is id, minimum, maximum, mask and starting value. The starting value 0 matters to
    // the commit test, where a nonzero word then counts as a change.
    std::vector<AmbrSimFeature> table;
    for (int32_t id = 64; id <= 75; ++id) {
        table.push_back({id, 0, 0xFFFF, 0xFFFF, 0});
    }
    for (int32_t id = 54; id <= 63; ++id) {
        table.push_back({id, 0, 0xFFFF, 0xFFFF, 0});
    }
    table.push_back({44, 0, 0xFFFF, 0xFFFF, 0});
    return table;
}

TEST_F(FrameFeatures, RangesAreQueriedInPiecesOfFortyFour)
{
    std::vector<AmbrSimFeature> table;
    for (int32_t id = 0; id < 50; ++id) {
        // Fifty rows exceed one query piece of 44, which forces a second piece of 6.
        table.push_back({id + 100, 0, 10, 0xF, 1});
    }
    FrameFeatureSet& set = open(table);
    EXPECT_EQ(set.FeatureCount(), 50);
    // The ranges are fetched in one pass for each of these three selectors, and each pass is split
    // in the same way.
    for (int32_t selector : {0x01000000, 0x02000000, 0x03000000}) {
        std::vector<int32_t> sizes;
        for (const AmbrSimFramePiece& piece : pieces(AMBR_FN_QUERY_FRAME)) {
            if (piece.List.Selector == selector) {
                sizes.push_back(piece.List.Count);
            }
        }
        EXPECT_EQ(sizes, (std::vector<int32_t>{44, 6})) << std::hex << selector;
    }

    std::array<LumxFeatureListEntry, 10> list{};
    int32_t count = 0;
    // The capacity of 10 bounds the answer: count reports the entries written, not the 50 the
    // camera has. Ids start at 100, so the last entry written is 109.
    ASSERT_EQ(LUMX_GetFeatureList(kLo, kHi, list.data(), 10, &count), 0);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(list[9].Id, 109);
    EXPECT_EQ(list[9].Maximum, 10);
    EXPECT_EQ(list[9].Mask, 0xF);
}

TEST_F(FrameFeatures, MoreThanSixtyFeaturesAreCut)
{
    std::vector<AmbrSimFeature> table;
    for (int32_t id = 0; id < 70; ++id) {
        // Ten rows more than the set holds; the open still succeeds and the surplus is dropped.
        table.push_back({id + 100, 0, 10, 0xF, 1});
    }
    EXPECT_EQ(open(table).FeatureCount(), 60);
}

TEST_F(FrameFeatures, CommitSendsPiecesOfElevenAndResendsAfterAFailure)
{
    FrameFeatureSet& set = open(plainFeatures(), {7, 8, 9});
    EXPECT_EQ(set.ConfigWord(0), 7);
    FrameFeatureRecord record;
    // Reading first fills the record with the current values, so only the words changed below
    // count as pending.
    ASSERT_EQ(set.ReadSet(2, &record), 0);
    // Twelve words, one feature each: (220 - 176) / 4 + 1 = 12.
    for (std::size_t offset = 176; offset <= 220; offset += 4) {
        record.SetWord(offset, static_cast<uint32_t>(offset));
    }
    // These five words carry two 16-bit features each, hence a value with both halves nonzero.
    // With the 12 words above and the one at 252 that makes 12 + 10 + 1 = 23 changes.
    for (std::size_t offset : {240u, 244u, 248u, 272u, 276u}) {
        record.SetWord(offset, 0x00030002);
    }
    record.SetWord(252, 0x11);
    ASSERT_EQ(set.WriteSet(2, &record), 0);
    EXPECT_EQ(set.PendingChanges(), 23u);

    AmbrSim_ClearCalls();
    ASSERT_EQ(set.Commit(), 0);
    std::vector<AmbrSimFramePiece> sent = pieces(AMBR_FN_CONFIGURE_FRAME_EX);
    // 23 changes at eleven a piece go out as 11 + 11 + 1.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].List.Count, 11);
    EXPECT_EQ(sent[1].List.Count, 11);
    EXPECT_EQ(sent[2].List.Count, 1);
    EXPECT_EQ(sent[0].Mode, 8);
    EXPECT_EQ(sent[1].Mode, 8);
    EXPECT_EQ(sent[2].Mode, 9) << "only the last piece carries the last-piece word";
    // The selector of a configure piece is the number of the set being written.
    EXPECT_EQ(sent[0].List.Selector, 2);
    int32_t value = 0;
    ASSERT_EQ(AmbrSim_GetFeatureValue(kLo, kHi, 2, 44, &value), 0);
    EXPECT_EQ(value, 0x11);
    // With nothing pending a commit still answers 0.
    EXPECT_EQ(set.Commit(), 0);

    // A failing second piece keeps the whole change list for the next commit.
    for (std::size_t offset = 176; offset <= 220; offset += 4) {
        record.SetWord(offset, static_cast<uint32_t>(offset + 1));
    }
    ASSERT_EQ(set.WriteSet(2, &record), 0);
    // Only the twelve words that differ from what was committed count; the other eleven features
    // are written again with equal values.
    EXPECT_EQ(set.PendingChanges(), 12u);
    AmbrSim_ClearCalls();
    // Scripts the second call of the function to answer 5. Twelve changes need two pieces, 11 + 1,
    // so the failure hits the last one.
    ASSERT_EQ(AmbrSim_SetResult(AMBR_FN_CONFIGURE_FRAME_EX, 2, 5), 0);
    EXPECT_EQ(set.Commit(), 2) << "driver 5 through the driver map";
    EXPECT_EQ(pieces(AMBR_FN_CONFIGURE_FRAME_EX).size(), 1u) << "the scripted second piece did no work";
    AmbrSim_ClearResults();
    AmbrSim_ClearCalls();
    ASSERT_EQ(set.Commit(), 0);
    sent = pieces(AMBR_FN_CONFIGURE_FRAME_EX);
    ASSERT_EQ(sent.size(), 2u);
    // All twelve go out again, including the eleven the driver had already accepted before the
    // failure.
    EXPECT_EQ(sent[0].List.Count + sent[1].List.Count, 12);
}

TEST_F(FrameFeatures, ValuesAreLimitedFieldByFieldOrClamped)
{
    FrameFeatureSet& set = open({{1, 0x1100, 0x4400, 0xFFFF, 0x1100},
                                 {46, 0xFF00, 0x0100, 0xFFFF, 0},
                                 {2, 0, 0x0F0F, 0xFFFF, 0},
                                 {5, 10, 20, 0xFFFF, 10},
                                 {16, 0, 0x7FF, 0x7FD, 0}});
    // Limit takes the feature's position in the table, not its id, so the id is translated first.
    const auto limit = [&](int32_t id, uint32_t value) { return set.Limit(set.Position(id), value); };
    // Each four-bit field is held to its own range: the top field 8 drops to 4, while the next
    // one, 2, lies within 1 to 4 and stays. A plain clamp would have given 0x4400.
    EXPECT_EQ(limit(1, 0x8200), 0x4200u);
    // Feature 46 is compared as a signed 16-bit number, so 0xFF00 to 0x0100 means -256 to 256.
    EXPECT_EQ(limit(46, 0xFE00), 0xFF00u) << "-512 limited to -256";
    EXPECT_EQ(limit(46, 0x0200), 0x0100u);
    EXPECT_EQ(limit(46, 0x0010), 0x0010u);
    // Bits 4 to 7 are not limited here: the 2 in 0x0123 stays although the maximum has 0 in that
    // place.
    EXPECT_EQ(limit(2, 0x0123), 0x0123u) << "every field inside its range";
    EXPECT_EQ(limit(2, 0x1601), 0x0601u) << "only the 0x1000 field leaves its range";
    // Feature 5 is clamped as one plain number between 10 and 20.
    EXPECT_EQ(limit(5, 3), 10u);
    EXPECT_EQ(limit(5, 99), 20u);
    EXPECT_EQ(limit(16, 0x7FF), 0x7FDu) << "bits outside the mask";
    // Feature 16's mask lacks 0x2 and features 69 and 71 are absent; the table of the fill test
    // has all three and gets true.
    EXPECT_FALSE(set.CanHalveVertically());
}

TEST_F(FrameFeatures, DecodingAndEncodingAreExactInverses)
{
    // The starting values lie inside their masks and ranges, so limiting cannot alter them on the
    // way back and any pending change would point to a decoding or encoding mismatch.
    FrameFeatureSet& set = open({{0, 0, 0xFFFF, 0xFFFF, 0xA577},
                                 {1, 0, 0xFFFF, 0xFFFF, 0x32B5},
                                 {2, 0, 0xFFFF, 0xF70F, 0xB50B},
                                 {3, 0, 0x0FFF, 0x0FFF, 0x0ABC},
                                 {16, 0, 0x7FF, 0x7FF, 0x5A5},
                                 {24, 0, 0x2F, 0x2F, 0x2B},
                                 {27, 0, 0x801F, 0x801F, 0x8015},
                                 {33, 0, 0xFFFF, 0xFFFF, 0x1234},
                                 {46, 0xFF00, 0x0100, 0xFFFF, 0xFF80},
                                 {76, 0, 0xFFFF, 0xFFFF, 0x4321}});
    FrameFeatureRecord record;
    ASSERT_EQ(set.ReadSet(0, &record), 0);
    // 0x32B5 >> 12 = 3; the following lines take their fields the same way, for example 0xA577 >>
    // 14 = 2.
    EXPECT_EQ(record.Word(64), 3u) << "feature 1 bits 12-15";
    EXPECT_EQ(record.Word(4), 2u) << "feature 0 bits 14-15";
    EXPECT_EQ(record.Word(984), 1u) << "feature 2 bit 15";
    // Feature 33 occupies the upper half of its word, which is why the word is shifted before
    // comparing.
    EXPECT_EQ(record.Word(292) >> 16, 0x1234u) << "feature 33";
    EXPECT_EQ(record.Word(312), 4u) << "feature 76 bits 12-15";
    ASSERT_EQ(set.WriteSet(0, &record), 0);
    EXPECT_EQ(set.PendingChanges(), 0u) << "an unchanged record changes nothing";
    // A set number out of range is refused with 2 for reading and writing alike.
    EXPECT_EQ(set.ReadSet(40, &record), 2);
    EXPECT_EQ(set.WriteSet(40, &record), 2);
}

TEST_F(FrameFeatures, SignalsReachTheAcquisitionControlRecord)
{
    FrameFeatureSet& set = open({{26, 0, 0xFFFF, 0xFFFF, 0x0001},
                                 {28, 0, 0xFFFF, 0xFFFF, 0x8005},
                                 {80, 0x1, 0xFFFF, 0xFFFF, 0x0055},
                                 {82, 0x3, 0xFFFF, 0xFFFF, 0x0066}});
    // Features 80 and 82 each stand for one signal, numbered from 80: signals 0 and 2.
    EXPECT_EQ(set.SignalCount(), 2);
    std::array<std::array<uint32_t, 7>, 4> entries{};
    std::array<uint32_t*, 4> pointers = {entries[0].data(), entries[1].data(), entries[2].data(), entries[3].data()};
    // Count goes in as the number of entries the caller has room for and comes back as the number
    // filled.
    LumxAcqControl control{4, 0, pointers.data()};
    ASSERT_EQ(LUMX_GetAcqControl(kLo, kHi, &control), 0);
    EXPECT_EQ(control.Count, 2);
    EXPECT_EQ(control.Flag, 1);
    // Word 2 of an entry is the signal number and word 4 the value of its feature. Words 0 of the
    // two entries follow bits 0 and 2 of feature 28 (0x8005, both set), words 1 those of feature
    // 26 (0x0001, only signal 0).
    EXPECT_EQ(entries[0], (std::array<uint32_t, 7>{1, 1, 0, 1, 0x55, 0, 0}));
    EXPECT_EQ(entries[1], (std::array<uint32_t, 7>{1, 0, 2, 0, 0x66, 0, 0}));
    control.Count = 1;
    ASSERT_EQ(LUMX_GetAcqControlEx(kLo, kHi, 0, &control), 0);
    EXPECT_EQ(control.Count, 1) << "the client's capacity";
    EXPECT_EQ(LUMX_GetAcqControlEx(kLo, kHi, 40, &control), 2);

    FrameFeatureRecord record;
    ASSERT_EQ(set.ReadSet(0, &record), 0);
    const uint32_t matching[7] = {0, 1, 2, 8, 0x77, 0, 0};  // type 8 is in the group of 0
    EXPECT_EQ(set.ApplySignal(matching, record), 0);
    // The first index is the position among the camera's signals, not the signal number: signal 2
    // sits at position 1.
    EXPECT_EQ(record.SignalWord(1, 4), 0x77u);
    // The mask bit is 1 << signal number, so signal 2 owns 0x4. The entry's word 1 set it here,
    // and its word 0, being 0, cleared the same bit of the active word.
    EXPECT_EQ(record.Word(FrameFeatureRecord::kEnableWord) & 0x4, 0x4u);
    EXPECT_EQ(record.Word(FrameFeatureRecord::kActiveWord) & 0x4, 0u);
    const uint32_t otherGroup[7] = {1, 1, 0, 12, 0x99, 0, 0};
    // Type 12 does not belong to the group of signal 0's type 1, so the call answers 1 and leaves
    // the stored 0x55 alone.
    EXPECT_EQ(set.ApplySignal(otherGroup, record), 1);
    EXPECT_EQ(record.SignalWord(0, 4), 0x55u);
}

TEST_F(FrameFeatures, CamerasWithoutFeaturesAnswerThirteen)
{
    // An empty table does not stop the camera from opening; 13 comes only when its features are
    // asked for, directly or through the dispatcher.
    FrameFeatureSet& set = open({});
    FrameFeatureRecord record;
    EXPECT_EQ(set.ReadSet(0, &record), 13);
    std::array<int32_t, 4> d{};
    EXPECT_EQ(LUMX_Dispatch(kLo, kHi, 7, d.data()), 13);
}

TEST_F(FrameFeatures, BinningChecksOfFeatureOne)
{
    FrameFeatureSet& set = open({{1, 0x1100, 0x4400, 0xFF00, 0x1100},
                                 {76, 0x01, 0x43, 0xFFF, 0x11},
                                 {77, 0x01, 0x04, 0xFF, 0x01}});
    // Both factors must fit feature 1's fields, here 1 to 4 each. The first one too large answers
    // 1, the second 2; the feature 76 and 77 checks below answer 4 and 8.
    EXPECT_EQ(set.CanBin(2, 4), 0);
    EXPECT_EQ(set.CanBin(5, 4), 1);
    EXPECT_EQ(set.CanBin(2, 8), 2);
    EXPECT_EQ(set.CanBin3(2, 1, 4), 0) << "e = 1 and (2 - 1) << 4 inside feature 76's fields";
    EXPECT_EQ(set.CanBin3(9, 1, 4), 4) << "(9 - 1) << 4 beyond 0x40";
    // The last argument, 5, is above feature 1's limit of 4, so the answer is 2 as in CanBin.
    EXPECT_EQ(set.CanBin3(2, 1, 5), 2);
    EXPECT_EQ(set.CanBin4(2, 1, 2, 1), 8) << "(2 - 1) << 4 leaves feature 77's range";
}

TEST_F(FrameFeatures, FillFromAnAcquisitionRecord)
{
    FrameFeatureSet& set = open({{16, 0, 0x7FF, 0x7FF, 0},
                                 {69, 0, 0xFFFF, 0xFFFF, 0},
                                 {71, 0, 0xFFFF, 0xFFFF, 0},
                                 {28, 0, 0xFFFF, 0xFFFF, 0},
                                 {80, 0x1, 0xFFFF, 0xFFFF, 0}});
    // The halved vertical values expected below depend on this.
    ASSERT_TRUE(set.CanHalveVertically());
    FrameFeatureRecord record;
    ASSERT_EQ(set.ReadSet(0, &record), 0);

    std::array<uint32_t, 7> entry = {1, 1, 0, 1, 0x42, 0, 0};
    // The sequence holds a pointer to the entry rather than a copy, so the entry has to live
    // through both Fill calls.
    std::array<void*, 1> sequence = {entry.data()};
    LumxAcquisitionParameters acq{};
    acq.AcquisMode = 0;
    acq.BinningMode = 2;
    acq.BinningX = 3;
    acq.BinningY = 2;
    acq.SubSampX = 5;
    acq.Reduc8Bit = 4;
    acq.stdTicks = 1234;
    acq.SequenceCount = 1;
    acq.SequenceEntries = sequence.data();
    acq.SequenceWord = 1;
    FrameFeatureSet::FillInputs in{};
    in.cameraType = 10;
    in.x = 10;
    in.y = 20;
    in.width = 100;
    in.height = 200;
    in.subMode = 4;
    in.word116 = 9;
    // Three parts packed in one word: bit 15, a 5 from bit 6 upwards and a 3 in the low bits. They
    // are expected at bytes 968, 980 and 976.
    in.setFlags = 0x8000 | (5 << 6) | 3;
    set.Fill(acq, in, record);

    // Window edges are start and start + size: horizontally 10 and 10 + 100 = 110, vertically 20 /
    // 2 = 10 and (20 + 200) / 2 = 110.
    const struct {
        std::size_t offset;
        uint32_t value;
        const char* why;
    } expected[] = {
        {160, 1u, "the camera halves the vertical readout"},
        {176, 10u, ""},
        {180, 10u, "vertical values halved"},
        {184, 110u, ""},
        {188, 110u, ""},
        {104, 0u, ""},
        {164, 2u, ""},
        {116, 9u, ""},
        {132, 1u, "sub-mode 4"},
        {4, 2u, "Reduc8Bit 4"},
        {64, 3u, ""},
        {68, 2u, ""},
        {300, 3u, "SubSampX limited to BinningX"},
        {304, 0u, ""},
        {316, 2u, ""},
        {168, 1234u, ""},
        {968, 1u, ""},
        {976, 3u, ""},
        {980, 5u, ""},
        {288, 1000u, ""},
        {240, 0x42u, "signal 0 routed by the zero routing word"},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(record.Word(e.offset), e.value) << "byte " << e.offset << " " << e.why;
    }
    EXPECT_EQ(record.Word(FrameFeatureRecord::kActiveWord), 0x80000001u);

    // The same camera and inputs in a mode that is read out without halving: word 160 falls back
    // to 0 and the vertical start stays 20.
    acq.AcquisMode = 257;
    set.Fill(acq, in, record);
    EXPECT_EQ(record.Word(100), 1u) << "dual readout";
    EXPECT_EQ(record.Word(160), 0u);
    EXPECT_EQ(record.Word(196), 20u) << "the dual-readout window, not halved";
}

TEST(FrameFeatureTiming, TypeTwentyQuantisation)
{
    std::int64_t value = 0;
    EXPECT_EQ(FrameFeatureSet::QuantisedValue(10000, 0, 0, 0, &value), 0);
    // The value is rounded up to the grid 5675 + n * 3835: one step gives 9510, still below 10000,
    // so two are taken and the result is 13345.
    EXPECT_EQ(value, 5675 + 3835 * 2);
    EXPECT_EQ(FrameFeatureSet::QuantisedValue(10000, 0, 0, 9, &value), -1);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(FrameFeatureSet::QuantisedValue(10000, 5, 0, 0, &value), -2) << "offset not the start offset";
    std::int64_t offset = 0;
    FrameFeatureSet::StartOffset(100, 50, 8, &offset);
    EXPECT_EQ(offset, 436000);
    FrameFeatureSet::StartOffset(446000, 50, 8, &offset);
    // The start offset is rounded down instead: (446000 - 436000) / 4690 is a little over 2,
    // giving 445380. The request of 100 above shows 436000 as the floor.
    EXPECT_EQ(offset, 2 * 4690 + 436000);
    // The offset passed has to be the one StartOffset yields, otherwise the answer is -2 as above.
    // One step would give 431360 + 4690 - 436000 = 50, below the wanted 1000, so two are used and
    // the result is 4740.
    EXPECT_EQ(FrameFeatureSet::QuantisedValue(1000, 436000, 50, 8, &value), 0);
    EXPECT_EQ(value, 431360 + 4690 * 2 - 436000);
}

}  // namespace
}  // namespace vyk::lumbrix
