#include "app/resources/RcAccel.h"

namespace {

constexpr std::size_t kEntrySize = 8;

} // namespace

std::vector<std::uint8_t> EncodeRcAccelerators(const std::vector<RcAccel>& entries)
{
    std::vector<std::uint8_t> out(entries.size() * kEntrySize, 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::uint16_t flags = entries[i].flags | (i + 1 == entries.size() ? RcAccel::kEnd : 0);
        const std::uint16_t words[3] = {flags, entries[i].key, entries[i].command};
        for (int w = 0; w < 3; ++w) {
            out[i * kEntrySize + 2 * w] = static_cast<std::uint8_t>(words[w]);
            out[i * kEntrySize + 2 * w + 1] = static_cast<std::uint8_t>(words[w] >> 8);
        }
    }
    return out;
}

bool DecodeRcAccelerators(const void* data, std::size_t size, std::vector<RcAccel>& out)
{
    if (!data || size == 0 || size % kEntrySize != 0)
        return false;
    const auto* p = static_cast<const std::uint8_t*>(data);
    const auto word = [p](std::size_t at) { return static_cast<std::uint16_t>(p[at] | p[at + 1] << 8); };
    std::vector<RcAccel> entries;
    for (std::size_t at = 0; at < size; at += kEntrySize) {
        const std::uint16_t flags = word(at);
        entries.push_back({static_cast<std::uint16_t>(flags & ~RcAccel::kEnd), word(at + 2), word(at + 4)});
        if (flags & RcAccel::kEnd) {
            out = std::move(entries);
            return true;
        }
    }
    return false;
}
