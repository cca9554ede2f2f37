// The numeric edit fields, the coloured static and the image-window region helpers offscreen.
#include "app/image/BitmapResource.h"
#include "app/image/ImgWndView.h"
#include "app/image/VykImg.h"
#include "app/shell/AppMessages.h"
#include "app/shell/CColorStatic.h"
#include "app/shell/ImgWndRoiAccess.h"
#include "app/shell/ResourceImage.h"
#include "app/shell/VykMsgHub.h"
#include "app/util/C42EditDbl.h"
#include "app/util/C42EditInt.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The parent of the fields: counts WM_CHECK_INTERVAL and remembers the edit it names.
class CheckedParent : public VykMsgReceiver<QWidget> {
public:
    intptr_t OnAppMessage(unsigned msg, intptr_t wParam, intptr_t lParam) override
    {
        if (msg == WM_CHECK_INTERVAL && wParam == 0) {
            ++checks;
            edit = lParam;
        }
        return 0;
    }
    int checks = 0;
    intptr_t edit = 0;
};

class EditFieldWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent = std::make_unique<CheckedParent>();
        parent->resize(200, 80);
        other = new QLineEdit(parent.get());
        other->move(0, 40);
        parent->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.get()));
    }
    C42EditInt* MakeInt(int mode)
    {
        auto* edit = new C42EditInt(parent.get());
        edit->SetDigits(4);
        edit->SetRange(10, 2000);
        edit->SetMode(mode);
        edit->show();
        return edit;
    }

    std::unique_ptr<CheckedParent> parent;
    QLineEdit* other = nullptr;
};

TEST_F(EditFieldWindowTest, DoubleFieldShowsAndReads)
{
    C42EditDbl edit(parent.get());
    edit.SetValue(5.26);
    EXPECT_EQ(edit.text(), "5.3");
    edit.clear();
    QTest::keyClicks(&edit, "5,5");
    EXPECT_DOUBLE_EQ(edit.GetValue(), 5.0);
    EXPECT_EQ(edit.State(), 2);
    edit.setText("x");
    EXPECT_DOUBLE_EQ(edit.GetValue(), 5.0);
    EXPECT_EQ(edit.State(), 1);
}

TEST_F(EditFieldWindowTest, IntFieldValidatesOnFocusLoss)
{
    C42EditInt* edit = MakeInt(0);
    edit->SetValue(42);
    EXPECT_EQ(edit->text(), "0042");
    edit->SetValue(-3);
    EXPECT_EQ(edit->text(), "????");
    edit->SetValue(5);
    EXPECT_EQ(edit->text(), "(<10)");
    EXPECT_EQ(edit->Value().value, 42);

    edit->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(edit->HasFocus());
    edit->clear();
    QTest::keyClicks(edit, "30001");
    EXPECT_EQ(edit->text(), "3000") << "four digits at most";
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit->text(), "2000");
    EXPECT_EQ(parent->checks, 1);
    EXPECT_EQ(parent->edit, reinterpret_cast<intptr_t>(edit));
    QTest::qWait(C42EditInt::kValidateDelayMs + 200);
    EXPECT_EQ(parent->checks, 1);
}

TEST_F(EditFieldWindowTest, IntFieldValidatesOnceAfterTheLastKeystroke)
{
    C42EditInt* edit = MakeInt(1);
    edit->setFocus();
    edit->clear();
    QTest::qWait(C42EditInt::kValidateDelayMs + 200);
    parent->checks = 0;
    for (const char* key : {"3", "0", "0"}) {
        QTest::keyClicks(edit, key);
        QTest::qWait(500);
    }
    EXPECT_EQ(parent->checks, 0);
    QTest::qWait(C42EditInt::kValidateDelayMs - 500 + 300);
    EXPECT_EQ(parent->checks, 1);
    EXPECT_EQ(edit->text(), "0300");
    EXPECT_FALSE(edit->IsTimerRunning());
    QTest::qWait(C42EditInt::kValidateDelayMs + 200);
    EXPECT_EQ(parent->checks, 1) << "its own text starts no second validation";
}

