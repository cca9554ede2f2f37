// The driver's own version from its version resource: a missing resource, one that cannot be
// copied and texts that do not fit the record.
#include "driver/api/PuxImpl.h"
#include "driver/resources/VersionResource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vyk::driver {
namespace {

int g_reads = 0;

// A resource whose fixed information carries its signature and nothing else.
VersionResource Signed()
{
    VersionResource resource;
    resource.fixedInfo[0] = 0xBD;
    resource.fixedInfo[1] = 0x04;
    resource.fixedInfo[2] = 0xEF;
    resource.fixedInfo[3] = 0xFE;
    return resource;
}

class VersionQuery : public ::testing::Test {
protected:
    void SetUp() override { g_reads = 0; }
    void TearDown() override { SetVersionResourceReader(nullptr); }
};

TEST_F(VersionQuery, WithoutAResourceComponentZeroAnswers2OnEveryCall)
{
    SetVersionResourceReader([](VersionResource&) {
        ++g_reads;
        return int32_t(2);
    });
    PuxImpl pux;
    puxVersion version{};
    EXPECT_EQ(pux.GetVersion(0, &version), 2);
    EXPECT_EQ(pux.GetVersion(0, &version), 2);
    EXPECT_EQ(g_reads, 3) << "the construction and each call read again";
    std::array<uint8_t, 52> info{};
    info.fill(0x5A);
    EXPECT_EQ(pux.Dispose(0, info.data(), PUX_FOURCC('F', 'X', 'V', 'I')), 0);
    EXPECT_EQ(info, (std::array<uint8_t, 52>{})) << "no fixed information";

    SetVersionResourceReader([](VersionResource&) { return int32_t(7); });
    EXPECT_EQ(pux.GetVersion(0, &version), 7);
}

// Each piece of the text is appended only as far as the record's 127 characters take it.
TEST_F(VersionQuery, ALongFileNameLeavesATerminatedText)
{
    SetVersionResourceReader([](VersionResource& out) {
        out = Signed();
        out.originalFilename = std::string(126, 'n');
        out.specialBuild = "-special";
        return int32_t(0);
    });
    PuxImpl pux;
    puxVersion version{};
    std::memset(version.text, 'x', sizeof version.text);
    ASSERT_EQ(pux.GetVersion(0, &version), 0);
    EXPECT_EQ(std::string(version.text), std::string(126, 'n') + " ");

    SetVersionResourceReader([](VersionResource& out) {
        out = Signed();
        out.specialBuild = std::string(200, 's');
        return int32_t(0);
    });
    PuxImpl fallback;
    ASSERT_EQ(fallback.GetVersion(0, &version), 0);
    const std::string text = version.text;
    EXPECT_EQ(text.size(), 127u);
    EXPECT_EQ(text.substr(0, 49), "Puxorin.dll accessing cameras of Kelvora\xC3\x86 series");
    EXPECT_EQ(text.substr(49), std::string(127 - 49, 's'));
}

}  // namespace
}  // namespace vyk::driver
