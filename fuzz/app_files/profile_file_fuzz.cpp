// The preference and profile files (.vkp) of the user's and the shared folder, over arbitrary
// bytes, in the current and the legacy layout.
#include "app/shell/VykPreferences.h"
#include "fuzz/app_files/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFile file(".vkp");
    const std::string& path = file.Holding(data, size);
    for (const bool legacy : {false, true}) {
        VykPreferences record;
        record.filePath = path;
        record.Load(legacy);
    }
    return 0;
}
