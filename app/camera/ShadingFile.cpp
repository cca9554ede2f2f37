#include "app/camera/ShadingFile.h"

#include "platform/files/ReplaceFile.h"

#include <fstream>
#include <new>

namespace vyk::camera {

bool WriteShadingFile(const std::string& path, std::span<const uint8_t> data)
{
    if (data.size() > UINT32_MAX)
        return false;
    const auto count = static_cast<uint32_t>(data.size());
    std::string bytes{static_cast<char>(count), static_cast<char>(count >> 8), static_cast<char>(count >> 16),
                      static_cast<char>(count >> 24)};
    bytes.append(reinterpret_cast<const char*>(data.data()), data.size());
    // Shading files lie in the shared folder: never written through a planted link.
    return vyk::platform::replaceFile(path, path + "~", bytes);
}

int ReadShadingFile(const std::string& path, std::unique_ptr<uint8_t[]>& data, uint32_t& length)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return 2011;
    const std::streamoff size = in.tellg();
    in.seekg(0);
    unsigned char bytes[4];
    if (size < 4 || !in.read(reinterpret_cast<char*>(bytes), sizeof bytes))
        return 2012;
    const uint32_t count = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    if (count == 0 || static_cast<std::streamoff>(count) != size - 4)
        return 2012;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[count]);
    if (!buffer)
        return 2006;
    if (!in.read(reinterpret_cast<char*>(buffer.get()), count))
        return 2012;
    data = std::move(buffer);
    length = count;
    return 0;
}

}  // namespace vyk::camera
