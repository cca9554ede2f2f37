#include "app/shell/OwnFileCleanup.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool equalNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A folder of ours to clean: named, not the root, and a directory.
bool isCleanableFolder(const std::string& folder)
{
    if (folder.empty())
        return false;
    const fs::path path = fs::path(folder).lexically_normal();
    if (path == path.root_path())
        return false;
    std::error_code error;
    return fs::is_directory(path, error);
}

// Deletes each regular file directly in the folder whose name `wanted` accepts.
int deleteMatching(const std::string& folder, const std::function<bool(const fs::path&)>& wanted)
{
    if (!isCleanableFolder(folder))
        return 0;
    int deleted = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::error_code statusError;
        // symlink_status: a link is never followed, whatever it points to.
        if (!fs::is_regular_file(entry.symlink_status(statusError)) || !wanted(entry.path().filename()))
            continue;
        std::error_code removeError;
        if (fs::remove(entry.path(), removeError))
            ++deleted;
    }
    return deleted;
}

} // namespace

int DeleteOwnFilesByExtension(const std::string& folder, const std::string& extension)
{
    if (extension.empty())
        return 0;
    return deleteMatching(folder, [&extension](const fs::path& name) {
        const std::string ext = name.extension().string();
        return ext.size() > 1 && equalNoCase(ext.substr(1), extension);
    });
}

int DeleteOwnFileNamed(const std::string& folder, const std::string& name)
{
    if (name.empty() || fs::path(name).filename().string() != name)
        return 0;
    return deleteMatching(folder, [&name](const fs::path& file) { return file.string() == name; });
}
