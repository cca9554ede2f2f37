#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/imaging/PrmRoundTrip.h"

// Any buffer reads without a crash, an over-read or a huge allocation.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<int> words(size / sizeof(int));
    if (!words.empty())
        std::memcpy(words.data(), data, words.size() * sizeof(int));
    ProzessPrmListe2 list;
    list.LeseBinaer(static_cast<int>(words.size()), words.data());
    CheckWordBufferRoundTrip(list);
    return 0;
}
