#include "driver/api/SharedTraceMemory.h"

#include "platform/ipc/PrivateSharedMemory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace vyk::driver {

namespace {

constexpr size_t kBlockSize = 4096;
constexpr char kBlockName[] = "puxORINmap";
constexpr size_t kRecordWords = sizeof(TraceControlRecord) / sizeof(uint32_t);

// Set and cleared only by the load and unload steps, which no export overlaps. A plain pointer,
// not an object with a destructor: when the program exits with the library still loaded, its
// static destructors run before the unload step, which must then find the block still there.
platform::PrivateSharedMemory* mapped = nullptr;

// VYK_PUX_TRACE_MAP renames the block (so test runs do not share the user's switches).
std::string blockName()
{
    const char* name = std::getenv("VYK_PUX_TRACE_MAP");
    if (!name || !*name || std::strlen(name) > 64) {
        return kBlockName;
    }
    for (const char* c = name; *c; ++c) {
        const bool allowed = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') ||
                             *c == '_' || *c == '-';
        if (!allowed) {
            return kBlockName;
        }
    }
    return name;
}

// Other processes write the block at any time; each word is read and written whole.
std::atomic_ref<uint32_t> word(size_t index)
{
    return std::atomic_ref<uint32_t>(reinterpret_cast<uint32_t*>(mapped->bytes().data())[index]);
}

}  // namespace

bool OpenTraceSharedMemory()
{
    delete std::exchange(mapped, platform::PrivateSharedMemory::open(blockName(), kBlockSize).release());
    if (!mapped || !mapped->created()) {
        return false;
    }
    word(1).store(PUX_TRACE_TAG, std::memory_order_relaxed);
    return true;
}

void CloseTraceSharedMemory()
{
    delete std::exchange(mapped, nullptr);
}

std::optional<TraceControlRecord> ReadSharedTraceRecord()
{
    if (!mapped) {
        return std::nullopt;
    }
    uint32_t words[kRecordWords];
    for (size_t i = 0; i < kRecordWords; ++i) {
        words[i] = word(i).load(std::memory_order_relaxed);
    }
    TraceControlRecord record;
    std::memcpy(&record, words, sizeof record);
    return record;
}

bool WriteSharedTraceRecordWords(const TraceControlRecord& record)
{
    if (!mapped) {
        return false;
    }
    uint32_t words[kRecordWords];
    std::memcpy(words, &record, sizeof words);
    for (size_t i = 0; i < kRecordWords; ++i) {
        word(i).store(words[i], std::memory_order_relaxed);
    }
    return true;
}

}  // namespace vyk::driver
