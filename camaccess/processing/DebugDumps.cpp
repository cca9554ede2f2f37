/*
 * Copies chosen frames of an acquisition into data files for debugging. DumpStageImage and
 * DumpResultImage follow the same path: check the image, ask FrameWanted, build the name with
 * DumpPath, then lock the shared buffers, copy the samples in and write the file. The checks and
 * the path come before the lock, so an unwanted frame does not wait for another camera's dump.
 * SplitPattern is the one place that takes the client's file name pattern apart; the frame number,
 * base name and extension all come from it.
 */
#include "camaccess/processing/DebugDumps.h"

#include "camaccess/processing/ImageBuffers.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace vyk::lumbrix {
namespace {

constexpr std::size_t kExtensionLength = 15;
constexpr std::size_t kPathCapacity = 4096;
constexpr std::array<const char*, 4> kKindNames = {"raw", "lli", "blc", "res"};

// The pattern split at its extension (the last '.') and the run of digits before it.
struct PatternParts {
    std::string_view text;
    std::size_t digits;     // start of the digit run; == extension when there is none
    std::size_t extension;  // start of the extension; == text.size() when there is none
};

PatternParts SplitPattern(const DumpSettings& settings)
{
    // The client may fill all 128 characters without a terminator, so the length is bounded. The
    // view points into the settings, which must outlive the parts.
    const std::string_view text(settings.Pattern, strnlen(settings.Pattern, sizeof settings.Pattern));
    const std::size_t dot = text.rfind('.');
    PatternParts parts{text, 0, dot == std::string_view::npos ? text.size() : dot};
    parts.digits = parts.extension;
    // Walks back from the extension: in "img0005.tif" the extension starts at 7 and the digits at
    // 3. Without digits the loop does not run and both positions stay equal.
    while (parts.digits > 0 && text[parts.digits - 1] >= '0' && text[parts.digits - 1] <= '9') {
        --parts.digits;
    }
    return parts;
}

void CopyText(std::string_view source, char* text, std::size_t capacity)
{
    if (!text || capacity == 0) {
        return;
    }
    const std::size_t n = std::min(source.size(), capacity - 1);
    std::memcpy(text, source.data(), n);
    text[n] = '\0';
}

bool FrameWanted(const DumpSettings* settings, std::int32_t counter, std::int32_t kind)
{
    // Bit `kind` of the flags selects the kind, so flags of 5 choose "raw" and "blc". The
    // subtraction is done in 64 bits because a very negative counter would overflow an int.
    return settings && settings->FrameCount >= 1 && (settings->Flags >> kind & 1) != 0 &&
           std::int64_t{counter} - FileNameNumber(*settings) <= settings->FrameCount;
}

// The file in the developer's dump folder, or empty when there is none or the name is unusable:
// a name that would leave the folder, or a path that does not fit.
std::string DumpPath(const DumpSettings& settings, std::int32_t kind, std::int32_t counter)
{
    const char* folder = std::getenv("VYK_LUMBRIX_DUMP_DIR");
    std::error_code error;
    // The folder must already exist, as it is not created here. The overload with an error code
    // reports a failed lookup without throwing.
    if (!folder || !*folder || !std::filesystem::is_directory(folder, error)) {
        return {};
    }
    // Large enough for any base name: DumpBaseName cuts at least two characters off the pattern,
    // or uses the short "testimage".
    std::array<char, sizeof settings.Pattern> base{};
    std::array<char, kExtensionLength + 1> extension{};
    DumpBaseName(settings, base.data(), base.size());
    DumpFileExtension(settings, extension.data(), extension.size());
    // The kind and the running counter take the place of the pattern's digits, without leading
    // zeros: "img0005.tif" with kind 0 and counter 7 gives "imgraw7.tif".
    const std::string name =
        std::string(base.data()) + kKindNames[static_cast<std::size_t>(kind)] + std::to_string(counter) + extension.data();
    if (name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
        return {};
    }
    std::string path(folder);
    if (path.back() != '/') {
        path += '/';
    }
    path += name;
    // The strict comparison leaves room for the terminator.
    return path.size() < kPathCapacity ? path : std::string();
}

// The process-wide dump buffers, shared by every camera; one dump at a time uses them.
struct DumpBuffers {
    std::mutex lock;
    PlanarImageBuffer stage;
    PlanarImageBuffer result;
};

DumpBuffers& Buffers()
{
    // Built on first use, which the language makes thread-safe, and kept until the process ends.
    static DumpBuffers buffers;
    return buffers;
}

// Copies just these three words; the size, format and plane pointers must stay those of the
// target's own allocation.
void CopyRecordWords(const LUMX_IMAGE& from, LUMX_IMAGE& to)
{
    to.Ticks = from.Ticks;
    to.AdditionalTicks = from.AdditionalTicks;
    to.BitMask = from.BitMask;
}

template <typename Sample>
void Subsample(const Sample* plane, std::int32_t width, std::int32_t height, std::int32_t xStep, std::int32_t yStep,
               Sample* target, std::int32_t targetWidth, std::int32_t targetHeight)
{
    // Each whole step gives a pair of neighbouring columns: width 10 with step 4 takes 0, 1, 4 and
    // 5, and leaves 8 and 9 out.
    const std::int32_t columns = std::min(width / xStep * 2, targetWidth);
    const std::int32_t rows = std::min(height / yStep * 2, targetHeight);
    for (std::int32_t r = 0; r < rows; ++r) {
        // r / 2 picks the cell and r % 2 the row inside it: with a step of 4, target row 3 reads
        // source row 5. Because the step is even, odd rows come from odd rows and the colours keep
        // their places.
        const Sample* source = plane + static_cast<std::size_t>(r / 2 * yStep + r % 2) * static_cast<std::size_t>(width);
        Sample* out = target + static_cast<std::size_t>(r) * static_cast<std::size_t>(targetWidth);
        for (std::int32_t c = 0; c < columns; ++c) {
            out[c] = source[c / 2 * xStep + c % 2];
        }
    }
}

template <typename Sample>
void CopyStrided(const Sample* plane, std::int32_t width, std::int32_t height, std::int32_t xStep, std::int32_t yStep,
                 Sample* target, std::int32_t targetWidth, std::int32_t targetHeight)
{
    // Counts whole steps, so width 10 with step 4 gives columns 0 and 4 but not 8.
    const std::int32_t columns = std::min(width / xStep, targetWidth);
    const std::int32_t rows = std::min(height / yStep, targetHeight);
    for (std::int32_t r = 0; r < rows; ++r) {
        const Sample* source = plane + static_cast<std::size_t>(r) * static_cast<std::size_t>(yStep) *
                                           static_cast<std::size_t>(width);
        Sample* out = target + static_cast<std::size_t>(r) * static_cast<std::size_t>(targetWidth);
        for (std::int32_t c = 0; c < columns; ++c) {
            out[c] = source[static_cast<std::size_t>(c) * static_cast<std::size_t>(xStep)];
        }
    }
}

bool PlaneUsable(const void* plane, std::int32_t width, std::int32_t height, void* target, std::int32_t targetWidth)
{
    // The target height needs no check: zero or less makes the row loops empty.
    return plane && target && width > 0 && height > 0 && targetWidth > 0;
}

}  // namespace

