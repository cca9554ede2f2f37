// The image window's gallery side over the real gallery of an image frame, offscreen: showing
// and hiding the row, opening an entry, the questions before a delete and a rename, the rename
// itself, the overlay tools' button images, loading files and sessions.
#include "app/dialogs/CDunmirPrintDialog.h"
#include "app/dialogs/CPicCtrl.h"
#include "app/dialogs/CPicGalleryView.h"
#include "app/image/VykImgAccess.h"
#include "app/image/VykImgFrame.h"
#include "app/pages/CPropertyDeptaris.h"
#include "app/pages/CPropertyFunc.h"
#include "app/shell/AppMessages.h"
#include "app/util/CAlphaToolBar.h"
#include "app/util/FilePath.h"
#include "app/util/UserPrompt.h"
#include "tests/app/image/ImgWndFixture.h"

#include <QAction>
#include <QTimer>
#include <QPageSize>
#include <QPrinter>
#include <QLineEdit>

#include <algorithm>
#include <functional>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A main frame around a real image frame: its image window, gallery row and file dialog.
class GalleryFrame : public FakeFrame {
public:
    VykMsgTarget ImageWindow() const override { return VykMsgTarget(imageFrame->ImageWindow()); }
    VykMsgTarget GalleryPane() const override { return VykMsgTarget(imageFrame->GalleryPane()); }
    bool IsGalleryShown() const override { return imageFrame->IsGalleryShown(); }
    void SetGalleryRow(bool show) override { imageFrame->SetSplitterRows(show); }
    std::string BuildFileNames(bool, int) override
    {
        ++fileDialogs;
        return chosenFile;
    }

    VykImgFrame* imageFrame = nullptr;
    std::string chosenFile;
    int fileDialogs = 0;
};

class ImgWndGalleryTest : public ImgWndFixture {
protected:
    void SetUp() override
    {
        ImgWndFixture::SetUp();
        InstallProgramBitmapLookup();
        pictures = temp / "pictures";
        fs::create_directories(pictures);
        cmdProc->GetPreferences().captureFolder = pictures.string() + "/";
        imageFrame = std::make_unique<VykImgFrame>(nullptr, cmdProc.get());
        ASSERT_TRUE(imageFrame->CreateClient());
        imageFrame->resize(800, 600);
        gallery.imageFrame = imageFrame.get();
        gallery.sheet = std::make_unique<CPropertyFunc>();
        cmdProc->SetMainFrame(&gallery);
        cmdProc->BindWindows();
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return answer;
        });
    }
    void TearDown() override
    {
        SetPromptHandler({});
        cmdProc->SetMainFrame(&frame);
        imageFrame.reset();
        SetBitmapLookup({});
        ImgWndFixture::TearDown();
    }
    VykImgWnd& Window() { return *imageFrame->ImageWindow(); }
    CPicGalleryView& View() { return *imageFrame->GalleryPane(); }
    // A 40 x 30 picture of the program's own writer in the pictures folder.
    std::string Picture(const std::string& name)
    {
        VykImg image;
        FillShown(image, 40, 30);
        const std::string path = (pictures / name).string();
        EXPECT_TRUE(image.Write(path, 0)) << path;
        return path;
    }
    std::vector<std::string> Labels()
    {
        std::vector<std::string> labels;
        for (int i = 0; i < View().ItemCount(); ++i)
            labels.push_back(View().GetLabel(i));
        return labels;
    }

    fs::path pictures;
    std::unique_ptr<VykImgFrame> imageFrame;
    GalleryFrame gallery;
    std::vector<std::string> prompts;
    int answer = kPromptYes;
};

