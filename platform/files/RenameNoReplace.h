#pragma once

#include <filesystem>

namespace vyk::platform {

// Renames `from` to `to` only when `to` does not exist; an existing file is never replaced.
// 0 on success, else the error number (EEXIST when `to` exists). Where the file system cannot
// rename exclusively, the file is linked to the new name and the old name removed.
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace vyk::platform
