/*
 * Checks which profile the command processor loads in each profile mode, what it falls back to and
 * what is in the last-used file after Exit, then how profiles are renamed and listed. Mode 0 means
 * the defaults, mode 1 myLast.vkp in the user's data folder and mode 2 a named file in the shared
 * folder. The fixture answers each prompt with OK and collects its text, so a test can also
 * require that no message appeared.
 */
#include "tests/app/shell/CmdProcFixture.h"
#include "tests/app/shell/PreferenceFiles.h"

#include "app/util/UserPrompt.h"

#include <vector>

namespace {

namespace fs = std::filesystem;

class ProfileManagementTest : public CmdProcFixture {
protected:
    void SetUp() override
    {
        CmdProcFixture::SetUp();
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return int(kPromptOk);
        });
        fs::create_directories(dataFolder);
        fs::create_directories(sharedFolder);
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it must be gone before the fixture is destroyed.
        SetPromptHandler({});
        CmdProcFixture::TearDown();
    }

    // Start-up far enough that Exit writes the profile.
    void startUp()
    {
        putProgramFile("Overlay.xsd");
        putProgramFile("MeasureDef.xsd");
        cmdProc->Init();
        cmdProc->ApplySettings();
    }

    fs::path dataFolder = temp / "data/Veltrona/Kelvora Quorvantix";
    fs::path sharedFolder = temp / "shared";
    // Built from dataFolder, so it must stay declared after it.
    std::string lastUsed = (dataFolder / "myLast.vkp").string();
    std::vector<std::string> prompts;
};

const char* const kNotLoaded = "Selected preference file could not be loaded.\n"
                               "Possibly incompatible version or file was removed.\n\n=> set to 'Default'.";

TEST_F(ProfileManagementTest, DamagedLastUsedProfileFallsBackToTheDefaultsAndExitWritesThem)
{
    // 100 bytes are the whole 62-byte header and 38 bytes of the body. The version is accepted and
    // the load fails while reading the fields.
    WriteBytes(lastUsed, ProfileFile(FieldScrambler::Scrambled(1), 332).substr(0, 100));
    cmdProc->SetProfileMode(1);
    EXPECT_FALSE(cmdProc->LoadPreferences(""));
    EXPECT_EQ(prompts, std::vector<std::string>{kNotLoaded});
    EXPECT_EQ(cmdProc->GetProfileMode(), 0);
    EXPECT_EQ(cmdProc->GetProfilePath(), "<default>");
    EXPECT_TRUE(cmdProc->GetPreferences() == VykPreferences());

    startUp();
    cmdProc->Exit();
    // Exit stores the defaults in use as the last used profile and returns the mode to 1, so the
    // damaged file is replaced by one that loads.
    EXPECT_EQ(cmdProc->GetProfileMode(), 1);
    VykPreferences written;
    written.filePath = lastUsed;
    ASSERT_TRUE(written.Load(false));
    // These are default values; the scrambled profile held others.
    EXPECT_EQ(written.exposure, 20.0);
    EXPECT_EQ(written.resultRoot, "result_");
}

TEST_F(ProfileManagementTest, NamedProfileLoadsFromTheSharedFolderAndUnsafeNamesCountAsMissing)
{
    VykPreferences named = FieldScrambler::Scrambled(1);
    WriteBytes(sharedFolder / "Lab.vkp", ProfileFile(named, 332));
    cmdProc->SetProfileMode(2);
    cmdProc->SetStoredProfileName("Lab.vkp");
    EXPECT_TRUE(cmdProc->LoadPreferences(""));
    EXPECT_EQ(cmdProc->GetProfilePath(), (sharedFolder / "Lab.vkp").string());
    EXPECT_EQ(cmdProc->GetPreferences().exposure, named.exposure);
    EXPECT_TRUE(prompts.empty());

    // A valid profile lies exactly where the first name leads when it climbs out of the shared
    // folder. That load must therefore fail because of the name, not because a file is missing.
    WriteBytes(dataFolder / "x.vkp", ProfileFile(named, 332));
    for (const char* name : {"../data/Veltrona/Kelvora Quorvantix/x.vkp", "a/b.vkp", "..", ""}) {
        SCOPED_TRACE(name);
        prompts.clear();
        // A failed load drops the mode to 0, so it is set again for each name.
        cmdProc->SetProfileMode(2);
        cmdProc->SetStoredProfileName(name);
        EXPECT_FALSE(cmdProc->LoadPreferences(""));
        EXPECT_EQ(prompts, std::vector<std::string>{kNotLoaded});
        EXPECT_EQ(cmdProc->GetProfileMode(), 0);
        EXPECT_EQ(cmdProc->GetProfilePath(), "<default>");
        EXPECT_TRUE(cmdProc->GetPreferences() == VykPreferences());
    }
}

