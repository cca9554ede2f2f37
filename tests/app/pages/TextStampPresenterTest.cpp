// The Text Stamp page's rules headless over the command processor: the font text, the master
// box and the save button.
#include "app/pages/TextStampPresenter.h"
#include "tests/app/pages/PagePresenterFixture.h"

namespace {

class TextStampPresenterTest : public PagePresenterFixture {};

TEST_F(TextStampPresenterTest, FontTextGivesPointsAndStyle)
{
    struct Case {
        int height, dpi, weight;
        bool italic;
        const char* text;
    };
    const Case cases[] = {
        {-32, 96, 700, false, "Arial, 24pt., bold"},
        {-32, 96, 500, true, "Arial, 24pt., italic"},
        {-40, 120, 800, true, "Arial, 24pt., bold, italic"},
        {-13, 96, 400, false, "Arial, 10pt."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VykLogFont font;
        font.faceName = "Arial";
        font.height = c.height;
        font.weight = c.weight;
        font.italic = c.italic ? 1 : 0;
        TextStampPresenter presenter(cmdProc.get());
        presenter.OnFont(font);
        EXPECT_EQ(presenter.FontText(c.dpi), c.text);
        presenter.Refresh();
        EXPECT_EQ(presenter.Font(), font) << "the command processor keeps the font";
    }
}

TEST_F(TextStampPresenterTest, SaveNeedsAShownStampTheSwitchAndNoLive)
{
    TextStampPresenter presenter(cmdProc.get());
    presenter.Refresh();
    EXPECT_TRUE(presenter.Master()) << "the switch starts on";
    EXPECT_FALSE(presenter.MasterEnabled());
    EXPECT_FALSE(presenter.SaveEnabled());

    presenter.OnShown(2, true);
    presenter.OnShown(5, true);
    EXPECT_TRUE(presenter.MasterEnabled());
    EXPECT_TRUE(presenter.SaveEnabled());
    presenter.OnShown(2, false);
    EXPECT_TRUE(presenter.SaveEnabled());
    presenter.OnShown(5, false);
    EXPECT_FALSE(presenter.MasterEnabled()) << "the last shown stamp unticked";
    EXPECT_FALSE(presenter.SaveEnabled());

    presenter.OnShown(0, true);
    presenter.OnMaster(false);
    EXPECT_EQ(cmdProc->GetTextStamps(), 0);
    EXPECT_FALSE(presenter.SaveEnabled());
    presenter.OnMaster(true);
    cmdProc->live = true;
    EXPECT_FALSE(presenter.SaveEnabled());
}

TEST_F(TextStampPresenterTest, ChangesReachTheSetAndARefreshShowsIt)
{
    TextStampPresenter page(cmdProc.get());
    page.OnText(4, "Sample 7");
    page.OnPosition(4, 3);
    page.OnShown(4, true);
    page.OnColor(0x00FF8000);
    TextStampPresenter other(cmdProc.get());
    other.Refresh();
    EXPECT_EQ(other.Text(4), "Sample 7");
    EXPECT_EQ(other.Position(4), 3);
    EXPECT_TRUE(other.Shown(4));
    EXPECT_EQ(other.Color(), 0x00FF8000u);
    // Without a font the set reports Arial of 24 points.
    EXPECT_EQ(other.Font().faceName, "Arial");
    EXPECT_EQ(other.FontText(96), "Arial, 24pt.");
}

} // namespace
