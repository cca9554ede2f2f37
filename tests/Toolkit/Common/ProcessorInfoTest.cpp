/*
 * Tests how the processor count is derived from CPUID answers and thread affinity. A fake
 * provider, installed in place of the machine, answers CPUID leaves from plain fields and
 * remembers which processor the caller pinned itself to, so that leaf 1 returns that processor's
 * APIC id. From those ids the code under test works out packages and cores. The provider is a
 * global setting that the fixture resets after the test, and the final test runs on the real
 * machine.
 */
#include "Toolkit/Common/TKProcessorInfo.h"
#include "Toolkit/Common/tk_cpuid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A machine of our choosing: vendor, leaf 1 and leaf 4 contents, one APIC id per processor,
// and the affinity masks. Leaf 1 answers with the APIC id of the processor pinned to.
class FakeProcessors : public tk_cpu_provider {
public:
    bool Present() override { return present; }
    // Fills the registers in the order EAX, EBX, ECX, EDX; leaves the fake does not know read as
    // zeros. Leaf 1 needs apicIds to be filled, because at() throws on an empty vector.
    void Query(uint32_t leaf, uint32_t registers[4]) override
    {
        registers[0] = registers[1] = registers[2] = registers[3] = 0;
        if (leaf == 0) {
            registers[0] = highestLeaf;
            // CPUID spreads the vendor text over EBX, EDX and ECX in that order, so the second
            // four bytes go to registers[3] and the last four to registers[2].
            std::memcpy(&registers[1], vendor.data(), 4);
            std::memcpy(&registers[3], vendor.data() + 4, 4);
            std::memcpy(&registers[2], vendor.data() + 8, 4);
        } else if (leaf == 1) {
            // EBX holds the APIC id in its top byte and the logical processor count in the byte
            // below. Pinned to id 3 with 8 logical processors it reads 0x03080000.
            registers[1] = (apicIds.at(pinned) << 24) | (logicalPerPackage << 16);
            // Bit 28 of EDX says that the logical processor count is meaningful.
            registers[3] = hyperThreading ? 1u << 28 : 0;
        } else if (leaf == 4) {
            // The field in bits 26 to 31 holds the core count minus one, so 4 cores are stored as
            // 3.
            registers[0] = (coresPerPackage - 1) << 26;
        }
    }
    // The system mask has one bit per APIC id, so 8 ids give 0xFF. A processMask of 0 means no
    // restriction. The shift requires fewer than 64 ids.
    bool Masks(uint64_t* process, uint64_t* system) override
    {
        *system = (uint64_t{1} << apicIds.size()) - 1;
        *process = processMask ? processMask : *system;
        return true;
    }
    // A mask with a single bit selects that processor. A wider one, as when an affinity is
    // restored, matches nothing and leaves pinned as it was.
    bool Pin(uint64_t mask) override
    {
        for (size_t i = 0; i < apicIds.size(); ++i) {
            if (mask == uint64_t{1} << i) {
                pinned = i;
            }
        }
        return true;
    }

    bool present = true;
    uint32_t highestLeaf = 11;
    std::string vendor = "GenuineIntel";
    bool hyperThreading = true;
    uint32_t logicalPerPackage = 8;
    uint32_t coresPerPackage = 4;
    std::vector<uint32_t> apicIds;
    uint64_t processMask = 0;
    size_t pinned = 0;
};

std::vector<uint32_t> ids(uint32_t first, uint32_t count)
{
    std::vector<uint32_t> result;
    for (uint32_t i = 0; i < count; ++i) {
        result.push_back(first + i);
    }
    return result;
}

class ProcessorInfo : public ::testing::Test {
protected:
    // The fakes are local to the test bodies, so the global pointer must be cleared before another
    // test queries it.
    void TearDown() override { tk_cpu_set_provider(nullptr); }
};

