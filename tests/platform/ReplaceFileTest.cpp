#include "platform/files/ReplaceFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

unsigned modeOf(const fs::path& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A link planted as the temporary or as the target itself is replaced, and the file it points
// to (outside the folder) stays as it was.
TEST(ReplaceFile, APlantedLinkIsReplacedNotWrittenThrough)
{
    for (const bool atTemporary : {true, false}) {
        SCOPED_TRACE(atTemporary ? "link as the temporary" : "link as the target");
        vyk::test::TempFolder outside;
        vyk::test::TempFolder folder;
        const fs::path victim = outside / "victim";
        std::ofstream(victim) << "keep";
        const fs::path target = folder / "profile.vkp";
        const fs::path temporary = folder / "profile.vkp~";
        fs::create_symlink(victim, atTemporary ? temporary : target);

        ASSERT_TRUE(vyk::platform::replaceFile(target, temporary, "new"));
        EXPECT_EQ(read(victim), "keep");
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_EQ(read(target), "new");
        EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
    }
}

TEST(ReplaceFile, ModeFollowsTheFolderAndAFailureLeavesNoTemporary)
{
    vyk::test::TempFolder folder;
    fs::permissions(folder.path(), fs::perms(0700));
    const fs::path own = folder / "own";
    ASSERT_TRUE(vyk::platform::replaceFile(own, folder / "own~", "x"));
    EXPECT_EQ(modeOf(own), 0600u);

    fs::permissions(folder.path(), fs::perms(0770));
    const fs::path shared = folder / "shared";
    std::ofstream(shared) << "old";
    fs::permissions(shared, fs::perms(0666));
    ASSERT_TRUE(vyk::platform::replaceFile(shared, folder / "shared~", "y"));
    EXPECT_EQ(modeOf(shared), 0660u) << "group-writable folder: never world-readable";
    EXPECT_EQ(read(shared), "y");

    fs::create_directory(folder / "busy");
    EXPECT_FALSE(vyk::platform::replaceFile(folder / "busy", folder / "busy~", "z")) << "a folder is no file";
    EXPECT_FALSE(fs::exists(folder / "busy~"));
    EXPECT_FALSE(vyk::platform::replaceFile(folder / "missing" / "f", folder / "missing" / "f~", "z"));
}

}  // namespace
