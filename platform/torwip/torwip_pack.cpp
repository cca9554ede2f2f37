// Writes an update packet of the update library's format:
//   torwip_pack <packet file> <name>:<sensor code>:<kind>:<version> ...
// Numbers may be given in hexadecimal with 0x.

#include "platform/torwip/UpdatePacket.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Accepts exactly four fields and writes `entry` only after all of them have passed.
bool parseEntry(const std::string& text, TorWipEntry& entry)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    // The loop takes the fields that end in a colon and the line after it takes the rest. A
    // trailing colon therefore adds an empty fifth field, which fails the count.
    for (std::size_t colon; (colon = text.find(':', start)) != std::string::npos; start = colon + 1) {
        fields.push_back(text.substr(start, colon - start));
    }
    fields.push_back(text.substr(start));
    // Seven characters leave room for the NUL; MakeEntry would cut a longer name without a word.
    if (fields.size() != 4 || fields[0].empty() || fields[0].size() > 7) {
        return false;
    }
    unsigned long numbers[3];
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        // Base 0 also reads a leading 0 as octal, so 010 means 8.
        numbers[i] = std::strtoul(fields[size_t(i) + 1].c_str(), &end, 0);
        // An empty field needs its own test, since its end pointer already stands on the NUL.
        if (!end || *end != '\0' || fields[size_t(i) + 1].empty() || numbers[i] > 0xFFFF) {
            return false;
        }
    }
    entry = vyk::torwip::MakeEntry(fields[0].c_str(), static_cast<std::uint16_t>(numbers[0]),
                                   static_cast<std::uint16_t>(numbers[1]), static_cast<std::uint16_t>(numbers[2]));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: torwip_pack <packet file> <name>:<sensor>:<kind>:<version> ...\n");
        return 2;
    }
    std::vector<TorWipEntry> entries;
    // All arguments are parsed before the output is opened, so a bad one leaves an existing file
    // untouched.
    for (int i = 2; i < argc; ++i) {
        TorWipEntry entry;
        if (!parseEntry(argv[i], entry)) {
            std::fprintf(stderr, "torwip_pack: bad entry '%s'\n", argv[i]);
            return 2;
        }
        entries.push_back(entry);
    }
    const std::vector<std::uint8_t> packet = vyk::torwip::BuildUpdatePacket(entries);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(packet.data()), static_cast<std::streamsize>(packet.size()));
    return out ? 0 : 1;
}
