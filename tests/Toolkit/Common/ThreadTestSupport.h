#pragma once

#include "Toolkit/Common/TKThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

// Holds a blocking Run until opened (at most 30 s). Shared, so it may outlive the thread object.
class Gate {
public:
    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    void pass()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// A worker whose Run returns at once, or waits at a gate when given one, and which stops its
// thread in its own destructor as every subclass must.
class TestThread : public TKThread {
public:
    explicit TestThread(std::shared_ptr<Gate> gate = nullptr) : m_gate(std::move(gate)) {}
    ~TestThread() override { TKThread::Stop(5000); }

    void Run() override
    {
        runs.fetch_add(1);
        if (m_gate) {
            m_gate->pass();
        } else {
            std::this_thread::yield();
        }
    }

    uint32_t ThreadMain() override
    {
        starts.fetch_add(1);
        return TKThread::ThreadMain();
    }

    int32_t threadId() const { return tk_thread_get_id(&m_thread); }

    std::atomic<int> runs{0};
    std::atomic<int> starts{0};

private:
    std::shared_ptr<Gate> m_gate;
};
