/*
 * Opens an outside library by absolute path and points a table of function variables at its
 * symbols. Load picks a path text, ComposeCameraAccessPath turns it into a file, and Bind resolves
 * the names and publishes them; Unload puts the default entries back. The mutex serialises Load,
 * Unload and GetPath, while callers going through the table take no lock and rely on the atomic
 * entries.
 */
#include "driver/cameras/CameraAccessLoader.h"

#include "platform/loader/SymbolBinder.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <vector>

namespace vyk::driver {

namespace {

bool equalNoCase(std::string_view a, std::string_view b)
{
    // The characters are taken as unsigned char because tolower is undefined for negative values
    // other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Any address inside this module: the driver's own folder is the folder of the file holding it.
void moduleAnchor() {}

}  // namespace

// For example "/opt/cam" and "/opt/cam/" both become "/opt/cam/liblumbrix.so", and
// "/opt/cam/LIBLUMBRIX.SO" keeps its spelling. "C:\cam" has no leading slash and gives an empty
// result.
std::string ComposeCameraAccessPath(std::string_view text, std::string_view fileName)
{
    std::string path(text);
    std::replace(path.begin(), path.end(), '\\', '/');
    const size_t slash = path.rfind('/');
    // The search result is tested first, so front() is not called on an empty string.
    if (slash == std::string::npos || path.front() != '/') {
        return {};
    }
    if (slash + 1 == path.size()) {
        path += fileName;
    } else if (!equalNoCase(std::string_view(path).substr(slash + 1), fileName)) {
        path += '/';
        path += fileName;
    }
    return path.size() > PATH_MAX - 1 ? std::string() : path;
}

// Both arguments are kept as views: the table and the characters of the name must outlive the
// loader.
CameraAccessLoader::CameraAccessLoader(std::span<LumxRow> rows, std::string_view fileName)
    : rows_(rows), fileName_(fileName)
{
}

CameraAccessLoader::~CameraAccessLoader() { Unload(); }

int CameraAccessLoader::Load(const char* path, const char* moduleName, bool fallback)
{
    std::lock_guard lock(mutex_);
    if (library_.isLoaded()) {
        return count_;
    }
    std::string text;
    if (path) {
        text = path;
    } else if (moduleName) {
        // Only the presence of moduleName counts; its text is not used.
        text = platform::moduleFolder(reinterpret_cast<const void*>(&moduleAnchor)).string();
    } else {
        text = platform::programFolder().string();
    }
    const std::string file = ComposeCameraAccessPath(text, fileName_);
    // A refused path ends the load here, without trying the fallback folder.
    if (file.empty()) {
        return 0;
    }
    platform::SharedLibrary library = platform::SharedLibrary::open(file);
    if (!library && fallback) {
        const std::filesystem::path folder = platform::programFolder();
        if (!folder.empty()) {
            library = platform::SharedLibrary::openIn(folder, fileName_);
        }
    }
    if (!library) {
        return 0;
    }
    library_ = std::move(library);
    count_ = Bind();
    return count_;
}

// Load calls this with the mutex held. The binder writes to staged, and each entry is then
// published with a release store that pairs with the acquire load in CallThrough.
int CameraAccessLoader::Bind()
{
    std::vector<platform::BindRow> binder;
    binder.reserve(rows_.size());
    for (LumxRow& row : rows_) {
        binder.push_back(platform::BindRow{&row.bound, &row.staged, row.fallback, row.name});
    }
    const int resolved = platform::bindSymbols(library_, binder);
    for (LumxRow& row : rows_) {
        row.entry.store(row.staged, std::memory_order_release);
    }
    return resolved;
}

void CameraAccessLoader::Unload()
{
    std::lock_guard lock(mutex_);
    // The entries go back to their defaults before the library is freed, so that later calls do
    // not jump into unmapped code.
    for (LumxRow& row : rows_) {
        row.entry.store(row.fallback, std::memory_order_release);
        row.staged = row.fallback;
        row.bound = false;
    }
    library_.unload();
    count_ = 0;
}

bool CameraAccessLoader::GetPath(std::span<char> buffer) const
{
    std::lock_guard lock(mutex_);
    if (!library_.isLoaded()) {
        return false;
    }
    if (!buffer.empty()) {
        const std::string file = library_.path().string();
        // One byte is kept for the terminator: a buffer of 8 takes at most 7 characters.
        const size_t length = std::min(file.size(), buffer.size() - 1);
        std::memcpy(buffer.data(), file.data(), length);
        buffer[length] = '\0';
    }
    return true;
}

}  // namespace vyk::driver
