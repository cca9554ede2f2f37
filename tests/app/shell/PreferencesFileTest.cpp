/*
 * Builds profile files with helpers that use the program's own field table, loads them into a
 * VykPreferences record and checks each value's source: the file, the defaults or the earlier
 * record. The cases cover the current and older layouts, refused headers, damaged files and saves
 * that fail. Many tests fill the record with other values first, so that a field left untouched by
 * Load shows up. A failed load must leave the whole record at its defaults.
 */
#include "tests/app/shell/PreferenceFiles.h"

#include "app/util/C42Log.h"
#include "platform/debug/DebugOutput.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

// Versions are held as major * 100 + minor, so 332 appears in the header as 3.32.
constexpr int kCurrent = 332;

// Serialised fields of one group, to compare a group's values between two records.
std::string groupBytes(const PreferenceGroup& group, VykPreferences record)
{
    // The field functions take a record they may change, since readers use them too; that is why
    // the record is passed by value.
    ProfileFieldWriter writer(kCurrent);
    group.fields(writer, record);
    return writer.Bytes();
}

// Where the first text (group 3.23) starts in a current file.
std::size_t firstTextOffset(VykPreferences record)
{
    ProfileFieldWriter writer(kCurrent);
    // Adds up the bytes of the groups that stand before 3.23 in the table, so the offset follows
    // any change in their fields.
    for (const PreferenceGroup& g : PreferenceGroups()) {
        if (g.version == 323)
            break;
        g.fields(writer, record);
    }
    // 62 is the header length: 44 characters of prefix, 17 for " - Version  3.32 " and the closing
    // NUL.
    return 62 + writer.Bytes().size();
}

const PreferenceGroup& group(int version)
{
    for (const PreferenceGroup& g : PreferenceGroups())
        if (g.version == version)
            return g;
    // Throws for a version that is not in the table, so a mistyped number fails the test.
    throw std::out_of_range("no group");
}

class PreferencesFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_PICTURES_DIR", (temp / "pictures").c_str(), 1);
        // The member was constructed before the variable was set, so it is built again to take its
        // capture folder from the temporary pictures folder.
        record = VykPreferences();
        C42Log& log = C42Log::GetInstance();
        // The tests search this file for Load's messages, so the level and the detail mask are
        // opened wide.
        log.Open((temp / "vyk.log").string(), "T", "V", LOG_DETAIL);
        log.SetActive(true);
        log.SetDetailMask(C42Log::kAllDetailBits);
        record.filePath = path.string();
    }

    std::string logText() const { return ReadBytes(temp / "vyk.log"); }

    bool loads(const std::string& bytes, bool legacy = false)
    {
        // Load reads from record.filePath. A test that assigns a whole new record must set that
        // path again before calling this.
        WriteBytes(path, bytes);
        return record.Load(legacy);
    }

    vyk::test::TempFolder temp;
    // Uses temp, so it must stay declared after it.
    fs::path path = temp / "profile.vkp";
    VykPreferences record;
};

TEST_F(PreferencesFileTest, DefaultsNameTheMachinesFolderAndFont)
{
    EXPECT_EQ(record.captureFolder, (temp / "pictures").string() + "/");
    EXPECT_EQ(record.stampFont.height, -32); // no screen: 96 dpi
    EXPECT_EQ(record.stampFont.faceName, "Arial");
    EXPECT_EQ(record.stampFont.weight, 0);
    EXPECT_EQ(record.zoomCode, -1);
    EXPECT_EQ(record.fluorIndex, -1);
    EXPECT_EQ(record.mergedRoot, "merged");
    EXPECT_TRUE(record.filePath == path.string());
    EXPECT_TRUE(VykPreferences().filePath.empty());
}

