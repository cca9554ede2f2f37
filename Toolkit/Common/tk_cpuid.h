#pragma once

#include <cstdint>
#include <mutex>

// Where the processor identification and the affinity masks come from: the machine itself, or
// a stand-in that a test installs to present another topology. Each source keeps its own
// identification cache, filled once on first use.
class tk_cpu_provider {
public:
    virtual ~tk_cpu_provider() = default;
    // Whether the identification instruction exists.
    virtual bool Present() = 0;
    // The four result registers (EAX, EBX, ECX, EDX) of the leaf, sub-leaf 0, on the processor
    // the calling thread runs on.
    virtual void Query(uint32_t leaf, uint32_t registers[4]) = 0;
    // The processors the process may run on and those online; false when they cannot be read.
    virtual bool Masks(uint64_t* process, uint64_t* system) = 0;
    // Pins the calling thread to the processors of the mask: false when that is refused.
    virtual bool Pin(uint64_t mask) = 0;

private:
    friend struct tk_cpu_cache_access;
    std::once_flag m_once;
    int m_state = 0;  // 1 absent, 2 present
    uint32_t m_highestLeaf = 0;
    char m_vendor[12]{};
};

// Installs the source of all later queries; null restores the machine's own.
void tk_cpu_set_provider(tk_cpu_provider* provider);

// The four result registers of the leaf (sub-leaf 0): 0, or -1 when the instruction is
// absent, the leaf is above the highest basic leaf, or an expected vendor (12 characters)
// differs.
int tk_cpuid(uint32_t leaf, const char* vendor, uint32_t registers[4]);
// The highest basic leaf + 1 and the 12-character vendor (unless null); 0 and 12 zero bytes
// when the instruction is absent.
uint32_t tk_cpuid_vendor(char* vendor);
// 1 for "GenuineIntel", else 0.
int tk_cpu_is_genuine_intel();
// Logical processors per package (leaf 1) on "GenuineIntel" processors with hyper-threading,
// else 1; a field that reads 0 counts as 1.
uint32_t tk_cpu_logical_per_package();
// Cores per package (leaf 4) on "GenuineIntel" processors with hyper-threading, else 1.
uint32_t tk_cpu_cores_per_package();

struct tk_cpu_topology {
    uint16_t packages = 1;
    uint16_t logicalProcessors = 0;
    uint16_t coresPerPackage = 1;
    uint16_t logicalPerCore = 1;
};

// Pins the calling thread to each processor in turn (at most 32) to read its initial APIC id
// and counts the distinct packages; a process restricted to some processors is not probed.
// The thread is pinned back to the process mask afterwards.
void tk_cpu_probe_topology(tk_cpu_topology* topology);
