#include "app/shell/OldFileList.h"

#include "app/util/TextCase.h"

#include <unistd.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

fs::path resolved(const fs::path& folder)
{
    std::error_code ec;
    fs::path real = fs::weakly_canonical(folder, ec);
    return ec ? folder.lexically_normal() : real;
}

// True when `inner` is `outer` or lies inside it.
bool within(const fs::path& inner, const fs::path& outer)
{
    const auto mismatch = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return mismatch.first == outer.end() || (std::next(mismatch.first) == outer.end() && mismatch.first->empty());
}

bool hasLogExtension(const fs::path& file)
{
    return Lowered(file.extension().string()) == ".log";
}

// Removes a regular file or a symbolic link (never what it points to).
bool removeFile(const fs::path& file)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(file, ec);
    if (ec || !(fs::is_regular_file(status) || fs::is_symlink(status)))
        return false;
    return ::unlink(file.c_str()) == 0;
}

} // namespace

OldFileList::OldFileList(fs::path oldUserFolder, fs::path oldSharedFolder)
    : user_(std::move(oldUserFolder)), shared_(std::move(oldSharedFolder))
{
}

bool OldFileList::DeleteAll(const std::vector<fs::path>& currentFolders) const
{
    const fs::path user = resolved(user_);
    const fs::path shared = resolved(shared_);
    for (const fs::path& current : currentFolders) {
        const fs::path real = resolved(current);
        if (within(user, real) || within(shared, real))
            return false;
    }
    bool ok = true;
    for (const std::string& file : files_) {
        const fs::path parent = resolved(fs::path(file).parent_path());
        if (parent != user && parent != shared) {
            ok = false;
            continue;
        }
        ok = removeFile(file) && ok;
    }
    // rmdir removes only an empty folder, and never through a link.
    ::rmdir(shared_.c_str());
    std::error_code ec;
    for (fs::directory_iterator it(user_, ec), end; !ec && it != end; it.increment(ec)) {
        if (hasLogExtension(it->path()))
            ok = removeFile(it->path()) && ok;
    }
    ::rmdir(user_.c_str());
    return ok;
}
