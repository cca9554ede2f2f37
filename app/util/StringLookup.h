#pragma once

#include <functional>
#include <optional>
#include <string>

// User texts by string id. The application shell installs the lookup into the current
// resource module; whatever it does not hold (and everything before it is installed) comes
// from the program's own string table.
using StringLookup = std::function<std::optional<std::string>(int id)>;

// An empty lookup restores the program's own table alone.
void SetStringLookup(StringLookup lookup);
// The text of `id`, or an empty text when no table holds it.
std::string LoadAppString(int id);
