// A second client process of the driver: loads libpuxorin.so (argv[1]) and runs one step (argv[2]):
// "info" calls an export whose exit line the shared switches may turn on; "csrp" prints what
// clearing the shared record answers.
#include "driver/api/pux.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3) {
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW);
    if (!library) {
        return 3;
    }
    if (std::strcmp(argv[2], "info") == 0) {
        auto getCameraInfo = reinterpret_cast<decltype(&puxGetCameraInfo)>(dlsym(library, "puxGetCameraInfo"));
        puxCamInfo info{};
        getCameraInfo(0x00140000, 0x00044C00, &info);
    } else if (std::strcmp(argv[2], "csrp") == 0) {
        auto dispose = reinterpret_cast<decltype(&puxDispose)>(dlsym(library, "puxDispose"));
        std::printf("%d\n", dispose(0, 0, nullptr, PUX_FOURCC('C', 'S', 'R', 'P')));
    }
    std::fflush(stdout);
    dlclose(library);
    return 0;
}
