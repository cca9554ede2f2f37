#include "app/shell/VersionText.h"
#include "tests/app/shell/ShellResourceFixture.h"

namespace {

using ProgramOptionsTest = ShellResourceFixture;

QSettings store()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "Veltrona", "Kelvora Quorvantix");
}

TEST(RegistryNamesTest, FurtherTextsComeFromTheirIds)
{
    const RegistryNames names = RegistryNames::Load([](int id) { return std::to_string(id); });
    EXPECT_EQ(names.furtherTexts, (std::array<std::string, 5>{"12001", "12003", "12004", "12005", "12006"}));
    EXPECT_EQ(names.moreTexts, (std::array<std::string, 3>{"1258", "244", "1262"}));
    EXPECT_EQ(RegistryNames::Builtin().furtherTexts[2], "Veltrona");
}

TEST_F(ProgramOptionsTest, WriteAndReadRestoreEveryOption)
{
    const RegistryNames names = RegistryNames::Builtin();
    ProgramOptions written;
    written.language = "FRA";
    written.profileMode = 2;
    written.logLevel = 5;
    written.logSwitch = true;
    written.tabs = 0x15;
    written.twainTabs = 0x23;
    written.migrationState = 1;
    written.profileFile = "lab.vkp";
    written.textOption = "tool";
    for (std::size_t i = 0; i < written.manuals.size(); ++i)
        written.manuals[i] = "/doc/" + std::to_string(i) + ".pdf";
    QSettings settings = store();
    written.Write(settings, names);

    ProgramOptions read;
    QSettings again = store();
    read.Read(again, names, "/unused/");
    EXPECT_EQ(read.language, "FRA");
    EXPECT_EQ(read.profileMode, 2);
    EXPECT_EQ(read.logLevel, 5);
    EXPECT_TRUE(read.logSwitch);
    EXPECT_EQ(read.tabs, 0x15u);
    EXPECT_EQ(read.twainTabs, 0x23u);
    EXPECT_EQ(read.migrationState, 1);
    EXPECT_EQ(read.profileFile, "lab.vkp");
    EXPECT_EQ(read.textOption, "tool");
    EXPECT_EQ(read.manuals, written.manuals);
}

TEST_F(ProgramOptionsTest, StoredValuesAreReadAsSpecified)
{
    storeOption("Options/TwainTabs", 0x3F);
    storeOption("Options/LogFile", 2);
    storeOption("Settings/ManualDEU", "");
    storeOption("Settings/Default", "/old/data");
    ProgramOptions read;
    QSettings settings = store();
    read.Read(settings, RegistryNames::Builtin(), "/prog/Doc/");
    EXPECT_EQ(read.twainTabs, 0x2Fu);
    EXPECT_FALSE(read.logSwitch);
    EXPECT_EQ(read.manuals[1], "/prog/Doc/Manual_DEU.pdf");
    EXPECT_EQ(read.dataFolder, "/old/data");
    // Absent values take their defaults.
    EXPECT_EQ(read.language, "ENU");
    EXPECT_EQ(read.tabs, 63u);
    EXPECT_EQ(read.migrationState, -1);
    EXPECT_EQ(read.profileFile, "myLast.vkp");
}

TEST_F(ProgramOptionsTest, ResetKeepsProfileModeAndMigrationState)
{
    storeOption("Options/ProfileMode", 1);
    storeOption("Options/MigrationState", 2);
    storeOption("Options/LogLevel", 6);
    storeOption("Options/Tabs", 3);
    storeOption("Settings/ProfileFile", "lab.vkp");
    install("libvykrc-share.so");
    install("libvykrc-enu.so");
    ASSERT_TRUE(enable());
    EXPECT_EQ(cmdProc->ResetRegistryOptions(), 0);
    cmdProc->WriteRegistryOptions();
    QSettings settings = store();
    EXPECT_EQ(settings.value("Options/ProfileMode").toInt(), 1);
    EXPECT_EQ(settings.value("Options/MigrationState").toInt(), 2);
    EXPECT_EQ(settings.value("Options/LogLevel").toInt(), 0);
    EXPECT_EQ(settings.value("Options/Tabs").toInt(), 63);
    EXPECT_EQ(settings.value("Settings/ProfileFile").toString(), "myLast.vkp");
    // The data folder text is never written.
    EXPECT_FALSE(settings.contains("Settings/Default"));
}

TEST_F(ProgramOptionsTest, ManualFolderCutsTheModulePath)
{
    EXPECT_EQ(ManualFolder("/opt/vyk/vykapp"), "/opt/vyk/Doc/");
    EXPECT_EQ(ManualFolder("/opt/vyk/"), "/opt/Doc/");
    EXPECT_EQ(ManualFolder("C:\\Prog\\Vyk\\"), "C:\\Prog\\Doc/");
    EXPECT_EQ(cmdProc->GetTwainFolder(), (temp / "program").string() + "/");
}

TEST(VersionTextTest, NumbersAndTextFollowTheLastFullStop)
{
    struct Case {
        const char* text;
        int major, minor, third, fourth;
        const char* rest;
    } cases[] = {
        {"Version 4.2.7", 4, 2, 7, 0, "<unknown>"},
        {"Version 3.1.0.42 SP1", 3, 1, 0, 42, "SP1"},
        {"Version 3.1", 3, 1, 0, 0, "<unknown>"},
        {"Version3.1.2", 0, 0, 0, 0, "<unknown>"}, // no blank before the last full stop
    };
    for (const Case& c : cases) {
        InfoRecord record;
        ParseVersionText(c.text, record);
        EXPECT_EQ(record.major, c.major) << c.text;
        EXPECT_EQ(record.minor, c.minor) << c.text;
        EXPECT_EQ(record.third, c.third) << c.text;
        EXPECT_EQ(record.fourth, c.fourth) << c.text;
        EXPECT_EQ(record.text, c.rest) << c.text;
    }
    InfoRecord date;
    ParseBuildDate("built 07.10.2015", date);
    EXPECT_EQ(date.day, 7);
    EXPECT_EQ(date.month, 10);
    EXPECT_EQ(date.year, 2015);
}

} // namespace
