// The ticket table of the white-balance answers.

#include "driver/cameras/AwbAnswerRoute.h"

#include "driver/cameras/CamBase.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace vyk::driver::awb_answer_route {

namespace {

struct Entry {
    CamBase* camera = nullptr;
    int delivering = 0;
    std::thread::id deliverer;
};

struct Table {
    std::mutex mutex;
    std::condition_variable delivered;
    std::unordered_map<intptr_t, Entry> entries;
    intptr_t last = 0;
};

Table& table()
{
    static Table instance;
    return instance;
}

}  // namespace

intptr_t Open(CamBase* camera)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    const intptr_t ticket = ++t.last;
    t.entries[ticket].camera = camera;
    return ticket;
}

void Close(intptr_t ticket)
{
    Table& t = table();
    std::unique_lock lock(t.mutex);
    const auto found = t.entries.find(ticket);
    if (found == t.entries.end()) {
        return;
    }
    // A camera closed by its own client from inside the answer cannot wait for that answer.
    const Entry& entry = found->second;
    const std::thread::id self = std::this_thread::get_id();
    t.delivered.wait(lock, [&] { return entry.delivering == 0 || entry.deliverer == self; });
    t.entries.erase(ticket);
}

void Deliver(intptr_t ticket, int32_t code, const double* values, uint32_t quality)
{
    Table& t = table();
    CamBase* camera = nullptr;
    {
        std::lock_guard lock(t.mutex);
        const auto found = t.entries.find(ticket);
        if (found == t.entries.end()) {
            return;
        }
        camera = found->second.camera;
        ++found->second.delivering;
        found->second.deliverer = std::this_thread::get_id();
    }
    camera->OnAwbValues(code, values, quality);
    {
        std::lock_guard lock(t.mutex);
        if (const auto found = t.entries.find(ticket); found != t.entries.end()) {
            --found->second.delivering;
        }
    }
    t.delivered.notify_all();
}

}  // namespace vyk::driver::awb_answer_route
