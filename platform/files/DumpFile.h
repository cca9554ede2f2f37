#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

namespace vyk::platform {

// The folder an environment variable names for diagnostic files: only an existing folder (not
// a link) that the current user owns; nothing when the variable is unset or empty.
std::optional<std::filesystem::path> userDumpFolder(const char* variable);

// A diagnostic file created (or truncated) with mode 0600; a link in its place is not followed.
class DumpFile {
public:
    // Null when the file cannot be created.
    static std::unique_ptr<DumpFile> create(const std::filesystem::path& path);
    ~DumpFile();
    DumpFile(const DumpFile&) = delete;
    DumpFile& operator=(const DumpFile&) = delete;

    // False once a write failed; later writes are skipped.
    bool write(std::span<const std::byte> bytes);
    // Closes the file: false when closing or an earlier write failed.
    bool close();

private:
    explicit DumpFile(int fd) : fd_(fd) {}

    int fd_;
    bool failed_ = false;
};

}  // namespace vyk::platform