TEST_F(PreferencesFileTest, SaveWritesTheHeaderAndEveryFieldSoThatLoadGivesTheSameRecord)
{
    VykPreferences saved = FieldScrambler::Scrambled(1);
    saved.filePath = path.string();
    ASSERT_TRUE(saved.Save());
    const std::string bytes = ReadBytes(path);
    ASSERT_GE(bytes.size(), 62u);
    EXPECT_EQ(bytes.substr(0, 62), std::string("VELTRONA Brevantoskilund GmbH VykPreferences - Version  3.32 ") + '\0');
    EXPECT_EQ(bytes.substr(62), ProfileBody(saved, kCurrent));

    // A distant seed gives the record other numbers and texts than the saved one, so a value that
    // Load failed to set would differ below.
    record = FieldScrambler::Scrambled(5000);
    record.filePath = path.string();
    for (FluorChannel& channel : record.channels)
        channel.m_crColor = 0;
    ASSERT_TRUE(record.Load(false));
    // Compares only the base part, so members that VykPreferences adds itself, such as filePath,
    // don't count. The byte comparison after it covers the stored fields.
    EXPECT_TRUE(static_cast<VykPreferenceValues&>(record) == static_cast<VykPreferenceValues&>(saved));
    EXPECT_EQ(ProfileBody(record, kCurrent), ProfileBody(saved, kCurrent));
    EXPECT_NE(record.channels[0].m_crColor, 0u); // recomputed from the wavelength
    EXPECT_NE(logText().find("-- VykPreferences::Load():\t\tpreference file loaded - OK"), std::string::npos);
}

// The profile may lie in the shared folder, where another member of the group can plant a link
// as its temporary: the save goes around it, and the new file is the user's alone.
TEST_F(PreferencesFileTest, SaveFollowsNoPlantedLinkAndMakesAPrivateFile)
{
    vyk::test::TempFolder outside;
    const fs::path victim = outside / "victim";
    WriteBytes(victim, "keep");
    fs::permissions(temp.path(), fs::perms(0700));
    // Save's temporary is the profile path plus "~", so the link sits exactly where the save would
    // open its file. Writing through it would overwrite the victim.
    fs::create_symlink(victim, path.string() + "~");
    ASSERT_TRUE(record.Save());
    EXPECT_EQ(ReadBytes(victim), "keep");
    EXPECT_TRUE(record.Load(false));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0600));
}

TEST_F(PreferencesFileTest, TextOfCountZeroLoadsEmptyOverAHeldText)
{
    record.rgbReferenceFile = "held";
    record.channels[2].m_strDye = "held";
    // A default record stores these two texts as empty, so Load has to assign the empty text and
    // not skip it.
    ASSERT_TRUE(loads(ProfileFile(VykPreferences(), kCurrent)));
    EXPECT_EQ(record.rgbReferenceFile, "");
    EXPECT_EQ(record.channels[2].m_strDye, "");

    // A negative count is an empty text too.
    VykPreferences written;
    written.resultRoot.clear();
    std::string file = ProfileFile(written, kCurrent);
    // The four bytes are the count of resultRoot, here changed from 0 to -1. The text was cleared
    // first, so no characters follow the count and the rest of the file still lines up.
    file.replace(firstTextOffset(written), 4, "\xFF\xFF\xFF\xFF");
    record.resultRoot = "held";
    ASSERT_TRUE(loads(file));
    EXPECT_EQ(record.resultRoot, "");
}

TEST_F(PreferencesFileTest, OldVersionTakesTheOlderRulesAndKeepsTheUnchangedGroups)
{
    VykPreferences written = FieldScrambler::Scrambled(1);
    for (FluorChannel& channel : written.channels)
        channel.m_dExposure = 40.0; // whole numbers: stored as uint32 up to version 3.10
    // Seeds 1 and 5000 keep three sources apart: values from the file, values the record held
    // before and the defaults.
    const VykPreferences before = FieldScrambler::Scrambled(5000);
    for (bool fit : {true, false}) {
        SCOPED_TRACE(fit);
        written.stretchZoom = fit;
        record = before;
        record.filePath = path.string();
        ASSERT_TRUE(loads(ProfileFile(written, 305)));

        // The 3.05 file holds no groups newer than itself. The values from here to fileTexts are
        // set by the rules for older versions, not read or kept.
        EXPECT_EQ(record.liveResType14, 43);
        EXPECT_EQ(record.captureResType14, 47);
        EXPECT_EQ(record.autoExposureMode, 1);
        EXPECT_FALSE(record.optionFlag311);
        for (double factor : record.whiteBalance)
            EXPECT_EQ(factor, 1.0);
        EXPECT_EQ(record.resultRoot, "result_");
        EXPECT_EQ(record.focusStackRoot, "dp_");
        EXPECT_EQ(record.captureFolder, "");
        EXPECT_EQ(record.imageRoot, "image_");
        EXPECT_EQ(record.fileTexts[0], "");
        EXPECT_EQ(record.fileTexts[1], "");
        const VykPreferences defaults;
        // Groups missing from the file fall into two sorts: these three go back to their defaults,
        // while the seven in the next loop keep what the record held. Groups 3.01 and 3.00 are in
        // the file and are read from it.
        for (int version : {330, 324, 320})
            EXPECT_EQ(groupBytes(group(version), record), groupBytes(group(version), defaults)) << version;
        for (int version : {331, 329, 328, 327, 326, 325, 322})
            EXPECT_EQ(groupBytes(group(version), record), groupBytes(group(version), before)) << version;
        for (int version : {301, 300})
            EXPECT_EQ(groupBytes(group(version), record), groupBytes(group(version), written)) << version;

        // Both scrambled records hold zoom code 3, so this value is derived from stretchZoom: -1
        // when it is set, 1 when it is clear.
        EXPECT_EQ(record.zoomCode, fit ? -1 : 1);
        EXPECT_EQ(record.viewPosX, 0);
        EXPECT_EQ(record.channels[4].m_dExposure, 40.0);
        EXPECT_EQ(record.callbackDelay, written.callbackDelay); // after the three dropped bytes
        EXPECT_EQ(record.internalOption, written.internalOption);
    }
}