TEST_F(ImgWndGalleryTest, TheGalleryCommandShowsThePicturesFolderAndHidesItAgain)
{
    Picture("a.bmp");
    Picture("b.tif");
    Window().OnCommand(35008);
    ASSERT_TRUE(imageFrame->IsGalleryShown());
    EXPECT_TRUE(Window().ToolBar()->Action(35008)->isChecked());
    EXPECT_EQ(View().Folder(), pictures.string() + "/");
    EXPECT_EQ(View().mode, 1);
    EXPECT_EQ(View().ParentNotification(), &Window());
    EXPECT_EQ(Labels(), (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(View().GetItem(0)->thumbnail->Thumbnail().isNull()) << "the visible thumbnails are read";
    EXPECT_TRUE(prompts.empty());

    // Showing what is shown only answers the state.
    fs::remove(pictures / "a.bmp");
    EXPECT_TRUE(cmdProc->ShowGallery(true, true));
    EXPECT_EQ(View().ItemCount(), 2);

    View().OnAppMessage(WM_PIC_SELECT, CPicGalleryView::kFirstId, 0);
    ASSERT_EQ(View().Selection().size(), 1u);
    Window().OnCommand(35008);
    EXPECT_FALSE(imageFrame->IsGalleryShown());
    EXPECT_TRUE(View().Selection().empty());
    EXPECT_FALSE(Window().ToolBar()->Action(35008)->isChecked());
    EXPECT_FALSE(cmdProc->ShowGallery(false, true)) << "hiding what is hidden";

    // An empty folder is said when asked to.
    fs::remove(pictures / "b.tif");
    Window().OnCommand(35008);
    EXPECT_EQ(View().ItemCount(), 0);
    EXPECT_EQ(prompts, std::vector<std::string>{"No gallery images found in target folder."});
    EXPECT_TRUE(Window().ShowGallery(false));
    EXPECT_EQ(prompts.size(), 1u);
}

TEST_F(ImgWndGalleryTest, InFluorescenceModeHidingRunsThePagesDone)
{
    gallery.sheet = std::make_unique<CPropertyFunc>(cmdProc.get());
    Window().OnCommand(35008);
    ASSERT_TRUE(imageFrame->IsGalleryShown());
    gallery.sheet->fluorescencePage.Presenter().Project().projectName = "scene";
    EXPECT_FALSE(cmdProc->ShowGallery(false, false));
    EXPECT_FALSE(imageFrame->IsGalleryShown()) << "the page's Done hides the gallery row";
}

TEST_F(ImgWndGalleryTest, TheOwnerOpensAnEntryAndAsksBeforeADelete)
{
    const std::string path = Picture("a.bmp");
    Picture("b.bmp");
    Window().ShowGallery(false);
    ASSERT_EQ(Labels(), (std::vector<std::string>{"b", "a"}));
    // A double click makes the entry current and opens it through the owner.
    View().OnAppMessage(WM_PIC_CLICKED, CPicGalleryView::kFirstId + 6, 2);
    EXPECT_EQ(View().CurrentIndex(), 1);
    EXPECT_EQ(View().GetItem(1)->thumbnail->FrameState(), CPicCtrl::kCurrent);
    FilePath shownPath;
    cmdProc->GetImagePath(shownPath);
    EXPECT_EQ(shownPath.GetFullPath(), path);
    EXPECT_EQ(cmdProc->GetImg(2)->GetWidth(), 40);

    answer = kPromptYes;
    EXPECT_TRUE(Window().ConfirmDelete("a"));
    answer = kPromptNo;
    EXPECT_FALSE(Window().ConfirmDelete("a"));
    EXPECT_EQ(prompts, std::vector<std::string>(2, "Do you really want to delete image(s)?"));
}

struct RenameCase {
    const char* label;
    bool result;
    // The files after the rename; the reason shown, empty when none.
    std::vector<const char*> files;
    const char* reason;
};

class RenameTest : public ImgWndGalleryTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenameTest, TheLabelRenamesTheFileOnlyInsideItsFolderAndNeverOverAnother)
{
    const RenameCase& c = GetParam();
    Picture("a.tif");
    std::ofstream(pictures / "a.tif.xml") << "<overlay/>";
    Picture("c.tif");
    fs::create_directories(pictures / "sub");
    Window().ShowGallery(false);
    const int index = View().FindFile((pictures / "a.tif").string());
    ASSERT_GE(index, 0);
    View().SetLabel(index, c.label);
    EXPECT_EQ(Window().OnRenamePic(index, "a"), c.result);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(pictures))
        if (entry.is_regular_file())
            files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, std::vector<std::string>(c.files.begin(), c.files.end()));
    EXPECT_TRUE(fs::is_empty(pictures / "sub"));
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts[0], "Do you really want to rename image ?");
    if (*c.reason) {
        ASSERT_EQ(prompts.size(), 2u);
        EXPECT_EQ(prompts[1], std::string("Error during 'Rename'.\n") + c.reason);
    } else {
        EXPECT_EQ(prompts.size(), 1u);
    }
    // The entry names the file it now is.
    const std::string kept = c.result ? c.files.front() : "a.tif";
    EXPECT_EQ(View().GetItem(index)->access->GetName(), (pictures / kept).string());
    EXPECT_EQ(View().GetLabel(index), fs::path(kept).stem().string());
}

