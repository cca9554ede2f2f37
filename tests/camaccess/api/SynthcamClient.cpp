// A client of liblumbrix.so in a process of its own: argv[1] is the library's absolute path.
// It initialises the library and waits for the synthetic camera's arrival. Exit code 0 when
// the arrival came as the driver library would announce it, 10 when none came in time.

#include "camaccess/api/Lumbrix.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr intptr_t kUser = 0x1234;
std::atomic<int> g_result{10};
pthread_t g_main;

void onEvent(int32_t type, intptr_t user, int32_t a, int32_t b, uint32_t lo, uint32_t hi)
{
    if (lo != 0x2D0001 || hi != 0x44C00) {
        return;
    }
    const bool expected = type == 2 && user == kUser && a == 66666 && b == 1 && !pthread_equal(pthread_self(), g_main);
    if (!expected) {
        std::fprintf(stderr, "unexpected event %d %ld %d %d\n", type, static_cast<long>(user), a, b);
    }
    g_result.store(expected ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        return 2;
    }
    g_main = pthread_self();
    void* library = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 2;
    }
    auto init = reinterpret_cast<decltype(&LUMX_Init)>(::dlsym(library, "LUMX_Init"));
    auto exitLibrary = reinterpret_cast<decltype(&LUMX_Exit)>(::dlsym(library, "LUMX_Exit"));
    if (!init || !exitLibrary) {
        return 2;
    }
    init(&onEvent, kUser);
    // The arrival comes 2000 ms after the start.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(4000);
    while (g_result.load() == 10 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    exitLibrary();
    return g_result.load();
}
