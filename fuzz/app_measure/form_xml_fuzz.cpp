// A form's reading of its element, over arbitrary bytes: the style, the live parameter and
// the marker lists, then the geometry and the writing of what was read.
#include "fuzz/app_files/FuzzFile.h"
#include "fuzz/app_measure/FuzzGuiApp.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlWriteFile.h"
#include "tests/app/measure/MeasureDoubles.h"


#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureGuiApp();
    static RecordingWindow window;
    static TestContainer container(1280);
    static FormParamInfo info;
    static FuzzFile out(".xml");

    DropInfo filter;
    XmlDocument doc;
    doc.SetFilter(&filter);
    if (doc.ParseMemory(reinterpret_cast<const char*>(data), size, {}) != XmlDocument::kOk)
        return 0;
    TwoPointForm form(&container, &info);
    if (!form.ReadXml(doc.Root()) || form.Points().size() < 2)
        return 0;
    const QRegion clip(0, 0, 640, 480);
    form.UpdateRegions();
    form.GetRegion(&clip);
    form.GetMarkerRegion(&clip);
    form.HitTestPoint(QPoint(10, 10));
    XmlWriteFile file;
    if (file.OpenXml(out.Holding(data, 0))) {
        form.WriteXml(file, 0);
        file.Close();
    }
    return 0;
}