constexpr char kInvalid[] = "Name contains invalid characters.";
constexpr char kExists[] = "File or directory specified by 'newname' already exists or could not be created (invalid "
                           "path); or 'oldname' is a directory and 'newname' specifies a different path";

INSTANTIATE_TEST_SUITE_P(
    Labels, RenameTest,
    ::testing::Values(RenameCase{"b.tif", true, {"b.tif", "b.tif.xml", "c.tif"}, ""},
                      RenameCase{"b", true, {"b.tif", "b.tif.xml", "c.tif"}, ""},
                      RenameCase{"../b.tif", false, {"a.tif", "a.tif.xml", "c.tif"}, kInvalid},
                      RenameCase{"sub/b.tif", false, {"a.tif", "a.tif.xml", "c.tif"}, kInvalid},
                      RenameCase{"..", false, {"a.tif", "a.tif.xml", "c.tif"}, kInvalid},
                      RenameCase{"", false, {"a.tif", "a.tif.xml", "c.tif"}, kInvalid},
                      RenameCase{"c.tif", false, {"a.tif", "a.tif.xml", "c.tif"}, kExists}));

TEST_F(ImgWndGalleryTest, NoToTheRenameKeepsTheOldName)
{
    const std::string path = Picture("a.tif");
    Window().ShowGallery(false);
    View().SetLabel(0, "b");
    answer = kPromptNo;
    EXPECT_TRUE(Window().OnRenamePic(0, "a"));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(View().GetItem(0)->access->GetName(), path);
    EXPECT_EQ(View().GetLabel(0), "a");
    EXPECT_FALSE(Window().OnRenamePic(5, "a")) << "no such entry";
}

TEST_F(ImgWndGalleryTest, RenamedFilesAreLogged)
{
    Picture("a.tif");
    Window().ShowGallery(false);
    View().SetLabel(0, "b.tif");
    ASSERT_TRUE(Window().OnRenamePic(0, "a"));
    const std::string log = logText();
    EXPECT_NE(log.find("OnRenamePic():                renamed img '" + (pictures / "a.tif").string() + "'..."),
              std::string::npos);
    EXPECT_NE(log.find("                              ...as '" + (pictures / "b.tif").string() + "'"),
              std::string::npos);
}

TEST_F(ImgWndGalleryTest, TheToolCommandIsTheImageOfTheCurrentOverlayToolsButton)
{
    VykImgWnd& w = Window();
    w.annotationTool = 40;
    w.measureTool = 23;
    const struct {
        int tool;
        int image;
    } cases[] = {{10, 40}, {11, 40}, {12, 23}, {9, -1}, {0, -1}, {13, -1}, {1, -1}};
    for (const auto& c : cases) {
        w.tools.tool = c.tool;
        EXPECT_EQ(w.GetToolCommand(), c.image) << "tool " << c.tool;
    }
}

