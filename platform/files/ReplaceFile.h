#pragma once

#include <filesystem>
#include <string_view>

namespace vyk::platform {

// Writes `bytes` as the new content of `target`, safely in a folder that others may write to:
// into a new file `temporary` in the same folder (a file or link already there is removed,
// never followed; the new one is created exclusively), then renamed over `target`, so a link
// planted as either name is replaced, not written through. The file gets mode 0660 in a
// group-writable folder and 0600 elsewhere. False (and the temporary gone) on any failure.
bool replaceFile(const std::filesystem::path& target, const std::filesystem::path& temporary, std::string_view bytes);

}  // namespace vyk::platform
