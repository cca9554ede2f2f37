#include "app/dialogs/CImgList.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class CImgListTest : public ::testing::Test {
protected:
    void SetUp() override { list.SetFolder(temp.path().string()); }
    void Put(const std::string& name) { std::ofstream(temp / name) << "x"; }
    // The entries' names from left to right.
    std::vector<std::string> Strip() const
    {
        std::vector<std::string> names;
        for (int position = 0; position < list.Count(); ++position)
            names.push_back(list.AtPosition(position) ? list.AtPosition(position)->name : "?");
        return names;
    }

    vyk::test::TempFolder temp;
    CImgList list;
};

TEST_F(CImgListTest, AScanListsTheThreeTypesInReverseNameOrder)
{
    for (const char* name : {"b.jpg", "d.png", "a.bmp", "c.TIF", "e.tiff", "notes.txt"})
        Put(name);
    fs::create_directory(temp / "f.jpg");
    ASSERT_TRUE(list.ScanFolder());
    EXPECT_EQ(Strip(), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(list.PathOf(*list.AtPosition(0)), list.Folder() + "c.tif");
    EXPECT_EQ(list.AtPosition(2)->type, 0);
    EXPECT_EQ(list.AtPosition(1)->type, 8);
    EXPECT_EQ(list.AtPosition(0)->loadState, CImgListEntry::kReload);

    // A file added later goes leftmost; one of another folder or type is refused.
    Put("z.bmp");
    EXPECT_TRUE(list.AddFileIfInFolder((temp / "z.bmp").string()));
    EXPECT_FALSE(list.AddFileIfInFolder((temp / "d.png").string()));
    fs::create_directory(temp / "sub");
    std::ofstream(temp / "sub" / "y.bmp") << "x";
    EXPECT_FALSE(list.AddFileIfInFolder((temp / "sub" / "y.bmp").string()));
    EXPECT_FALSE(list.AddFile((temp / "missing.bmp").string()));
    EXPECT_EQ(Strip(), (std::vector<std::string>{"z", "c", "b", "a"}));
}

TEST_F(CImgListTest, AFileRewrittenSinceTheScanIsReadAgain)
{
    Put("a.bmp");
    ASSERT_TRUE(list.ScanFolder());
    list.AtPosition(0)->loadState = CImgListEntry::kLoaded;
    // Adding it again unchanged keeps the thumbnail; a newer file marks it.
    EXPECT_TRUE(list.AddFile((temp / "a.bmp").string()));
    EXPECT_EQ(list.AtPosition(0)->loadState, CImgListEntry::kLoaded);
    fs::last_write_time(temp / "a.bmp", fs::last_write_time(temp / "a.bmp") + std::chrono::seconds(5));
    EXPECT_TRUE(list.AddFile((temp / "a.bmp").string()));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.AtPosition(0)->loadState, CImgListEntry::kReload);
}

TEST_F(CImgListTest, MovingAnEntryShiftsThoseBetween)
{
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp"})
        Put(name);
    ASSERT_TRUE(list.ScanFolder());
    ASSERT_EQ(Strip(), (std::vector<std::string>{"d", "c", "b", "a"}));
    for (int position = 0; position < 4; ++position)
        list.AtPosition(position)->loadState = CImgListEntry::kLoaded;
    list.MovePosition(2, 0);
    EXPECT_EQ(Strip(), (std::vector<std::string>{"b", "d", "c", "a"}));
    EXPECT_EQ(list.AtPosition(3)->loadState, CImgListEntry::kLoaded) << "outside the move";
    EXPECT_EQ(list.AtPosition(1)->loadState, CImgListEntry::kReload);
    list.MovePosition(0, 3);
    EXPECT_EQ(Strip(), (std::vector<std::string>{"d", "c", "a", "b"}));
    list.MovePosition(1, 9);
    EXPECT_EQ(Strip(), (std::vector<std::string>{"d", "c", "a", "b"}));
}

TEST_F(CImgListTest, AFolderThatCannotBeReadListsNothing)
{
    list.SetFolder((temp / "missing").string());
    EXPECT_FALSE(list.ScanFolder());
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