TEST_F(ImgWndGalleryTest, LoadImageShowsAFileOrOpensAFluorescenceSession)
{
    gallery.sheet = std::make_unique<CPropertyFunc>(cmdProc.get());
    const std::string path = Picture("shot.bmp");
    gallery.chosenFile = path;
    Window().OnCommand(57601);
    EXPECT_EQ(cmdProc->GetImageFileName(), path);
    EXPECT_TRUE(cmdProc->IsLoadedImageShown());

    int shownPage = -1;
    gallery.sheet->showPage = [&](int page) {
        shownPage = page;
        return page;
    };
    prompts.clear();
    gallery.chosenFile = (pictures / "session.FLP").string();
    Window().OnCommand(57601);
    EXPECT_EQ(shownPage, 5);
    // The page tried to open the session (there is none here).
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.back(), "Failed to load fluorescence project\n'" + pictures.string() + "/session.FLP'");
    EXPECT_EQ(cmdProc->GetImageFileName(), path) << "a session is no image";

    gallery.chosenFile.clear();
    shownPage = -1;
    Window().OnCommand(57601);
    EXPECT_EQ(shownPage, -1);
    EXPECT_EQ(gallery.fileDialogs, 3);
}

TEST_F(ImgWndGalleryTest, InAFocusStackingSessionOnCapturesLoadingAsksFirst)
{
    const std::string path = Picture("next.bmp");
    gallery.chosenFile = path;
    CPropertyDeptaris& stack = gallery.sheet->focusStackPage;
    stack.Attach(gallery.sheet.get(), cmdProc.get());
    stack.Presenter().state = DeptarisPresenter::kReady;
    stack.Presenter().mode = DeptarisPresenter::kCapture;
    answer = kPromptCancel;
    Window().OnCommand(57601);
    EXPECT_EQ(prompts, std::vector<std::string>{"Deptaris session is active - Load next image(s)?"});
    EXPECT_EQ(gallery.fileDialogs, 0);
    EXPECT_EQ(stack.Mode(), DeptarisPresenter::kCapture);

    answer = kPromptOk;
    Window().OnCommand(57601);
    EXPECT_EQ(stack.Mode(), DeptarisPresenter::kLoad);
    EXPECT_FALSE(stack.Presenter().View().captureRadio);
    EXPECT_EQ(gallery.fileDialogs, 1);
    stack.Presenter().state = DeptarisPresenter::kNoSession;
}

// The text holds a local time as "2026-12-20T07.46.12".
bool HasTimeStamp(const std::string& text)
{
    const std::string shape = "dddd-dd-ddTdd.dd.dd";
    for (size_t at = 0; at + shape.size() <= text.size(); ++at) {
        size_t i = 0;
        while (i < shape.size() && (shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(text[at + i])) != 0
                                                     : text[at + i] == shape[i]))
            ++i;
        if (i == shape.size())
            return true;
    }
    return false;
}

