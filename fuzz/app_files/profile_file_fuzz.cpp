// The preference and profile files (.vkp) of the user's and the shared folder, over arbitrary
// bytes, in the current and the legacy layout. A read record never holds a text stamp longer
// than the file could store, nor a stamp font face without room for its terminator.
#include "app/shell/VykPreferences.h"
#include "app/util/Unicode.h"
#include "fuzz/app_files/FuzzFile.h"

namespace {

constexpr std::size_t kFaceUnits = 32;

void check(const VykPreferences& record, size_t size)
{
    for (const PrefTextStamp& stamp : record.textStamps)
        if (2 * Utf8ToUtf16(stamp.text).size() > size)
            __builtin_trap();
    if (Utf8ToUtf16(record.stampFont.faceName).size() >= kFaceUnits)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFile file(".vkp");
    const std::string& path = file.Holding(data, size);
    for (const bool legacy : {false, true}) {
        VykPreferences record;
        record.filePath = path;
        record.Load(legacy);
        check(record, size);
    }
    return 0;
}
