// The source's capability table: what each container answers, what a MSG_SET takes, and how
// the values live on across closing.
#include "tests/app/dialogs/TwainFixture.h"

#include "app/dialogs/TwainContainers.h"

#include <cstring>

namespace {

using namespace twain_test;

template <class T> T at(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    T value{};
    if (offset + sizeof value <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

std::vector<std::uint8_t> uint16Value(tw::TW_UINT16 type, std::uint16_t value)
{
    return TwainTestClient::OneValue(type, &value, sizeof value);
}

std::vector<std::uint8_t> fixValue(float value)
{
    const tw::TW_FIX32 fix = twain_values::FloatToFix32(value);
    return TwainTestClient::OneValue(tw::TWTY_FIX32, &fix, sizeof fix);
}

// An enumeration container of UINT16 items whose current item is `current`.
std::vector<std::uint8_t> enumeration(std::vector<std::uint16_t> items, std::uint32_t current, std::uint32_t count)
{
    std::vector<std::uint8_t> bytes(14 + 2 * items.size());
    const tw::TW_UINT16 type = tw::TWTY_UINT16;
    std::memcpy(bytes.data(), &type, 2);
    std::memcpy(bytes.data() + 2, &count, 4);
    std::memcpy(bytes.data() + 6, &current, 4);
    std::memcpy(bytes.data() + 14, items.data(), 2 * items.size());
    return bytes;
}

class TwainCapsTest : public TwainFixture {
protected:
    void SetUp() override
    {
        TwainFixture::SetUp();
        open();
    }
    // The enumeration answered for MSG_GET: its items as UINT16, current and default index.
    struct Enumeration {
        std::vector<std::uint16_t> items;
        std::uint32_t current = 0;
        std::uint32_t defaultIndex = 0;
    };
    Enumeration getEnumeration(tw::TW_UINT16 cap)
    {
        std::vector<std::uint8_t> bytes;
        tw::TW_UINT16 conType = 0;
        EXPECT_EQ(client.Capability(cap, tw::MSG_GET, &bytes, &conType), tw::TWRC_SUCCESS);
        EXPECT_EQ(conType, tw::TWON_ENUMERATION);
        Enumeration answer{{}, at<std::uint32_t>(bytes, 6), at<std::uint32_t>(bytes, 10)};
        for (std::uint32_t i = 0; i < at<std::uint32_t>(bytes, 2); ++i)
            answer.items.push_back(at<std::uint16_t>(bytes, 14 + 2 * i));
        return answer;
    }
    std::uint16_t currentUint16(tw::TW_UINT16 cap)
    {
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(client.Capability(cap, tw::MSG_GETCURRENT, &bytes), tw::TWRC_SUCCESS);
        return at<std::uint16_t>(bytes, 2);
    }
};

TEST_F(TwainCapsTest, GetAnswersEachContainer)
{
    const Enumeration pixelType = getEnumeration(tw::ICAP_PIXELTYPE);
    EXPECT_EQ(pixelType.items, (std::vector<std::uint16_t>{tw::TWPT_BW, tw::TWPT_GRAY, tw::TWPT_RGB}));
    EXPECT_EQ(pixelType.current, 2u);
    EXPECT_EQ(pixelType.defaultIndex, 2u);
    EXPECT_EQ(getEnumeration(tw::ICAP_BITDEPTH).items, std::vector<std::uint16_t>{24});

    std::vector<std::uint8_t> bytes;
    tw::TW_UINT16 conType = 0;
    ASSERT_EQ(client.Capability(tw::ICAP_PHYSICALWIDTH, tw::MSG_GET, &bytes, &conType), tw::TWRC_SUCCESS);
    EXPECT_EQ(conType, tw::TWON_ONEVALUE);
    EXPECT_EQ(at<std::uint16_t>(bytes, 0), tw::TWTY_FIX32);
    EXPECT_EQ(at<std::int16_t>(bytes, 2), 8);
    EXPECT_EQ(at<std::uint16_t>(bytes, 4), 32768);

    ASSERT_EQ(client.Capability(tw::CAP_SUPPORTEDCAPS, tw::MSG_GET, &bytes, &conType), tw::TWRC_SUCCESS);
    EXPECT_EQ(conType, tw::TWON_ARRAY);
    EXPECT_EQ(at<std::uint32_t>(bytes, 2), 40u);
    EXPECT_EQ(at<std::uint16_t>(bytes, 6 + 2 * 23), tw::ICAP_BITDEPTH);
    ASSERT_EQ(client.Capability(tw::CAP_SUPPORTEDCAPS, tw::MSG_GETCURRENT, &bytes, &conType), tw::TWRC_SUCCESS);
    EXPECT_EQ(conType, tw::TWON_ARRAY);
    EXPECT_EQ(at<std::uint32_t>(bytes, 2), 40u);

    // A range: minimum, maximum, step, default, current, each a FIX32 in its slot.
    ASSERT_EQ(client.Capability(tw::ICAP_HIGHLIGHT, tw::MSG_GET, &bytes, &conType), tw::TWRC_SUCCESS);
    EXPECT_EQ(conType, tw::TWON_RANGE);
    const std::int16_t wholes[5] = {0, 255, 1, 128, 128};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(at<std::int16_t>(bytes, 2 + 4 * static_cast<std::size_t>(i)), wholes[i]) << i;

    // A frame goes out left, top, right, bottom.
    ASSERT_EQ(client.Capability(tw::ICAP_FRAMES, tw::MSG_GET, &bytes, &conType), tw::TWRC_SUCCESS);
    EXPECT_EQ(at<std::int16_t>(bytes, 2 + 8), 8);
    EXPECT_EQ(at<std::uint16_t>(bytes, 2 + 10), 32768);
    EXPECT_EQ(at<std::int16_t>(bytes, 2 + 12), 11);

    ASSERT_EQ(client.Capability(tw::ICAP_HALFTONES, tw::MSG_GETDEFAULT, &bytes, &conType), tw::TWRC_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 2), "FLOYD/STEINBURG");

    ASSERT_EQ(client.Capability(tw::ICAP_XFERMECH, tw::MSG_QUERYSUPPORT, &bytes, &conType), tw::TWRC_SUCCESS);
    EXPECT_EQ(conType, tw::TWON_ONEVALUE);
    EXPECT_EQ(at<std::uint16_t>(bytes, 0), tw::TWTY_UINT32);
    EXPECT_EQ(at<std::uint32_t>(bytes, 2), 0x1Fu);
}

TEST_F(TwainCapsTest, SetTakesOnlyAllowedValuesOfWritableRows)
{
    const struct {
        const char* what;
        tw::TW_UINT16 cap;
        tw::TW_UINT16 conType;
        std::vector<std::uint8_t> container;
        tw::TW_UINT16 result;
        tw::TW_UINT16 code;
    } cases[] = {
        {"bit order is read-only", tw::ICAP_BITORDER, tw::TWON_ONEVALUE, uint16Value(tw::TWTY_UINT16, tw::TWBO_MSBFIRST),
         tw::TWRC_FAILURE, tw::TWCC_CAPBADOPERATION},
        {"planar/chunky is read-only", tw::ICAP_PLANARCHUNKY, tw::TWON_ONEVALUE, uint16Value(tw::TWTY_UINT16, 0),
         tw::TWRC_FAILURE, tw::TWCC_CAPBADOPERATION},
        {"feeder off refused", tw::CAP_FEEDERENABLED, tw::TWON_ONEVALUE, uint16Value(tw::TWTY_BOOL, 0), tw::TWRC_FAILURE,
         tw::TWCC_BADVALUE},
        {"feeder on", tw::CAP_FEEDERENABLED, tw::TWON_ONEVALUE, uint16Value(tw::TWTY_BOOL, 1), tw::TWRC_SUCCESS,
         tw::TWCC_SUCCESS},
        {"scaling 100", tw::ICAP_XSCALING, tw::TWON_ONEVALUE, fixValue(100.0F), tw::TWRC_SUCCESS, tw::TWCC_SUCCESS},
        {"scaling 50", tw::ICAP_XSCALING, tw::TWON_ONEVALUE, fixValue(50.0F), tw::TWRC_FAILURE, tw::TWCC_BADVALUE},
        {"threshold maximum", tw::ICAP_THRESHOLD, tw::TWON_ONEVALUE, fixValue(255.0F), tw::TWRC_SUCCESS, tw::TWCC_SUCCESS},
        {"threshold inside the range", tw::ICAP_THRESHOLD, tw::TWON_ONEVALUE, fixValue(128.0F), tw::TWRC_FAILURE,
         tw::TWCC_BADVALUE},
        {"another item type", tw::ICAP_PIXELTYPE, tw::TWON_ONEVALUE, uint16Value(tw::TWTY_INT16, tw::TWPT_GRAY),
         tw::TWRC_FAILURE, tw::TWCC_BADVALUE},
        {"a one-value shorter than its item", tw::ICAP_XSCALING, tw::TWON_ONEVALUE, {tw::TWTY_FIX32, 0, 0},
         tw::TWRC_FAILURE, tw::TWCC_BADVALUE},
        {"an array", tw::ICAP_PIXELTYPE, tw::TWON_ARRAY, enumeration({0}, 0, 1), tw::TWRC_FAILURE, tw::TWCC_BADVALUE},
        {"an enumeration's allowed current item", tw::ICAP_UNITS, tw::TWON_ENUMERATION,
         enumeration({tw::TWUN_INCHES, tw::TWUN_PIXELS}, 1, 2), tw::TWRC_SUCCESS, tw::TWCC_SUCCESS},
        {"an enumeration's refused current item", tw::ICAP_UNITS, tw::TWON_ENUMERATION, enumeration({9}, 0, 1),
         tw::TWRC_FAILURE, tw::TWCC_BADVALUE},
        {"an enumeration's index beyond its items", tw::ICAP_UNITS, tw::TWON_ENUMERATION, enumeration({0, 1}, 2, 2),
         tw::TWRC_FAILURE, tw::TWCC_BADVALUE},
        {"an enumeration counting more items than it holds", tw::ICAP_UNITS, tw::TWON_ENUMERATION,
         enumeration({0, 1}, 0, 5000), tw::TWRC_FAILURE, tw::TWCC_BADVALUE},
        {"a capability not in the table", 0x1234, tw::TWON_ONEVALUE, uint16Value(tw::TWTY_UINT16, 0), tw::TWRC_FAILURE,
         tw::TWCC_CAPUNSUPPORTED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(client.SetCapability(c.cap, c.conType, c.container), c.result);
        EXPECT_EQ(client.Status(), c.code);
    }
    EXPECT_EQ(currentUint16(tw::ICAP_UNITS), tw::TWUN_PIXELS);
    EXPECT_EQ(getEnumeration(tw::ICAP_UNITS).items.size(), 3u) << "the allowed list is not narrowed";

    // A container handle the client never had, and other messages.
    tw::TW_CAPABILITY bogus{tw::ICAP_PIXELTYPE, tw::TWON_ONEVALUE, &bogus};
    EXPECT_EQ(client.Control(tw::DAT_CAPABILITY, tw::MSG_SET, &bogus), tw::TWRC_FAILURE);
    EXPECT_EQ(client.Status(), tw::TWCC_BADVALUE);
    EXPECT_EQ(client.Capability(tw::ICAP_PIXELTYPE, tw::MSG_GETFIRST), tw::TWRC_FAILURE);
    EXPECT_EQ(client.Status(), tw::TWCC_CAPUNSUPPORTED);
}

TEST_F(TwainCapsTest, BitDepthFollowsThePixelTypeAndTheYRowsShareTheXValues)
{
    const struct {
        std::uint16_t pixelType;
        std::uint16_t depth;
    } cases[] = {{tw::TWPT_BW, 1}, {tw::TWPT_GRAY, 8}, {tw::TWPT_RGB, 24}};
    for (const auto& c : cases) {
        ASSERT_EQ(client.SetCapability(tw::ICAP_PIXELTYPE, tw::TWON_ONEVALUE, uint16Value(tw::TWTY_UINT16, c.pixelType)),
                  tw::TWRC_SUCCESS);
        EXPECT_EQ(getEnumeration(tw::ICAP_BITDEPTH).items, std::vector<std::uint16_t>{c.depth});
    }
    std::vector<std::uint8_t> x;
    std::vector<std::uint8_t> y;
    ASSERT_EQ(client.Capability(tw::ICAP_XSCALING, tw::MSG_GET, &x), tw::TWRC_SUCCESS);
    ASSERT_EQ(client.Capability(tw::ICAP_YSCALING, tw::MSG_GET, &y), tw::TWRC_SUCCESS);
    EXPECT_EQ(x, y);
    ASSERT_EQ(client.SetCapability(tw::ICAP_YRESOLUTION, tw::TWON_ONEVALUE, fixValue(100.0F)), tw::TWRC_SUCCESS);
    ASSERT_EQ(client.Capability(tw::ICAP_XRESOLUTION, tw::MSG_GETCURRENT, &x), tw::TWRC_SUCCESS);
    EXPECT_EQ(at<std::int16_t>(x, 2), 100);
}

TEST_F(TwainCapsTest, ValuesOutliveClosingUntilReset)
{
    ASSERT_EQ(client.SetCapability(tw::ICAP_PIXELTYPE, tw::TWON_ONEVALUE, uint16Value(tw::TWTY_UINT16, tw::TWPT_BW)),
              tw::TWRC_SUCCESS);
    ASSERT_EQ(client.CloseSource(), tw::TWRC_SUCCESS);
    source.SetCmdProc(&cmdProc);
    ASSERT_EQ(client.OpenSource(), tw::TWRC_SUCCESS);
    EXPECT_EQ(currentUint16(tw::ICAP_PIXELTYPE), tw::TWPT_BW);
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(client.Capability(tw::ICAP_PIXELTYPE, tw::MSG_RESET, &bytes), tw::TWRC_SUCCESS);
    EXPECT_EQ(at<std::uint16_t>(bytes, 2), tw::TWPT_RGB);
    EXPECT_EQ(currentUint16(tw::ICAP_PIXELTYPE), tw::TWPT_RGB);
}

TEST_F(TwainCapsTest, AnOlderClientGetsBadCapForCapabilityCodes)
{
    ASSERT_EQ(client.CloseSource(), tw::TWRC_SUCCESS);
    client.app.ProtocolMajor = 1;
    client.app.ProtocolMinor = 4;
    ASSERT_EQ(client.OpenSource(), tw::TWRC_SUCCESS);
    EXPECT_EQ(client.SetCapability(tw::ICAP_BITORDER, tw::TWON_ONEVALUE, uint16Value(tw::TWTY_UINT16, 0)), tw::TWRC_FAILURE);
    EXPECT_EQ(client.Status(), tw::TWCC_BADCAP);
    EXPECT_EQ(client.Capability(0x1234, tw::MSG_GET), tw::TWRC_FAILURE);
    EXPECT_EQ(client.Status(), tw::TWCC_BADCAP);
    EXPECT_EQ(client.SetCapability(tw::ICAP_XSCALING, tw::TWON_ONEVALUE, fixValue(50.0F)), tw::TWRC_FAILURE);
    EXPECT_EQ(client.Status(), tw::TWCC_BADVALUE);
}

TEST(TwainContainers, Fix32Conversion)
{
    const struct {
        float value;
        std::int16_t whole;
        std::uint16_t frac;
    } cases[] = {{8.5F, 8, 32768}, {11.0F, 11, 0}, {-1.5F, -2, 32768}, {0.1F, 0, 6554}, {-1000.0F, -1000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const tw::TW_FIX32 fix = twain_values::FloatToFix32(c.value);
        EXPECT_EQ(fix.Whole, c.whole);
        EXPECT_EQ(fix.Frac, c.frac);
        EXPECT_NEAR(twain_values::Fix32ToFloat(fix), c.value, 1.0 / 65536);
    }
}

TEST(TwainContainers, AStringIsReadAsAtMost33CharactersInItsField)
{
    std::vector<std::uint8_t> container(2 + 40, 'a');
    const tw::TW_UINT16 type = tw::TWTY_STR32;
    std::memcpy(container.data(), &type, 2);
    std::vector<std::uint8_t> value;
    ASSERT_TRUE(twain_values::ReadOneValue(container, tw::TWTY_STR32, value));
    ASSERT_EQ(value.size(), 34u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(value.data())), std::string(33, 'a'));
}

} // namespace
