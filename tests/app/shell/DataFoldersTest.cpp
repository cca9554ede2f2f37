#include "app/shell/AppMessages.h"
#include "app/shell/FolderChooser.h"
#include "tests/app/shell/ShellResourceFixture.h"

#include <sys/stat.h>

#include <algorithm>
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

TEST_F(DataFoldersTest, CaptureFolderFillsTheCapturePageAndReloadsAShownGallery)
{
    cmdProc->BindWindows();
    frame.sheet = std::make_unique<CPropertyFunc>();
    CPropertyCapture& page = frame.sheet->capturePage;
    page.Attach(frame.sheet.get(), cmdProc.get());
    page.Create();
    page.folderChanged = true;
    frame.galleryShown = true;
    fs::create_directories(temp / "shots");
    const std::string folder = (temp / "shots").string() + "/";
    const auto reloads = [&] {
        const auto& calls = frame.ui.calls;
        return std::count(calls.begin(), calls.end(), "ReloadGallery");
    };

    ASSERT_TRUE(cmdProc->SetCaptureFolder((temp / "shots").string(), true));
    EXPECT_EQ(page.folderText, folder);
    EXPECT_FALSE(page.folderChanged);
    EXPECT_EQ(cmdProc->GetPreferences().captureFolder, folder);
    EXPECT_EQ(reloads(), 1);
    // The page reloads its folder list on the WM_NEW_DATA it was posted.
    ASSERT_NE(page.Presenter().View().folders.text, folder);
    ASSERT_TRUE(processEventsUntil([&] { return page.Presenter().View().folders.text == folder; }));

    // No reload without the refresh or with the gallery hidden; a missing folder changes nothing.
    EXPECT_TRUE(cmdProc->SetCaptureFolder(folder, false));
    frame.galleryShown = false;
    EXPECT_TRUE(cmdProc->SetCaptureFolder(folder, true));
    EXPECT_EQ(reloads(), 1);
    page.folderText = "kept";
    EXPECT_FALSE(cmdProc->SetCaptureFolder((temp / "missing").string(), true));
    EXPECT_EQ(page.folderText, "kept");
}

TEST_F(DataFoldersTest, PicturesPathFallsBackToTheDesktopThenToTheDataFolder)
{
    // A plain file in the way of the pictures folder.
    std::ofstream(temp / "plain") << "x";
    setenv("XDG_PICTURES_DIR", (temp / "plain/pictures").c_str(), 1);
    fs::create_directories(temp / "desktop");
    setenv("XDG_DESKTOP_DIR", (temp / "desktop").c_str(), 1);
    cmdProc->GetPreferences().captureFolder.clear();
    EXPECT_EQ(cmdProc->GetPicturesPath(), (temp / "desktop").string() + "/");

    // The desktop is taken only when it exists, and never made.
    cmdProc->GetPreferences().captureFolder.clear();
    setenv("XDG_DESKTOP_DIR", (temp / "no-desktop").c_str(), 1);
    EXPECT_EQ(cmdProc->GetPicturesPath(), cmdProc->GetDataPath());
    EXPECT_FALSE(fs::exists(temp / "no-desktop"));
    unsetenv("XDG_DESKTOP_DIR");
}

} // namespace
