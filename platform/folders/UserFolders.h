#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace vyk::platform {

// The per-user and shared data folders and the pictures folder, created on demand. Each
// returns an empty path and sets `ec` when the folder cannot be made. No folder is ever
// created world-writable; shared folders are group-writable at most.

// $XDG_DATA_HOME (default ~/.local/share)/<maker>/<product>, private to the user.
std::filesystem::path userDataFolder(std::string_view maker, std::string_view product, std::error_code& ec);
// $XDG_CONFIG_HOME (default ~/.config)/<maker>/<product>, private to the user.
std::filesystem::path userConfigFolder(std::string_view maker, std::string_view product, std::error_code& ec);
// $VYK_SHARED_DATA, else /var/lib/<maker>/<product>.
std::filesystem::path sharedDataFolder(std::string_view maker, std::string_view product, std::error_code& ec);
// $XDG_PICTURES_DIR, else the entry in $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Pictures.
std::filesystem::path picturesFolder(std::error_code& ec);
// $XDG_DESKTOP_DIR, else its entry in user-dirs.dirs, else ~/Desktop; only an existing folder,
// never created.
std::filesystem::path desktopFolder(std::error_code& ec);

// Creates `folder` and its missing parents with `mode` (the world-write bit is always
// removed); existing folders are left as they are.
bool ensureFolder(const std::filesystem::path& folder, unsigned mode, std::error_code& ec);

inline constexpr unsigned kPrivateFolderMode = 0700;
inline constexpr unsigned kSharedFolderMode = 0775;
inline constexpr unsigned kSharedFileMode = 0664;

}  // namespace vyk::platform
