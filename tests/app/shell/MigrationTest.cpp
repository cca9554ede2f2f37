/*
 * Runs the takeover of data from an older installation on real folders in a temporary tree. SetUp
 * creates the old settings file and both old data folders before the command processor reads the
 * registry names. Each test then fills the folders, fixes the dialog's answer, calls
 * MigrateOldData and checks the files and the state left behind. In the masks, 0x1 covers .vkp
 * files and 0x8 covers .shr files.
 */
#include "app/shell/ReuseOldDataDialog.h"
#include "tests/app/shell/ShellResourceFixture.h"

namespace {

namespace fs = std::filesystem;

// An older installation "Kelvora Quorvantix 2.9.0.1" with its settings file and data folders.
class MigrationTest : public ShellResourceFixture {
protected:
    void SetUp() override
    {
        ShellResourceFixture::SetUp();
        setenv("VYK_SHARED_DATA", (temp / "shared" / kCurrent).c_str(), 1);
        // The temporary QSettings object writes its file when it is destroyed at the end of this
        // statement, so the file exists before LoadRegistryNames runs.
        QSettings(QSettings::IniFormat, QSettings::UserScope, "Veltrona", "Kelvora Quorvantix 2.9.0.1")
            .setValue("Options/Language", "ENU");
        fs::create_directories(oldUser);
        fs::create_directories(oldShared);
        cmdProc->LoadRegistryNames();
    }
    void TearDown() override
    {
        // The dialog hook is not part of the fixture, so an answer left in it would reach the next
        // test.
        SetReuseOldDataDialog({});
        ShellResourceFixture::TearDown();
    }
    void answerWith(ReuseOldDataAnswer answer)
    {
        SetReuseOldDataDialog([answer](int, const std::string&) { return answer; });
    }
    static void put(const fs::path& file, const char* text = "old")
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    static std::string read(const fs::path& file)
    {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static constexpr const char* kCurrent = "Veltrona/Kelvora Quorvantix";
    const fs::path oldUser = temp / "data/Veltrona/Kelvora Quorvantix 2.9.0.1";
    const fs::path oldShared = temp / "shared/Veltrona/Kelvora Quorvantix 2.9.0.1";
    const fs::path user = temp / "data" / kCurrent;
    const fs::path shared = temp / "shared" / kCurrent;
};

TEST_F(MigrationTest, ReuseAndRemoveCopiesAndClearsTheOldFolders)
{
    put(oldUser / "myLast.vkp");
    put(oldUser / "a.scp");
    put(oldUser / "session.LOG");
    put(oldShared / "b.vkp");
    put(oldShared / "MeasureDef.xml");
    put(oldShared / "c.shr");
    EXPECT_EQ(cmdProc->GetOldDataMask(1), 0xF);
    // Written only after the mask check, to make a name clash: the current c.shr must survive and
    // the old one arrive as c_old.shr.
    put(shared / "c.shr", "current");

    // Copy mask 0x9 is 0x1 + 0x8, so .vkp and .shr files are copied and a.scp is not. Removal mask
    // 15 sets all four bits, so both old folders go, a.scp included.
    answerWith({false, 0x9, 15});
    EXPECT_TRUE(cmdProc->MigrateOldData(0xF));
    EXPECT_TRUE(fs::is_regular_file(user / "myLast.vkp"));
    EXPECT_EQ(read(shared / "b.vkp"), "old");
    EXPECT_EQ(read(shared / "c.shr"), "current");
    EXPECT_EQ(read(shared / "c_old.shr"), "old");
    EXPECT_FALSE(fs::exists(shared / "a.scp")) << "not asked for";
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.back(), "File\n'" + (shared / "c.shr").string() + "'\nalready exists. Old version was copied to\n'" +
                                  (shared / "c_old.shr").string() + "'");
    EXPECT_FALSE(fs::exists(oldUser));
    EXPECT_FALSE(fs::exists(oldShared));
    EXPECT_TRUE(fs::is_directory(temp / "data/Veltrona")) << "the company folder stays";
    // The count serves as a state here: 2 stands for a finished migration, not for two files.
    EXPECT_EQ(cmdProc->GetOldDataCount(), 2);
    EXPECT_EQ(cmdProc->GetOldDataMask(0), -1);
}

TEST_F(MigrationTest, DecisionsLaterOrManualSetTheirState)
{
    put(oldShared / "c.shr");
    const struct {
        ReuseOldDataAnswer answer;
        int state;
    } cases[] = {{{false, -1, 0}, 0}, {{false, -2, 0}, 1}, {{true, 0, 0}, 0}};
    for (const auto& c : cases) {
        // The previous row left state 0 or 1, so each row starts again from -1. The file c.shr can
        // be reused because none of the answers copies or removes it.
        cmdProc->SetMigrationState(-1);
        answerWith(c.answer);
        cmdProc->MigrateOldData(0x8);
        EXPECT_EQ(cmdProc->GetOldDataCount(), c.state);
        EXPECT_TRUE(fs::is_regular_file(oldShared / "c.shr"));
        EXPECT_FALSE(fs::exists(shared / "c.shr"));
    }
}

TEST_F(MigrationTest, OldFolderLinkedToTheCurrentOneIsNeverEmptied)
{
    // SetUp made this folder, and the link can't be created while it exists. With the link in
    // place, emptying the old folder would delete the current files, even though the answer asks
    // for all four kinds to be removed.
    fs::remove_all(oldUser);
    put(user / "myLast.vkp", "current");
    put(user / "vyk.log", "log");
    fs::create_directory_symlink(user, oldUser);
    answerWith({false, 0, 15});
    EXPECT_FALSE(cmdProc->MigrateOldData(0x1));
    EXPECT_EQ(read(user / "myLast.vkp"), "current");
    EXPECT_TRUE(fs::is_regular_file(user / "vyk.log"));
    EXPECT_EQ(cmdProc->GetOldDataCount(), -1);
}

TEST_F(MigrationTest, LinkInsideAnOldFolderIsRemovedAsALink)
{
    put(temp / "elsewhere/kept.shr", "target");
    fs::create_symlink(temp / "elsewhere/kept.shr", oldShared / "link.shr");
    answerWith({false, 0, 15});
    EXPECT_TRUE(cmdProc->MigrateOldData(0x8));
    // symlink_status looks at the link itself instead of following it; the next check covers the
    // target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(oldShared / "link.shr")));
    EXPECT_EQ(read(temp / "elsewhere/kept.shr"), "target");
    EXPECT_EQ(cmdProc->GetOldDataCount(), 2);
}

TEST_F(MigrationTest, NoOlderInstallationOffersNothing)
{
    fs::remove_all(temp / "config");
    cmdProc->LoadRegistryNames();
    EXPECT_EQ(cmdProc->GetOldDataMask(1), 0);
}

} // namespace
