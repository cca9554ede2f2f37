// The shading reference's name prompt and information dialogs over the command processor: the
// refused characters, the overwrite question, and the explanatory texts with the last update.
#include "app/dialogs/CDlgInfoText.h"
#include "app/dialogs/CDlgRefName.h"
#include "tests/app/pages/PagePresenterFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

namespace {

// The reference named "taken" exists already.
class RefNameCmdProc : public PageCmdProc {
public:
    int SaveRefImage(const std::string& suffix, int kind, std::string& name) override
    {
        calls.push_back("SaveRefImage(" + suffix + "," + std::to_string(kind) + ")");
        name = "/refs/cam_1_2_" + suffix + ".shr";
        return suffix == "taken" ? 0 : 1;
    }
};

class ShadingNameTest : public PagePresenterFixture {
protected:
    void SetUp() override
    {
        PagePresenterFixture::SetUp();
        UseCmdProc<RefNameCmdProc>();
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return answer;
        });
    }
    // OK with `typed`; true when the dialog closed.
    bool accepted(CDlgRefName& dialog, const std::string& typed)
    {
        bool open = true;
        QTimer::singleShot(0, &dialog, [&] {
            auto* edit = dialog.findChild<QLineEdit*>("2305");
            EXPECT_EQ(edit->text().toStdString(), dialog.name);
            edit->clear();
            QTest::keyClicks(edit, QString::fromStdString(typed));
            dialog.accept();
            open = dialog.isVisible();
            dialog.reject();
        });
        dialog.DoModal();
        return !open;
    }

    int answer = kPromptOk;
};

TEST_F(ShadingNameTest, AReferenceNameMustBeAFileNameAndMayOverwriteOnlyAfterYes)
{
    const std::string invalid = "Invalid character in name specification";
    const std::string overwrite = "The generated filename already exists. Overwrite?";
    const struct {
        const char* name;
        int answer;
        bool closes;
        std::string prompt;
    } cases[] = {
        {"default", kPromptOk, true, ""},  {"my ref", kPromptOk, false, invalid},
        {"a.b", kPromptOk, false, invalid}, {"a-b", kPromptOk, false, invalid},
        {"a+b", kPromptOk, false, invalid}, {"taken", kPromptNo, false, overwrite},
        {"taken", kPromptYes, true, overwrite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        answer = c.answer;
        CDlgRefName dialog(cmdProc.get());
        dialog.name = "default";
        dialog.kind = 1;
        EXPECT_EQ(accepted(dialog, c.name), c.closes);
        EXPECT_EQ(prompts, c.prompt.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.prompt});
        if (c.closes) {
            EXPECT_EQ(dialog.name, c.name);
        }
    }
    EXPECT_TRUE(called("SaveRefImage(taken,1)"));
}

TEST_F(ShadingNameTest, TheInformationDialogsShowTheirTextAndTheLastUpdate)
{
    for (bool white : {false, true}) {
        CDlgInfoShading dialog(cmdProc.get(), white);
        dialog.lastUpdate = "01.02.2026 / 10:11:12";
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.accept(); });
        dialog.DoModal();
        EXPECT_EQ(dialog.findChild<QLabel*>(white ? "2088" : "2087")->text(), "01.02.2026 / 10:11:12");
        const auto* text = dialog.findChild<QPlainTextEdit*>(white ? "2107" : "2105");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->toPlainText().toStdString(),
                  CDlgInfoText::TextOf(cmdProc.get(), white ? CDlgInfoText::kWhiteShading : CDlgInfoText::kBlackShading));
    }
}

} // namespace
