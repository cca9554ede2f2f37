// The thumbnail gallery offscreen over folders of small images: the scan and the thumbnails read
// when they come into sight, selection and the current entry, reordering by dragging, renaming in
// place and deleting files with their overlay side files.
#include "app/dialogs/CPicCtrl.h"
#include "app/dialogs/CPicGalleryView.h"
#include "app/image/VykImg.h"
#include "app/image/VykImgAccess.h"
#include "app/shell/AppMessages.h"
#include "app/util/UserPrompt.h"
#include "tests/app/dialogs/ChannelOwner.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QSlider>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The owner as the gallery tells it.
class RecordingOwner : public CPicGalleryView::CParentNotificationIF {
public:
    void OnSelectPic(int index) override { calls.push_back("select " + std::to_string(index)); }
    bool ConfirmDelete(const std::string&) override
    {
        calls.push_back("confirm");
        return agree;
    }
    bool OnRenamePic(int index, const std::string& oldName) override
    {
        calls.push_back("rename " + std::to_string(index) + " " + oldName);
        return true;
    }
    std::vector<std::string> calls;
    bool agree = true;
};

class CPicGalleryViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(600, 155);
        view.show();
        view.SetParentNotification(&owner);
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return kPromptOk;
        });
    }
    void TearDown() override { SetPromptHandler({}); }

    // A small picture in one of the three formats, by the name's extension.
    void Picture(const std::string& name, int width = 240, int height = 180)
    {
        VykImg image;
        ASSERT_TRUE(image.Create(width, height, VykImg::kDib24));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = image.GetDibPixel(x, y);
                p[0] = static_cast<std::uint8_t>(8 * x);
                p[1] = static_cast<std::uint8_t>(8 * y);
                p[2] = 90;
            }
        // JPEG quality 90; TIFF and BMP take 0.
        const bool jpeg = fs::path(name).extension() == ".jpg";
        ASSERT_TRUE(image.Write((temp / name).string(), jpeg ? 90 : 0)) << name;
    }
    void Open()
    {
        view.SetFolder(temp.path().string());
        view.ScanFolder();
        view.Reload();
        view.Refresh(0);
    }
    std::vector<std::string> Labels()
    {
        std::vector<std::string> labels;
        for (int i = 0; i < view.ItemCount(); ++i)
            labels.push_back(view.GetLabel(i));
        return labels;
    }
    int Id(int index) const { return CPicGalleryView::kFirstId + 6 * index; }
    int State(int index) { return view.GetItem(index)->thumbnail->FrameState(); }
    CImgListEntry& Entry(int position) { return *view.List().AtPosition(position); }

    vyk::test::TempFolder temp;
    CPicGalleryView view;
    RecordingOwner owner;
    std::vector<std::string> prompts;
};

TEST_F(CPicGalleryViewTest, AScanShowsTheImagesNewestNameFirstAndReadsWhatIsVisible)
{
    Picture("a.bmp");
    Picture("b.jpg");
    Picture("c.tif");
    Picture("d.bmp");
    fs::rename(temp / "d.bmp", temp / "d.png");
    Open();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"c", "b", "a"}));
    // Thumbnails of 120 x 90 at 171-pixel steps, names under them.
    EXPECT_EQ(view.GetItem(1)->thumbnail->geometry(), QRect(181, 10, 120, 90));
    EXPECT_EQ(view.GetItem(1)->nameEdit->geometry(), QRect(181, 107, 120, 15));
    EXPECT_EQ(view.GetItem(2)->thumbnail->Thumbnail().size(), QSize(120, 90));
    EXPECT_EQ(view.GetItem(0)->thumbnail->toolTip(), "c.tif");
    EXPECT_EQ(view.GetItemText(1, 0), "b");
    EXPECT_EQ(view.GetItemText(1, 2), (temp / "b.jpg").string());
    EXPECT_EQ(view.GetFileName(2), (temp / "a.bmp").string());

    // A file added after the scan goes leftmost; a rewritten one is read again.
    Picture("e.jpg");
    ASSERT_TRUE(view.List().AddFileIfInFolder((temp / "e.jpg").string()));
    view.Reload();
    view.Refresh(0);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"e", "c", "b", "a"}));
    ASSERT_EQ(Entry(1).loadState, CImgListEntry::kLoaded);
    Picture("c.tif", 90, 180);
    fs::last_write_time(temp / "c.tif", fs::last_write_time(temp / "c.tif") + std::chrono::seconds(5));
    ASSERT_TRUE(view.List().AddFile((temp / "c.tif").string()));
    EXPECT_EQ(Entry(1).loadState, CImgListEntry::kReload);
    view.Refresh(0);
    EXPECT_EQ(Entry(1).loadState, CImgListEntry::kLoaded);
    EXPECT_EQ(view.GetItem(1)->thumbnail->Thumbnail().size(), QSize(45, 90)) << "the new, tall picture";
}

