#include "app/shell/FolderChooser.h"
#include "tests/app/shell/ShellResourceFixture.h"

#include <sys/stat.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

using DataFoldersTest = ShellResourceFixture;

TEST_F(DataFoldersTest, DataPathIsMadeOnceAndCached)
{
    const std::string expected = (temp / "data").string() + "/Veltrona/Kelvora Quorvantix/";
    EXPECT_EQ(cmdProc->GetDataPath(), expected);
    EXPECT_TRUE(fs::is_directory(expected));
    fs::remove_all(temp / "data");
    EXPECT_EQ(cmdProc->GetDataPath(), expected);
}

TEST_F(DataFoldersTest, UnwritableDataFolderAsksTheChooser)
{
    // A plain file in the way: no folder can be made there, not even by root.
    std::ofstream(temp / "plain") << "x";
    setenv("XDG_DATA_HOME", (temp / "plain/data").c_str(), 1);
    std::string title;
    SetFolderChooser([&title, this](const std::string& asked) {
        title = asked;
        return (temp / "chosen").string();
    });
    const std::string path = cmdProc->GetDataPath();
    SetFolderChooser({});
    EXPECT_EQ(path, (temp / "chosen").string() + "/");
    EXPECT_EQ(title, "Please select the folder for your user data.");
}

TEST_F(DataFoldersTest, SharedFolderFollowsTheVariableAndIsNotWorldWritable)
{
    setenv("VYK_SHARED_DATA", (temp / "shared/a").c_str(), 1);
    EXPECT_EQ(cmdProc->GetSubFolder(), (temp / "shared/a").string() + "/");
    struct stat info {};
    ASSERT_EQ(::stat((temp / "shared/a").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IWOTH, 0u);
    EXPECT_TRUE(prompts.empty());
}

TEST_F(DataFoldersTest, SharedFolderThatCannotBeMadeIsReportedOnce)
{
    std::ofstream(temp / "file") << "x";
    setenv("VYK_SHARED_DATA", (temp / "file/shared").c_str(), 1);
    EXPECT_EQ(cmdProc->GetSubFolder(), (temp / "file/shared").string() + "/");
    EXPECT_EQ(cmdProc->GetSubFolder(), (temp / "file/shared").string() + "/");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "The shared data folder could not be created.\nProfiles and calibration files are kept per user.");
}

TEST_F(DataFoldersTest, CaptureFolderMustExist)
{
    fs::create_directories(temp / "shots");
    EXPECT_EQ(cmdProc->GetPicturesPath(), (temp / "pictures").string() + "/");
    EXPECT_FALSE(cmdProc->SetCaptureFolder((temp / "missing").string(), false));
    std::ofstream(temp / "plain") << "x";
    EXPECT_FALSE(cmdProc->SetCaptureFolder((temp / "plain").string(), false));
    EXPECT_EQ(cmdProc->GetPicturesPath(), (temp / "pictures").string() + "/");
    EXPECT_TRUE(cmdProc->SetCaptureFolder((temp / "shots/../shots").string(), false));
    EXPECT_EQ(cmdProc->GetPicturesPath(), (temp / "shots").string() + "/");
}

} // namespace
