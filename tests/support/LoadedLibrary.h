#pragma once

#include "platform/loader/SharedLibrary.h"

#include <filesystem>

namespace vyk::test {

// A shared library loaded from a file, as its clients load it, with its exports called by name.
class LoadedLibrary {
public:
    explicit LoadedLibrary(const std::filesystem::path& file) : library_(platform::SharedLibrary::open(file)) {}
    bool loaded() const { return library_.isLoaded(); }

    template <class F>
    F get(const char* name) const
    {
        return reinterpret_cast<F>(library_.symbol(name));
    }

private:
    platform::SharedLibrary library_;
};

// An export of a loaded library, typed as its header declares it.
#define EXPORTED(library, name) (library).get<decltype(&::name)>(#name)

}  // namespace vyk::test
