// The driver's notification thread end to end: USB device events from the simulated USB camera
// library, the end of the thread in puxExit, and the exchange with the trace tool.
#include "TraceToolStandIn.h"
#include "driver/api/pux.h"
#include "platform/loader/SharedLibrary.h"
#include "platform/torfex/TorfexControl.h"
#include "platform/torfex/torfex_api.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

fs::path binFolder() { return vyk::platform::programFolder(); }

template <class F>
F symbolOf(const vyk::platform::SharedLibrary& library, const char* name)
{
    return reinterpret_cast<F>(library.symbol(name));
}
#define SYMBOL(library, name) symbolOf<decltype(&::name)>(library, #name)

// What the client callback received, and on which thread.
struct Events {
    std::mutex mutex;
    std::vector<uint64_t> seen;
    std::vector<std::thread::id> threads;
    std::function<void()> during;

    static void onEvent(int32_t event, intptr_t user, uint32_t value1, uint32_t value2)
    {
        auto* self = reinterpret_cast<Events*>(user);
        std::function<void()> during;
        {
            std::lock_guard lock(self->mutex);
            self->seen.insert(self->seen.end(), {uint64_t(event), value1, value2});
            self->threads.push_back(std::this_thread::get_id());
            during = self->during;
        }
        if (during) {
            during();
        }
    }
    void setDuring(std::function<void()> step)
    {
        std::lock_guard lock(mutex);
        during = std::move(step);
    }
    std::vector<uint64_t> get()
    {
        std::lock_guard lock(mutex);
        return seen;
    }
    bool waitFor(size_t values)
    {
        const auto deadline = Clock::now() + 60s;
        while (get().size() < values && Clock::now() < deadline) {
            std::this_thread::sleep_for(2ms);
        }
        return get().size() >= values;
    }
};

// The driver and the USB simulator it loads, with the runtime folder and trace block of the test.
class Notification : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
        ::setenv("VYK_PUX_TRACE_MAP", traceMap_.c_str(), 1);
        usb_ = vyk::platform::SharedLibrary::open(binFolder() / "libtorfex.so");
        SYMBOL(usb_, torfexsim_Reset)();
        driver_ = vyk::platform::SharedLibrary::open(binFolder() / "libpuxorin.so");
        ASSERT_TRUE(driver_.isLoaded());
    }
    void TearDown() override
    {
        SYMBOL(driver_, puxExit)();
        shm_unlink(("/" + traceMap_ + "-" + std::to_string(geteuid())).c_str());
        ::unsetenv("VYK_PUX_TRACE_MAP");
        ::unsetenv("XDG_RUNTIME_DIR");
    }

    void init(Events& events)
    {
        const auto registrations = [&] { return SYMBOL(usb_, torfexsim_CountCalls)("TorFEX_SetDeviceNotifyMsg"); };
        const int32_t before = registrations();
        uint32_t success = 0;
        ASSERT_EQ(SYMBOL(driver_, puxInit2)(&Events::onEvent, reinterpret_cast<intptr_t>(&events), PUX_OPTION_USB, &success), 0);
        ASSERT_EQ(success, uint32_t(PUX_OPTION_USB));
        // The notification thread registers its target with the USB library once it runs.
        const auto deadline = Clock::now() + 60s;
        while (registrations() == before && Clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_GT(registrations(), before);
    }

    int32_t addCamera(uint32_t unitId)
    {
        TorFexSimCamera camera{};
        camera.UnitId = unitId;
        camera.ProductId = 0x0310;
        const int32_t index = SYMBOL(usb_, torfexsim_AddCamera)(&camera);
        EXPECT_EQ(SYMBOL(usb_, torfexsim_WaitIdle)(5000), 0);
        return index;
    }

    // The notify target the driver gave the USB library.
    const TorFexNotifyTarget* notifyTarget()
    {
        const int32_t number = SYMBOL(usb_, torfexsim_FunctionNumber)("TorFEX_SetDeviceNotifyMsg");
        TorFexSimCall call{};
        for (int32_t i = SYMBOL(usb_, torfexsim_CallCount)() - 1; i >= 0; --i) {
            if (SYMBOL(usb_, torfexsim_GetCall)(i, &call) == 0 && call.Function == number) {
                return reinterpret_cast<const TorFexNotifyTarget*>(call.Args[0]);
            }
        }
        return nullptr;
    }

    int32_t dispose(void* data, uint32_t code) { return SYMBOL(driver_, puxDispose)(0, 0, data, code); }

    std::string traceTitle()
    {
        char buffer[132] = {};
        dispose(buffer, PUX_FOURCC('G', 'R', 'T', 'L'));
        return buffer + 4;
    }

    bool waitForTitle(const std::string& title)
    {
        const auto deadline = Clock::now() + 60s;
        while (traceTitle() != title && Clock::now() < deadline) {
            std::this_thread::sleep_for(2ms);
        }
        return traceTitle() == title;
    }

    vyk::test::TempFolder runtime_;
    std::string traceMap_ = "vyknotify" + std::to_string(getpid());
    vyk::platform::SharedLibrary usb_;
    vyk::platform::SharedLibrary driver_;
};

