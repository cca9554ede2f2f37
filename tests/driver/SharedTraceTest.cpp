// The trace switches shared by the user's processes: a block of shared memory only the user
// reaches, read by every process that loads the driver.
#include "driver/api/pux.h"
#include "platform/loader/SharedLibrary.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path builtDriver() { return vyk::platform::programFolder() / "libpuxorin.so"; }

std::string objectName(const std::string& name) { return "/" + name + "-" + std::to_string(geteuid()); }

// Gives this test its own block, so the user's real switches and other test runs are untouched.
class SharedTrace : public ::testing::Test {
protected:
    void SetUp() override
    {
        name_ = "vyktrace" + std::to_string(getpid());
        ::setenv("VYK_PUX_TRACE_MAP", name_.c_str(), 1);
        ::setenv("VYK_DEBUG_OUTPUT", "1", 1);
        shm_unlink(objectName(name_).c_str());
    }
    void TearDown() override
    {
        shm_unlink(objectName(name_).c_str());
        ::unsetenv("VYK_PUX_TRACE_MAP");
        ::unsetenv("VYK_DEBUG_OUTPUT");
    }

    // Standard output and error of a second client process running one step.
    static std::string runClient(const char* step)
    {
        const fs::path client = vyk::platform::programFolder() / "pux_trace_client";
        const std::string command = client.string() + " " + builtDriver().string() + " " + step + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string text;
        std::array<char, 256> chunk{};
        while (pipe && std::fgets(chunk.data(), chunk.size(), pipe)) {
            text += chunk.data();
        }
        if (pipe) {
            pclose(pipe);
        }
        return text;
    }

    std::string name_;
};

TraceControlRecord exitRecord(uint32_t word0)
{
    TraceControlRecord record{};
    record.size = sizeof record;
    record.tag = PUX_TRACE_TAG;
    record.exitMask[0] = word0;
    return record;
}

TEST_F(SharedTrace, SecondProcessTracesByTheSharedSwitches)
{
    vyk::platform::SharedLibrary driver = vyk::platform::SharedLibrary::open(builtDriver());
    ASSERT_TRUE(driver.isLoaded());
    auto dispose = reinterpret_cast<decltype(&puxDispose)>(driver.symbol("puxDispose"));

    const int fd = shm_open(objectName(name_).c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0) << "the first process made the block";
    struct stat info{};
    ASSERT_EQ(fstat(fd, &info), 0);
    close(fd);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_uid, geteuid());
    EXPECT_EQ(info.st_size, 4096);

    EXPECT_EQ(runClient("info"), "") << "the block starts cleared";
    TraceControlRecord record = exitRecord(1u << 11);
    ASSERT_EQ(dispose(0, 0, &record, PUX_FOURCC('S', 'R', 'P', 'T')), 0);
    EXPECT_EQ(runClient("info"), "puxGetCameraInfo(00044C0000140000) : 3\n");
    EXPECT_EQ(runClient("csrp"), "0\n");
    EXPECT_EQ(runClient("info"), "");
    EXPECT_EQ(dispose(0, 0, nullptr, PUX_FOURCC('S', 'R', 'P', 'T')), 8);
}

// A program that exits while an object destroyed at exit still holds the driver: the library's
// own static destructors run first, its unload step afterwards must not touch what they freed.
TEST_F(SharedTrace, UnloadAfterTheProgramsExitHandlers)
{
    EXPECT_EXIT(
        {
            static std::optional<vyk::platform::SharedLibrary> driver;
            driver.emplace(vyk::platform::SharedLibrary::open(builtDriver()));
            std::exit(driver->isLoaded() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SharedTrace, ABlockOpenToOthersIsNotMapped)
{
    const std::array<mode_t, 3> modes = {0640, 0602, 0660};
    for (const mode_t mode : modes) {
        const int fd = shm_open(objectName(name_).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, 4096), 0);
        ASSERT_EQ(fchmod(fd, mode), 0);
        close(fd);
        EXPECT_EQ(runClient("csrp"), "8\n") << std::oct << mode;
        shm_unlink(objectName(name_).c_str());
    }
    const int fd = shm_open(objectName(name_).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 100), 0);
    close(fd);
    EXPECT_EQ(runClient("csrp"), "8\n") << "wrong size";
}

}  // namespace
