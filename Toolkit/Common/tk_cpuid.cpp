/*
 * Answers processor questions through a replaceable provider. The vendor and highest leaf are read
 * once per provider and cached, while tk_cpuid queries its leaf afresh, since the answer can
 * depend on the processor the thread runs on. The counting functions build on tk_cpuid, and the
 * topology probe combines them with affinity pinning. Functions load the provider pointer
 * separately, so replace it only while no query or probe is running, and keep an installed
 * provider alive as long as it is in use.
 */
#include "Toolkit/Common/tk_cpuid.h"

#include "Toolkit/Common/tk_clock.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <set>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

struct tk_cpu_cache_access {
    static tk_cpu_provider& filled(tk_cpu_provider& provider)
    {
        std::call_once(provider.m_once, [&] {
            if (!provider.Present()) {
                provider.m_state = 1;
                return;
            }
            uint32_t registers[4]{};
            provider.Query(0, registers);
            provider.m_highestLeaf = registers[0];
            // The vendor text lies in EBX, EDX, ECX order, hence the indexes 1, 3, 2. No
            // terminating zero is stored, so users handle exactly 12 bytes.
            std::memcpy(provider.m_vendor, &registers[1], 4);
            std::memcpy(provider.m_vendor + 4, &registers[3], 4);
            std::memcpy(provider.m_vendor + 8, &registers[2], 4);
            provider.m_state = 2;
        });
        return provider;
    }
    static bool present(tk_cpu_provider& provider) { return filled(provider).m_state == 2; }
    static uint32_t highestLeaf(tk_cpu_provider& provider) { return filled(provider).m_highestLeaf; }
    static const char* vendor(tk_cpu_provider& provider) { return filled(provider).m_vendor; }
};

namespace {

using Cache = tk_cpu_cache_access;

// The machine itself.
class SystemProvider : public tk_cpu_provider {
public:
    bool Present() override
    {
#if defined(__x86_64__)
        return true;  // the ID flag always toggles in 64-bit mode
#else
        return false;
#endif
    }

    void Query(uint32_t leaf, uint32_t registers[4]) override
    {
#if defined(__x86_64__)
        __cpuid_count(leaf, 0, registers[0], registers[1], registers[2], registers[3]);
#else
        (void)leaf;
        registers[0] = registers[1] = registers[2] = registers[3] = 0;
#endif
    }

    bool Masks(uint64_t* process, uint64_t* system) override
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        // Id 0 means the calling thread, so a thread that pinned itself earlier reports its
        // narrower mask here.
        if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) {
            return false;
        }
        *process = toMask(allowed);
        *system = onlineMask();
        return true;
    }

    bool Pin(uint64_t mask) override
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int i = 0; i < 64; ++i) {
            if (mask & (uint64_t{1} << i)) {
                CPU_SET(i, &set);
            }
        }
        return pthread_setaffinity_np(pthread_self(), sizeof(set), &set) == 0;
    }

private:
    static uint64_t toMask(const cpu_set_t& set)
    {
        uint64_t mask = 0;
        for (int i = 0; i < 64; ++i) {
            if (CPU_ISSET(i, &set)) {
                mask |= uint64_t{1} << i;
            }
        }
        return mask;
    }

    // The online processors, from the kernel's list ("0-3,5,7-9").
    static uint64_t onlineMask()
    {
        uint64_t mask = 0;
        if (FILE* file = std::fopen("/sys/devices/system/cpu/online", "r")) {
            unsigned first = 0;
            unsigned last = 0;
            for (;;) {
                if (std::fscanf(file, "%u", &first) != 1) {
                    break;
                }
                // A lone number is a range of one. For "0-3,5" the first pass sets bits 0 to 3
                // (0x0F), and the comma leads to a second pass that adds bit 5, giving 0x2F.
                last = first;
                int separator = std::fgetc(file);
                if (separator == '-') {
                    if (std::fscanf(file, "%u", &last) != 1) {
                        break;
                    }
                    separator = std::fgetc(file);
                }
                for (unsigned i = first; i <= last && i < 64; ++i) {
                    mask |= uint64_t{1} << i;
                }
                if (separator != ',') {
                    break;
                }
            }
            std::fclose(file);
        }
        // When the list yields nothing, the processor count stands in for it, with numbers taken
        // to run from 0 without gaps.
        if (mask == 0) {
            const long online = sysconf(_SC_NPROCESSORS_ONLN);
            for (long i = 0; i < online && i < 64; ++i) {
                mask |= uint64_t{1} << i;
            }
        }
        return mask;
    }
};

SystemProvider g_system;
std::atomic<tk_cpu_provider*> g_provider{&g_system};

tk_cpu_provider& provider()
{
    return *g_provider.load();
}