TraceControlRecord traceRecord(uint32_t flags, uint32_t exitWord0)
{
    TraceControlRecord record{};
    record.size = sizeof record;
    record.tag = PUX_TRACE_TAG;
    record.flags = flags;
    record.exitMask[0] = exitWord0;
    return record;
}

TEST_F(Notification, DeviceEventsReachTheClientOnTheNotificationThread)
{
    Events events;
    init(events);
    addCamera(0x00020000);
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(events.get().empty()) << "bits 16-23 of the unit id at 2 or above";
    const int32_t index = addCamera(0x00000105);
    ASSERT_TRUE(events.waitFor(3));
    EXPECT_EQ(events.get(), (std::vector<uint64_t>{2, uint32_t(index), 0}));
    ASSERT_EQ(SYMBOL(usb_, torfexsim_UnplugCamera)(0x00000105), 0);
    ASSERT_TRUE(events.waitFor(6));
    EXPECT_EQ(events.get()[3], 3u);

    const TorFexNotifyTarget* target = notifyTarget();
    ASSERT_NE(target, nullptr);
    target->post(target->context, 1524, 0, -2);
    ASSERT_TRUE(events.waitFor(9));
    const std::vector<uint64_t> seen = events.get();
    EXPECT_EQ(std::vector<uint64_t>(seen.begin() + 6, seen.end()), (std::vector<uint64_t>{2, 0xFFFFFFFE, 0xFFFFFFFF}));
    std::lock_guard lock(events.mutex);
    for (const std::thread::id thread : events.threads) {
        EXPECT_NE(thread, std::this_thread::get_id());
    }
}

TEST_F(Notification, WithoutARuntimeFolderDeviceEventsStillArriveAndExitEndsTheLoop)
{
    ::unsetenv("XDG_RUNTIME_DIR");
    Events events;
    init(events);
    const int32_t index = addCamera(0x00000106);
    ASSERT_TRUE(events.waitFor(3));
    EXPECT_EQ(events.get(), (std::vector<uint64_t>{2, uint32_t(index), 0}));
    SYMBOL(driver_, puxExit)();
    EXPECT_TRUE(fs::is_empty(runtime_.path())) << "no socket was made";
}

TEST_F(Notification, ExitInsideTheCallbackEndsWithoutDeadlockAndInitStartsAgain)
{
    Events events;
    auto exitDriver = SYMBOL(driver_, puxExit);
    events.setDuring([&] { exitDriver(); });
    init(events);
    addCamera(0x00000201);
    ASSERT_TRUE(events.waitFor(3));
    events.setDuring(nullptr);
    std::this_thread::sleep_for(100ms);
    init(events);
    addCamera(0x00000202);
    EXPECT_TRUE(events.waitFor(6)) << "a new notification thread serves the events";
}

TEST_F(Notification, ExitLeavesACallbackThatHoldsTheThreadAndGoesOn)
{
    Events events;
    std::atomic<bool> release{false};
    std::atomic<bool> holding{false};
    events.setDuring([&] {
        holding.store(true);
        const auto deadline = Clock::now() + 30s;
        while (!release.load() && Clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
        }
        holding.store(false);
    });
    init(events);
    addCamera(0x00000301);
    ASSERT_TRUE(events.waitFor(3));
    setenv("VYK_DEBUG_OUTPUT", "1", 1);
    SYMBOL(driver_, puxExit)();
    EXPECT_TRUE(holding.load()) << "exit returned without waiting for the callback to end";
    unsetenv("VYK_DEBUG_OUTPUT");
    release.store(true);
    // The thread left to end on its own finishes its loop before the test's state goes.
    std::this_thread::sleep_for(200ms);
}

