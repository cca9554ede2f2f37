#include "app/resources/RcMenu.h"

namespace {

void PutWord(std::vector<std::uint8_t>& out, std::size_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutText(std::vector<std::uint8_t>& out, const std::string& text)
{
    PutWord(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
}

// Reads the entry front to back; every read fails once the entry is exhausted.
struct Reader {
    const std::uint8_t* p;
    std::size_t left;

    bool Word(std::uint16_t& value)
    {
        if (left < 2)
            return false;
        value = static_cast<std::uint16_t>(p[0] | p[1] << 8);
        p += 2;
        left -= 2;
        return true;
    }
    bool Text(std::string& text)
    {
        std::uint16_t length = 0;
        if (!Word(length) || length > left)
            return false;
        text.assign(reinterpret_cast<const char*>(p), length);
        p += length;
        left -= length;
        return true;
    }
};

} // namespace

std::vector<std::uint8_t> EncodeRcMenu(const RcMenu& menu)
{
    std::vector<std::uint8_t> out;
    PutText(out, menu.caption);
    PutWord(out, menu.items.size());
    for (const RcMenuItem& item : menu.items) {
        PutWord(out, item.flags);
        PutWord(out, item.command);
        PutText(out, item.text);
    }
    return out;
}

bool DecodeRcMenu(const void* data, std::size_t size, RcMenu& out)
{
    if (!data)
        return false;
    Reader reader{static_cast<const std::uint8_t*>(data), size};
    RcMenu menu;
    std::uint16_t count = 0;
    if (!reader.Text(menu.caption) || !reader.Word(count))
        return false;
    for (std::uint16_t i = 0; i < count; ++i) {
        RcMenuItem item;
        if (!reader.Word(item.flags) || !reader.Word(item.command) || !reader.Text(item.text))
            return false;
        menu.items.push_back(std::move(item));
    }
    if (reader.left != 0)
        return false;
    out = std::move(menu);
    return true;
}
