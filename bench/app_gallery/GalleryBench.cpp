// Time to the first screen of gallery thumbnails for a folder of 100 JPEG files of 2592 x 1944,
// beside Qt's reader decoding the same visible files scaled in the JPEG library.
#include "app/dialogs/CPicCtrl.h"
#include "app/dialogs/CPicGalleryView.h"
#include "app/image/VykImg.h"

#include <QApplication>
#include <QImageReader>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;
constexpr int kFiles = 100;
// A gallery row as wide as a full-HD screen.
constexpr int kViewWidth = 1920;

QApplication& App()
{
    static int argc = 1;
    static char name[] = "app_gallery_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// A folder of its own under the temporary folder, removed at exit.
struct TempFolder {
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "vyk-gallery-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path = pattern;
    }
    ~TempFolder()
    {
        std::error_code error;
        fs::remove_all(path, error);
    }
    fs::path path;
};

// The folder of test files, made once: a smooth picture with detail, copied 100 times.
const fs::path& Folder()
{
    static TempFolder temp;
    static const fs::path folder = [] {
        const fs::path path = temp.path;
        VykImg image;
        image.Create(kWidth, kHeight, VykImg::kDib24);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                std::uint8_t* p = image.GetDibPixel(x, y);
                p[0] = static_cast<std::uint8_t>(x / 11);
                p[1] = static_cast<std::uint8_t>(y / 8);
                p[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
            }
        const fs::path first = path / "img000.jpg";
        image.Write(first.string(), 90);
        for (int i = 1; i < kFiles; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "img%03d.jpg", i);
            fs::copy_file(first, path / name, fs::copy_options::overwrite_existing);
        }
        return path;
    }();
    return folder;
}

std::unique_ptr<CPicGalleryView> OpenGallery()
{
    auto view = std::make_unique<CPicGalleryView>();
    view->resize(kViewWidth, 155);
    view->show();
    view->SetFolder(Folder().string());
    view->ScanFolder();
    view->Reload();
    view->Refresh(0);
    return view;
}

// The thumbnails are exactly the image reduced by the image object's own reduction.
bool ThumbnailsExact(CPicGalleryView& view)
{
    VykImg image;
    if (!image.Read(view.GetFileName(0)) || !image.Make8Bit() || !image.UpdateBitmap())
        return false;
    const QImage& thumbnail = view.GetItem(0)->thumbnail->Thumbnail();
    std::vector<std::uint8_t> reduced(static_cast<size_t>(thumbnail.width()) * thumbnail.height() * 3);
    if (!image.CopyReduced(reduced, thumbnail.width(), thumbnail.height()))
        return false;
    for (int y = 0; y < thumbnail.height(); ++y)
        for (int x = 0; x < thumbnail.width(); ++x) {
            const std::uint8_t* p = &reduced[(static_cast<size_t>(y) * thumbnail.width() + x) * 3];
            if (thumbnail.pixel(x, y) != qRgb(p[2], p[1], p[0]))
                return false;
        }
    return true;
}

void BM_GalleryFirstScreen(benchmark::State& state)
{
    App();
    if (auto view = OpenGallery(); !ThumbnailsExact(*view)) {
        state.SkipWithError("thumbnails differ from the reduced image");
        return;
    }
    int thumbnails = 0;
    for (auto _ : state) {
        auto view = OpenGallery();
        thumbnails = 0;
        for (int i = 0; i < view->ItemCount(); ++i)
            thumbnails += view->List().AtPosition(i)->loadState == CImgListEntry::kLoaded;
        benchmark::DoNotOptimize(thumbnails);
    }
    state.counters["thumbnails"] = thumbnails;
}

void BM_QtScaledReaderSameFiles(benchmark::State& state)
{
    App();
    std::vector<std::string> visible;
    {
        auto view = OpenGallery();
        for (int i = 0; i < view->ItemCount(); ++i)
            if (view->List().AtPosition(i)->loadState == CImgListEntry::kLoaded)
                visible.push_back(view->GetFileName(i));
    }
    for (auto _ : state)
        for (const std::string& path : visible) {
            QImageReader reader(QString::fromStdString(path));
            reader.setScaledSize(QSize(CPicCtrl::kWidth, CPicCtrl::kHeight));
            QImage image = reader.read();
            benchmark::DoNotOptimize(image);
        }
    state.counters["thumbnails"] = static_cast<double>(visible.size());
}

BENCHMARK(BM_GalleryFirstScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QtScaledReaderSameFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
