// The image window's measurement buttons with the Measure page of a property sheet, offscreen.
#include "app/image/VykImgWnd.h"

#include "app/image/BitmapResource.h"
#include "app/measure/CPropertyMeasure.h"
#include "app/measure/FormManager.h"
#include "app/pages/CPropertyFunc.h"
#include "app/util/CAlphaToolBar.h"
#include "tests/app/image/ImgWndFixture.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <memory>

namespace {

class VykImgWndMeasureTest : public ImgWndFixture {
protected:
    void SetUp() override
    {
        ImgWndFixture::SetUp();
        InstallProgramBitmapLookup();
        cmdProc->SetOptionalTabs(0x3F, false);
        frame.sheet = std::make_unique<CPropertyFunc>();
        FillShown(*cmdProc->GetImg(2), 640, 480);
        window = std::make_unique<VykImgWnd>(nullptr, cmdProc.get());
        ASSERT_TRUE(window->Create());
        window->resize(700, 560);
    }
    void TearDown() override
    {
        window.reset();
        frame.sheet.reset();
        SetBitmapLookup({});
        ImgWndFixture::TearDown();
    }
    CPropertyMeasure& Page() { return frame.sheet->measurePage; }
    void Press(int command)
    {
        window->ToolBar()->Action(command)->trigger();
    }
    bool Checked(int command) { return (window->View().checked & ImgWndBits::ForCommand(command)) != 0; }

    QWidget pageParent;
    std::unique_ptr<VykImgWnd> window;
};

TEST_F(VykImgWndMeasureTest, TheModeButtonsSwitchThePagesOverlayOnAndOff)
{
    // Before the page's window exists the buttons do nothing.
    Press(35005);
    EXPECT_FALSE(Checked(35005));

    Page().Create(&pageParent);
    window->UpdateToolBar();
    ASSERT_TRUE(window->ToolBar()->Action(35005)->isEnabled());
    FormManager* manager = Page().GetFormManager();
    ASSERT_NE(manager, nullptr);

    Press(35005);
    EXPECT_TRUE(Checked(35005));
    EXPECT_EQ(window->tools.tool, OverlayWindowIF::kShapeTool);
    EXPECT_EQ(window->ActiveOverlay(), manager);
    Press(35005);
    EXPECT_FALSE(Checked(35005));
    EXPECT_EQ(window->ActiveOverlay(), nullptr) << "nothing is measured any more";
    EXPECT_EQ(window->tools.tool, OverlayWindowIF::kNoTool);

    Press(35006);
    EXPECT_TRUE(Checked(35006));
    EXPECT_NE(manager->Flags() & FormManager::kScaleExists, 0) << "the bar comes from the preset";
    Press(35006);
    EXPECT_FALSE(Checked(35006));

    // The factory reset switches off what is on, by the buttons' own commands.
    Press(35004);
    Press(35006);
    ASSERT_TRUE(Checked(35004) && Checked(35006));
    window->SwitchOffToolButtons();
    EXPECT_FALSE(Checked(35004) || Checked(35005) || Checked(35006));
    window->SwitchOffToolButtons();
    EXPECT_FALSE(Checked(35004) || Checked(35005) || Checked(35006)) << "what is off stays off";

    // Select shapes is offered once something is measured, and checked while selecting.
    Press(35005);
    EXPECT_FALSE(window->ToolBar()->Action(35003)->isEnabled()) << "no shape yet";
    manager->OnLButtonDown(QPointF(100, 100), QPoint(100, 100), 0);
    manager->OnMouseMove(QPointF(200, 150), QPoint(200, 150));
    manager->OnLButtonUp();
    ASSERT_EQ(manager->Forms().size(), 2u) << "the scale bar and the line";
    window->UpdateToolBar();
    ASSERT_TRUE(window->ToolBar()->Action(35003)->isEnabled());
    Press(35003);
    EXPECT_TRUE(Checked(35003));
    EXPECT_EQ(window->tools.tool, OverlayWindowIF::kSelectTool);
    Press(35003);
    EXPECT_FALSE(Checked(35003));
    EXPECT_EQ(window->tools.tool, OverlayWindowIF::kNoTool);
    cmdProc->Exit();
}

// A shape being drawn with the mouse ends as at the button's release and the tool goes back to
// none; without one nothing changes.
TEST_F(VykImgWndMeasureTest, AShapeBeingDrawnIsEndedWithItsTool)
{
    Page().Create(&pageParent);
    window->SetImageSize(640, 480);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->UpdateToolBar();
    Press(35005);
    ASSERT_EQ(window->tools.tool, OverlayWindowIF::kShapeTool);
    window->EndShapeDrawing();
    EXPECT_EQ(window->tools.tool, OverlayWindowIF::kShapeTool) << "nothing is drawn";

    FormManager* manager = Page().GetFormManager();
    const size_t forms = manager->Forms().size();
    const auto& g = window->View().View();
    const QPoint from(g.v1x + 40, g.v1y + 40);
    QTest::mousePress(window.get(), Qt::LeftButton, {}, from);
    QTest::mouseMove(window.get(), from + QPoint(120, 60));
    ASSERT_NE(manager->CurrentForm(), nullptr);
    window->EndShapeDrawing();
    EXPECT_EQ(manager->CurrentForm(), nullptr);
    EXPECT_EQ(manager->Forms().size(), forms + 1) << "the line is finished";
    EXPECT_EQ(window->tools.tool, OverlayWindowIF::kNoTool);
    EXPECT_EQ(window->tools.prevTool, OverlayWindowIF::kShapeTool);
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, from + QPoint(120, 60));
    EXPECT_EQ(manager->Forms().size(), forms + 1) << "the release finds nothing to end";
    cmdProc->Exit();
}

// A shape chosen in the Forms menu becomes the Measure button's image and is begun at once; the
// form manager asks the window for it through the tool command.
TEST_F(VykImgWndMeasureTest, AMergedImageReadBackIsLaidOutInTheWindow)
{
    frame.sheet = std::make_unique<CPropertyFunc>(cmdProc.get());
    window->SetImageSize(640, 480);
    VykImg merged;
    FillShown(merged, 320, 200);
    const std::string path = (temp / "merged.bmp").string();
    ASSERT_TRUE(merged.Write(path, 0));
    Page().ShowSavedImage(path);
    EXPECT_EQ(window->ImageSize(), QSize(320, 200));
    EXPECT_EQ(window->ShownImage()->GetWidth(), 320);
}

TEST_F(VykImgWndMeasureTest, AFormsMenuShapeIsWhatTheNextPressCreates)
{
    Page().Create(&pageParent);
    window->UpdateToolBar();
    QMenu* forms = window->ToolBar()->Action(35005)->menu();
    ASSERT_NE(forms, nullptr);
    QAction* circle = nullptr;
    for (QAction* item : forms->actions())
        if (item->data().toInt() == 220)
            circle = item;
    ASSERT_NE(circle, nullptr);
    circle->trigger();
    EXPECT_EQ(window->measureTool, 22);
    EXPECT_EQ(window->tools.tool, OverlayWindowIF::kShapeTool);
    EXPECT_EQ(window->GetToolCommand(), 22);
    EXPECT_EQ(window->ActiveOverlay(), Page().GetFormManager());
    cmdProc->Exit();
}

} // namespace
