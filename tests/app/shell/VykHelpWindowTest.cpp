// The help box and the help-tools dialog offscreen.
#include "app/shell/CDlgHelpTools.h"
#include "app/shell/VykHelp.h"
#include "tests/app/shell/QtWidgetApp.h"
#include "tests/app/shell/ScriptedCmdProc.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(VykHelpWindowTest, ShowsTheProductVersionAndBuildTexts)
{
    qtWidgetApp();
    ScriptedCmdProc cmdProc;
    VykHelp help(&cmdProc, nullptr);
    EXPECT_EQ(help.windowTitle(), "About VykApp");
    EXPECT_TRUE(help.ItemText(2128).startsWith("VykApp "));
    EXPECT_TRUE(help.ItemText(4051).startsWith("V. 3.0.0.0 ("));
}

TEST(VykHelpWindowTest, ViewerMustBeAnExecutableRegularFile)
{
    vyk::test::TempFolder temp;
    const fs::path plain = temp / "manual.pdf";
    const fs::path program = temp / "viewer";
    std::ofstream(plain) << "%PDF";
    std::ofstream(program) << "#!/bin/sh\n";
    fs::permissions(program, fs::perms::owner_all);
    EXPECT_FALSE(CDlgHelpTools::IsExecutableFile(plain.string()));
    EXPECT_TRUE(CDlgHelpTools::IsExecutableFile(program.string()));
    EXPECT_FALSE(CDlgHelpTools::IsExecutableFile(temp.path().string())) << "a folder";
    EXPECT_FALSE(CDlgHelpTools::IsExecutableFile((temp / "missing").string()));
}

} // namespace
