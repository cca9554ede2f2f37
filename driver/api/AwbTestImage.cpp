/*
 * Names and writes the raw image dumps of white-balance runs. A process-wide atomic counter gives
 * each run its number, which the caller passes into the file name together with the type tag, step
 * and step counter. The writer checks its input, opens a file in the dump folder and streams a
 * 32-byte header followed by the rows of the three planes. It keeps no state between calls.
 */
#include "driver/api/AwbTestImage.h"

#include "driver/api/CameraCatalogue.h"
#include "platform/files/DumpFile.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <vector>

namespace vyk::driver {

namespace {

constexpr char kDumpFolderVariable[] = "VYK_AWB_DUMP_DIR";

std::atomic<int32_t> awbRuns{0};

void putWord(std::vector<std::byte>& out, uint16_t value)
{
    out.push_back(static_cast<std::byte>(value & 0xFF));
    out.push_back(static_cast<std::byte>(value >> 8));
}

void putLong(std::vector<std::byte>& out, uint32_t value)
{
    putWord(out, static_cast<uint16_t>(value & 0xFFFF));
    putWord(out, static_cast<uint16_t>(value >> 16));
}

bool isPlainFileName(const std::string& name)
{
    // With '/' and the two dot names refused, the joined path stays directly inside the dump
    // folder.
    return name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

int32_t NextAwbRunNumber()
{
    // fetch_add returns the value before the increment, so the first run gets 0 and AwbRunNumber
    // then reports 1.
    return awbRuns.fetch_add(1);
}

int32_t AwbRunNumber() { return awbRuns.load(); }

std::string AwbTestImageName(int32_t type, int32_t run, const char* step, int32_t stepCounter)
{
    const auto tags = CameraTypeTags();
    // Type 2, run 0, step "Values" and counter 0 give "C24FW_AWBImg_0Values_1.bia".
    const char* tag = type >= 0 && size_t(type) < tags.size() ? tags[size_t(type)] : tags.back();
    return std::string(tag) + "_AWBImg_" + std::to_string(run) + step + "_" + std::to_string(stepCounter + 1) + ".bia";
}

int32_t WriteBiaFile(const std::string& name, const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                     uint32_t width, uint32_t height, uint32_t bytesPerSample, uint32_t exposureTime,
                     uint32_t orientation, uint32_t bitMask)
{
    // Tested before the folder, so an empty name gives 1 even while dumping is off.
    if (name.empty()) {
        return 1;
    }
    const std::optional<std::filesystem::path> folder = platform::userDumpFolder(kDumpFolderVariable);
    if (!folder || !isPlainFileName(name) || !red || !green || !blue) {
        return 2;
    }
    const std::unique_ptr<platform::DumpFile> file = platform::DumpFile::create(*folder / name);
    if (!file) {
        return 2;
    }
    std::vector<std::byte> header;
    putWord(header, static_cast<uint16_t>(width));
    putWord(header, static_cast<uint16_t>(height));
    putWord(header, static_cast<uint16_t>(3 * bytesPerSample));
    putWord(header, 1);
    for (int i = 0; i < 6; ++i) {
        putWord(header, 0);
    }
    putLong(header, exposureTime);
    putLong(header, orientation);
    putLong(header, bitMask);
    file->write(header);
    // Planes are read as tightly packed rows: row r starts at r * rowBytes, with no padding.
    const size_t rowBytes = size_t(width) * bytesPerSample;
    const std::array<const uint8_t*, 3> planes = {blue, green, red};
    for (uint32_t row = 0; row < height; ++row) {
        for (const uint8_t* plane : planes) {
            file->write(std::as_bytes(std::span(plane + row * rowBytes, rowBytes)));
        }
    }
    return file->close() ? 0 : 3;
}

}  // namespace vyk::driver
