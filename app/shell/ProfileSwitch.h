#pragma once

#include <string>

class VykCmdProcIF;

// The switch to another user profile, shared by the status bar's profile list and the Tools
// page: "myLast" (the last run's profile in the per-user data folder), the factory settings, or
// a named profile of the shared data folder. A named profile that cannot be loaded falls back to
// "myLast" with a message; the factory settings are written to "myLast".
namespace vyk::profiles {

inline constexpr const char* kLastUsedEntry = "<myLast>";
inline constexpr const char* kDefaultEntry = "<default>";
inline constexpr const char* kLastUsedName = "myLast";
inline constexpr const char* kExtension = ".vkp";

enum class Target { LastUsed, Default, Named };

// The data folder's "myLast.vkp".
std::string LastUsedPath(VykCmdProcIF& cmdProc);
// `name` in the shared data folder with the profile extension; empty when `name` is no plain
// file name, so a listed name never becomes another path.
std::string NamedPath(VykCmdProcIF& cmdProc, const std::string& name);

// Saves "myLast" first when it is the current profile, stops live, makes the target current and
// applies it (`keepCurrent`: "myLast" is made current without loading it), and restarts live when
// its state changed. `namedPath` is the named profile's file. True when "myLast" is the current
// profile afterwards.
bool Switch(VykCmdProcIF& cmdProc, Target target, const std::string& namedPath, bool keepCurrent);

} // namespace vyk::profiles
