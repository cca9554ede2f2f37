// The requests that puxDispose answers itself, against a driver object of its own.
#include "driver/api/ExportDispose.h"
#include "driver/api/PuxImpl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace vyk::driver {
namespace {

// The query record: a word, then 128 bytes of text.
struct NameQuery {
    // Carries the index in when a name is asked for, and the index out when a name is looked up.
    int32_t word = 0;
    char text[128] = {};
};

class ExportDispose : public ::testing::Test {
protected:
    int32_t dispose(void* pV, uint32_t code) { return AnswerDispose(pux, 0, pV, code); }
    PuxImpl pux;
};

TEST_F(ExportDispose, NullDataAnswersPerCode)
{
    // Pairs each request code with its result for a null data pointer. The answer depends on the
    // code: 31 is also what an index out of range or an unknown name gets, and 8 is also the
    // answer to a trace record with a wrong tag.
    const std::pair<uint32_t, int32_t> rows[] = {
        {PUX_FOURCC('C', 'N', 'C', 'T'), 31}, {PUX_FOURCC('C', 'N', 'R', 'F'), 31}, {PUX_FOURCC('F', 'I', 'X', 'N'), 31},
        {PUX_FOURCC('F', 'N', 'I', 'X'), 31}, {PUX_FOURCC('G', 'R', 'P', 'T'), 31}, {PUX_FOURCC('G', 'R', 'T', 'L'), 31},
        {PUX_FOURCC('R', 'P', 'R', 'T'), 31}, {PUX_FOURCC('S', 'R', 'P', 'T'), 8},  {PUX_FOURCC('F', 'X', 'V', 'I'), 8},
        {PUX_FOURCC('C', 'S', 'R', 'P'), 8},  {PUX_FOURCC('T', 'U', 'S', 'B'), 3},  {PUX_FOURCC('A', 'M', 'E', 'D'), 8},
    };
    for (const auto& [code, result] : rows) {
        EXPECT_EQ(dispose(nullptr, code), result) << std::hex << code;
    }
}

TEST_F(ExportDispose, CameraNameTableReportsTwentyEightRows)
{
    int32_t count = 0;
    EXPECT_EQ(dispose(&count, PUX_FOURCC('C', 'N', 'C', 'T')), 0);
    EXPECT_EQ(count, 28);
    puxCameraNameRef ref{};
    ref.index = 24;
    // Fills the name with non-zero bytes first, so that the check of its last byte shows the whole
    // field was cleared and not just terminated behind the short name.
    std::memset(ref.name, 'x', sizeof ref.name);
    EXPECT_EQ(dispose(&ref, PUX_FOURCC('C', 'N', 'R', 'F')), 0);
    EXPECT_EQ(ref.type, 2);
    EXPECT_EQ(ref.subtype, 4);
    EXPECT_STREQ(ref.name, "ZNT700");
    EXPECT_EQ(ref.name[31], 0) << "the name bytes are cleared";
    // With a count of 28 the valid indexes are 0 to 27, so 28 is the first one refused.
    ref.index = 28;
    EXPECT_EQ(dispose(&ref, PUX_FOURCC('C', 'N', 'R', 'F')), 31) << "the table's last row is not reported";
}

TEST_F(ExportDispose, ModeNameQueryGoesToTheDriverObject)
{
    struct {
        int32_t type = 2;
        int32_t id = 8;
        char name[32] = {};
    } query;
    EXPECT_EQ(dispose(&query, PUX_FOURCC('A', 'M', 'E', 'D')), 0);
    EXPECT_STREQ(query.name, "puxc24_9Shot_col");
    query.type = 20;
    query.id = 1;
    // Removes the name left by the first query. The result is 0 even when no row matches, so the
    // caller can tell a miss only by the name staying empty.
    query.name[0] = 0;
    EXPECT_EQ(dispose(&query, PUX_FOURCC('A', 'M', 'E', 'D')), 0);
    EXPECT_EQ(query.name[0], 0) << "type 20 has no rows";
}

TEST_F(ExportDispose, TraceNameByIndexAndIndexByName)
{
    NameQuery query;
    query.word = 11;
    EXPECT_EQ(dispose(&query, PUX_FOURCC('F', 'I', 'X', 'N')), 0);
    EXPECT_STREQ(query.text, "puxGetCameraInfo");
    // The nearest values on either side of the range 0 to 127, which is also the range the trace
    // masks cover.
    for (int32_t bad : {128, -1}) {
        query.word = bad;
        EXPECT_EQ(dispose(&query, PUX_FOURCC('F', 'I', 'X', 'N')), 31) << bad;
    }

    // Upper case on purpose: the lookup ignores case and still finds index 4.
    std::strcpy(query.text, "PUXEXIT");
    EXPECT_EQ(dispose(&query, PUX_FOURCC('F', 'N', 'I', 'X')), 0);
    EXPECT_EQ(query.word, 4);
    std::strcpy(query.text, "puxNoSuchName");
    EXPECT_EQ(dispose(&query, PUX_FOURCC('F', 'N', 'I', 'X')), 31);
    // A failed lookup also overwrites the index field, so the 11 or 4 of an earlier query cannot
    // be mistaken for a hit.
    EXPECT_EQ(query.word, -1);
}

TEST_F(ExportDispose, NameSearchReadsNoFurtherThanTheTextField)
{
    // Exactly the record's bytes on the heap, the text without a terminator.
    std::vector<char> record(sizeof(int32_t) + 128, 'x');
    EXPECT_EQ(dispose(record.data(), PUX_FOURCC('F', 'N', 'I', 'X')), 31);
    int32_t word;
    // Copies the word out, since the record is a plain character buffer and not a NameQuery
    // object.
    std::memcpy(&word, record.data(), sizeof word);
    EXPECT_EQ(word, -1);
}

TEST_F(ExportDispose, TraceWindowTitle)
{
    NameQuery query;
    EXPECT_EQ(dispose(&query, PUX_FOURCC('G', 'R', 'T', 'L')), 0);
    EXPECT_STREQ(query.text, "PuxLogMan");
}

TEST_F(ExportDispose, TraceRecordSwitchesTheProcessMasks)
{
    TraceControlRecord record{};
    record.size = sizeof record;
    record.tag = PUX_TRACE_TAG;
    record.exitMask[0] = 1u << 5;
    // A trace index is split into a word and a bit: 3 * 32 + 31 = 127, the highest index. Index 5
    // above is bit 5 of word 0.
    record.entryMask[3] = 1u << 31;
    EXPECT_EQ(dispose(&record, PUX_FOURCC('R', 'P', 'R', 'T')), 0);
    EXPECT_TRUE(pux.TraceExit(5));
    EXPECT_FALSE(pux.TraceExit(6));
    // Entry and exit have masks of their own, so setting exit bit 5 leaves entry 5 off.
    EXPECT_FALSE(pux.TraceEnter(5));
    EXPECT_TRUE(pux.TraceEnter(127));

    TraceControlRecord bad = record;
    bad.tag = 0x52303030;
    // Clears the exit bit as well. If the refused record were applied, TraceExit(5) would turn
    // false.
    bad.exitMask[0] = 0;
    EXPECT_EQ(dispose(&bad, PUX_FOURCC('R', 'P', 'R', 'T')), 8);
    EXPECT_TRUE(pux.TraceExit(5)) << "a refused record leaves the masks";
    TraceControlRecord current{};
    EXPECT_EQ(dispose(&current, PUX_FOURCC('G', 'R', 'P', 'T')), 0);
    EXPECT_EQ(std::memcmp(&current, &bad, sizeof bad), 0) << "the refused record is kept as the current one";
}

TEST_F(ExportDispose, SharedTraceMemoryIsNotMapped)
{
    TraceControlRecord record{};
    record.tag = PUX_TRACE_TAG;
    // The accepted tag does not help here: the request gets 8, as it does with a null pointer.
    EXPECT_EQ(dispose(&record, PUX_FOURCC('S', 'R', 'P', 'T')), 8);
    EXPECT_EQ(dispose(nullptr, PUX_FOURCC('C', 'S', 'R', 'P')), 8);
}

TEST_F(ExportDispose, FixedFileInformationIsFiftyTwoBytes)
{
    // Eight bytes longer than the answer, so that byte 52, the first one behind it, shows whether
    // too much was written.
    unsigned char info[60];
    std::memset(info, 0xAB, sizeof info);
    EXPECT_EQ(dispose(info, PUX_FOURCC('F', 'X', 'V', 'I')), 0);
    // The Windows signature FEEF04BD of a fixed file information block, low byte first.
    const unsigned char signature[] = {0xBD, 0x04, 0xEF, 0xFE};
    EXPECT_EQ(std::memcmp(info, signature, sizeof signature), 0);
    EXPECT_EQ(info[52], 0xAB);
}

}  // namespace
}  // namespace vyk::driver
