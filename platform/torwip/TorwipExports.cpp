// The update library's exported functions over one open packet, each recorded, and the
// simulator's control interface.

#include "platform/simulation/CallLog.h"
#include "platform/torwip/TorwipControl.h"
#include "platform/torwip/UpdatePacket.h"
#include "platform/torwip/torwip_api.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// The values run from 1 to 5 and are what TorWipSimCall::Function records. kFunctionCount equals
// the last one, so a function added behind kFree has to move it.
enum Function { kGetInformations = 1, kOpenFromFile, kOpenFromMem, kInstall, kFree, kFunctionCount = kFree };

// One instance serves the whole process: the exported functions and the control interface share
// its call log and its open packet.
class Simulator {
public:
    static Simulator& instance()
    {
        static Simulator simulator;
        return simulator;
    }

    // Records the call before the exported function does any work. A returned value is the
    // scripted answer, and the caller hands it on and skips its own work; an empty optional means
    // carry on. Arguments that are not given stay 0 because the record starts zeroed.
    std::optional<std::int32_t> enter(int function, std::initializer_list<intptr_t> args, const TorWipEntry* entry = nullptr,
                                      std::uint32_t serial = 0)
    {
        TorWipSimCall call{};
        call.Function = function;
        std::copy_n(args.begin(), std::min(args.size(), std::size(call.Args)), call.Args);
        if (entry) {
            // The fields are copied out because a byte array promises no alignment for a 16-bit
            // read.
            std::uint16_t sensor, kind;
            std::memcpy(&sensor, entry->bytes + TORWIP_ENTRY_SENSOR, 2);
            std::memcpy(&kind, entry->bytes + TORWIP_ENTRY_KIND, 2);
            call.EntrySensor = sensor;
            call.EntryKind = kind;
        }
        call.Serial = serial;
        return log.enter(call);
    }

    std::int32_t open(std::span<const std::uint8_t> bytes)
    {
        // Parsing needs no lock, only the replacement does. A failed parse brings no entries, so a
        // failed open also drops the packet that was open before.
        vyk::torwip::ParsedPacket packet = vyk::torwip::ParseUpdatePacket(bytes);
        std::lock_guard lock(mutex_);
        entries_ = std::move(packet.entries);
        return packet.result;
    }

    std::int32_t informations(TorWipEntry* out, std::uint32_t capacity)
    {
        std::lock_guard lock(mutex_);
        // A null `out` asks for the count alone. The answer is the full count, not the number
        // copied: with 5 entries and a capacity of 2, two are copied and 5 is returned.
        if (out) {
            std::copy_n(entries_.begin(), std::min<std::size_t>(capacity, entries_.size()), out);
        }
        return static_cast<std::int32_t>(entries_.size());
    }

    void close()
    {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

    vyk::simulation::CallLog<TorWipSimCall, kFunctionCount, std::int32_t> log;

private:
    // Guards entries_; the log is used without it.
    std::mutex mutex_;
    std::vector<TorWipEntry> entries_;
};

Simulator& sim() { return Simulator::instance(); }
intptr_t arg(const void* p) { return reinterpret_cast<intptr_t>(p); }

}  // namespace

extern "C" {

int32_t TorWIP_GetUpdateInformationsFromPacket(TorWipEntry* entries, uint32_t capacity)
{
    if (auto scripted = sim().enter(kGetInformations, {arg(entries), capacity})) {
        return *scripted;
    }
    return sim().informations(entries, capacity);
}

int32_t TorWIP_OpenUpdatePacketFromFile(const char* path)
{
    if (auto scripted = sim().enter(kOpenFromFile, {arg(path)})) {
        return *scripted;
    }
    // A stream must not be built from a null pointer, so a null path is swapped out here and
    // rejected by the next check.
    std::ifstream in(path ? path : "", std::ios::binary);
    if (!path || !in) {
        return TORWIP_NO_FILE;
    }
    // The extra parentheses keep this from being read as a function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return sim().open(bytes);
}

int32_t TorWIP_OpenUpdatePacketFromMem(const void* data, uint32_t size)
{
    if (auto scripted = sim().enter(kOpenFromMem, {arg(data), size})) {
        return *scripted;
    }
    // Null with size 0 passes on to the parser, which answers TORWIP_BAD_MAGIC because the header
    // is missing.
    if (!data && size > 0) {
        return TORWIP_BAD_SIZE;
    }
    return sim().open({static_cast<const std::uint8_t*>(data), size});
}

int32_t TorWIP_InstallUpdate(TorWipIdentity identity, const TorWipEntry* entry, uint32_t flags)
{
    if (auto scripted = sim().enter(kInstall, {arg(entry), flags}, entry, identity.serial)) {
        return *scripted;
    }
    // Nothing is stored or compared with the open packet; the outcome depends on the entry pointer
    // alone.
    return entry ? 0 : 1;
}

int32_t TorWIP_Free(void)
{
    if (auto scripted = sim().enter(kFree, {})) {
        return *scripted;
    }
    sim().close();
    return 0;
}

void torwipsim_Reset(void)
{
    sim().log.clearCalls();
    sim().log.clearScripts();
    sim().close();
}

int32_t torwipsim_SetInstallResult(int32_t nth, int32_t result) { return sim().log.script(kInstall, nth, result) ? 0 : 1; }

int32_t torwipsim_CallCount(void) { return sim().log.count(); }

int32_t torwipsim_GetCall(int32_t index, TorWipSimCall* call)
{
    const auto entry = sim().log.call(index);
    // On failure *call keeps its old contents.
    if (!entry || !call) {
        return 1;
    }
    *call = *entry;
    return 0;
}

}  // extern "C"
