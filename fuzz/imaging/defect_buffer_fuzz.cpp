#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/imaging/DefektMapGleich.h"

namespace {

std::unique_ptr<CBlemishPixel> MapOfLevel(int level)
{
    if (level == 0)
        return std::make_unique<CBlemishPixel>();
    if (level == 1)
        return std::make_unique<CBlemishPixel1>();
    return std::make_unique<CBlemishPixel2>();
}

void ReadAndWriteBack(std::vector<unsigned short> words, int level)
{
    const std::vector<unsigned short> given = words;
    auto map = MapOfLevel(level);
    const int read = map->ReadFromBuffer(static_cast<int>(words.size()), words.data());
    if (words != given)
        std::abort();
    if (read != 0)
        return;
    const int needed = -map->WriteToBuffer(0, nullptr);
    if (needed < 16)
        std::abort();
    std::vector<unsigned short> written(static_cast<std::size_t>(needed));
    if (map->WriteToBuffer(needed, written.data()) != needed)
        std::abort();
    auto again = MapOfLevel(level);
    if (again->ReadFromBuffer(needed, written.data()) != 0 || !SameDefectMaps(*map, *again, level))
        std::abort();
}

}  // namespace

// Any words read at every level and in both byte orders without a crash, an over-read or a
// write into them; a map that was read writes and reads back to the same map.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<unsigned short> words(size / 2);
    if (!words.empty())
        std::memcpy(words.data(), data, words.size() * 2);
    std::vector<unsigned short> swapped = words;
    for (unsigned short& w : swapped)
        w = static_cast<unsigned short>((w >> 8) | (w << 8));
    for (int level = 0; level <= 2; ++level) {
        ReadAndWriteBack(words, level);
        ReadAndWriteBack(swapped, level);
    }
    return 0;
}