TEST_F(EditFieldWindowTest, ColouredStatic)
{
    InstallProgramBitmapLookup();
    CColorStatic colour(parent.get());
    colour.resize(40, 20);
    colour.SetColor(0x0000FF);
    EXPECT_EQ(colour.grab().toImage().pixelColor(20, 10), QColor(255, 0, 0));
    colour.SetColor(0);
    const QImage shown = colour.grab().toImage();
    const QImage bitmap = ResourcePixmap(CColorStatic::kNoColourBitmap).toImage();
    ASSERT_FALSE(bitmap.isNull());
    // Stretched: the bitmap's corners land in the control's corners.
    EXPECT_EQ(shown.pixelColor(0, 0), bitmap.pixelColor(0, 0));
    EXPECT_EQ(shown.pixelColor(39, 19), bitmap.pixelColor(bitmap.width() - 1, bitmap.height() - 1));
    EXPECT_NE(shown.pixelColor(39, 0), shown.pixelColor(0, 0)) << "the squares are stretched, not tiled";
    SetBitmapLookup({});
    EXPECT_EQ(colour.grab().toImage().pixelColor(5, 5), colour.grab().toImage().pixelColor(30, 15));
}

class ImageHost : public ImgWndHost {
public:
    VykImg* ShownImage() override { return &image; }
    VykImg* SecondImage() override { return nullptr; }
    bool IsFocusStackActive() override { return false; }
    bool IsLive() override { return false; }
    bool IsNaviActive() override { return false; }
    bool IsDetailShown() override { return false; }
    bool IsNaviBusy() override { return false; }
    unsigned GetColorMode() override { return 0; }
    bool IsAlignedCropMode() override { return false; }
    void UpdateZoomStatus() override {}
    void SetNavigation(bool) override {}
    void ViewChanged() override {}
    void InvalidateImageArea() override { ++invalidated; }
    void UpdateToolBar() override {}
    VykImg image;
    int invalidated = 0;
};

TEST(RegionHelpersTest, RegionsByKindAndIndex)
{
    ImageHost host;
    ImgWndView view(host);
    WinRect rect;
    SetAeRoiFromFractions(0.75, 0.25, 0.1, 0.9, view);
    GetRoiRect(rect, 4, view);
    EXPECT_EQ(rect, (WinRect{1, 1, 50, 50})) << "no image: nothing changes";

    ASSERT_TRUE(host.image.Create(640, 480, VykImg::kDib24));
    SetAeRoiFromFractions(0.75, 0.25, 0.1, 0.9, view);
    GetRoiRect(rect, 4, view);
    EXPECT_EQ(rect, (WinRect{160, 48, 480, 432}));
    SetAeRoiFromFractions(0.25, 0.75, 0.9, 0.1, view);
    GetRoiRect(rect, 4, view);
    EXPECT_EQ(rect, (WinRect{160, 48, 480, 432}));

    SetRoiImageRect(view, 2, {10, 20, 110, 220});
    SetRoiImageRect(view, 9, {0, 0, 5, 5});
    GetRoiRect(rect, 2, view);
    EXPECT_EQ(rect, (WinRect{10, 20, 110, 220}));
    GetRoiRect(rect, 9, view);
    EXPECT_EQ(rect, view.Roi(1).GetImageRect()) << "another kind reads kind 1";
    VykRoi copy;
    EXPECT_EQ(GetRoiCopy(view, copy, 2).GetImageRect(), (WinRect{10, 20, 110, 220}));

    view.Roi(3).visible = true;
    view.Roi(3).relCentreX = 0.25;
    view.Roi(3).relCentreY = 0.75;
    EXPECT_TRUE(IsRoiActive(view, 2));
    EXPECT_DOUBLE_EQ(GetRoiValueA(view, 2), 0.25);
    EXPECT_DOUBLE_EQ(GetRoiValueB(view, 2), 0.75);
    for (int outside : {-1, 5}) {
        EXPECT_FALSE(IsRoiActive(view, outside));
        EXPECT_EQ(GetRoiValueA(view, outside), 0.0);
        EXPECT_EQ(GetRoiValueB(view, outside), 0.0);
    }
    InvalidateRectMember(view);
    EXPECT_EQ(host.invalidated, 1);

    const unsigned both = 0xC, one = 0x4;
    EXPECT_TRUE(HasActiveOverlayFlags(&both));
    EXPECT_FALSE(HasActiveOverlayFlags(&one));
    EXPECT_FALSE(HasActiveOverlayFlags(nullptr));
    EXPECT_TRUE(IsWindowOrNamed(true, ""));
    EXPECT_TRUE(IsWindowOrNamed(false, "name"));
    EXPECT_FALSE(IsWindowOrNamed(false, ""));
}

} // namespace
