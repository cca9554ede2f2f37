// An overlay side file, over arbitrary bytes, read against the program's own schema: the forms,
// their drawing order and the configuration, then drawn and written again.
#include "fuzz/app_files/FuzzFile.h"
#include "fuzz/app_measure/FuzzGuiApp.h"
#include "tests/app/measure/MeasureDoubles.h"

#include <QImage>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureGuiApp();
    static RecordingWindow window;
    static GdiObjectCnt cache;
    static RecordingPage page;
    static FuzzFile in(".xml");
    static FuzzFile out(".xml");

    FormManager manager(&cache, &page, nullptr);
    if (!manager.LoadOverlay(in.Holding(data, size), VYK_OVERLAY_SCHEMA))
        return 0;
    manager.SetShapeMode(true);
    manager.OnViewChanged();
    QImage image(64, 48, QImage::Format_RGB32);
    {
        QPainter dc(&image);
        manager.Draw(&dc);
    }
    manager.SaveOverlay(out.Holding(data, 0));
    return 0;
}
