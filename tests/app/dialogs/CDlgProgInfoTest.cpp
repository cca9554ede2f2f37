// The program information and the text dialogs over the command processor and the data
// library: the product and log lines, the log-level mapping, and the texts with their fallback.
#include "app/dialogs/CDlgCamInfo.h"
#include "app/dialogs/CDlgInfoText.h"
#include "app/dialogs/CDlgProgInfo.h"
#include "tests/app/pages/PagePresenterFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <fstream>
#include <sstream>

namespace {

class CDlgProgInfoTest : public PagePresenterFixture {
protected:
    std::string logText() const
    {
        std::ifstream file(temp / "vyk.log");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    static std::string label(QDialog& dialog, int id)
    {
        return dialog.findChild<QLabel*>(QString::number(id))->text().toStdString();
    }
};

TEST_F(CDlgProgInfoTest, TheProductLineIsMarkedInTwainMode)
{
    for (bool twain : {false, true}) {
        cmdProc->twain = twain;
        const std::string line = CDlgProgInfo::ProductLine(cmdProc.get());
        EXPECT_EQ(line, cmdProc->GetProductName() + (twain ? " (twain) " : " ") + cmdProc->GetProductVersion());
    }
}

TEST_F(CDlgProgInfoTest, TheLogLineSaysWhenLoggingIsOff)
{
    const std::string file = C42Log::GetInstance().GetFilePath();
    ASSERT_FALSE(file.empty());
    cmdProc->SetLog(1);
    ASSERT_TRUE(cmdProc->IsLogFileActive());
    EXPECT_EQ(CDlgProgInfo::LogLine(cmdProc.get(), "none"), file);
    cmdProc->SetLog(0);
    EXPECT_EQ(CDlgProgInfo::LogLine(cmdProc.get(), "none"), file + "\n( -- log not active -- )");
    CDlgProgInfo dialog(cmdProc.get());
    EXPECT_EQ(label(dialog, 2127), file + "\n( -- log not active -- )");
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("2099")->isChecked());
}

TEST_F(CDlgProgInfoTest, LogLevelsMapToTheirEntries)
{
    const struct {
        int level, entry;
        bool illegal;
    } cases[] = {{3, 0, false}, {5, 1, false}, {6, 2, false}, {4, 0, true}, {0, 0, true}};
    C42Log::GetInstance().SetActive(true);
    for (const auto& c : cases) {
        const std::size_t before = logText().size();
        EXPECT_EQ(CDlgProgInfo::EntryOfLevel(c.level), c.entry) << c.level;
        const bool logged = logText().find("-- illegal VYK log level => set to 'poor' --", before) != std::string::npos;
        EXPECT_EQ(logged, c.illegal) << c.level;
    }
    for (int entry : {0, 1, 2, 3, -1})
        EXPECT_EQ(CDlgProgInfo::LevelOfEntry(entry), entry == 1 ? 5 : entry == 2 ? 6 : 3);

    CDlgProgInfo dialog(cmdProc.get());
    dialog.OnLogLevel(2);
    EXPECT_EQ(cmdProc->GetLogLevel(), 6);
    EXPECT_EQ(dialog.findChild<QComboBox*>("2150")->itemText(0), "Minimum");
}

TEST_F(CDlgProgInfoTest, TextsComeFromTheDataLibraryOrSayThereIsNone)
{
    EXPECT_EQ(CDlgInfoText::TextOf(cmdProc.get(), CDlgInfoText::kFluorescence, temp / "no-library"),
              "No further information available.");
    CDlgInfoFluorescence fluorescence(cmdProc.get());
    const std::string shown = fluorescence.findChild<QPlainTextEdit*>("2105")->toPlainText().toStdString();
    EXPECT_EQ(shown, CDlgInfoText::TextOf(cmdProc.get(), CDlgInfoText::kFluorescence));
    EXPECT_TRUE(fluorescence.Text()->isReadOnly());
    CDlgAcknowledgement acknowledgement(cmdProc.get());
    EXPECT_FALSE(acknowledgement.Text()->toPlainText().isEmpty());
}

TEST_F(CDlgProgInfoTest, WithoutACameraTheCameraInformationOffersNothing)
{
    CDlgCamInfo dialog(cmdProc.get());
    for (int id : {2090, 2091, 2076})
        EXPECT_EQ(label(dialog, id), "---") << id;
    EXPECT_EQ(label(dialog, 2089), "Camera not supported or no camera connected.");
    EXPECT_FALSE(dialog.findChild<QPushButton*>("4044")->isEnabled());
    dialog.OnFirmwareInfo();
    EXPECT_TRUE(prompts.empty());
    EXPECT_FALSE(called("StopLive"));
}

} // namespace