TEST_F(Notification, TheToolReceivesTheMasksAndItsRecordsApply)
{
    vyk::test::TraceToolStandIn tool;
    Events events;
    init(events);
    std::vector<vyk::platform::LocalMessage> got = tool.received(1);
    ASSERT_EQ(got.size(), 1u) << "the masks at thread start";
    EXPECT_EQ(got[0].kind, 0x52505254u);
    ASSERT_EQ(got[0].data.size(), 44u);

    TraceControlRecord record = traceRecord(0, 1u << 5);
    ASSERT_EQ(dispose(&record, PUX_FOURCC('R', 'P', 'R', 'T')), 0);
    got = tool.received(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].sender, vyk::platform::processEndpointName());
    ASSERT_EQ(got[1].data.size(), 44u);
    EXPECT_EQ(std::memcmp(got[1].data.data(), &record, 44), 0);

    // Flags 3: the shared block is written and the tool's name becomes the target.
    const TraceControlRecord shared = traceRecord(3, 0x800);
    ASSERT_TRUE(tool.send(0x52505254, &shared, 44, "ToolA"));
    ASSERT_TRUE(waitForTitle("ToolA"));
    const int fd = shm_open(("/" + traceMap_ + "-" + std::to_string(geteuid())).c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    TraceControlRecord inBlock{};
    ASSERT_EQ(pread(fd, &inBlock, sizeof inBlock, 0), ssize_t(sizeof inBlock));
    close(fd);
    EXPECT_EQ(inBlock.exitMask[0], 0x800u);
    TraceControlRecord current{};
    ASSERT_EQ(dispose(&current, PUX_FOURCC('G', 'R', 'P', 'T')), 0);
    EXPECT_EQ(current.exitMask[0], 1u << 5) << "the process switches stay";

    // A wrong tag with flag bit 0 only renames.
    TraceControlRecord wrongTag = traceRecord(1, 0xFF);
    wrongTag.tag = 0x12345678;
    ASSERT_TRUE(tool.send(0x52505254, &wrongTag, 44, "ToolB"));
    ASSERT_TRUE(waitForTitle("ToolB"));
    ASSERT_EQ(dispose(&current, PUX_FOURCC('G', 'R', 'P', 'T')), 0);
    EXPECT_EQ(current.exitMask[0], 1u << 5);

    // Ignored: a short record, another kind, a name that is no file name. The rename that
    // follows shows they were served (in order) and left nothing.
    const TraceControlRecord applied = traceRecord(1, 0xFF);
    EXPECT_TRUE(tool.send(0x52505254, &applied, 40, "Short"));
    EXPECT_TRUE(tool.send(0x52505255, &applied, 44, "Kind"));
    EXPECT_TRUE(tool.send(0x52505254, &shared, 44, "../x"));
    EXPECT_TRUE(tool.send(0x52505254, &shared, 44, ".hidden"));
    EXPECT_TRUE(tool.send(0x52505254, &wrongTag, 44, "ToolC"));
    ASSERT_TRUE(waitForTitle("ToolC"));
    ASSERT_EQ(dispose(&current, PUX_FOURCC('G', 'R', 'P', 'T')), 0);
    EXPECT_EQ(current.exitMask[0], 1u << 5);
}

TEST_F(Notification, AToolThatNeverReadsDoesNotHoldUpTheCallersRecords)
{
    Events events;
    init(events);
    // Listens as the target but never accepts a connection.
    const fs::path folder = *vyk::platform::privateRuntimeFolder("puxorin");
    auto silent = vyk::platform::LocalMessageListener::open(folder / "PuxLogMan.sock");
    ASSERT_NE(silent, nullptr);
    for (uint32_t mask = 1; mask <= 4; mask <<= 1) {
        TraceControlRecord record = traceRecord(0, mask);
        ASSERT_EQ(dispose(&record, PUX_FOURCC('R', 'P', 'R', 'T')), 0);
        TraceControlRecord current{};
        ASSERT_EQ(dispose(&current, PUX_FOURCC('G', 'R', 'P', 'T')), 0);
        EXPECT_EQ(current.exitMask[0], mask);
    }
}

TEST_F(Notification, AMessageFromAnotherUserIsRefused)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "switching to another user needs root";
    }
    Events events;
    init(events);
    const fs::path socketPath = runtime_ / "puxorin" / (vyk::platform::processEndpointName() + ".sock");
    const auto deadline = Clock::now() + 60s;
    while (!fs::exists(socketPath) && Clock::now() < deadline) {
        std::this_thread::sleep_for(2ms);
    }
    // Open the folder to the other user, so that only the peer check can refuse.
    fs::permissions(runtime_.path(), fs::perms::all);
    fs::permissions(runtime_ / "puxorin", fs::perms::all);
    fs::permissions(socketPath, fs::perms::all);
    std::vector<char> bytes(8 + 128 + 44, 0);
    const uint32_t header[2] = {0x52505254, 44};
    std::memcpy(bytes.data(), header, 8);
    std::memcpy(bytes.data() + 8, "Intruder", 8);
    const TraceControlRecord record = traceRecord(1, 0);
    std::memcpy(bytes.data() + 136, &record, 44);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    const pid_t child = fork();
    if (child == 0) {
        if (setuid(65534) != 0) {
            _exit(2);
        }
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            _exit(3);
        }
        const bool sent = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
        close(fd);
        _exit(sent ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child reached the socket";
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(traceTitle(), "PuxLogMan");
}

}  // namespace
