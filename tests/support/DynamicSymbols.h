#pragma once

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

namespace vyk::test {

// The names a shared library defines in its dynamic symbol table, as nm -D lists them.
inline std::set<std::string> definedDynamicSymbols(const std::filesystem::path& file)
{
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only '" + file.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return names;
    }
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string address, kind, name;
        if (fields >> address >> kind >> name) {
            names.insert(name);
        }
    }
    ::pclose(pipe);
    return names;
}

}  // namespace vyk::test
