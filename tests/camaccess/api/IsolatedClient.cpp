// A client of liblumbrix.so in a process of its own: argv[1] is the library's absolute path.
// It checks that the library loads no driver library from the current folder or the library
// search path, and that initialisation still works without one. Exit code 0 when all holds.

#include "camaccess/api/Lumbrix.h"

#include <dlfcn.h>

#include <cstdio>

namespace {

int failures = 0;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "failed: %s\n", what);
        ++failures;
    }
}

template <class F>
F bind(void* library, const char* name)
{
    return reinterpret_cast<F>(::dlsym(library, name));
}

bool driverLoaded() { return ::dlopen("libambrel.so", RTLD_NOW | RTLD_NOLOAD) != nullptr; }

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        return 2;
    }
    void* library = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 2;
    }
    auto init = bind<decltype(&LUMX_Init)>(library, "LUMX_Init");
    auto exitLibrary = bind<decltype(&LUMX_Exit)>(library, "LUMX_Exit");
    auto version = bind<decltype(&LUMX_GetVersion)>(library, "LUMX_GetVersion");
    if (!init || !exitLibrary || !version) {
        return 2;
    }
    unsigned char record[148] = {};
    check(init(nullptr, 0) == 1, "LUMX_Init without a driver library answers 1");
    check(!driverLoaded(), "no driver library was loaded");
    check(version(2, record) == 1, "LUMX_GetVersion(2) answers the default entry");
    check(exitLibrary() == 0, "LUMX_Exit answers 0");
    check(init(nullptr, 0) == 1, "LUMX_Init works again");
    check(!driverLoaded(), "still no driver library");
    check(exitLibrary() == 0, "second LUMX_Exit");
    return failures == 0 ? 0 : 1;
}