TEST_F(CPicGalleryViewTest, OnlyTheThumbnailsInSightAreRead)
{
    for (int i = 0; i < 40; ++i)
        Picture("p" + std::to_string(100 + i) + ".bmp", 16, 12);
    // A file that cannot be read keeps the placeholder and stays due.
    std::ofstream(temp / "p099.bmp") << "BM broken";
    Open();
    ASSERT_EQ(view.ItemCount(), 41);
    std::vector<int> loaded;
    for (int position = 0; position < 41; ++position)
        if (Entry(position).loadState == CImgListEntry::kLoaded)
            loaded.push_back(position);
    EXPECT_EQ(loaded, (std::vector<int>{0, 1, 2, 3})) << "600 pixels show four thumbnails";
    EXPECT_EQ(view.GetItem(0)->thumbnail->Thumbnail().size(), QSize(16, 12)) << "a small picture is not enlarged";
    EXPECT_EQ(view.GetItem(0)->thumbnail->Offset(), QPoint(52, 39));

    view.Refresh(40 * CPicGalleryView::kStep - 300);
    EXPECT_EQ(Entry(40).name, "p099");
    EXPECT_EQ(Entry(40).loadState, CImgListEntry::kReload);
    EXPECT_EQ(Entry(39).loadState, CImgListEntry::kLoaded);
    EXPECT_EQ(Entry(20).loadState, CImgListEntry::kReload);
}

// The program shows the gallery row before the row has its width: the thumbnails that a wider
// view brings into sight are read then (in the program only the first one ever was).
TEST_F(CPicGalleryViewTest, AWiderViewReadsTheThumbnailsItBringsIntoSight)
{
    for (int i = 0; i < 8; ++i)
        Picture("p" + std::to_string(100 + i) + ".bmp", 16, 12);
    view.resize(150, 155);
    QApplication::processEvents();
    Open();
    EXPECT_EQ(Entry(0).loadState, CImgListEntry::kLoaded);
    EXPECT_EQ(Entry(2).loadState, CImgListEntry::kReload);
    view.resize(600, 155);
    QApplication::processEvents();
    for (int position = 0; position < 4; ++position)
        EXPECT_EQ(Entry(position).loadState, CImgListEntry::kLoaded) << position;
    EXPECT_EQ(Entry(5).loadState, CImgListEntry::kReload);
}

