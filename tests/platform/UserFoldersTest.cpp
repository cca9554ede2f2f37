#include "platform/folders/UserFolders.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace vyk::platform {
namespace {

namespace fs = std::filesystem;

unsigned modeOf(const fs::path& p)
{
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0xFFFFFFFFu;
}

// Every folder from `top` down to `leaf` must not be world-writable.
void expectNoWorldWrite(const fs::path& top, const fs::path& leaf)
{
    for (fs::path p = leaf; p != top.parent_path() && !p.empty(); p = p.parent_path()) {
        EXPECT_EQ(modeOf(p) & S_IWOTH, 0u) << p;
        if (p == top) {
            break;
        }
    }
}

class UserFolders : public testing::Test {
protected:
    void SetUp() override
    {
        oldMask_ = ::umask(0);  // the widest umask: our modes alone decide
        ::setenv("HOME", (tmp_ / "home").c_str(), 1);
        for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR", "VYK_SHARED_DATA"}) {
            ::unsetenv(v);
        }
    }
    void TearDown() override { ::umask(oldMask_); }

    test::TempFolder tmp_;
    mode_t oldMask_ = 0;
};

TEST_F(UserFolders, UserDataHonoursXdgDataHomeAndIsPrivate)
{
    ::setenv("XDG_DATA_HOME", (tmp_ / "data").c_str(), 1);
    std::error_code ec;
    const fs::path folder = userDataFolder("Maker", "Product", ec);
    ASSERT_FALSE(ec) << ec.message();
    EXPECT_EQ(folder, tmp_ / "data" / "Maker" / "Product");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(modeOf(folder), 0700u);
    expectNoWorldWrite(tmp_ / "data", folder);
}

TEST_F(UserFolders, DefaultsUnderHomeAndRelativeXdgIsIgnored)
{
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    std::error_code ec;
    EXPECT_EQ(userDataFolder("M", "P", ec), tmp_ / "home/.local/share/M/P");
    EXPECT_EQ(userConfigFolder("M", "P", ec), tmp_ / "home/.config/M/P");
    EXPECT_FALSE(ec);
}

TEST_F(UserFolders, SharedDataHonoursVykSharedDataAndIsGroupWritableAtMost)
{
    ::setenv("VYK_SHARED_DATA", (tmp_ / "shared/all").c_str(), 1);
    std::error_code ec;
    const fs::path folder = sharedDataFolder("Maker", "Product", ec);
    ASSERT_FALSE(ec) << ec.message();
    EXPECT_EQ(folder, tmp_ / "shared/all");
    EXPECT_EQ(modeOf(folder), 0775u);
    expectNoWorldWrite(tmp_ / "shared", folder);
}

TEST_F(UserFolders, ExistingFoldersAreKeptAsTheyAre)
{
    fs::create_directories(tmp_ / "data/M/P");
    ::chmod((tmp_ / "data/M/P").c_str(), 0750);
    ::setenv("XDG_DATA_HOME", (tmp_ / "data").c_str(), 1);
    std::error_code ec;
    EXPECT_EQ(userDataFolder("M", "P", ec), tmp_ / "data/M/P");
    EXPECT_EQ(modeOf(tmp_ / "data/M/P"), 0750u);
}

TEST_F(UserFolders, AFileInTheWayIsAnError)
{
    fs::create_directories(tmp_ / "data");
    std::ofstream(tmp_ / "data/M") << "not a folder";
    ::setenv("XDG_DATA_HOME", (tmp_ / "data").c_str(), 1);
    std::error_code ec;
    EXPECT_TRUE(userDataFolder("M", "P", ec).empty());
    EXPECT_TRUE(ec);
}

TEST_F(UserFolders, PicturesFromEnvironmentUserDirsOrHome)
{
    std::error_code ec;
    EXPECT_EQ(picturesFolder(ec), tmp_ / "home/Pictures");

    fs::create_directories(tmp_ / "home/.config");
    std::ofstream(tmp_ / "home/.config/user-dirs.dirs") << "# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(picturesFolder(ec), tmp_ / "home/Bilder");

    ::setenv("XDG_PICTURES_DIR", (tmp_ / "pics").c_str(), 1);
    EXPECT_EQ(picturesFolder(ec), tmp_ / "pics");
    EXPECT_TRUE(fs::is_directory(tmp_ / "pics"));
    EXPECT_FALSE(ec);
}

TEST_F(UserFolders, EnsureFolderStripsTheWorldWriteBit)
{
    std::error_code ec;
    ASSERT_TRUE(ensureFolder(tmp_ / "a/b", 0777, ec));
    EXPECT_EQ(modeOf(tmp_ / "a"), 0775u);
    EXPECT_EQ(modeOf(tmp_ / "a/b"), 0775u);
}

}  // namespace
}  // namespace vyk::platform
