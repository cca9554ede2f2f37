#include "Toolkit/Common/TKTimer.h"

#include "platform/debug/DebugOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

// OnTimer blocks until released; shared so the state outlives the timer object.
struct Hold {
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
};

class BlockingTimer : public TKTimer {
public:
    explicit BlockingTimer(std::shared_ptr<Hold> hold) : m_hold(std::move(hold)) {}
    int OnTimer() override
    {
        const std::shared_ptr<Hold> hold = m_hold;
        hold->entered.store(true);
        while (!hold->release.load()) {
            std::this_thread::sleep_for(5ms);
        }
        return 0;
    }

private:
    std::shared_ptr<Hold> m_hold;
};

TEST(TimerSlow, AThreadThatMissesTheLimitIsLeftAndLogged)
{
    auto hold = std::make_shared<Hold>();
    setenv("VYK_DEBUG_OUTPUT", "1", 1);
    vyk::platform::DebugOutputCapture capture;
    {
        BlockingTimer timer(hold);
        ASSERT_EQ(timer.Start(10, 1), 0);
        while (!hold->entered.load()) {
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_EQ(timer.Shutdown(), 16);
    }
    EXPECT_NE(capture.text().find("left to end on its own"), std::string::npos);
    unsetenv("VYK_DEBUG_OUTPUT");
    hold->release.store(true);
    std::this_thread::sleep_for(100ms);
}

}  // namespace
