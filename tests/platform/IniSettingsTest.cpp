#include "platform/settings/IniSettings.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

namespace vyk::platform {
namespace {

TEST(IniSettings, ParsesSectionsKeysAndComments)
{
    IniSettings ini;
    ini.parse("; comment\r\n[Options]\r\nLevel = 5\r\nName=Camera one \r\n# other\n"
              "orphan\n[Broken\nkey=ignored-without-section?\n[Second]\nx=\"  padded  \"\n");
    EXPECT_EQ(ini.integer("options", "LEVEL"), 5);
    EXPECT_EQ(ini.string("Options", "Name"), "Camera one");
    EXPECT_EQ(ini.value("Second", "x"), "  padded  ");
    EXPECT_FALSE(ini.value("Broken", "key"));
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Options", "Second"}));
    EXPECT_EQ(ini.keys("OPTIONS"), (std::vector<std::string>{"Level", "Name"}));
}

TEST(IniSettings, IntegersFallBackOnMissingOrMalformedValues)
{
    IniSettings ini;
    ini.parse("[s]\na=12x\nb=\nc=-7\nd=99999999999999999999999\n");
    EXPECT_EQ(ini.integer("s", "a", 3), 3);
    EXPECT_EQ(ini.integer("s", "b", 4), 4);
    EXPECT_EQ(ini.integer("s", "c", 0), -7);
    EXPECT_EQ(ini.integer("s", "d", 5), 5);
    EXPECT_EQ(ini.integer("s", "none", 6), 6);
}

TEST(IniSettings, AnyValueSurvivesTextRoundTrip)
{
    IniSettings ini;
    const std::string values[] = {"", "plain", " lead", "trail\t", "\"quoted\"", "a\\b", "two\nlines\r\n", "x = y ; z"};
    for (size_t i = 0; i < std::size(values); ++i) {
        ini.setString("Values", "v" + std::to_string(i), values[i]);
    }
    IniSettings copy;
    copy.parse(ini.text());
    for (size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(copy.value("Values", "v" + std::to_string(i)), values[i]) << i;
    }
}

TEST(IniSettings, SetOverwritesCaseInsensitivelyAndRemoves)
{
    IniSettings ini;
    ini.setInteger("Camera", "Gain", 3);
    ini.setInteger("CAMERA", "gain", -4);
    EXPECT_EQ(ini.keys("camera"), std::vector<std::string>{"Gain"});
    EXPECT_EQ(ini.integer("Camera", "Gain"), -4);
    ini.setString("Bad]", "k", "v");
    ini.setString("s", "k=v", "v");
    EXPECT_EQ(ini.sections(), std::vector<std::string>{"Camera"});
    EXPECT_TRUE(ini.remove("camera", "GAIN"));
    EXPECT_FALSE(ini.remove("camera", "GAIN"));
    EXPECT_TRUE(ini.removeSection("Camera"));
    EXPECT_TRUE(ini.sections().empty());
}

TEST(IniSettings, SavesPrivatelyAndLoadsBack)
{
    test::TempFolder tmp;
    const auto file = tmp / "settings.ini";
    {
        IniSettings ini(file);
        ini.setString("Paths", "Last", "/data/image 1.tif");
        ASSERT_TRUE(ini.save());
    }
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    IniSettings again(file);
    EXPECT_EQ(again.string("paths", "last"), "/data/image 1.tif");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 1) << "no temporary left behind";
}

TEST(IniSettings, SaveFailsWithoutFileOrFolder)
{
    EXPECT_FALSE(IniSettings().save());
    test::TempFolder tmp;
    IniSettings ini(tmp / "missing-folder" / "x.ini");
    ini.setInteger("a", "b", 1);
    EXPECT_FALSE(ini.save());
}

}  // namespace
}  // namespace vyk::platform
