/*
 * Paths are split into directory, name and extension, then rebuilt from those parts after a setter
 * changes one. Splitting accepts both separators, while rebuilding joins with a forward slash. The
 * splitting also depends on the disk, because a path that names an existing folder is taken whole
 * as the directory.
 */
#include "app/util/FilePath.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// The last separator ends the directory and the last dot after it starts the extension. So the dot
// in "/data.d/README" gives no extension, and "archive.tar.gz" keeps "archive.tar" as its name.
TEST(FilePath, SplitsAtEitherSeparator)
{
    struct Case {
        const char* path;
        const char* directory;
        const char* name;
        const char* extension;
    };
    const Case cases[] = {
        {"C:\\data\\image.tif", "C:\\data", "image", ".tif"},
        {"/data/image.tif", "/data", "image", ".tif"},
        {"image.tif", "", "image", ".tif"},
        {"/data/README", "/data", "README", ""},
        {"/data.d/README", "/data.d", "README", ""},
        {"/data/archive.tar.gz", "/data", "archive.tar", ".gz"},
    };
    for (const Case& c : cases) {
        FilePath path;
        path.SetPath(c.path);
        EXPECT_EQ(path.GetFullPath(), c.path);
        EXPECT_EQ(path.GetDirectory(0), c.directory) << c.path;
        EXPECT_EQ(path.GetName(), c.name) << c.path;
        EXPECT_EQ(path.GetExtension(1), c.extension) << c.path;
    }
}

TEST(FilePath, ExistingFolderIsTheDirectory)
{
    vyk::test::TempFolder folder;
    FilePath path;
    path.SetPath(folder.path().string());
    // By its text alone the folder's last component would be the file name; that the folder exists
    // makes it part of the directory.
    EXPECT_EQ(path.GetDirectory(0), folder.path().string());
    EXPECT_EQ(path.GetName(), "");
    EXPECT_EQ(path.GetExtension(1), "");
    path.SetPath("");
    EXPECT_EQ(path.GetFullPath(), "");
    EXPECT_EQ(path.GetDirectory(0), "");
}

TEST(FilePath, SettersRebuildWithSlash)
{
    FilePath path;
    path.SetPath("image.tif");
    path.SetName("other");
    // The slash is put in even though the directory is empty.
    EXPECT_EQ(path.GetFullPath(), "/other.tif");

    path.SetDirectory("/data/");
    EXPECT_EQ(path.GetDirectory(1), "/data/");
    EXPECT_EQ(path.GetFullPath(), "/data/other.tif");

    for (const char* extension : {"bmp", ".bmp"}) {
        path.SetExtension(extension);
        EXPECT_EQ(path.GetExtension(1), ".bmp");
        EXPECT_EQ(path.GetExtension(0), "bmp");
    }
    // Empty arguments are ignored by these three setters, so none of them can be used to remove a
    // part.
    path.SetExtension("");
    path.SetName("");
    path.SetDirectory("");
    EXPECT_EQ(path.GetFullPath(), "/data/other.bmp");

    // A file name without an extension keeps the old one; with one, it replaces both parts.
    path.SetFileName("noext");
    EXPECT_EQ(path.GetFullPath(), "/data/noext.bmp");
    path.SetFileName("shot.v2.jpg");
    EXPECT_EQ(path.GetFullPath(), "/data/shot.v2.jpg");

    // Name and extension come from the other path, its directory is left out.
    path.SetNameFromPath("C:\\old\\scan.scp");
    EXPECT_EQ(path.GetFullPath(), "/data/scan.scp");
}

} // namespace
