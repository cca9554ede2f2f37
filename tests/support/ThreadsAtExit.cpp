// Linked into every test program: once its tests have run, only the main thread may be left.
// A thread of ours still running then races the unloading of its library and the leak
// checker's tracer at exit. The OpenMP runtime keeps its worker pool until the process ends
// and its threads cannot be told from ours, so programs that loaded it are not checked; nor
// are ThreadSanitizer's programs, whose runtime runs a thread of its own.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The threads of the process other than the main one, by id and name.
std::string otherThreads()
{
    std::string others;
    const std::string main = std::to_string(::getpid());
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        const std::string id = task.path().filename().string();
        if (id == main) {
            continue;
        }
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        others += " " + id + " (" + name + ")";
    }
    return others;
}

class OnlyTheMainThreadLeft : public ::testing::Environment {
public:
    void TearDown() override
    {
#if defined(__SANITIZE_THREAD__)
        return;
#endif
        if (void* openMp = ::dlopen("libgomp.so.1", RTLD_LAZY | RTLD_NOLOAD)) {
            ::dlclose(openMp);
            return;
        }
        EXPECT_EQ(otherThreads(), "") << "threads still running after the tests";
    }
};

[[maybe_unused]] ::testing::Environment* const g_registered =
    ::testing::AddGlobalTestEnvironment(new OnlyTheMainThreadLeft);

}  // namespace
