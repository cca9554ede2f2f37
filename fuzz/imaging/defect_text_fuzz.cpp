#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz/imaging/DefektMapGleich.h"

namespace {

// A private folder for the input file, removed at exit.
struct Folder {
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "defect_text_fuzz.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path = pattern;
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string path;
};

}  // namespace

// Any file loads at every level without a crash, an over-read or a huge allocation; a map that
// loaded at level 2 saves and loads back to the same map.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Folder folder;
    std::ofstream(folder.path + "/input.txt", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    CBlemishPixel level0;
    level0.Load("input.txt", folder.path);
    CBlemishPixel1 level1;
    level1.Load("input.txt", folder.path);
    CBlemishPixel2 level2;
    const int loaded = level2.Load("input.txt", folder.path);
    if (loaded != 0 && loaded != -3)
        return 0;
    if (level2.Save("again.txt", folder.path) != 0)
        std::abort();
    CBlemishPixel2 again;
    if (again.Load("again.txt", folder.path) != 0 || !SameDefectMaps(level2, again, 2))
        std::abort();
    return 0;
}
