#include "app/image/ImgByteSource.h"

#include <algorithm>
#include <cstring>

std::size_t ImgMemorySource::Read(std::span<std::uint8_t> bytes)
{
    const std::size_t count = std::min(bytes.size(), bytes_.size() - position_);
    if (count != 0) {
        std::memcpy(bytes.data(), bytes_.data() + position_, count);
    }
    position_ += count;
    return count;
}

bool ImgMemorySource::Seek(std::uint64_t offset)
{
    if (offset > bytes_.size()) {
        return false;
    }
    position_ = static_cast<std::size_t>(offset);
    return true;
}
