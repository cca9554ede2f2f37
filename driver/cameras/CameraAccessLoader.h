#pragma once

#include "platform/loader/SharedLibrary.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

namespace vyk::driver {

// The camera access library's file, beside the driver.
inline constexpr std::string_view kCameraAccessFile = "liblumbrix.so";

// One name of the camera access library: the variable that callers call through, the default
// entry it holds while the name is not bound, and whether the last load found the name.
// Camera threads read `entry` while the client's thread loads and unloads: it is atomic, and
// the binder fills `staged` first.
struct LumxRow {
    const char* name;
    void (*fallback)();
    std::atomic<void (*)()> entry;
    bool bound = false;
    void (*staged)() = nullptr;
};

// The default entry of a name of signature Function: it does nothing and answers `Answer`.
template <class Function, int Answer>
struct DefaultEntry;

template <class R, class... Args, int Answer>
struct DefaultEntry<R (*)(Args...), Answer> {
    static R Entry(Args...) { return R(Answer); }
};

// The default entry as the generic function pointer a row holds.
template <class Function, int Answer>
void (*defaultEntry())()
{
    return reinterpret_cast<void (*)()>(&DefaultEntry<Function, Answer>::Entry);
}

// The call-through function of row RowIndex of the table that RowsOf answers: it calls what the
// row's variable holds, typed as Function.
template <std::span<LumxRow> (*RowsOf)(), size_t RowIndex, class Function>
struct CallThrough;

template <std::span<LumxRow> (*RowsOf)(), size_t RowIndex, class R, class... Args>
struct CallThrough<RowsOf, RowIndex, R (*)(Args...)> {
    static R Call(Args... args)
    {
        auto* entry = reinterpret_cast<R (*)(Args...)>(RowsOf()[RowIndex].entry.load(std::memory_order_acquire));
        return entry(args...);
    }
};

// The file to load for a path text: a folder (with or without a final separator) gets the
// library's file name; a path that already ends in it stays. '/' and '\' both separate. Empty
// when the text must not be loaded: empty, relative, a bare file name or too long.
std::string ComposeCameraAccessPath(std::string_view text, std::string_view fileName = kCameraAccessFile);

// Loads an outside library (the camera access library unless another file is named) by
// absolute path and binds a table of names to it. Load and unload are serialised; a load while
// loaded keeps the library and answers the same count.
class CameraAccessLoader {
public:
    explicit CameraAccessLoader(std::span<LumxRow> rows, std::string_view fileName = kCameraAccessFile);
    ~CameraAccessLoader();
    CameraAccessLoader(const CameraAccessLoader&) = delete;
    CameraAccessLoader& operator=(const CameraAccessLoader&) = delete;

    // path: a file or folder; else, with a module name, the folder of this driver module; else
    // the program's folder. With `fallback`, a failed load tries the program's folder. Returns
    // how many names resolved.
    int Load(const char* path, const char* moduleName, bool fallback);
    // Frees the library; every variable holds its default entry again.
    void Unload();
    // Whether the library is loaded; when it is and `buffer` is not empty, its file name is
    // written there, cut to fit and terminated.
    bool GetPath(std::span<char> buffer) const;

private:
    int Bind();

    std::span<LumxRow> rows_;
    std::string_view fileName_;
    mutable std::mutex mutex_;
    platform::SharedLibrary library_;
    int count_ = 0;
};

}  // namespace vyk::driver