TEST_F(ProcessorInfo, CountsPackagesTimesCores)
{
    struct Case {
        const char* what;
        const char* vendor;
        std::vector<uint32_t> apicIds;
        uint64_t processMask;
        uint16_t packages;
        uint16_t count;
    };
    // With 8 logical processors and 4 cores per package, two ids share a core. Ids 0 to 15 thus
    // make 2 packages and 2 * 4 = 8. For the other vendor the 8 processors count as 8 packages of
    // one core. Mask 0x3 leaves ids 0 and 1, which are one core, so the count is 1.
    const std::vector<Case> cases{
        {"one package, 4 cores, 8 logical", "GenuineIntel", ids(0, 8), 0, 1, 4},
        {"two such packages", "GenuineIntel", ids(0, 16), 0, 2, 8},
        {"another vendor, 8 logical", "AuthenticAMD", ids(0, 8), 0, 8, 8},
        {"restricted to processors 0 and 1", "GenuineIntel", ids(0, 8), 0x3, 1, 1},
    };
    for (const Case& c : cases) {
        FakeProcessors fake;
        fake.vendor = c.vendor;
        fake.apicIds = c.apicIds;
        fake.processMask = c.processMask;
        // Must come before the info object is made, which would otherwise query whatever provider
        // was set earlier.
        tk_cpu_set_provider(&fake);
        TKProcessorInfo info;
        EXPECT_EQ(info.GetPackages(), c.packages) << c.what;
        EXPECT_EQ(info.GetCount(), c.count) << c.what;
    }
}

TEST_F(ProcessorInfo, FieldsThatReadZeroCountAsOne)
{
    FakeProcessors fake;
    fake.logicalPerPackage = 0;
    fake.apicIds = ids(0, 4);
    tk_cpu_set_provider(&fake);
    EXPECT_EQ(tk_cpu_logical_per_package(), 1u);
    // Without the flag the cores count as one, although leaf 4 still says 4. The four ids then
    // become four packages of one core.
    fake.hyperThreading = false;
    EXPECT_EQ(tk_cpu_cores_per_package(), 1u);
    EXPECT_EQ(TKProcessorInfo().GetCount(), 4);
}

TEST_F(ProcessorInfo, CpuidAnswersUpToTheHighestBasicLeaf)
{
    FakeProcessors fake;
    fake.apicIds = ids(0, 1);
    tk_cpu_set_provider(&fake);
    uint32_t registers[4];
    EXPECT_EQ(tk_cpuid(11, nullptr, registers), 0);
    EXPECT_EQ(tk_cpuid(12, nullptr, registers), -1);
    EXPECT_EQ(tk_cpuid(1, "GenuineIntel", registers), 0);
    // A vendor name restricts the query to processors of that vendor; null accepts any.
    EXPECT_EQ(tk_cpuid(1, "AuthenticAMD", registers), -1);
    // Exactly 12 characters with no terminator, so the string below is built with an explicit
    // length.
    char vendor[12];
    EXPECT_EQ(tk_cpuid_vendor(vendor), 12u);
    EXPECT_EQ(std::string(vendor, 12), "GenuineIntel");
    EXPECT_EQ(tk_cpu_is_genuine_intel(), 1);
}

TEST_F(ProcessorInfo, WithoutCpuidEveryQueryIsRefused)
{
    FakeProcessors fake;
    fake.present = false;
    fake.apicIds = ids(0, 2);
    tk_cpu_set_provider(&fake);
    uint32_t registers[4];
    EXPECT_EQ(tk_cpuid(0, nullptr, registers), -1);
    // Starts with a non-zero byte to show that a refused query still clears the buffer.
    char vendor[12] = {'x'};
    EXPECT_EQ(tk_cpuid_vendor(vendor), 0u);
    EXPECT_EQ(std::string(vendor, 12), std::string(12, '\0'));
    EXPECT_EQ(tk_cpu_is_genuine_intel(), 0);
    // With nothing to query the count falls back to 1, although two processors are configured.
    EXPECT_EQ(TKProcessorInfo().GetCount(), 1);
}

TEST_F(ProcessorInfo, ThisMachineGivesAtLeastOneAndRestoresTheAffinity)
{
    cpu_set_t before;
    sched_getaffinity(0, sizeof(before), &before);
    // Several threads ask for the vendor while the info object is being built, so the queries may
    // overlap.
    std::vector<std::thread> fillers;
    for (int i = 0; i < 4; ++i) {
        fillers.emplace_back([] { tk_cpu_is_genuine_intel(); });
    }
    TKProcessorInfo info;
    for (std::thread& filler : fillers) {
        filler.join();
    }
    cpu_set_t after;
    // Process id 0 means the calling thread, the one that built the info object, so a pin left
    // behind would show here.
    sched_getaffinity(0, sizeof(after), &after);
    EXPECT_TRUE(CPU_EQUAL(&before, &after));
    EXPECT_GE(info.GetCount(), 1);
    std::printf("processor count %u (packages %u, cores per package %u, logical probed %u), online %ld\n",
                info.GetCount(), info.GetPackages(), info.GetCoresPerPackage(), info.GetLogicalProcessors(),
                sysconf(_SC_NPROCESSORS_ONLN));
}

}  // namespace
