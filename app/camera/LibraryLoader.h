#pragma once

#include "app/camera/BindingTable.h"
#include "platform/loader/SharedLibrary.h"

#include <mutex>
#include <span>
#include <string>

namespace vyk::camera {

// One library file and its binding table: loading by absolute path, binding, resetting and
// freeing, serialised among themselves.
class LibraryLoader {
public:
    LibraryLoader(std::string fileName, std::span<BindingRow> rows);
    LibraryLoader(const LibraryLoader&) = delete;
    LibraryLoader& operator=(const LibraryLoader&) = delete;

    // Loads the file named by `folder` (null: the program's folder) and binds every row; the
    // number of resolved rows, 0 when nothing could be loaded (the rows stay as they were). A
    // library loaded before is replaced only once the new one is bound; with `keepLoaded` a
    // loaded library stays and the call only counts.
    int Load(const char* folder, bool keepLoaded);
    // Looks one row up again in the loaded library; an index outside the table does nothing.
    void Resolve(int index);
    // Every variable back to its default entry and every loaded flag cleared.
    void Reset();
    // Frees the library (when loaded) and clears its handle; the rows are not touched.
    void Free();
    // Reset, then Free.
    void Unload();
    bool IsLoaded() const;

private:
    const std::string fileName_;
    const std::span<BindingRow> rows_;
    mutable std::mutex mutex_;
    platform::SharedLibrary library_;
};

}  // namespace vyk::camera