TEST_F(ProfileManagementTest, DefaultModeLoadsNothingWithoutAMessage)
{
    cmdProc->SetProfileMode(0);
    // False only says that no file was loaded; in mode 0 that is expected, so no prompt appears.
    EXPECT_FALSE(cmdProc->LoadPreferences(""));
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(cmdProc->GetProfilePath(), "<default>");
}

TEST_F(ProfileManagementTest, TwainSourceSavesBmpWhileRunningAndKeepsTheProfilesFormat)
{
    VykPreferences profile;
    profile.saveFormat = 3;
    WriteBytes(lastUsed, ProfileFile(profile, 332));
    frame.frameMode = 2;
    cmdProc->SetProfileMode(1);
    ASSERT_TRUE(cmdProc->LoadPreferences(""));
    // In frame mode 2 the loaded format 3 is replaced by 0 for the running program only. After
    // Exit the file must still hold 3.
    EXPECT_EQ(cmdProc->GetPreferences().saveFormat, 0);
    cmdProc->Exit();
    VykPreferences written;
    written.filePath = lastUsed;
    ASSERT_TRUE(written.Load(false));
    EXPECT_EQ(written.saveFormat, 3);
}

TEST_F(ProfileManagementTest, SetProfileFileNameReplacesOnlyTheFileName)
{
    const std::string folder = sharedFolder.string();
    // A name without an extension gets .vkp, and one that has an extension keeps it. A name that
    // is empty, "." or "..", or that contains a slash or backslash, leaves the path as it was.
    struct Case {
        const char* name;
        std::string after;
    } cases[] = {
        {"Lab", folder + "/Lab.vkp"},     {"Lab.new", folder + "/Lab.new"}, {"../x.vkp", folder + "/abc.vkp"},
        {"a/b.vkp", folder + "/abc.vkp"}, {"a\\b.vkp", folder + "/abc.vkp"}, {"..", folder + "/abc.vkp"},
        {".", folder + "/abc.vkp"},       {"", folder + "/abc.vkp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An accepted name changes the path, so each case starts again from abc.vkp.
        cmdProc->GetPreferences().filePath = folder + "/abc.vkp";
        cmdProc->SetProfileFileName(c.name);
        EXPECT_EQ(cmdProc->GetProfilePath(), c.after);
    }
}

TEST_F(ProfileManagementTest, ListFilesFindsProfilesCaseInsensitivelyAndKeepsExactNames)
{
    // The old entry shows that the list is emptied even when nothing is found.
    std::vector<std::string> names{"stale"};
    EXPECT_FALSE(cmdProc->ListFiles(1, names));
    EXPECT_TRUE(names.empty());
    // Only the first two names end in .vkp when case is ignored. They are listed without the
    // extension and stay two entries, since their own case is kept.
    for (const char* file : {"Lab.VKP", "lab.vkp", "x.vkp~", "noext", "c.vkp.bak"})
        WriteBytes(sharedFolder / file, "x");
    EXPECT_TRUE(cmdProc->ListFiles(1, names));
    EXPECT_EQ(names, (std::vector<std::string>{"Lab", "lab"}));
}

TEST_F(ProfileManagementTest, ListFilesFindsTheActiveCamerasReferenceFilesByTheirPrefix)
{
    const fs::path refs = temp / "refs";
    fs::create_directories(refs);
    for (const char* file : {"sim_7_ref_black.shr", "sim_7_ref_white.SHR", "sim_8_ref_white.shr", "sim_7_ref_x.txt",
                             "a_b.shr", "a_c.shr", "b.shr"})
        WriteBytes(refs / file, "x");
    std::string reference;
    int askedKind = 0;
    // The lambda reads the variable by reference, so each case below changes the answer without
    // setting the source again.
    cmdProc->SetRefPathSource([&](int kind) {
        askedKind = kind;
        return reference;
    });
    std::vector<std::string> names;
    EXPECT_FALSE(cmdProc->ListFiles(3, names)); // no camera controller yet
    cmdProc->Init();
    // The prefix is the reference's file name up to its last underscore: sim_7_ref_white gives
    // "sim_7_ref_", which leaves out sim_8 and the .txt file. The name ab has no underscore, so
    // the prefix is empty and all six .shr files match, although ab.shr itself does not exist. An
    // empty reference lists nothing.
    struct Case {
        std::string reference;
        std::vector<std::string> names;
    } cases[] = {
        {(refs / "sim_7_ref_white.shr").string(), {"sim_7_ref_black", "sim_7_ref_white"}},
        {(refs / "a_b.shr").string(), {"a_b", "a_c"}},
        {(refs / "ab.shr").string(), {"a_b", "a_c", "b", "sim_7_ref_black", "sim_7_ref_white", "sim_8_ref_white"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        reference = c.reference;
        EXPECT_EQ(cmdProc->ListFiles(3, names), !c.names.empty());
        EXPECT_EQ(names, c.names);
        // The kind given to ListFiles is passed on unchanged to the path source.
        EXPECT_EQ(askedKind, 3);
    }
}

} // namespace
