// The driver's firmware resources: the header parser, the embedded images, the checks before
// an image reaches a camera and the cache that keeps one copy of each.
#include "driver/api/FirmwareCache.h"
#include "driver/api/FirmwareHeader.h"
#include "driver/api/FirmwareImageCheck.h"
#include "driver/resources/ModuleResources.h"
#include "platform/torwip/UpdatePacket.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace vyk::driver {
namespace {

// The view does not own the bytes, so they must outlive it. Resource below returns a copy instead.
std::string_view Text(std::span<const uint8_t> bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

std::string Resource(int32_t id) { return std::string(Text(ModuleResource(id))); }

TEST(FirmwareHeader, FindDefineKeyTriesTheLastEntryFirstAndNeedsRoomBehindTheKey)
{
    // AB is the beginning of ABC. Trying the last entry first lets the longer key win where both
    // match.
    const std::array<std::string_view, 3> keys = {"AB", "ABC", "X"};
    const struct {
        std::string_view text;
        size_t position;
        // ABCD gives key 1. In ABC the longer key has no character behind it, so the search falls
        // back to AB, which is followed by C. AB alone has nothing behind it and gives -1, as does
        // a position past the end of the text.
        int32_t key;
    } cases[] = {{"ABCD", 0, 1}, {"ABD", 0, 0}, {"ABC", 0, 0}, {"AB", 0, -1}, {"zX ", 1, 2}, {"zX", 1, -1}, {"X", 5, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(FindDefineKey(c.text, c.position, keys), c.key) << c.text << " at " << c.position;
    }
}

TEST(FirmwareHeader, ResourceOneHundredSixReadsItsVersionRecord)
{
    const std::string text = Resource(106);
    puxVersion version{};
    EXPECT_EQ(ParseFirmwareHeader(text, version), 0);
    // The numbers and the group name come from two separate calls on the same text, and the second
    // one fills the text field.
    ASSERT_EQ(ParseFirmwareGroupName(text, version.text), 0);
    EXPECT_EQ(version.major, 2u);
    EXPECT_EQ(version.minor, 2u);
    EXPECT_EQ(version.year, 2013u);
    EXPECT_EQ(version.month, 7u);
    EXPECT_EQ(version.day, 3u);
    EXPECT_STREQ(version.text, "Kelvora");
}

TEST(FirmwareHeader, DefinesAndGroups)
{
    // The rows pin down what counts as a define: a doubled # and a tab are accepted, #include and
    // #undef are not. A group name must match as a whole, so one extra letter is refused with 17.
    // The first group define decides, even when an accepted one follows.
    const struct {
        std::string_view text;
        uint32_t major;
        int32_t groupResult;
        const char* group;
    } cases[] = {
        {"#define VERSION_HIGH   3   /* x */\r\n", 3, 17, ""},
        {"##define VERSION_HIGH\t7\n#define DEVICE_GROUP_NAME \"Kelvora CQ4\"\n", 7, 0, "Kelvora CQ4"},
        {"#define DEVICE_GROUP_NAME \"Kelvora\" \n", 0, 0, "Kelvora"},
        {"#define DEVICE_GROUP_NAME \"Kelvorax\"\n#define VERSION_HIGH 4\n", 4, 17, ""},
        {"#define DEVICE_GROUP_NAME \"Unknown\"\n#define DEVICE_GROUP_NAME \"Kelvora\"\n", 0, 17, ""},
        {"#include VERSION_HIGH 9\n#undef VERSION_HIGH 9\n", 0, 17, ""},
    };
    for (const auto& c : cases) {
        puxVersion version{};
        // The result is 0 even for a text without a usable define, so the numbers have to be
        // checked as well.
        EXPECT_EQ(ParseFirmwareHeader(c.text, version), 0);
        EXPECT_EQ(version.major, c.major) << c.text;
        std::array<char, 16> group{};
        EXPECT_EQ(ParseFirmwareGroupName(c.text, group), c.groupResult) << c.text;
        EXPECT_STREQ(group.data(), c.group) << c.text;
    }
}

TEST(FirmwareHeader, AnUnknownGroupKeepsTheNumbersRead)
{
    // The year is in quotes and stands after the unknown group. It is read all the same, because
    // the group name does not stop the number parser.
    const std::string text = "#define VERSION_HIGH 5\n#define VERSION_LOW 6\n#define DEVICE_GROUP_NAME \"Nobody\"\n"
                             "#define VERSION_YEAR \"2020\"\n";
    puxVersion version{};
    version.day = 9;
    ParseFirmwareHeader(text, version);
    EXPECT_EQ(ParseFirmwareGroupName(text, version.text), 17);
    EXPECT_EQ(version.major, 5u);
    EXPECT_EQ(version.minor, 6u);
    EXPECT_EQ(version.year, 2020u);
    EXPECT_EQ(version.day, 9u) << "a missing define keeps its field";
}

TEST(FirmwareHeader, ANameLongerThanTheFieldIsCut)
{
    std::array<char, 5> group;
    // Without zeros in the buffer, the terminator can only come from the parser. Five bytes hold
    // four letters and that terminator.
    group.fill('x');
    ASSERT_EQ(ParseFirmwareGroupName("#define DEVICE_GROUP_NAME \"Pellarion\"\n", group), 0);
    EXPECT_STREQ(group.data(), "Pell");
}

// Each cut lies in a buffer of exactly its length, so a read past it is caught.
TEST(FirmwareHeader, ACutHeaderIsNotReadPastItsLength)
{
    const std::string whole = "#define VERSION_HIGH 345\n#define VERSION_DAY \"12\"\n#define DEVICE_GROUP_NAME \"Kelvora\"\n";
    // Tries each length from empty to complete, which puts the cut inside keywords, numbers and
    // quotes alike. The loop mainly has to run without a bad read, so the results are mostly
    // ignored.
    for (size_t length = 0; length <= whole.size(); ++length) {
        const std::vector<char> cut(whole.begin(), whole.begin() + std::ptrdiff_t(length));
        const std::string_view text(cut.data(), cut.size());
        puxVersion version{};
        ParseFirmwareHeader(text, version);
        std::array<char, 16> group{};
        ParseFirmwareGroupName(text, group);
        // The first line end is at index 24, so length 23 cuts off just the last digit of 345 and
        // leaves 34.
        if (length == whole.find('\n') - 1) {
            EXPECT_EQ(version.major, 34u) << "the digits before the cut";
        }
    }
}

TEST(FirmwareResources, BitstreamsWithAndWithoutHeader)
{
    for (const int32_t id : {101, 102, 103, 104, 105, 112, 114}) {
        const auto image = ModuleResource(id);
        // Image 101 starts directly with its upload data. The others have 256 bytes in front that
        // must be skipped.
        EXPECT_EQ(FpgaUploadOffset(image), id == 101 ? 0u : 256u) << id;
        EXPECT_TRUE(BitstreamLoadable(image)) << id;
    }
    // 100 and 126 are the ids next to the range 101 to 125, and they yield an empty span.
    EXPECT_TRUE(ModuleResource(100).empty());
    EXPECT_TRUE(ModuleResource(126).empty());
}

TEST(FirmwareResources, FirmwareTextsMayBeFlashed)
{
    for (const int32_t id : {106, 107, 108, 109, 110, 111, 113}) {
        EXPECT_TRUE(FirmwareFitForFlash(Resource(id))) << id;
    }
}

TEST(FirmwareResources, UsbPackagesHoldEntriesForTheirSensorCode)
{
    // One code per package, in the order of the ids from 115 to 125.
    const uint16_t sensors[] = {0xC001, 0x8001, 0x4007, 0x0007, 0x4000, 0x4001, 0x0001, 0xC005, 0x8005, 0xC009, 0xC008};
    for (int32_t i = 0; i < 11; ++i) {
        const auto package = ModuleResource(115 + i);
        // Must stop the test on failure, because the comparison below reads four bytes.
        ASSERT_GE(package.size(), 4u);
        EXPECT_EQ(std::memcmp(package.data(), "AFWP", 4), 0);
        const auto parsed = torwip::ParseUpdatePacket(package);
        ASSERT_EQ(parsed.result, TORWIP_OK) << 115 + i;
        ASSERT_FALSE(parsed.entries.empty());
        for (const auto& entry : parsed.entries) {
            // The code is stored low byte first. The shift binds tighter than the |, so bytes 01
            // C0 give 01 | C000 = C001.
            EXPECT_EQ(entry.bytes[TORWIP_ENTRY_SENSOR] | entry.bytes[TORWIP_ENTRY_SENSOR + 1] << 8, sensors[i]);
        }
    }
}

TEST(FirmwareResources, TheIdsOfEachIndex)
{
    const int32_t fpga[] = {101, 102, 103, 104, 105, 112};
    // 108 appears twice: indexes 2 and 4 share one firmware text.
    const int32_t firmware[] = {106, 107, 108, 110, 108, 111};
    for (int32_t index = 0; index < 6; ++index) {
        EXPECT_EQ(FpgaResourceId(index), fpga[index]);
        EXPECT_EQ(FirmwareResourceId(index), firmware[index]);
    }
    EXPECT_EQ(FpgaResourceId(17), 114);
    // 0 stands for no resource. Index 6 has a firmware package but no bitstream, while index 17
    // has both.
    EXPECT_EQ(FpgaResourceId(6), 0);
    // Indexes 6 and 16 are the ends of the package range, and at both the id is the index plus
    // 109.
    EXPECT_EQ(FirmwareResourceId(6), 115);
    EXPECT_EQ(FirmwareResourceId(16), 125);
    EXPECT_EQ(FirmwareResourceId(17), 113);
    EXPECT_EQ(FirmwareResourceId(18), 0);
}

// Replaces the first occurrence of from in a copy of the text. If from is missing, the text comes
// back unchanged, and a case built on it then fails visibly because the good text is fit for
// flashing.
std::string WithRecordChanged(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(FirmwareImageCheck, TextsThatMustNotBeFlashed)
{
    const std::string good = Resource(106);
    // Skips the line end, so the position is that of the colon that opens the first record.
    const size_t firstRecord = good.find("\r\n:") + 2;
    std::string badChecksum = good;
    badChecksum[good.find("\r\n", firstRecord) - 1] ^= 1;  // last checksum digit of the first record
    const struct {
        std::string name;
        std::string text;
    } cases[] = {
        {"wrong checksum", badChecksum},
        {"no end record", WithRecordChanged(good, ":00000001FF", "")},
        {"unaccepted group", WithRecordChanged(good, "\"Kelvora\"", "\"Kelvorb\"")},
        {"text between records", WithRecordChanged(good, ":00000001FF", "junk\r\n:00000001FF")},
    };
    // Checks the unchanged text first, so that each refusal below is due to the one change made to
    // it.
    ASSERT_TRUE(FirmwareFitForFlash(good));
    for (const auto& c : cases) {
        EXPECT_FALSE(FirmwareFitForFlash(c.text)) << c.name;
    }
}

TEST(FirmwareImageCheck, BitstreamsThatMustNotBeUploaded)
{
    const auto good = ModuleResource(102);
    const std::vector<uint8_t> image(good.begin(), good.end());
    // Starts from a fresh copy on each call, so the changes do not add up.
    auto changed = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> copy = image;
        copy[at] = value;
        return copy;
    };
    // The 256 header bytes and the 4-byte length word precede the data, which makes 260. The
    // length counts bits, so 1000 data bytes would give 8000.
    const uint32_t bits = uint32_t(image.size() - 260) * 8;
    std::vector<uint8_t> tooLong = image;
    // A single bit more already needs another byte, which the image does not have.
    const uint32_t longer = bits + 1;
    std::memcpy(tooLong.data() + 256, &longer, 4);
    EXPECT_FALSE(BitstreamLoadable(tooLong)) << "a length beyond its bytes";
    EXPECT_FALSE(BitstreamLoadable(changed(264, 0x00))) << "no sync bytes";
    // Leaves just two bytes behind the length word.
    EXPECT_FALSE(BitstreamLoadable(std::span(image).first(262)));
    EXPECT_FALSE(BitstreamLoadable(std::span(image).first(image.size() - 1))) << "its last byte missing";
}

// Global because the cache is given a plain function, which cannot capture a local buffer. The
// test fills it before it creates the cache.
std::vector<uint8_t> gOverlong;
std::span<const uint8_t> OverlongSource(int32_t id)
{
    // Replaces only resource 101. Other ids get their real image, so index 1 still succeeds in the
    // same cache.
    return id == 101 ? std::span<const uint8_t>(gOverlong) : ModuleResource(id);
}

TEST(FirmwareCache, AnImageThatCannotBeUploadedCountsAsMissing)
{
    const auto good = ModuleResource(101);
    gOverlong.assign(good.begin(), good.end());
    // This image has no 256-byte header, so its length word is at the very front and byte 1 is
    // part of it.
    gOverlong[1] = 0x40;  // far more bits than bytes
    FirmwareCache cache(&OverlongSource);
    EXPECT_TRUE(cache.FpgaImage(0).empty());
    EXPECT_FALSE(cache.FpgaImage(1).empty());
    // Index 6 has no bitstream, and 21 and -1 lie outside the table. All of them give an empty
    // span, just like the damaged image.
    EXPECT_TRUE(cache.FpgaImage(6).empty());
    EXPECT_TRUE(cache.FpgaImage(21).empty());
    EXPECT_TRUE(cache.Firmware(-1).empty());
}

TEST(FirmwareCache, EachResourceIsCopiedOnceAndEndsWithAZero)
{
    FirmwareCache cache;
    const auto firmware = cache.Firmware(2);
    ASSERT_EQ(firmware.size(), ModuleResource(108).size());
    // Reads one byte behind the span on purpose: the cache keeps a zero there that size() does not
    // count.
    EXPECT_EQ(firmware.data()[firmware.size()], 0);
    EXPECT_EQ(cache.Firmware(4).data(), cache.Firmware(4).data());
    EXPECT_NE(firmware.data(), ModuleResource(108).data()) << "a private copy";

    // Readers of a copy on one thread while others ask for it again: the copy stays.
    const auto first = cache.FpgaImage(4);
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        uint32_t sum = 0;
        // At least one pass, however soon the askers are done.
        do {
            for (uint8_t b : first) {
                sum += b;
            }
        } while (!stop);
        // Checking the sum also gives the reads a visible use, so they cannot be dropped as dead
        // code.
        EXPECT_NE(sum, 0u);
    });
    std::vector<std::thread> askers;
    for (int t = 0; t < 4; ++t) {
        askers.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                // The same address each time means that a repeated request neither copies again
                // nor moves the bytes the reader is going through.
                EXPECT_EQ(cache.FpgaImage(4).data(), first.data());
            }
        });
    }
    for (auto& t : askers) {
        t.join();
    }
    // Set only after the askers have been joined, so the reader keeps going over the copy until
    // their last request. Both joins come before the locals captured by reference go out of scope.
    stop = true;
    reader.join();
}

}  // namespace
}  // namespace vyk::driver
