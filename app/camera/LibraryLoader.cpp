#include "app/camera/LibraryLoader.h"

namespace vyk::camera {

LibraryLoader::LibraryLoader(std::string fileName, std::span<BindingRow> rows)
    : fileName_(std::move(fileName)), rows_(rows)
{}

int LibraryLoader::Load(const char* folder, bool keepLoaded)
{
    const std::lock_guard lock(mutex_);
    if (keepLoaded && library_.isLoaded()) {
        return CountResolved(rows_);
    }
    const std::string path =
        ComposeLibraryPath(folder ? std::string(folder) : platform::programFolder().string() + "/", fileName_);
    if (path.empty()) {
        return 0;
    }
    platform::SharedLibrary loaded = platform::SharedLibrary::open(path);
    if (!loaded.isLoaded()) {
        return 0;
    }
    const int resolved = BindRows(loaded, rows_);
    library_ = std::move(loaded);
    return resolved;
}

void LibraryLoader::Resolve(int index)
{
    const std::lock_guard lock(mutex_);
    if (index >= 0 && index < int(rows_.size())) {
        BindRow(library_, rows_[index]);
    }
}

void LibraryLoader::Reset()
{
    const std::lock_guard lock(mutex_);
    ResetRows(rows_);
}

void LibraryLoader::Free()
{
    const std::lock_guard lock(mutex_);
    library_.unload();
}

void LibraryLoader::Unload()
{
    const std::lock_guard lock(mutex_);
    ResetRows(rows_);
    library_.unload();
}

bool LibraryLoader::IsLoaded() const
{
    const std::lock_guard lock(mutex_);
    return library_.isLoaded();
}

}  // namespace vyk::camera