TEST_F(PreferencesFileTest, ChannelExposuresAndTimeLapsePaddingFollowTheVersion)
{
    VykPreferences written = FieldScrambler::Scrambled(1);
    written.channels[1].m_dExposure = 12.5;
    struct Case {
        int version;
        double exposure;
    } cases[] = {{310, 12.0}, {311, 12.5}, {320, 12.5}, {321, 12.5}};
    // The versions stand on both sides of the two layout changes. At 3.10 the exposure 12.5 is
    // stored as a whole number and comes back as 12.0; from 3.11 on it is kept as a double.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        record = VykPreferences();
        record.filePath = path.string();
        ASSERT_TRUE(loads(ProfileFile(written, c.version)));
        EXPECT_EQ(record.channels[1].m_dExposure, c.exposure);
        EXPECT_EQ(record.brightness, written.brightness);
    }
    // The base block alone: 4-byte exposures and three padding bytes before 3.11 and 3.21.
    auto base = [&](int version) {
        ProfileFieldWriter writer(version);
        BaseBlockFields(writer, written);
        return writer.Bytes().size();
    };
    // Each of the five channel exposures grows from 4 to 8 bytes, which makes 20 bytes more.
    EXPECT_EQ(base(311) - base(310), 5u * 4u);
    EXPECT_EQ(base(320) - base(321), 3u);
}

TEST_F(PreferencesFileTest, LegacyBaseBlockHasNoDisplayWordA)
{
    VykPreferences written = FieldScrambler::Scrambled(1);
    ASSERT_TRUE(loads(ProfileFile(written, 224, true), true));
    // The legacy layout has no such word, so this 1 does not come from the file.
    EXPECT_EQ(record.displayWordA, 1);
    EXPECT_EQ(record.displayWordB, written.displayWordB);
    EXPECT_EQ(record.gain, written.gain);
    EXPECT_EQ(record.internalOption, written.internalOption);
    // The same file read in the current layout comes short.
    EXPECT_FALSE(record.Load(false));
}

