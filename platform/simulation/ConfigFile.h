#pragma once

#include "platform/settings/IniSettings.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <strings.h>

namespace vyk::simulation {

// The text of the configuration file named by VYK_SIM_CONFIG, which every simulator reads;
// none when the variable is unset or the file unreadable.
inline std::optional<std::string> configurationText()
{
    const char* file = std::getenv("VYK_SIM_CONFIG");
    if (!file || !*file) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The number of a function by its name in a simulator's table (1 for the first), ignoring
// case; 0 when the table lacks it.
inline int functionNumber(std::span<const char* const> names, std::string_view name)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view candidate = names[i];
        if (candidate.size() == name.size() && ::strncasecmp(candidate.data(), name.data(), name.size()) == 0) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// One key of a simulator's fault section: "Name = value" scripts every call of the function,
// "Name.2 = value" its second call.
struct FaultKey {
    int function;
    int nth;  // 0 every call
    std::string key;
};

// The keys of `section` that name a function (FunctionByName gives 0 for an unknown name);
// malformed call numbers are skipped.
template <class FunctionByName>
std::vector<FaultKey> faultKeys(const platform::IniSettings& ini, std::string_view section, FunctionByName byName)
{
    std::vector<FaultKey> faults;
    for (const std::string& key : ini.keys(section)) {
        const std::string_view text = key;
        const std::size_t dot = text.find('.');
        int nth = 0;
        if (dot != std::string_view::npos) {
            const auto [end, ec] = std::from_chars(text.data() + dot + 1, text.data() + text.size(), nth);
            if (ec != std::errc{} || end != text.data() + text.size() || nth < 1) {
                continue;
            }
        }
        const int function = byName(text.substr(0, dot));
        if (function != 0) {
            faults.push_back(FaultKey{function, nth, key});
        }
    }
    return faults;
}

}  // namespace vyk::simulation
