/*
 * Loads shared libraries by absolute path and works out where to look for them. openBeside() finds
 * the folder of the calling module and passes it to openIn(), which checks the file name and hands
 * the joined path to open(), where the actual load happens. A failure at any of these steps
 * returns an unloaded object that carries the reason in error_. One object owns the handle at a
 * time and closes it on destruction.
 */
#include "platform/loader/SharedLibrary.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace vyk::platform {

namespace {

bool isPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

}  // namespace

// The source is left with a null handle, so its destructor does not close the library that now
// belongs here.
SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      path_(std::move(other.path_)),
      error_(std::move(other.error_))
{
}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept
{
    // Without this test, self-assignment would unload the library before taking over its handle.
    if (this != &other) {
        unload();
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
        error_ = std::move(other.error_);
    }
    return *this;
}

SharedLibrary::~SharedLibrary() { unload(); }

SharedLibrary SharedLibrary::open(const std::filesystem::path& absolutePath)
{
    SharedLibrary lib;
    lib.path_ = absolutePath;
    if (!absolutePath.is_absolute()) {
        lib.error_ = "refused to load a library by relative path or bare name: " + absolutePath.string();
        return lib;
    }
    // RTLD_NOW resolves undefined symbols during the load, so a missing one fails here and not at
    // a later call. RTLD_LOCAL keeps the library's symbols out of the lookups of libraries loaded
    // later.
    lib.handle_ = ::dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib.handle_) {
        const char* why = ::dlerror();
        lib.error_ = why ? why : ("cannot load " + absolutePath.string());
    }
    return lib;
}

SharedLibrary SharedLibrary::openIn(const std::filesystem::path& folder, std::string_view fileName)
{
    // A slash or ".." could lead out of the folder, so such names are refused before the paths are
    // joined. A relative folder is caught afterwards by open().
    if (!isPlainFileName(fileName)) {
        SharedLibrary lib;
        lib.path_ = std::string(fileName);
        lib.error_ = "refused to load a library name that is not a plain file name: " + std::string(fileName);
        return lib;
    }
    return open(folder / std::string(fileName));
}

SharedLibrary SharedLibrary::openBeside(const void* anchor, std::string_view fileName)
{
    std::filesystem::path folder = moduleFolder(anchor);
    if (folder.empty()) {
        SharedLibrary lib;
        lib.path_ = std::string(fileName);
        lib.error_ = "cannot tell the folder of the calling module";
        return lib;
    }
    return openIn(folder, fileName);
}

void* SharedLibrary::symbol(const char* name) const
{
    // A null handle means RTLD_DEFAULT to dlsym on Linux, which would search the whole program
    // instead of reporting that nothing is loaded.
    if (!handle_ || !name) {
        return nullptr;
    }
    return ::dlsym(handle_, name);
}

// Addresses taken from symbol() must not be used after this. A repeated call does nothing, and
// path_ and error_ keep their values.
void SharedLibrary::unload()
{
    if (handle_) {
        ::dlclose(handle_);
        handle_ = nullptr;
    }
}

std::filesystem::path moduleFolder(const void* address)
{
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname) {
        return {};
    }
    std::filesystem::path file(info.dli_fname);
    if (!file.is_absolute()) {
        // The main program reports the name it was started with; /proc knows its real file.
        return programFolder();
    }
    std::error_code ec;
    // Symbolic links are resolved so that the folder is that of the real file; if that fails, the
    // loader's own path is used.
    std::filesystem::path real = std::filesystem::canonical(file, ec);
    return (ec ? file : real).parent_path();
}

std::filesystem::path programFolder()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

std::string linuxLibraryFileName(std::string_view windowsName)
{
    const size_t slash = windowsName.find_last_of("/\\");
    if (slash != std::string_view::npos) {
        windowsName.remove_prefix(slash + 1);
    }
    std::string name(windowsName);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // The endings are stripped in this order, so "Foo.so.dll" becomes "foo.so", then "foo", and
    // finally "libfoo.so". A name that already starts with "lib" gets no second prefix.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0) {
        name.resize(name.size() - 4);
    }
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) {
        name.resize(name.size() - 3);
    }
    if (name.rfind("lib", 0) != 0) {
        name.insert(0, "lib");
    }
    return name + ".so";
}

}  // namespace vyk::platform
