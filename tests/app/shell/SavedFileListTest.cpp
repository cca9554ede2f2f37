#include "app/shell/SavedFileList.h"
#include "tests/app/shell/CmdProcFixture.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char* path;
    const char* folder;
    const char* name;
};

TEST(SavedFileListTest, SplitsAtTheLastSeparatorOfEitherKind)
{
    const SplitCase cases[] = {
        {"/data/a.tif", "/data/", "a.tif"},
        {"b.tif", "", "b.tif"},
        {"/d/e\\f.tif", "/d/e\\", "f.tif"},
        {"C:\\img\\c.bmp", "C:\\img\\", "c.bmp"},
        {"/x.tif", "", "/x.tif"}, // a separator at the start makes no folder
        {"\\y.tif", "", "\\y.tif"},
    };
    SavedFileList list;
    for (const SplitCase& c : cases)
        list.Add(c.path, 7);
    ASSERT_EQ(list.GetCount(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < list.GetCount(); ++i) {
        SCOPED_TRACE(cases[i].path);
        EXPECT_EQ(list.GetEntry(i)->m_strFolder, cases[i].folder);
        EXPECT_EQ(list.GetEntry(i)->m_strName, cases[i].name);
        EXPECT_EQ(list.GetPath(i), cases[i].path);
        EXPECT_EQ(list.IndexOfPath(cases[i].path), i);
    }
}

TEST(SavedFileListTest, KeepsOneEntryPerExactPathAndIgnoresEmptyOnes)
{
    SavedFileList list;
    list.Add("/data/a.tif", 1);
    list.Add("/data/a.tif", 2);
    list.Add("", 3);
    list.Add("/data/A.tif", 4); // another file: comparisons keep case
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetEntry(0)->m_nNumber, 1);
    EXPECT_EQ(list.GetEntry(1)->m_nNumber, 4);
    EXPECT_EQ(list.IndexOfPath("/data/a.TIF"), -1);
}

TEST(SavedFileListTest, FindsTheFirstEntryOfAnExactName)
{
    SavedFileList list;
    list.Add("/one/a.tif", 1);
    list.Add("/two/a.tif", 2);
    EXPECT_EQ(list.FindPathByName("a.tif"), "/one/a.tif");
    EXPECT_EQ(list.FindPathByName("A.tif"), "");
    EXPECT_EQ(list.FindPathByName(""), "");
}

TEST(SavedFileListTest, IndexesOutsideTheListGiveEmptyTexts)
{
    SavedFileList list;
    list.Add("/data/a.tif", 1);
    for (int index : {-1, 1, 100}) {
        EXPECT_EQ(list.GetName(index), "");
        EXPECT_EQ(list.GetPath(index), "");
        EXPECT_EQ(list.GetEntry(index), nullptr);
    }
}

class CmdProcSavedFilesTest : public CmdProcFixture {};

// The interface answers a full path by name and a name by index.
TEST_F(CmdProcSavedFilesTest, InterfaceReadsTheList)
{
    VykCmdProcIF& cp = *cmdProc;
    EXPECT_TRUE(cp.AddGalleryEntry("/data/a.tif", 5));
    cp.AddGalleryEntry("/data/a.tif", 6);
    cp.AddGalleryEntry("b.tif", 7);
    EXPECT_EQ(cp.GetSavedFileCount(), 2);
    EXPECT_EQ(cp.FindSavedPathByName("a.tif"), "/data/a.tif");
    EXPECT_EQ(cp.FindSavedPathByName("A.tif"), "");
    EXPECT_EQ(cp.GetSavedFileName(1), "b.tif");
    EXPECT_EQ(cp.GetSavedFileName(-1), "");
    EXPECT_EQ(cp.GetSavedFileName(cp.GetSavedFileCount()), "");
}

} // namespace