std::int32_t FileNameNumber(const DumpSettings& settings)
{
    const PatternParts parts = SplitPattern(settings);
    std::int64_t number = 0;
    for (std::size_t i = parts.digits; i < parts.extension; ++i) {
        // Capping after each digit keeps the next product within 64 bits, and once the cap is
        // reached further digits cannot lower it.
        number = std::min<std::int64_t>(number * 10 + (parts.text[i] - '0'), INT_MAX);
    }
    return static_cast<std::int32_t>(number);
}

void DumpFileExtension(const DumpSettings& settings, char* text, std::size_t capacity)
{
    const PatternParts parts = SplitPattern(settings);
    const std::string_view extension =
        parts.extension < parts.text.size() ? parts.text.substr(parts.extension, kExtensionLength) : ".bia";
    CopyText(extension, text, capacity);
}

// The digits must exist, have text before them, and with the extension make two characters or
// more ("img5" keeps its name whole as "testimage", "img05" gives "img").
void DumpBaseName(const DumpSettings& settings, char* text, std::size_t capacity)
{
    const PatternParts parts = SplitPattern(settings);
    // "img.tif" has no digits and "0005.tif" has nothing before them, so both become "testimage".
    const bool numbered = parts.digits < parts.extension && parts.digits > 0 && parts.text.size() - parts.digits >= 2;
    CopyText(numbered ? parts.text.substr(0, parts.digits) : "testimage", text, capacity);
}

std::uint32_t DumpStageImage(std::int32_t kind, std::int32_t counter, const DumpSettings* settings, const void* plane,
                             std::int32_t width, std::int32_t height, std::int32_t bytesPerSample,
                             const LUMX_IMAGE* record, const std::uint32_t* callerValue)
{
    // Below two pixels the rounding to even sizes would leave nothing. The limit on the kind also
    // keeps it inside kKindNames; kind 3 belongs to DumpResultImage.
    if (kind < 0 || kind > 2 || !plane || width < 2 || height < 2 || !FrameWanted(settings, counter, kind)) {
        return 0;
    }
    const std::string path = DumpPath(*settings, kind, counter);
    if (path.empty()) {
        return 0;
    }
    const std::int32_t evenWidth = width & ~1;
    const std::int32_t evenHeight = height & ~1;
    const std::int32_t bytes = bytesPerSample == 1 ? 1 : 2;
    DumpBuffers& buffers = Buffers();
    // Held until the file is written, since the next dump reallocates the same buffer.
    std::lock_guard hold(buffers.lock);
    if (buffers.stage.AllocateMono(static_cast<std::uint32_t>(evenWidth), static_cast<std::uint32_t>(evenHeight),
                                   static_cast<std::uint32_t>(bytes * 8)) != 0) {
        return 0;
    }
    LUMX_IMAGE& image = buffers.stage.Record();
    // With steps of 2 every cell is taken, so this is a full-size copy without an odd last column
    // or row: 1281 columns become 1280. The source width is still passed whole because it is the
    // row stride.
    SubsampleBayer(plane, width, height, bytes, 2, 2, image.Plane, evenWidth, evenHeight);
    if (record) {
        CopyRecordWords(*record, image);
    }
    const std::int32_t written = buffers.stage.WriteDataFile(path.c_str(), callerValue);
    // A writer result of 3 gives 0x301, and a result of 0 gives 1.
    return 1u | static_cast<std::uint32_t>(written) << 8;
}

