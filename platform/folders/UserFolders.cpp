#include "platform/folders/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

namespace vyk::platform {

namespace fs = std::filesystem;

namespace {

fs::path homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        return home;
    }
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        return pw->pw_dir;
    }
    return {};
}

// An XDG base folder: the variable when it holds an absolute path, else home/fallback.
fs::path xdgBase(const char* variable, const char* fallback)
{
    if (const char* value = std::getenv(variable); value && *value == '/') {
        return value;
    }
    fs::path home = homeFolder();
    return home.empty() ? fs::path() : home / fallback;
}

fs::path productFolder(fs::path base, std::string_view maker, std::string_view product, unsigned mode,
                       std::error_code& ec)
{
    if (base.empty()) {
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
        return {};
    }
    if (!maker.empty()) {
        base /= std::string(maker);
    }
    if (!product.empty()) {
        base /= std::string(product);
    }
    return ensureFolder(base, mode, ec) ? base : fs::path();
}

// The folder of `name` in the user's user-dirs.dirs (XDG_PICTURES_DIR="$HOME/Pictures"); empty
// when it has none.
fs::path fromUserDirs(const std::string& name)
{
    std::ifstream in(xdgBase("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs");
    std::string line;
    const std::string key = name + "=";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0) {
            continue;
        }
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        if (value.rfind("$HOME", 0) == 0) {
            return homeFolder().string() + value.substr(5);
        }
        if (!value.empty() && value.front() == '/') {
            return value;
        }
    }
    return {};
}

}  // namespace

bool ensureFolder(const fs::path& folder, unsigned mode, std::error_code& ec)
{
    ec.clear();
    mode &= ~unsigned(S_IWOTH);
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), mode_t(mode)) == 0) {
            // mkdir honours the umask; apply the wanted mode so that it is neither
            // wider nor narrower than asked.
            ::chmod(partial.c_str(), mode_t(mode));
            continue;
        }
        if (errno == EEXIST && fs::is_directory(partial, ec)) {
            continue;
        }
        if (!ec) {
            ec = std::error_code(errno == EEXIST ? ENOTDIR : errno, std::generic_category());
        }
        return false;
    }
    return true;
}

fs::path userDataFolder(std::string_view maker, std::string_view product, std::error_code& ec)
{
    return productFolder(xdgBase("XDG_DATA_HOME", ".local/share"), maker, product, kPrivateFolderMode, ec);
}

fs::path userConfigFolder(std::string_view maker, std::string_view product, std::error_code& ec)
{
    return productFolder(xdgBase("XDG_CONFIG_HOME", ".config"), maker, product, kPrivateFolderMode, ec);
}

fs::path sharedDataFolder(std::string_view maker, std::string_view product, std::error_code& ec)
{
    if (const char* shared = std::getenv("VYK_SHARED_DATA"); shared && *shared == '/') {
        return productFolder(shared, {}, {}, kSharedFolderMode, ec);
    }
    return productFolder("/var/lib", maker, product, kSharedFolderMode, ec);
}

namespace {

// $<name>, else its entry in user-dirs.dirs, else <home>/<fallback>; empty without a home.
fs::path userDir(const std::string& name, const char* fallback)
{
    if (const char* value = std::getenv(name.c_str()); value && *value == '/') {
        return value;
    }
    fs::path folder = fromUserDirs(name);
    if (folder.empty() && !homeFolder().empty()) {
        folder = homeFolder() / fallback;
    }
    return folder;
}

}  // namespace

fs::path picturesFolder(std::error_code& ec)
{
    return productFolder(userDir("XDG_PICTURES_DIR", "Pictures"), {}, {}, kPrivateFolderMode, ec);
}

fs::path desktopFolder(std::error_code& ec)
{
    ec.clear();
    fs::path folder = userDir("XDG_DESKTOP_DIR", "Desktop");
    if (folder.empty() || !fs::is_directory(folder, ec)) {
        if (!ec) {
            ec = std::make_error_code(std::errc::no_such_file_or_directory);
        }
        return {};
    }
    return folder;
}

}  // namespace vyk::platform
