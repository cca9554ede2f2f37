#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vyk::platform {

// A shared library loaded by absolute path only: never by bare name, LD_LIBRARY_PATH or the
// current folder, so a planted library cannot stand in for ours.
class SharedLibrary {
public:
    SharedLibrary() = default;
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary();

    // Loads the library at an absolute path; a relative path or bare name is refused.
    static SharedLibrary open(const std::filesystem::path& absolutePath);
    // Loads a library file (a plain file name) from the folder of the module holding `anchor`.
    static SharedLibrary openBeside(const void* anchor, std::string_view fileName);
    // Loads a library file from a given absolute folder.
    static SharedLibrary openIn(const std::filesystem::path& folder, std::string_view fileName);

    bool isLoaded() const { return handle_ != nullptr; }
    explicit operator bool() const { return isLoaded(); }
    // Address of an exported name, or nullptr.
    void* symbol(const char* name) const;
    void unload();

    const std::filesystem::path& path() const { return path_; }
    // Why the last open failed; empty after success.
    const std::string& error() const { return error_; }

private:
    void* handle_ = nullptr;
    std::filesystem::path path_;
    std::string error_;
};

// Folder of the loaded module (program or library) that contains `address`; empty if unknown.
std::filesystem::path moduleFolder(const void* address);
// Folder of the running program.
std::filesystem::path programFolder();
// The Linux file for a library named the Windows way: "VykRc-ENU.dll" -> "libvykrc-enu.so".
std::string linuxLibraryFileName(std::string_view windowsName);

}  // namespace vyk::platform
