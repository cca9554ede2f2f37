// The measurement definitions "MeasureDef.xml", over arbitrary bytes, read by the Measure page
// against the program's own schema, then written again and read back.
#include "fuzz/app_measure/FuzzGuiApp.h"
#include "tests/app/measure/PageDoubles.h"

#include "app/measure/MeasurePageModel.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The shared data folder and the program folder of the run, removed at exit.
class Folders {
public:
    Folders()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vyk-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        root_ = pattern;
        std::filesystem::copy_file(VYK_MEASURE_DEF_SCHEMA, root_ / "MeasureDef.xsd");
    }
    ~Folders()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    std::string Folder() const { return root_.string() + "/"; }
    void Hold(const uint8_t* data, std::size_t size) const
    {
        std::ofstream out(root_ / "MeasureDef.xml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out)
            std::abort();
    }

private:
    std::filesystem::path root_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureGuiApp();
    static Folders folders;
    static RecordingWindow window;
    static RecordingList list;
    static ScriptedHost host;
    host.window = &window;
    host.sharedFolder = folders.Folder();
    host.programFolder = folders.Folder();
    host.logs.clear();
    folders.Hold(data, size);

    MeasurePageModel page(&host, &list);
    page.OnInitDialog();
    page.OnSavePresetConfig();
    page.LoadDefaultConfig(true);
    return 0;
}