// Prints through the dialog's printer into a PDF of A4 at 300 dpi; the rendered pages and the
// text of the PDF come from poppler's tools.
class ImgWndPrintTest : public ImgWndGalleryTest {
protected:
    void SetUp() override
    {
        ImgWndGalleryTest::SetUp();
        imageFrame->show();
        QPrinter& printer = Window().PrintDialog().Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        printer.setResolution(300);
        printer.setPageSize(QPageSize(QPageSize::A4));
    }
    // The print dialog, once shown, prints into the test's PDF file; `act` then closes it.
    void AnswerPrintDialog(const std::function<void(CDunmirPrintDialog&)>& act)
    {
        CDunmirPrintDialog& dialog = Window().PrintDialog();
        QTimer::singleShot(0, &dialog, [this, &dialog, act] {
            if (auto* file = dialog.findChild<QLineEdit*>("filename"))
                file->setText(QString::fromStdString(pdf.string()));
            act(dialog);
        });
    }
    // Runs a tool of poppler on the PDF; its standard output.
    std::string Poppler(const std::string& arguments)
    {
        const std::string out = (temp / "poppler.txt").string();
        const std::string command = arguments + " >" + out + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(out);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path pdf = temp / "print.pdf";
};

TEST_F(ImgWndPrintTest, TheSelectedImagesArePrintedOnePageEachWithTheFooter)
{
    const std::string path = Picture("a.bmp");
    std::ofstream(pictures / "broken.bmp") << "BM not an image";
    ASSERT_TRUE(cmdProc->ShowGallery(true, true));
    ASSERT_EQ(View().ItemCount(), 2);
    View().OnAppMessage(WM_PIC_SELECT, CPicGalleryView::kFirstId, 0);
    View().OnAppMessage(WM_PIC_SELECT, CPicGalleryView::kFirstId + 6, 0);
    ASSERT_EQ(View().Selection().size(), 2u);
    Window().OnCommand(35023);
    ASSERT_EQ(Window().View().zoom, (ZoomRatio{2, 1, 1.0f}));

    AnswerPrintDialog([](CDunmirPrintDialog& dialog) { dialog.accept(); });
    Window().OnCommand(34058);
    ASSERT_TRUE(fs::exists(pdf));
    const std::string info = Poppler("pdfinfo " + pdf.string());
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_EQ(std::stoi(info.substr(pages + 6)), 1) << "the unreadable image gives no page";
    const std::string text = Poppler("pdftotext -layout " + pdf.string() + " -");
    EXPECT_NE(text.find(path), std::string::npos) << text;
    EXPECT_TRUE(HasTimeStamp(text)) << text;
    EXPECT_TRUE(View().Selection().empty());
    EXPECT_EQ(View().GetItem(0)->thumbnail->FrameState(), CPicCtrl::kNormal);
    EXPECT_EQ(Window().View().zoom, ZoomRatio{}) << "back at true size";
    EXPECT_EQ(Window().View().stretch, 0);

    // The page rendered at 50 dpi (413 x 585): the picture fills the width inside the margins
    // (15 mm left, 10 mm right: 29 and 20 pixels) and is centred above the footer.
    Poppler("pdftoppm -r 50 -png -singlefile " + pdf.string() + " " + (temp / "page").string());
    QImage page(QString::fromStdString((temp / "page.png").string()));
    ASSERT_FALSE(page.isNull());
    const int middle = page.height() / 2 - 20;
    EXPECT_LT(qGray(page.pixel(page.width() / 2, middle)), 128) << "the picture";
    EXPECT_LT(qGray(page.pixel(32, middle)), 128);
    EXPECT_EQ(page.pixel(25, middle), qRgb(255, 255, 255)) << "left margin";
    EXPECT_EQ(page.pixel(page.width() - 17, middle), qRgb(255, 255, 255)) << "right margin";
    EXPECT_EQ(page.pixel(page.width() / 2, 20), qRgb(255, 255, 255)) << "top margin";
}

TEST_F(ImgWndPrintTest, CancelPrintsNothingAndKeepsTheSettingsOkCopiesThemBack)
{
    ASSERT_TRUE(cmdProc->LoadImageFile(Picture("a.bmp")));
    auto& layout = cmdProc->GetPreferences().printLayout;
    layout[0] = 50;
    AnswerPrintDialog([](CDunmirPrintDialog& dialog) {
        dialog.ZoomEdit()->setText("60");
        dialog.reject();
    });
    Window().OnCommand(34058);
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_EQ(layout[0], 50) << "Cancel leaves the preferences";

    AnswerPrintDialog([](CDunmirPrintDialog& dialog) {
        dialog.ZoomEdit()->setText("60");
        dialog.accept();
    });
    Window().OnCommand(34058);
    EXPECT_TRUE(fs::exists(pdf)) << "the shown image alone";
    EXPECT_EQ(layout[0], 60) << "OK copies the settings back";
}

} // namespace
