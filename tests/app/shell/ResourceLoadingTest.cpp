#include "app/resources/ProgramStrings.h"
#include "app/resources/share/SharedStrings.h"
#include "app/shell/RcAccess.h"
#include "tests/app/shell/ShellResourceFixture.h"

#include <unistd.h>

namespace {

using ResourceLoadingTest = ShellResourceFixture;

TEST_F(ResourceLoadingTest, VersionCheckDisablesOlderLanguageLibraries)
{
    install("libvykrc-share.so");
    install("libvykrc-enu.so");
    for (const char* fixture : {"deu_2099", "fra_2101", "jpn_2099"})
        installFixture(fixture);
    ASSERT_TRUE(enable());
    EXPECT_EQ(cmdProc->GetLanguageConfig(), 0x005u);
    const std::string log = logText();
    EXPECT_NE(log.find("EnableResources():            ## version check failed (libvykrc-deu.so; libvykrc-jpn.so) ##"),
              std::string::npos);
    EXPECT_NE(log.find("... 2 language-DLLs loaded ('m_nLanguageConfig' =0x00000005"), std::string::npos);
    // The English library is current, and its texts are the program's own.
    std::string text;
    LoadRcString(70, nullptr, text);
    EXPECT_EQ(text, "RcVersion 2100");
    EXPECT_EQ(cmdProc->GetResourceModule(), CurrentRcModule());
    EXPECT_TRUE(prompts.empty());
}

TEST_F(ResourceLoadingTest, LanguageLibraryWithoutVersionTextIsDisabled)
{
    install("libvykrc-share.so");
    install("libvykrc-enu.so");
    installFixture("deu_none");
    ASSERT_TRUE(enable());
    EXPECT_EQ(cmdProc->GetLanguageConfig(), 0x001u);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "## Installation problem: Wrong language version ('DEU') ##\n   => Language will be disabled");
    EXPECT_NE(logText().find("=> language 'DEU' will be disabled"), std::string::npos);
}

TEST_F(ResourceLoadingTest, SharedLibraryOutsideTheProgramFolderIsNotLoaded)
{
    const auto cwd = std::filesystem::current_path();
    std::filesystem::create_directories(temp / "cwd");
    std::filesystem::copy_file(vyk::platform::programFolder() / "libvykrc-share.so", temp / "cwd" / "libvykrc-share.so");
    std::filesystem::current_path(temp / "cwd");
    const char* oldPath = std::getenv("LD_LIBRARY_PATH");
    const std::string saved = oldPath ? oldPath : "";
    setenv("LD_LIBRARY_PATH", (temp / "cwd").c_str(), 1);
    const bool enabled = enable();
    std::filesystem::current_path(cwd);
    oldPath ? setenv("LD_LIBRARY_PATH", saved.c_str(), 1) : unsetenv("LD_LIBRARY_PATH");

    EXPECT_FALSE(enabled);
    EXPECT_EQ(cmdProc->GetSharedResourceModule(), nullptr);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "## Installation problem: Shared RC-DLL not found ('libvykrc-share.so') ##");
    EXPECT_NE(logText().find("EnableResources():            ## Shared RC-DLL not found ('libvykrc-share.so') ##"),
              std::string::npos);
}

TEST_F(ResourceLoadingTest, NoFittingLanguageLibraryNamesTheLogFile)
{
    install("libvykrc-share.so");
    installFixture("deu_2099");
    EXPECT_FALSE(enable());
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.back(), "## Language DLL(s) required but could not be loaded ##\n(Please see log-File\n'" +
                                  (temp / "vyk.log").string() + "'\nfor more information)");
}

TEST_F(ResourceLoadingTest, StoredPolishIsChosenAndTakesTheEnglishManual)
{
    install("libvykrc-share.so");
    install("libvykrc-enu.so");
    installFixture("pol_2100");
    storeOption("Options/Language", "POL");
    ASSERT_TRUE(enable());
    EXPECT_EQ(cmdProc->GetLanguage(false, nullptr), 256);
    EXPECT_TRUE(prompts.empty());
    std::string text;
    LoadRcString(501, nullptr, text);
    EXPECT_EQ(text, "Fixture POL");
    EXPECT_EQ(cmdProc->GetManualPath(0), (temp / "program").string() + "/Doc/Manual_ENU.pdf");
}

TEST_F(ResourceLoadingTest, UnknownStoredLanguageFallsBackToEnglish)
{
    install("libvykrc-share.so");
    install("libvykrc-enu.so");
    storeOption("Options/Language", "XYZ");
    struct Case {
        uint16_t systemId;
        const char* message;
    } cases[] = {
        {0x0411, "## Desired language not available (not configured or wrong version) ##\n=> ENGLISH version will be used"},
        {0, "## Wrong or no language specification in registry ##\n=> ENGLISH version will be used"},
    };
    for (const Case& c : cases) {
        prompts.clear();
        cmdProc->SetLanguageId(c.systemId);
        ASSERT_TRUE(enable());
        EXPECT_EQ(cmdProc->GetLanguage(false, nullptr), 1);
        ASSERT_EQ(prompts.size(), 1u) << c.systemId;
        EXPECT_EQ(prompts[0], c.message);
    }
}

TEST(ResourceTablesTest, EnglishLibraryAndSharedLibraryHandOutTheProgramsOwnTables)
{
    const auto english = RcModule::Load(vyk::platform::programFolder(), "VykRc-ENU.dll");
    const auto shared = RcModule::Load(vyk::platform::programFolder(), "VykRc-Share.DLL");
    ASSERT_TRUE(english && shared);
    for (const RcString& entry : ProgramStringTable())
        EXPECT_EQ(english->String(entry.id), entry.text) << entry.id;
    for (const RcString& entry : SharedStringTable())
        EXPECT_EQ(shared->String(entry.id), entry.text) << entry.id;
    // Texts of every subsystem's windows, as they stand, escapes included.
    const std::pair<int, const char*> samples[] = {
        {58, "Failed to compute deptaris image => session cancelled."},
        {829, "Initialization failed"},
        {934, "All files (*.*)|*.*|Bitmaps (*.bmp)|*.bmp|DIB files (*.dib)|*.dib|JPEG"},
        {954, "Ellipse"},
        {35048, "Camera connection will be updated ..."},
        {34065, "Stretch to Window\nStretch to Window\n\n(keep aspect ratio)"},
    };
    for (const auto& [id, text] : samples)
        EXPECT_EQ(english->String(id).substr(0, std::string(text).size()), text) << id;
    EXPECT_EQ(english->String(99999), "");
}

} // namespace
