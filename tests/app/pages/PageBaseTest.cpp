// The page base without a window system: the shared texts come from the language module at
// the first page initialisation that finds one.
#include "app/pages/CPropertyFunc.h"
#include "tests/app/shell/ShellResourceFixture.h"

#include <gtest/gtest.h>

namespace {

class PageBaseTest : public ShellResourceFixture {};

TEST_F(PageBaseTest, SharedTextsWaitForALanguageModule)
{
    CPropertyFunc sheet(cmdProc.get());
    sheet.capturePage.Create();
    EXPECT_TRUE(sheet.capturePage.IsMsgWindow());
    EXPECT_EQ(sheet.capturePage.MergeText(), "");
    EXPECT_EQ(sheet.capturePage.SaveText(), "");

    install("libvykrc-share.so");
    install("libvykrc-enu.so");
    ASSERT_TRUE(enable());
    ASSERT_NE(cmdProc->GetResourceModule(), nullptr);
    for (int id : {1, 2, 4, 5, 6, 7, 8, 9}) {
        VykPropertyPage* page = sheet.Page(id);
        page->Create();
        EXPECT_EQ(page->MergeText(), "Merge overlay with image") << id;
        EXPECT_EQ(page->SaveText(), "Save overlay with image") << id;
    }
    EXPECT_EQ(sheet.capturePage.MergeText(), "") << "until its next initialisation";
    sheet.capturePage.SetMsgWindow(false);
    sheet.capturePage.Create();
    EXPECT_EQ(sheet.capturePage.MergeText(), "Merge overlay with image");
}

} // namespace