TEST_F(PreferencesFileTest, HeadersOfTheThreePrefixesAndTheVersionRange)
{
    const VykPreferences written = FieldScrambler::Scrambled(1);
    const std::string body = ProfileBody(written, 305);
    for (const char* prefix : {"VELTRONA Brevantoskilund GmbH GmbH VykPreferences", "VELTRONA Q.E.M. GmbH VykPreferences"}) {
        SCOPED_TRACE(prefix);
        const std::string header = ProfileHeader(305, prefix);
        // The 18 characters after the prefix are " - Version " (11), " 3.05 " (6) and the NUL. The
        // body therefore starts at a different offset for each prefix.
        EXPECT_EQ(header.size(), std::string(prefix).size() + 18);
        EXPECT_TRUE(loads(header + body));
        EXPECT_EQ(record.exposure, written.exposure);
    }
    // 3.33 is one step above the current version and 2.23 one step below the 2.24 used in the
    // legacy test. The "other prefix" file has a valid version and body, so only its prefix can
    // cause the refusal.
    struct Refused {
        const char* name;
        std::string bytes;
    } refused[] = {
        {"3.40", ProfileFile(written, 340)},
        {"3.33", ProfileFile(written, 333)},
        {"2.23", ProfileFile(written, 223)},
        {"other prefix", ProfileHeader(332, "VELTRONA Brevantoskilund GmbH VykSettings") + ProfileBody(written, 332)},
        {"short", "VELTRONA"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        // Starts from non-default values, so the comparison below proves that the failed load
        // reset them.
        record = written;
        record.filePath = path.string();
        EXPECT_FALSE(loads(r.bytes));
        EXPECT_TRUE(record == VykPreferences());
    }
    EXPECT_NE(logText().find("-- VykPreferences::Load():\t\tpreference file invalid version!"), std::string::npos);
}

TEST_F(PreferencesFileTest, AGermanNumericLocaleDoesNotChangeTheVersion)
{
    // With a decimal comma in force, a locale-dependent number parser would stop at the dot and
    // read 3.32 as 3. A successful setlocale here already switches the whole process.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.utf8"))
        GTEST_SKIP() << "no German locale installed";
    const bool loaded = loads(ProfileFile(FieldScrambler::Scrambled(1), kCurrent));
    // The result is kept in a variable so that the locale is back before anything is reported.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_TRUE(loaded);
}

TEST_F(PreferencesFileTest, BrokenFilesFailAndLeaveTheWholeRecordAtItsDefaults)
{
    const VykPreferences written = FieldScrambler::Scrambled(1);
    const std::string file = ProfileFile(written, kCurrent);
    // Group 3.31 starts 12 bytes after the 62-byte header. Cutting the file at 62 + 12 + 1 = 75
    // bytes leaves one byte of that group.
    const std::size_t group331 = 62 + 12;
    std::string hugeCount = file;
    // Read as a little-endian int32 this is 2147483647, far more characters than the file holds,
    // so the load must fail on the count.
    hugeCount.replace(firstTextOffset(written), 4, "\xFF\xFF\xFF\x7F");

    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut inside group 3.31", file.substr(0, group331 + 1)},
        {"cut inside the base block", file.substr(0, file.size() - 5)},
        {"first text count 0x7FFFFFFF", hugeCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record = written;
        record.filePath = path.string();
        EXPECT_FALSE(loads(c.bytes));
        EXPECT_TRUE(record == VykPreferences());
    }
    EXPECT_NE(logText().find("-- VykPreferences::Load():\t\tpreference file version 3+ loading failed"),
              std::string::npos);
}

TEST_F(PreferencesFileTest, MissingFileLogsAndAppliesTheDefaults)
{
    record = FieldScrambler::Scrambled(1);
    // "<default>" is the path that stands for no profile file; Load treats it like a file that is
    // missing.
    for (std::string missing : {(temp / "none.vkp").string(), std::string("<default>")}) {
        record.filePath = missing;
        EXPECT_FALSE(record.Load(false));
        EXPECT_TRUE(record == VykPreferences());
    }
    EXPECT_NE(logText().find("-- VykPreferences::Load():\t\tno preference file found"), std::string::npos);
}

TEST_F(PreferencesFileTest, SaveIntoAMissingFolderFails)
{
    setenv("VYK_DEBUG_OUTPUT", "1", 1);
    vyk::platform::DebugOutputCapture debug;
    // The message is looked for in the debug output, not in the log file that the Load tests
    // search.
    record.filePath = (temp / "none" / "profile.vkp").string();
    EXPECT_FALSE(record.Save());
    EXPECT_NE(debug.text().find("Save:ERROR !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"), std::string::npos);
}

TEST_F(PreferencesFileTest, SaveThatFailsPartWayKeepsTheOldProfile)
{
    VykPreferences old = FieldScrambler::Scrambled(1);
    old.filePath = path.string();
    ASSERT_TRUE(old.Save());
    const std::string before = ReadBytes(path);

    // A full disk, as the file-size limit makes it: writes past 100 bytes fail.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that Save can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be restored
    // without special rights.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit holds for the whole process, so the result is checked only after the limit and the
    // signal handler are back.
    const bool result = record.Save();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(result);
    // The earlier profile must be unchanged byte for byte, and the unfinished temporary must be
    // gone.
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_FALSE(fs::exists(path.string() + "~"));
}

} // namespace
