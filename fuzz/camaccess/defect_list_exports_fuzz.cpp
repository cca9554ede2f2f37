// Defect lists come back from clients and from camera memory: the search exports take one as
// their known list, the text-file export writes one, and what comes back never exceeds the
// capacity it was given. Input: a flag byte (bit 0 also the series search, bit 1 also the text
// file), a little-endian 16-bit signed capacity in bytes, then the list's words.
#include "camaccess/api/Lumbrix.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The frame size of the seeds' lists, so that a list gets past the size check.
constexpr std::uint32_t kWidth = 200;
constexpr std::uint32_t kHeight = 100;

struct Frame {
    explicit Frame(std::uint32_t ticks) : samples(std::size_t{kWidth} * kHeight, static_cast<std::uint16_t>(10 * ticks))
    {
        record.Plane = samples.data();
        record.Channels = 1;
        record.Width = kWidth;
        record.Height = kHeight;
        record.BitsPerSample = 14;
        record.Ticks = ticks;
    }
    std::vector<std::uint16_t> samples;
    LUMX_IMAGE record{};
};

// A folder of this process for the text files, removed at exit.
class Folder {
public:
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vyk_defect_fuzz_XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            path_ = pattern;
        }
    }
    ~Folder()
    {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

const Folder& TextFolder()
{
    static const Folder folder;
    return folder;
}

// A result that reports success holds no more than the capacity allowed.
void CheckResult(std::int32_t answer, const LumxDefectBuffer& result, std::int32_t capacity)
{
    if (answer == 0 && (result.Size < 0 || result.Size > std::max(capacity, 0))) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) {
        return 0;
    }
    const std::uint8_t flags = data[0];
    std::int16_t capacity16 = 0;
    std::memcpy(&capacity16, data + 1, 2);
    const std::int32_t capacity = capacity16;
    std::vector<std::uint16_t> words((size - 3) / 2);
    if (!words.empty()) {
        std::memcpy(words.data(), data + 3, 2 * words.size());
    }
    LumxDefectBuffer known{static_cast<std::int32_t>(2 * words.size()), words.data()};

    // Exactly the capacity (one word at least, so the buffer is there): a write past it is a
    // finding of the address checker.
    std::vector<std::uint16_t> out(std::max<std::size_t>(static_cast<std::size_t>(std::max(capacity, 0)) / 2, 1));
    LumxDefectBuffer result{0, out.data()};

    Frame frame(10);
    LumxBlemishParameters record{};
    record.Method = flags >> 7;
    CheckResult(LUMX_BlemishSuche(&frame.record, &record, &known, &result, capacity), result, capacity);

    if (flags & 1) {
        const Frame second(20);
        const Frame third(30);
        const LUMX_IMAGE* series[] = {&frame.record, &second.record, &third.record};
        CheckResult(LUMX_BlemishSucheNLP(series, 3, 20.0, &known, &result, capacity), result, capacity);
    }
    if ((flags & 2) && !TextFolder().Path().empty()) {
        const char* folder = TextFolder().Path().c_str();
        if (LUMX_WriteBlemishTextfile("fuzz.txt", folder, &known) == 0) {
            CheckResult(LUMX_ReadBlemishTextfile("fuzz.txt", folder, &result, capacity), result, capacity);
        }
    }
    return 0;
}