bool DumpResultImage(std::int32_t counter, const DumpSettings* settings, const LUMX_IMAGE& record)
{
    const bool grey = record.Channels == 1 && record.Plane;
    const bool colour = record.Channels == 3 && record.Red && record.Green && record.Blue;
    // The copy routines take signed sizes, so larger ones are refused before the casts below.
    if ((!grey && !colour) || record.Width == 0 || record.Height == 0 || record.Width > INT_MAX ||
        record.Height > INT_MAX || !FrameWanted(settings, counter, 3)) {
        return false;
    }
    const std::string path = DumpPath(*settings, 3, counter);
    if (path.empty()) {
        return false;
    }
    DumpBuffers& buffers = Buffers();
    std::lock_guard hold(buffers.lock);
    if (buffers.result.Allocate(record.Width, record.Height, record.BitsPerSample, record.Channels) != 0) {
        return false;
    }
    LUMX_IMAGE& image = buffers.result.Record();
    const auto width = static_cast<std::int32_t>(record.Width);
    const auto height = static_cast<std::int32_t>(record.Height);
    const std::int32_t bytes = record.BitsPerSample > 8 ? 2 : 1;
    // For a grey image the other two pairs are null, which is why the loop tests `from`.
    const std::array<std::pair<const void*, void*>, 3> planes =
        grey ? std::array<std::pair<const void*, void*>, 3>{{{record.Plane, image.Plane}}}
             : std::array<std::pair<const void*, void*>, 3>{
                   {{record.Red, image.Red}, {record.Green, image.Green}, {record.Blue, image.Blue}}};
    for (const auto& [from, to] : planes) {
        if (from) {
            CopyPlaneStrided(from, width, height, bytes, 1, 1, to, width, height);
        }
    }
    CopyRecordWords(record, image);
    buffers.result.WriteDataFile(path.c_str(), nullptr);
    return true;
}

void SubsampleBayer(const void* plane, std::int32_t width, std::int32_t height, std::int32_t bytesPerSample,
                    std::int32_t xStep, std::int32_t yStep, void* target, std::int32_t targetWidth,
                    std::int32_t targetHeight)
{
    if (!PlaneUsable(plane, width, height, target, targetWidth)) {
        return;
    }
    // Steps of 1 or less become 2 and a step of 3 becomes 4; an odd step would mix the colours of
    // the pattern.
    const std::int32_t xs = (std::max(xStep, 1) + 1) & ~1;
    const std::int32_t ys = (std::max(yStep, 1) + 1) & ~1;
    if (bytesPerSample == 2) {
        Subsample(static_cast<const std::uint16_t*>(plane), width, height, xs, ys, static_cast<std::uint16_t*>(target),
                  targetWidth, targetHeight);
    } else {
        Subsample(static_cast<const std::uint8_t*>(plane), width, height, xs, ys, static_cast<std::uint8_t*>(target),
                  targetWidth, targetHeight);
    }
}

void CopyPlaneStrided(const void* plane, std::int32_t width, std::int32_t height, std::int32_t bytesPerSample,
                      std::int32_t xStep, std::int32_t yStep, void* target, std::int32_t targetWidth,
                      std::int32_t targetHeight)
{
    // Steps are not corrected here as in SubsampleBayer: below 1 nothing is copied, which also
    // keeps zero out of the divisions.
    if (!PlaneUsable(plane, width, height, target, targetWidth) || xStep < 1 || yStep < 1) {
        return;
    }
    if (bytesPerSample == 2) {
        CopyStrided(static_cast<const std::uint16_t*>(plane), width, height, xStep, yStep,
                    static_cast<std::uint16_t*>(target), targetWidth, targetHeight);
    } else {
        CopyStrided(static_cast<const std::uint8_t*>(plane), width, height, xStep, yStep,
                    static_cast<std::uint8_t*>(target), targetWidth, targetHeight);
    }
}

}  // namespace vyk::lumbrix
