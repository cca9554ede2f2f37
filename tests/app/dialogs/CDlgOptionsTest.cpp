// The options dialog offscreen: the language list's order, the tab boxes that act at once,
// Cancel restoring what was in use at opening, and the reuse question.
#include "app/dialogs/CDlgOptions.h"
#include "app/shell/RcModule.h"
#include "platform/loader/SharedLibrary.h"
#include "tests/app/shell/ScriptedCmdProc.h"
#include "tests/app/dialogs/DialogFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class OptionsCmdProc : public ScriptedCmdProc {
public:
    // The language names come from the shared resource library beside the program.
    void* GetSharedResourceModule() override { return shared.get(); }
    unsigned GetLanguageConfig() override { return available; }
    int GetLanguage(bool, void**) override { return languageBit; }
    void SetLanguage(int bit, bool store) override
    {
        calls.push_back("SetLanguage(" + std::to_string(bit) + ")");
        languageBit = bit;
        VykCmdProc::SetLanguage(bit, store);
    }
    int GetOldDataMask(int) override { return oldData; }
    bool IsDetailShown() override { return focus; }
    bool EnableDetail(int mode) override
    {
        calls.push_back("EnableDetail(" + std::to_string(mode) + ")");
        return true;
    }

    std::unique_ptr<RcModule> shared = RcModule::Load(vyk::platform::programFolder(), "VykRc-Share.DLL");
    unsigned available = 0x1FF;
    int languageBit = 4;
    int oldData = 0;
    bool focus = false;
};

class CDlgOptionsTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        cmdProc = std::make_unique<OptionsCmdProc>();
        cmdProc->SetOptionalTabs(0x05, true);
        cmdProc->GetOptionalTabs(true);
    }

    std::unique_ptr<OptionsCmdProc> cmdProc;
};

TEST(CDlgOptionsLanguagesTest, TheListHoldsTheInstalledLanguagesInItsOwnOrder)
{
    std::vector<int> flags;
    for (const auto& entry : CDlgOptions::LanguageEntries(0x1FF))
        flags.push_back(entry.flag);
    EXPECT_EQ(flags, (std::vector<int>{1, 2, 4, 8, 16, 256, 32, 64, 128}));
    const auto some = CDlgOptions::LanguageEntries(0x101);
    ASSERT_EQ(some.size(), 2u);
    EXPECT_EQ(some[1].nameId, 94);
}

TEST_F(CDlgOptionsTest, CancelRestoresTheTabsAndTheLanguageInUseAtOpening)
{
    cmdProc->live = true;
    cmdProc->focus = true;
    CDlgOptions dialog(cmdProc.get(), nullptr);
    run(dialog, [&] {
        auto* languages = item<QComboBox>(dialog, 2109);
        ASSERT_EQ(languages->count(), 9);
        EXPECT_EQ(languages->currentText(), "French");
        EXPECT_EQ(languages->itemText(5), "Polish");
        EXPECT_TRUE(item<QCheckBox>(dialog, 4038)->isChecked());
        item<QCheckBox>(dialog, 4060)->click();
        EXPECT_EQ(cmdProc->GetOptionalTabs(false), 0x0Du) << "in use at once";
        languages->setCurrentIndex(1);
        cmdProc->calls.clear();
        dialog.reject();
    });
    EXPECT_EQ(cmdProc->GetOptionalTabs(false), 0x05u);
    EXPECT_EQ(cmdProc->languageBit, 4);
    EXPECT_EQ(cmdProc->calls,
              (std::vector<std::string>{"SetLanguage(4)", "EnableDetail(0)", "StopLive", "StartLive"}));
}

TEST_F(CDlgOptionsTest, OkStoresLanguageTabsAndTheReuseQuestion)
{
    const struct {
        int oldData;
        bool tick;
        int state;
    } cases[] = {{0, false, 1}, {3, true, 0}, {3, false, 1}};
    for (const auto& c : cases) {
        cmdProc->oldData = c.oldData;
        cmdProc->SetMigrationState(0);
        CDlgOptions dialog(cmdProc.get(), nullptr);
        run(dialog, [&] {
            auto* reuse = item<QCheckBox>(dialog, 2198);
            EXPECT_EQ(reuse->isEnabled(), c.oldData != 0);
            EXPECT_EQ(reuse->isChecked(), c.oldData != 0) << "asked while the state is 0";
            reuse->setChecked(c.tick);
            item<QCheckBox>(dialog, 4020)->click();
            item<QComboBox>(dialog, 2109)->setCurrentIndex(8);
            dialog.accept();
        });
        EXPECT_EQ(cmdProc->GetOldDataCount(), c.state);
        EXPECT_EQ(cmdProc->languageBit, 128);
        EXPECT_EQ(cmdProc->GetOptionalTabs(true), cmdProc->GetOptionalTabs(false)) << "the tabs in use are stored";
        cmdProc->languageBit = 4;
    }
}

TEST_F(CDlgOptionsTest, ALanguageThatIsNotInstalledIsNotSelectedAndNotChanged)
{
    cmdProc->available = 0x03;
    CDlgOptions dialog(cmdProc.get(), nullptr);
    run(dialog, [&] {
        EXPECT_EQ(item<QComboBox>(dialog, 2109)->currentIndex(), -1);
        EXPECT_EQ(CDlgOptions::languageTable[1], 2);
        dialog.accept();
    });
    EXPECT_EQ(cmdProc->languageBit, 4);
}

} // namespace
