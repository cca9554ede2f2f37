// The help box's texts and the opening of the manual, with the real program starter.
#include "app/shell/HelpToolsIF.h"
#include "app/shell/ProgramStarter.h"
#include "app/shell/VykHelpCore.h"
#include "tests/app/shell/FrameCoreFixture.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The desktop opener fails as the test says; the viewer starts for real.
class ScriptedHelpTools : public HelpToolsIF {
public:
    bool OpenDocument(const std::string& path) override
    {
        opened.push_back(path);
        return openWorks;
    }
    int StartViewer(const std::string& viewer, const std::string& document) override
    {
        return StartProgram(viewer, {document});
    }
    bool RunHelpTools(std::string& viewerPath, std::string& documentPath) override
    {
        ++dialogRuns;
        if (!dialogOk)
            return false;
        viewerPath = viewer;
        documentPath = document;
        return true;
    }

    std::vector<std::string> opened;
    bool openWorks = false;
    int dialogRuns = 0;
    bool dialogOk = true;
    std::string viewer;
    std::string document;
};

class VykHelpCoreTest : public FrameCoreFixture {
protected:
    void SetUp() override
    {
        FrameCoreFixture::SetUp();
        help = std::make_unique<VykHelpCore>(*cmdProc, tools);
    }

    ScriptedHelpTools tools;
    std::unique_ptr<VykHelpCore> help;
};

TEST_F(VykHelpCoreTest, SecondFailureStartsTheViewerWithExactlyTwoArguments)
{
    // The viewer writes its argument count and arguments, one a line.
    const fs::path viewer = temp / "viewer.sh";
    const fs::path out = temp / "args.txt";
    std::ofstream(viewer) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out.string() << "'\n";
    fs::permissions(viewer, fs::perms::owner_all);
    const std::string document = (temp / "my manual; rm -rf x.pdf").string();
    cmdProc->SetManualPath((temp / "first.pdf").string());

    help->InitDialog("About");
    tools.viewer = viewer.string();
    tools.document = document;
    help->OnBtnClickedHelp();
    EXPECT_EQ(prompts, std::vector<std::string>{"Failed to show manual.\nSpecify document or viewer?"});
    EXPECT_EQ(tools.opened, (std::vector<std::string>{(temp / "first.pdf").string(), document}));
    ASSERT_TRUE(processEventsUntil([&] { return fs::exists(out) && fs::file_size(out) > 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(out);
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, document);
    EXPECT_EQ(cmdProc->GetEvalToolPath(), viewer.string());
    EXPECT_EQ(cmdProc->GetManualPath(0), document);
}

TEST_F(VykHelpCoreTest, MissingViewerSaysSo)
{
    cmdProc->SetManualPath("/nowhere/manual.pdf");
    help->InitDialog("About");
    tools.viewer = (temp / "no-viewer").string();
    tools.document = "/nowhere/manual.pdf";
    help->OnBtnClickedHelp();
    EXPECT_EQ(prompts, (std::vector<std::string>{"Failed to show manual.\nSpecify document or viewer?",
                                                 "Evaluation program not found"}));
}

TEST_F(VykHelpCoreTest, CancelStoresNothing)
{
    cmdProc->SetManualPath("/nowhere/manual.pdf");
    cmdProc->SetEvalToolPath("/usr/bin/old");
    help->InitDialog("About");
    tools.viewer = "/usr/bin/new";
    tools.document = "/new.pdf";
    answers = {kPromptCancel};
    help->OnBtnClickedHelp();
    EXPECT_EQ(tools.dialogRuns, 0);
    EXPECT_EQ(cmdProc->GetEvalToolPath(), "/usr/bin/old");
    EXPECT_EQ(cmdProc->GetManualPath(0), "/nowhere/manual.pdf");

    // The dialog's Cancel after the question also leaves the paths.
    tools.dialogOk = false;
    help->OnBtnClickedHelp();
    EXPECT_EQ(tools.dialogRuns, 1);
    EXPECT_EQ(cmdProc->GetEvalToolPath(), "/usr/bin/old");
}

TEST_F(VykHelpCoreTest, EmptyDocumentAsksFirstAndSuccessStoresThePaths)
{
    help->InitDialog("About");
    answers = {kPromptCancel};
    help->OnBtnClickedHelp();
    EXPECT_EQ(prompts, std::vector<std::string>{"No help document specified.\nSearch for document now?"});
    EXPECT_TRUE(tools.opened.empty());

    tools.openWorks = true;
    tools.viewer = "/usr/bin/viewer";
    tools.document = "/docs/manual.pdf";
    help->OnBtnClickedHelp();
    EXPECT_EQ(tools.opened, std::vector<std::string>{"/docs/manual.pdf"});
    EXPECT_EQ(cmdProc->GetManualPath(0), "/docs/manual.pdf");
}

TEST_F(VykHelpCoreTest, UnreadableLanguageManualFallsBackToTheDefault)
{
    const fs::path english = temp / "english.pdf";
    std::ofstream(english) << "%PDF";
    cmdProc->SetLanguage(4, false);
    cmdProc->SetManualPath((temp / "missing.pdf").string());
    cmdProc->SetLanguage(1, false);
    cmdProc->SetManualPath(english.string());
    cmdProc->language = 4;
    help->InitDialog("About");
    EXPECT_EQ(help->DocumentPath(), english.string());
}

TEST_F(VykHelpCoreTest, CaptionOrderFollowsTheLanguage)
{
    EXPECT_EQ(help->InitDialog("About").caption, "About VykApp");
    cmdProc->language = 128;
    EXPECT_EQ(help->InitDialog("About").caption, "VykApp About");
    frame.frameMode = 4;
    EXPECT_EQ(help->InitDialog("About").caption, "VykApp (twain) About");
    // The version text of the shared strings and the build date.
    EXPECT_EQ(help->InitDialog("About").build.rfind("V. 3.0.0.0 (", 0), 0u);
}

} // namespace