TEST_F(CPicGalleryViewTest, ClicksSelectAndMakeCurrent)
{
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp"})
        Picture(name);
    Open();
    // Ctrl-clicking twice leaves the entry unselected; a plain click clears the selection.
    QTest::mouseClick(view.GetItem(1)->thumbnail, Qt::LeftButton, Qt::ControlModifier);
    QTest::mouseClick(view.GetItem(2)->thumbnail, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(view.Selection(), (std::vector<int>{1, 2}));
    EXPECT_EQ(State(2), CPicCtrl::kSelected);
    QTest::mouseClick(view.GetItem(1)->thumbnail, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(view.Selection(), (std::vector<int>{2}));
    EXPECT_EQ(State(1), CPicCtrl::kNormal);
    EXPECT_EQ(view.GetSelectedFileName(0), (temp / "b.bmp").string());
    EXPECT_EQ(view.GetSelectedFileName(1), "");
    QTest::mouseClick(view.GetItem(3)->thumbnail, Qt::LeftButton);
    EXPECT_TRUE(view.Selection().empty());
    EXPECT_EQ(view.CurrentIndex(), 3);
    EXPECT_EQ(State(3), CPicCtrl::kClicked);
    view.DragEnd();

    // Select all.
    view.OnAppMessage(WM_PIC_SELECT, 0xFFFD, 0);
    EXPECT_EQ(view.Selection(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(view.CurrentIndex(), -1);
    view.ClearSelection();

    // The current entry: a bad index or the current one unforced changes nothing.
    view.SetCurrentItem(1, CPicCtrl::kCurrent, false);
    view.SetCurrentItem(5, CPicCtrl::kCurrent, false);
    view.SetCurrentItem(-2, CPicCtrl::kCurrent, true);
    EXPECT_EQ(view.CurrentIndex(), 1);
    view.SetCurrentItem(1, CPicCtrl::kSelected, false);
    EXPECT_EQ(State(1), CPicCtrl::kCurrent);
    view.InvalidateItem(1);
    EXPECT_EQ(view.CurrentIndex(), -1);
    EXPECT_EQ(State(1), CPicCtrl::kNormal);

    // A double click opens the entry through the owner.
    QTest::mouseDClick(view.GetItem(0)->thumbnail, Qt::LeftButton);
    EXPECT_EQ(view.CurrentIndex(), 0);
    EXPECT_EQ(State(0), CPicCtrl::kCurrent);
    EXPECT_EQ(owner.calls.back(), "select 0");
    view.DragEnd();

    EXPECT_EQ(view.FindFile((temp / "c.BMP").string()), 1);
    EXPECT_EQ(view.FindFile((temp / "C.bmp").string()), -1) << "the base name is compared exactly";
    EXPECT_EQ(view.FindFile((temp / "c.tif").string()), -1);
}

TEST_F(CPicGalleryViewTest, DraggingAnEntryOntoAGapMovesIt)
{
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        Picture(name);
    Open();
    ASSERT_EQ(Labels(), (std::vector<std::string>{"c", "b", "a"}));
    view.OnAppMessage(WM_PIC_CLICKED, Id(2), 1);
    // Next to the dragged entry there is no drop.
    view.DragMove(2 * CPicCtrl::kWidth + 200, 400);
    EXPECT_TRUE(view.IsDragging());
    EXPECT_EQ(view.DropGap(), -1);
    view.DragMove(5, 5);
    EXPECT_EQ(view.DropGap(), 0);
    EXPECT_TRUE(view.findChild<QLabel*>("60000")->isVisibleTo(&view));
    view.DragEnd();
    EXPECT_FALSE(view.findChild<QLabel*>("60000")->isVisibleTo(&view));
    QApplication::processEvents();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(view.GetItem(0)->access->GetName(), (temp / "a.bmp").string());
    EXPECT_EQ(Entry(0).loadState, CImgListEntry::kLoaded) << "the moved thumbnails are read again";

    // A release without a move drops nothing.
    view.OnAppMessage(WM_PIC_CLICKED, Id(0), 1);
    view.DragEnd();
    QApplication::processEvents();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"a", "c", "b"}));
}

TEST_F(CPicGalleryViewTest, AChangedNameIsHandedToTheOwnerWhenTheEditIsLeft)
{
    Picture("a.bmp");
    Picture("b.bmp");
    Open();
    QLineEdit* edit = view.GetItem(1)->nameEdit;
    const auto focus = [edit](QEvent::Type type) {
        QFocusEvent event(type);
        QApplication::sendEvent(edit, &event);
    };
    focus(QEvent::FocusIn);
    EXPECT_TRUE(view.IsRenaming());
    EXPECT_EQ(owner.calls, std::vector<std::string>{"select 1"});
    focus(QEvent::FocusOut);
    EXPECT_FALSE(view.IsRenaming());
    EXPECT_EQ(owner.calls.size(), 1u) << "no change, no rename";

    focus(QEvent::FocusIn);
    QTest::keyClicks(edit, "x");
    focus(QEvent::FocusOut);
    EXPECT_EQ(owner.calls.back(), "rename 1 a");

    // Enter ends a pending rename as leaving the edit does.
    focus(QEvent::FocusIn);
    QTest::keyClicks(edit, "y");
    view.EndRename();
    EXPECT_EQ(owner.calls.back(), "rename 1 ax");
    const size_t calls = owner.calls.size();
    view.EndRename();
    EXPECT_EQ(owner.calls.size(), calls);
}

TEST_F(CPicGalleryViewTest, DeletingRemovesTheFilesAndTheirOverlaysAndSaysWhatStayed)
{
    for (const char* name : {"x.tif", "y.tif", "z.tif"})
        Picture(name);
    std::ofstream(temp / "x.tif.xml") << "<overlay/>";
    Open();
    ASSERT_EQ(Labels(), (std::vector<std::string>{"z", "y", "x"}));

    view.OnAppMessage(WM_PIC_SELECT, Id(2), 0);
    owner.agree = false;
    view.OnDelete();
    EXPECT_TRUE(fs::exists(temp / "x.tif"));
    EXPECT_EQ(owner.calls.back(), "confirm");

    owner.agree = true;
    view.OnDelete();
    EXPECT_FALSE(fs::exists(temp / "x.tif"));
    EXPECT_FALSE(fs::exists(temp / "x.tif.xml"));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"z", "y"}));
    EXPECT_TRUE(prompts.empty());

    // A file that cannot be removed is reported by name and stays listed.
    view.removeFile = [](const std::string& path) { return path.find("y.tif") == std::string::npos && fs::remove(path); };
    view.OnAppMessage(WM_PIC_SELECT, Id(0), 0);
    view.OnAppMessage(WM_PIC_SELECT, Id(1), 0);
    view.OnDelete();
    EXPECT_FALSE(fs::exists(temp / "z.tif"));
    EXPECT_EQ(Labels(), std::vector<std::string>{"y"});
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NE(prompts[0].find("\ny.tif"), std::string::npos) << prompts[0];
}

