// The user-profile dialogs: the name prompt's refusals and overwrite question, the delete
// dialog's list and its failed removal, and the choice of "Switch to 'myLast'".
#include "app/dialogs/CDlgPrefDelete.h"
#include "app/dialogs/CDlgPrefName.h"
#include "app/dialogs/CDlgUseLast.h"
#include "app/util/UserPrompt.h"
#include "tests/app/dialogs/DialogFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <fstream>
#include <string>
#include <vector>

namespace {

class ProfileDialogsTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return answer;
        });
    }
    void TearDown() override { SetPromptHandler({}); }
    // OK on the name dialog with `typed` in its field; true when it closed.
    bool nameAccepted(CDlgPrefName& dialog, const std::string& typed)
    {
        bool open = true;
        run(dialog, [&] {
            auto* edit = item<QLineEdit>(dialog, 2298);
            edit->clear();
            QTest::keyClicks(edit, QString::fromStdString(typed));
            dialog.accept();
            open = dialog.isVisible();
            dialog.reject();
        });
        return !open;
    }

    std::vector<std::string> prompts;
    int answer = kPromptOk;
};

TEST_F(ProfileDialogsTest, ProfileNamesAreCheckedBeforeAnyFileIsTouched)
{
    const std::string predefined = "'myLast' is a predefined name and not allowed here.\n   Please select another name.";
    const std::string invalid = "Invalid character in name specification";
    const struct {
        const char* name;
        std::string prompt;
    } cases[] = {
        {"myLast", predefined}, {"MyLast", ""},     {"my-profile+2", ""}, {"a b", invalid},
        {"a.b", invalid},       {"../x", invalid},  {"x\xC2\xB0", invalid}, {"a\\b", invalid},
    };
    for (const auto& c : cases) {
        prompts.clear();
        CDlgPrefName dialog;
        EXPECT_EQ(nameAccepted(dialog, c.name), c.prompt.empty()) << c.name;
        EXPECT_EQ(prompts, c.prompt.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.prompt})
            << c.name;
    }
    CDlgPrefName longName;
    ASSERT_TRUE(nameAccepted(longName, std::string(40, 'n')));
    EXPECT_EQ(longName.name, std::string(32, 'n')) << "a 33rd character cannot be entered";
}

TEST_F(ProfileDialogsTest, AnExistingNameIsUsedAgainOnlyAfterYes)
{
    const std::vector<std::string> existing = {"lab", "scope"};
    CDlgPrefName dialog;
    dialog.existingNames = &existing;
    answer = kPromptNo;
    EXPECT_FALSE(nameAccepted(dialog, "scope"));
    EXPECT_EQ(prompts,
              std::vector<std::string>{
                  "A user profile with this name already exists\n\nClick 'Yes' to overwrite. Click 'No' to cancel."});
    answer = kPromptYes;
    EXPECT_TRUE(nameAccepted(dialog, "scope"));
    EXPECT_EQ(dialog.name, "scope");
    EXPECT_TRUE(nameAccepted(dialog, "Scope")) << "names compare exactly";
    EXPECT_EQ(prompts.size(), 2u);
}

TEST_F(ProfileDialogsTest, TheDeleteDialogListsProfilesAndReportsAFailedRemoval)
{
    const auto folder = temp / "shared";
    std::filesystem::create_directories(folder);
    for (const char* file : {"a.vkp", "B.VKP", "notes.txt", "c.vkp.bak"})
        std::ofstream(folder / file) << "x";
    CDlgPrefDelete dialog(folder.string());
    std::vector<std::string> names = dialog.profileNames;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"B", "a"}));
    const int b = dialog.profileNames[0] == "B" ? 0 : 1;

    answer = kPromptCancel;
    dialog.OnSelect(b);
    EXPECT_EQ(prompts, std::vector<std::string>{"? Do you really want to delete the user profile? ?\n( 'B' )"});
    EXPECT_TRUE(std::filesystem::exists(folder / "B.VKP"));

    prompts.clear();
    answer = kPromptOk;
    dialog.removeFile = [](const std::filesystem::path&) { return false; };
    dialog.OnSelect(b);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[1], "Failed to delete user profile.\n   (File: '" + (folder / "B.VKP").string() + "')");
    EXPECT_EQ(dialog.profileNames.size(), 2u) << "the name stays";

    CDlgPrefDelete real(folder.string());
    real.OnSelect(b);
    EXPECT_FALSE(std::filesystem::exists(folder / "B.VKP"));
    EXPECT_EQ(real.profileNames, std::vector<std::string>{"a"});
    EXPECT_EQ(item<QComboBox>(real, 2200)->count(), 1);

    CDlgPrefDelete none((temp / "missing").string());
    EXPECT_TRUE(none.profileNames.empty());
}

TEST_F(ProfileDialogsTest, SwitchToMyLastReturnsItsChoice)
{
    for (int choice : {0, 1}) {
        CDlgUseLast dialog;
        dialog.choice = 1 - choice;
        const int result = run(dialog, [&] {
            item<QRadioButton>(dialog, choice == 0 ? 2324 : 2325)->click();
            dialog.accept();
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(dialog.choice, choice);
    }
}

} // namespace
