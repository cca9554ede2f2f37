// The focus-stacking settings dialog over the preferences' five values, and the note window.
#include "app/dialogs/CDlgDpSettings.h"
#include "app/dialogs/CDlgMessage.h"
#include "app/shell/VykPreferences.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"
#include "tests/app/dialogs/DialogFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

namespace {

class CDlgDpSettingsTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return static_cast<int>(kPromptOk);
        });
    }
    void TearDown() override { SetPromptHandler({}); }
    static void type(CDlgDpSettings& dialog, int id, const char* text)
    {
        QLineEdit* field = item<QLineEdit>(dialog, id);
        field->clear();
        QTest::keyClicks(field, text);
    }

    std::vector<std::string> prompts;
};

TEST_F(CDlgDpSettingsTest, OkWritesTheFiveValuesAndCancelLeavesThem)
{
    VykPreferenceValues preferences;
    CDlgDpSettings dialog;
    dialog.values = DpSettingsValues::From(preferences);
    int result = run(dialog, [&] {
        EXPECT_EQ(item<QLineEdit>(dialog, 2861)->text(), "50");
        EXPECT_EQ(item<QLineEdit>(dialog, 2862)->text(), "7");
        EXPECT_EQ(item<QLineEdit>(dialog, 2865)->text(), "1.000001");
        type(dialog, 2861, "x12");
        type(dialog, 2863, "30");
        type(dialog, 2864, "-4");
        type(dialog, 2862, "2.5");
        type(dialog, 2865, "1.25");
        dialog.accept();
    });
    ASSERT_EQ(result, QDialog::Accepted);
    dialog.values.Into(preferences);
    EXPECT_EQ(preferences.focusStackValues, (std::array<std::int32_t, 3>{12, 30, -4})) << "2861 takes digits only";
    EXPECT_EQ(preferences.focusStackLimit, 2.5);
    EXPECT_EQ(preferences.focusStackFactor, 1.25);

    CDlgDpSettings other;
    other.values = DpSettingsValues::From(preferences);
    result = run(other, [&] {
        type(other, 2863, "99");
        other.reject();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(other.values.rangeX, 30) << "Cancel leaves the values";
}

TEST_F(CDlgDpSettingsTest, ATextThatIsNoNumberKeepsTheDialogOpen)
{
    for (const char* text : {"abc", "1,5", "", "2.5x"}) {
        prompts.clear();
        CDlgDpSettings dialog;
        bool stayedOpen = false;
        const int result = run(dialog, [&] {
            type(dialog, 2862, text);
            dialog.accept();
            stayedOpen = dialog.isVisible();
            dialog.reject();
        });
        EXPECT_TRUE(stayedOpen) << text;
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(prompts, std::vector<std::string>{"Please enter a number."}) << text;
        EXPECT_EQ(dialog.values.sharpness, 7.0);
    }
}

TEST_F(CDlgDpSettingsTest, TheNoteWindowShowsItsText)
{
    CDlgMessage note;
    note.SetText(LoadAppString(527));
    EXPECT_EQ(note.findChild<QLabel*>("2376")->text(), "Please wait ...");
}

} // namespace