// The Fluorescence page as the gallery's parent.
class ChannelPage : public QObject, public CPicGalleryView::CParentNotificationIF, public ChannelOwner {
public:
    void OnSelectPic(int index) override { ChannelOwner::OnSelectPic(index); }
    bool ConfirmDelete(const std::string&) override { return true; }
    bool OnRenamePic(int, const std::string&) override { return true; }
};

// A project of channels 0 and 2 and one saved image in the gallery of the page.
class ChannelGalleryTest : public CPicGalleryViewTest {
protected:
    void SetUp() override
    {
        CPicGalleryViewTest::SetUp();
        gallery.resize(800, 155);
        gallery.show();
        std::array<FluorSessionImage, FluorProject::kChannels> files;
        for (int channel : {0, 2}) {
            VykImg& image = page.images[channel];
            ASSERT_TRUE(image.Create(32, 24, VykImg::kDib24));
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 32; ++x)
                    std::fill_n(image.GetDibPixel(x, y), 3, static_cast<std::uint8_t>(4 * x + 2 * y + channel));
            files[channel] = {"c" + std::to_string(channel) + ".bmp", 0, 0, "C" + std::to_string(channel)};
            ASSERT_TRUE(image.Write((temp / files[channel].fileName).string(), 0));
        }
        Picture("saved_0.bmp");
        entries = &gallery.SetParentPage(&page, &page);
        ASSERT_EQ(entries->AddChannelImages(temp.path().string() + "/", files), 1);
        ASSERT_EQ(entries->AddImageFile(nullptr, (temp / "saved_0.bmp").string(), "saved_0"), 2);
    }
    GalleryItem& Item(int index) { return *gallery.GetItem(index); }
    int Frame(int index) { return Item(index).thumbnail->FrameState(); }
    // The colour of pixel (3, 2) of an entry's own image.
    std::array<int, 3> Pixel(int index)
    {
        const std::uint8_t* p = entries->Entries()[index].access->GetImagePtr()->GetDibPixel(3, 2);
        return {p[0], p[1], p[2]};
    }

    GalleryCmdProc cmdProc;
    CPicGalleryView gallery{nullptr, &cmdProc};
    ChannelPage page;
    FluorGalleryChannels* entries = nullptr;
};

TEST_F(ChannelGalleryTest, ChannelEntriesHaveTheirBoxesAndSliderAndTheFirstIsOpened)
{
    ASSERT_EQ(gallery.ItemCount(), 3);
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        GalleryItem& item = Item(i);
        ASSERT_TRUE(item.channel && item.useBox && item.colourBox && item.weight);
        const int x0 = CPicGalleryView::kStep * i;
        EXPECT_EQ(item.colourBox->geometry(), QRect(x0 + 135, 107, 18, 23));
        EXPECT_EQ(item.useBox->geometry(), QRect(x0 + 153, 107, 18, 23));
        EXPECT_EQ(item.weight->geometry(), QRect(x0 + 135, 10, 25, 90));
        EXPECT_EQ(item.useBox->objectName(), QString::number(Id(i) + 2));
        EXPECT_TRUE(item.colourBox->isChecked() && item.useBox->isChecked());
        EXPECT_EQ(item.weight->value(), 128);
        EXPECT_TRUE(item.nameEdit->isReadOnly());
        EXPECT_FALSE(item.thumbnail->Thumbnail().isNull());
    }
    EXPECT_EQ(Item(1).nameEdit->text(), "C2");
    EXPECT_FALSE(Item(2).channel || Item(2).useBox || Item(2).weight);
    EXPECT_FALSE(Item(2).thumbnail->Thumbnail().isNull());
    // The first entry is opened (in colour) and current.
    EXPECT_EQ(gallery.CurrentIndex(), 0);
    EXPECT_EQ(Frame(0), CPicCtrl::kCurrent);
    EXPECT_EQ(page.selected, 0);
    EXPECT_EQ(cmdProc.shown, entries->Entries()[0].access->GetImagePtr());

    // Channel entries are not selected; a click clears the page's modified flag and starts no
    // drag; no popup menu.
    page.modified = 1;
    gallery.OnAppMessage(WM_PIC_SELECT, Id(1), 0);
    EXPECT_TRUE(gallery.Selection().empty());
    QTest::mouseClick(Item(2).thumbnail, Qt::LeftButton);
    EXPECT_FALSE(page.modified);
    EXPECT_EQ(entries->GetSelectedIndex(), 2);
    gallery.DragMove(10, 10);
    EXPECT_FALSE(gallery.IsDragging());
    gallery.OnContextMenu(2, QPoint());
    EXPECT_EQ(gallery.ContextIndex(), -1);
}