// bits(n): 0 for 1, else the number of bits of n - 1 (the ceiling of log2 n).
uint32_t bitsFor(uint32_t n)
{
    uint32_t bits = 0;
    // For 6, rest goes 5, 2, 1, 0 and three bits are counted; 8 starts at 7 and also gives 3.
    for (uint32_t rest = n > 1 ? n - 1 : 0; rest != 0; rest >>= 1) {
        ++bits;
    }
    return bits;
}

bool hyperThreadingIntel(uint32_t leaf1[4])
{
    // The order matters: tk_cpuid must fill leaf1 before bit 28 of EDX, the hyper-threading flag,
    // is tested. After a true result the caller can read the other registers from leaf1.
    return tk_cpu_is_genuine_intel() && tk_cpuid(1, nullptr, leaf1) == 0 && (leaf1[3] & (1u << 28)) != 0;
}

}  // namespace

void tk_cpu_set_provider(tk_cpu_provider* source)
{
    g_provider.store(source ? source : &g_system);
}

int tk_cpuid(uint32_t leaf, const char* vendor, uint32_t registers[4])
{
    tk_cpu_provider& source = provider();
    if (!Cache::present(source) || leaf > Cache::highestLeaf(source) ||
        (vendor && std::memcmp(vendor, Cache::vendor(source), 12) != 0)) {
        return -1;
    }
    source.Query(leaf, registers);
    return 0;
}

uint32_t tk_cpuid_vendor(char* vendor)
{
    tk_cpu_provider& source = provider();
    const bool present = Cache::present(source);
    if (vendor) {
        if (present) {
            std::memcpy(vendor, Cache::vendor(source), 12);
        } else {
            std::memset(vendor, 0, 12);
        }
    }
    // The + 1 keeps a present processor whose highest leaf is 0 apart from an absent one.
    return present ? Cache::highestLeaf(source) + 1 : 0;
}

int tk_cpu_is_genuine_intel()
{
    char vendor[12];
    return tk_cpuid_vendor(vendor) != 0 && std::memcmp(vendor, "GenuineIntel", 12) == 0 ? 1 : 0;
}

uint32_t tk_cpu_logical_per_package()
{
    uint32_t leaf1[4]{};
    if (!hyperThreadingIntel(leaf1)) {
        return 1;
    }
    // Bits 16 to 23 of EBX hold the count: 0x00100800 gives 16.
    const uint32_t logical = (leaf1[1] >> 16) & 0xFF;
    return logical == 0 ? 1 : logical;
}

uint32_t tk_cpu_cores_per_package()
{
    uint32_t leaf1[4]{};
    uint32_t leaf4[4]{};
    if (!hyperThreadingIntel(leaf1) || tk_cpuid(4, nullptr, leaf4) != 0) {
        return 1;
    }
    // Bits 26 to 31 of EAX hold the count minus one, so 0x1C000000 gives 7 + 1 = 8 cores.
    return (leaf4[0] >> 26) + 1;
}

void tk_cpu_probe_topology(tk_cpu_topology* topology)
{
    *topology = tk_cpu_topology{};
    tk_cpu_provider& source = provider();
    uint64_t processMask = 0;
    uint64_t systemMask = 0;
    // On this return the caller keeps the defaults, where 0 logical processors tells that none was
    // probed.
    if (!source.Masks(&processMask, &systemMask) || processMask != systemMask) {
        return;
    }
    const uint32_t logical = tk_cpu_logical_per_package();
    const uint32_t cores = tk_cpu_cores_per_package();
    const uint32_t perCore = logical / cores;
    topology->logicalPerCore = static_cast<uint16_t>(perCore);
    // Masking off the low APIC id bits leaves the package part: 16 logical processors need 4 bits,
    // so the mask is 0xFF0, and ids 0x03 and 0x13 become 0x00 and 0x10, two packages.
    const uint32_t packageMask = 0xFFu << bitsFor(logical);
    std::set<uint8_t> packages;
    uint16_t probed = 0;
    for (uint32_t i = 0; i < 32; ++i) {
        const uint64_t bit = uint64_t{1} << i;
        // Ends the loop past the highest online processor; a number missing below it is skipped
        // when Pin refuses it.
        if (bit > systemMask) {
            break;
        }
        if (!source.Pin(bit)) {
            continue;
        }
        // Yields between the pin and the query, whose answer has to come from the pinned
        // processor.
        tk_sleep_ms(0);
        uint32_t leaf1[4]{};
        const uint32_t apicId = tk_cpuid(1, nullptr, leaf1) == 0 ? leaf1[1] >> 24 : 0;
        packages.insert(static_cast<uint8_t>(apicId & packageMask));
        ++probed;
    }
    source.Pin(processMask);
    tk_sleep_ms(0);
    topology->logicalProcessors = probed;
    topology->packages = static_cast<uint16_t>(packages.empty() ? 1 : packages.size());
    topology->coresPerPackage = static_cast<uint16_t>(cores);
}
