// The image window's printing of the shown image or of the gallery's selection, and its
// loading of an image file or a fluorescence session.
#include "app/image/VykImgWnd.h"

#include "app/dialogs/CDunmirPrintDialog.h"
#include "app/image/VykImg.h"
#include "app/pages/CPropertyFunc.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/shell/VykPreferences.h"
#include "app/util/C42Log.h"
#include "app/util/FilePath.h"
#include "app/util/StringLookup.h"
#include "app/util/TextCase.h"
#include "app/util/UserPrompt.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <ctime>

namespace {

constexpr int kPrintStartFailed = 5010;
constexpr int kLoadInSession = 5502;
constexpr int kFluorescencePage = 5;
constexpr char kDocumentName[] = "VELTRONA Dunmir image(s)";

std::string LocalTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[128];
    if (!localtime_r(&now, &local) || std::strftime(text, sizeof text, "%Y-%m-%dT%H.%M.%S", &local) == 0)
        return {};
    return text;
}

} // namespace

CDunmirPrintDialog& VykImgWnd::PrintDialog()
{
    if (!printDialog_)
        printDialog_ = std::make_unique<CDunmirPrintDialog>();
    return *printDialog_;
}

int VykImgWnd::GetToolCommand() const
{
    switch (tools.tool) {
    case kTextTool:
    case kPointerTool: return annotationTool;
    case kShapeTool: return measureTool;
    default: return -1;
    }
}

bool VykImgWnd::PrintShownImage(QPainter& dc, const PrintPage& page, const PrintOptions& options,
                                const std::string& file)
{
    const auto& g = view_.View();
    DisplayBuffer buffer;
    int w = g.dispW;
    int h = g.dispH;
    bool built = false;
    WhileNoFrameIsConverted([&] {
        built = img_ && img_->IsValid() && w > 0 && h > 0 &&
                BuildDisplayBuffer(*img_, {g.originX, g.originY, g.srcW, g.srcH, view_.zoom.Nom, view_.zoom.Denom},
                                   buffer, w, h);
    });
    if (!built || !buffer.pixels)
        return false;
    if (markSaturated)
        MarkSaturated(buffer.pixels.get(), w, h, markColour);
    QImage picture = QImage(buffer.pixels.get(), w, h, w * 4, QImage::Format_RGB32).copy();
    if (options.overlays)
        DrawOverlays(picture, false);
    const PrintPlacement at = PlaceOnPage(page, options, picture.width(), picture.height());
    dc.drawImage(QRect(at.x, at.y, at.drawWidth, at.drawHeight), picture);
    if (!options.timeStamp && !options.fileName)
        return true;
    QFont font("Times New Roman");
    font.setPixelSize(std::max(1, at.fontHeight));
    font.setWeight(QFont::Normal);
    font.setItalic(true);
    dc.setFont(font);
    dc.setPen(QPen(Qt::black, 1));
    dc.drawLine(at.left, at.footerLineY, at.left + at.width, at.footerLineY);
    const QRect area(at.left, at.top, at.width, at.height);
    if (options.timeStamp)
        dc.drawText(area, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, QString::fromStdString(LocalTimeStamp()));
    if (options.fileName) {
        std::string name = "<Live Image>";
        if (!IsLive() && !file.empty()) {
            name = file;
        } else if (!IsLive()) {
            FilePath path;
            cmdProc_->GetImagePath(path);
            name = path.GetFullPath();
        }
        dc.drawText(area, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, QString::fromStdString(name));
    }
    return true;
}

void VykImgWnd::OnFilePrint()
{
    if (!cmdProc_)
        return;
    CPicGalleryView* gallery = cmdProc_->IsGalleryShown() ? Gallery() : nullptr;
    int selected = gallery ? static_cast<int>(gallery->Selection().size()) : 0;
    if (!(img_ && img_->IsValid()) && selected == 0)
        return;
    // The selected images are printed from the zoomed display buffer, not from a stretched one.
    const bool wasZoomed = selected > 0 && !(view_.checked & ImgWndBits::kStretch);
    if (wasZoomed)
        RestoreZoom(true);
    if (view_.checked & ImgWndBits::kStretch)
        RestoreZoom(true);
    CDunmirPrintDialog& dialog = PrintDialog();
    VykPreferences& preferences = cmdProc_->GetPreferences();
    dialog.options = PrintOptions::FromPreferences(preferences.printLayout);
    dialog.selectionOffered = selected > 0;
    if (dialog.DoModal(this) == CDunmirPrintDialog::kCancel)
        return;
    if (!dialog.printSelection)
        selected = 0;
    preferences.printLayout = dialog.options.ToPreferences();
    const PrintOptions options = dialog.options;

    QPrinter& printer = dialog.Printer();
    printer.setFullPage(true);
    printer.setDocName(kDocumentName);
    QPainter dc;
    if (!dc.begin(&printer)) {
        ShowPrompt({LoadAppString(kPrintStartFailed)});
        return;
    }
    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter);
    const PrintPage page{paper.width(), paper.height(), printer.logicalDpiX(), printer.logicalDpiY()};
    // Each selected image is loaded in turn; one that cannot be read gives no page.
    bool pageStarted = false;
    const std::vector<int> pictures = selected > 0 ? gallery->Selection() : std::vector<int>{-1};
    for (int index : pictures) {
        // The footer names the file each page was loaded from.
        const std::string file = index >= 0 ? gallery->GetFileName(index) : std::string();
        if (index >= 0 && !cmdProc_->LoadImageFile(file))
            continue;
        if (pageStarted && !printer.newPage())
            break;
        pageStarted = PrintShownImage(dc, page, options, file) || pageStarted;
    }
    if (gallery && selected > 0) {
        for (int index : pictures)
            gallery->InvalidateItem(index);
        gallery->ClearSelection();
    }
    dc.end();
    if (wasZoomed)
        SetTruePixelSize();
}

void VykImgWnd::OnFileOpen()
{
    if (!cmdProc_)
        return;
    C42Log::GetInstance().Write("OnFileOpen():                 *** FILE OPEN ***", LOG_INFO, C42Log::kAllDetailBits);
    CPropertyFunc* sheet = cmdProc_->GetPropertySheet();
    if (cmdProc_->IsFocusStackActive() && (cmdProc_->GetFocusStackSource() & 1)) {
        if (ShowPrompt({LoadAppString(kLoadInSession), PromptButtons::OkCancel, PromptIcon::Question}) != kPromptOk)
            return;
        if (sheet) {
            sheet->focusStackPage.Presenter().OnMode(DeptarisPresenter::kLoad);
            sheet->focusStackPage.UpdateControls();
        }
    }
    FilePath file;
    cmdProc_->BuildFilePath(true, 4, file);
    const std::string path = file.GetFullPath();
    if (path.empty())
        return;
    if (Lowered(file.GetExtension(0)) == "flp") {
        if (sheet) {
            if (sheet->showPage)
                sheet->showPage(kFluorescencePage);
            sheet->fluorescencePage.LoadSession(file.GetDirectory(1), file.GetFileName());
        }
        return;
    }
    cmdProc_->LoadImageFile(path);
}