TEST_F(ChannelGalleryTest, TheBoxesAndTheSliderChangeTheEntriesAndTheMergedViewLocksThem)
{
    // Colour off: the entry's image in grey; the slider at 0: twice as bright.
    Item(0).colourBox->click();
    EXPECT_FALSE(entries->Entries()[0].colour);
    EXPECT_EQ(Pixel(0)[0], Pixel(0)[2]);
    EXPECT_EQ(gallery.CurrentIndex(), 0);
    EXPECT_TRUE(page.modified);
    const std::array<int, 3> before = Pixel(1);
    Item(1).weight->setValue(0);
    EXPECT_EQ(entries->Weight(1), 256);
    EXPECT_EQ(Pixel(1)[1], 2 * before[1]);
    EXPECT_EQ(Frame(1), CPicCtrl::kCurrent);

    // One grey and one coloured entry do not merge; two coloured ones do.
    EXPECT_FALSE(entries->SetMergeMode());
    Item(0).colourBox->click();
    ASSERT_TRUE(entries->SetMergeMode());
    EXPECT_TRUE(gallery.IsMergedView());
    EXPECT_EQ(cmdProc.shown, &entries->Merge()->image);
    for (int i : {0, 1}) {
        EXPECT_TRUE(Item(i).inMerge);
        EXPECT_FALSE(Item(i).colourBox->isEnabled() || Item(i).useBox->isEnabled());
        EXPECT_TRUE(Item(i).weight->isEnabled());
    }
    EXPECT_FALSE(Item(2).inMerge);
    // Entries outside the merge take no click; nothing is selected.
    QTest::mouseDClick(Item(2).thumbnail, Qt::LeftButton);
    EXPECT_EQ(gallery.CurrentIndex(), 0);
    gallery.OnAppMessage(WM_PIC_SELECT, 0xFFFD, 0);
    EXPECT_TRUE(gallery.Selection().empty());

    entries->ClearMerge();
    EXPECT_FALSE(gallery.IsMergedView());
    EXPECT_TRUE(Item(0).useBox->isEnabled());
    EXPECT_FALSE(Item(0).inMerge);
    // The use box: unused entries leave the merge.
    Item(1).useBox->click();
    EXPECT_FALSE(entries->Entries()[1].use);
    EXPECT_FALSE(entries->CanMerge());
}

TEST_F(ChannelGalleryTest, AnotherParentOrThePagesEndEndsTheChannelEntries)
{
    gallery.SetParentNotification(&owner);
    EXPECT_EQ(gallery.parentPage, nullptr);
    EXPECT_EQ(entries->GetItemCount(), 0);
    // The pictures folder as the image window shows it.
    gallery.SetFolder(temp.path().string());
    gallery.ScanFolder();
    gallery.Reload();
    EXPECT_EQ(gallery.ItemCount(), 3);
    EXPECT_FALSE(gallery.GetItem(0)->channel);
    entries->RemoveAll();
    EXPECT_EQ(gallery.ItemCount(), 3) << "the page's entries no longer touch the strip";

    // The page again, then the page gone.
    gallery.SetParentPage(&page, &page);
    EXPECT_EQ(gallery.ItemCount(), 0);
    gallery.ReleaseParentPage(&page);
    EXPECT_EQ(gallery.parentPage, nullptr);
    EXPECT_EQ(entries->Owner(), nullptr);
}

} // namespace
