// The Fluorescence page and its scene capture dialog on Qt Widgets, offscreen, inside the real
// sheet over the command processor: a scene of one channel captured, written and opened.
#include "app/dialogs/CPicGalleryView.h"
#include "app/image/VykImg.h"
#include "app/pages/CPropertyFunc.h"
#include "app/shell/AppMessages.h"
#include "app/shell/CColorStatic.h"
#include "app/util/C42EditDbl.h"
#include "tests/app/pages/PagePresenterFixture.h"
#include "tests/app/pages/StackImages.h"

#include <QCheckBox>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include <filesystem>

namespace {

class FluorescencePageWindowTest : public PagePresenterFixture {
protected:
    void SetUp() override
    {
        PagePresenterFixture::SetUp();
        cmdProc->SetOptionalTabs(0x01, true);
        cmdProc->pictures = (temp / "pictures").string() + "/";
        cmdProc->project = "Image_";
        cmdProc->saveFormat = 0;
        std::filesystem::create_directories(temp / "pictures");
        sheet = std::make_unique<CPropertyFunc>(cmdProc.get());
        gallery = std::make_unique<CPicGalleryView>(nullptr, cmdProc.get());
        sheet->fluorescencePage.SetGalleryView(gallery.get());
        sheet->Create(host.get());
        sheet->TabControl()->setCurrentIndex(sheet->TabOfPage(5));
    }
    void TearDown() override
    {
        sheet.reset();
        gallery.reset();
        PagePresenterFixture::TearDown();
    }
    CPropertyFluorescence& page() { return sheet->fluorescencePage; }
    // The focus leaves control `id` for nothing in particular.
    void leave(int id) { emit qApp->focusChanged(page().DlgItem(id), nullptr); }

    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    // The image frame's gallery row.
    std::unique_ptr<CPicGalleryView> gallery;
    std::unique_ptr<CPropertyFunc> sheet;
};

TEST_F(FluorescencePageWindowTest, AOneChannelSceneIsCapturedWrittenAndOpened)
{
    ASSERT_NE(page().Window(), nullptr);
    page().Item<QLineEdit>(101)->setText("DAPI");
    page().Item<QLineEdit>(111)->setText("460");
    page().Item<C42EditDbl>(131)->SetValue(25);
    leave(101);
    page().Item<QCheckBox>(141)->click();
    EXPECT_TRUE(page().Item<QCheckBox>(141)->isChecked());
    EXPECT_EQ(page().Item<CColorStatic>(121)->Color(), 0xFF2000u);
    ASSERT_TRUE(page().Item<QPushButton>(151)->isEnabled());

    page().Item<QPushButton>(151)->click();
    QDialog* dialog = page().SceneDialog().Window();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>("2317")->text(), "DAPI");
    EXPECT_EQ(cmdProc->exposure, 25);
    EXPECT_FALSE(page().Item<QLineEdit>(101)->isEnabled());
    const std::string folder = page().Presenter().Project().folder;
    EXPECT_EQ(cmdProc->imageFileName, folder + "Image_DAPI.BMP");

    // The capture the command processor reports for target 6.
    VykImg image;
    ASSERT_TRUE(vyk::test::MakeStackImage(image, VykImg::kDib24, 8, 6, 3));
    ASSERT_TRUE(image.Write(cmdProc->imageFileName, 0));
    page().SceneDialog().OnAppMessage(WM_IMAGE_CAPTURED, 1, 0);
    EXPECT_EQ(page().SceneDialog().Window(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder + "info.flp"));
    EXPECT_TRUE(page().Item<QPushButton>(152)->isEnabled());
    EXPECT_FALSE(page().Item<QPushButton>(151)->isEnabled());
    EXPECT_TRUE(prompts.empty());
    // The project is in the gallery, whose parent the page is: one channel entry.
    EXPECT_EQ(gallery->parentPage, &page());
    EXPECT_EQ(gallery->ParentNotification(), &page());
    ASSERT_EQ(gallery->ItemCount(), 1);
    EXPECT_TRUE(gallery->GetItem(0)->channel);
    EXPECT_EQ(gallery->GetItem(0)->access->GetName(), folder + "Image_DAPI.BMP");

    page().Item<QPushButton>(152)->click();
    EXPECT_EQ(gallery->ItemCount(), 0);
    EXPECT_TRUE(page().Presenter().Project().folder.empty());
    EXPECT_TRUE(page().Item<QLineEdit>(101)->isEnabled());
}

TEST_F(FluorescencePageWindowTest, TheRgbRowShowsTheReferenceControlsInPlaceOfItsEmission)
{
    // Channel 3's row: controls 104, 114, 134.
    page().Item<QLineEdit>(104)->setText("*");
    page().Item<C42EditDbl>(134)->SetValue(5);
    leave(104);
    EXPECT_EQ(page().Item<QLineEdit>(104)->text(), "*rgb");
    EXPECT_FALSE(page().Item<QLineEdit>(114)->isVisibleTo(page().Window()));
    EXPECT_TRUE(page().DlgItem(165)->isVisibleTo(page().Window()));
    EXPECT_EQ(page().DlgItem(165)->geometry().topLeft(), page().DlgItem(114)->geometry().topLeft());
    EXPECT_FALSE(page().DlgItem(166)->isEnabled()) << "no reference image chosen";
    EXPECT_EQ(page().Item<QPushButton>(157)->text(), "Merge On");
}

} // namespace
