// Model identification: the algorithm on the controller's services, and those services over the
// real camera libraries.
#include "app/camera/CamLibQueries.h"
#include "app/camera/CamTypeId.h"
#include "app/camera/LumxBinding.h"
#include "app/camera/PuxBinding.h"
#include "platform/debug/DebugOutput.h"
#include "platform/loader/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace vyk::camera {
namespace {

// The simulator reads its cameras when it is first loaded.
const bool simulatorConfigured = [] {
    setenv("VYK_SIM_CONFIG", VYK_CAMERA_TEST_DATA "/cameras.ini", 1);
    return true;
}();

// A camera id as the simulated FireWire library makes it: vendor, 24-bit model code, unit.
uint64_t cameraId(uint32_t model, uint32_t unit = 1)
{
    const uint32_t hi = (1100u << 8) | ((model >> 16) & 0xFF);
    const uint32_t lo = ((model & 0xFFFF) << 16) | unit;
    return (uint64_t{hi} << 32) | lo;
}

// The controller's services as a test sets them; it counts the data-block reads.
struct ScriptedServices : CamTypeServices {
    uint64_t GetActiveGuid() override { return activeId; }
    bool IsPuxReady() override { return puxReady; }
    int GetCameraType(uint64_t) override { return driverType; }
    bool GetCamData(uint64_t, void* buffer, uint32_t length, uint32_t offset) override
    {
        ++reads;
        lastOffset = offset;
        if (!letter) {
            return false;
        }
        std::memset(buffer, 0, length);
        static_cast<char*>(buffer)[0] = *letter;
        return true;
    }

    uint64_t activeId = 0;
    bool puxReady = true;
    int driverType = 0;
    std::optional<char> letter;
    int reads = 0;
    uint32_t lastOffset = 0;
};

TEST(CamTypeId, ModelCodesDriverTypesAndLetters)
{
    struct Row {
        uint32_t model;
        std::optional<char> letter;
        bool puxReady;
        int driverType;
        bool result;
        int type;
        int reads;
    };
    const Row rows[] = {
        {20, 'F', true, 0, true, 3, 0},
        {21, 'F', true, 0, true, 4, 0},
        {41, 'F', true, 0, true, 13, 0},
        {44, 'F', true, 0, true, 14, 0},
        {24, 'F', true, 0, true, 9, 1},
        {24, 'c', true, 0, true, 8, 1},
        {24, 'k', true, 0, true, 7, 1},
        {24, 'M', true, 0, true, 5, 1},
        {24, std::nullopt, true, 0, true, 5, 1},   // unreadable data block: the coarse type
        {23, 'n', false, 0, true, 10, 1},          // fixed code: no driver needed
        {23, 'm', true, 0, true, 11, 1},
        {23, 'M', true, 0, true, 12, 1},
        {23, 'F', true, 0, true, 6, 1},
        {0x123456, 'F', true, 0, true, 0, 0},      // unknown driver type
        {0x123456, 'F', true, 22, true, 22, 0},    // a USB type as the driver maps it
        {0x123456, 'F', true, 5, true, 9, 1},      // driver's scanner type, refined
        {0x123456, 'n', true, 6, true, 10, 1},
        {0x123456, 'F', false, 5, false, 2, 0},    // no driver wrapper
    };
    for (const Row& row : rows) {
        ScriptedServices services;
        services.letter = row.letter;
        services.puxReady = row.puxReady;
        services.driverType = row.driverType;
        int type = -1;
        EXPECT_EQ(GetCamType(services, type, cameraId(row.model)), row.result) << row.model;
        EXPECT_EQ(type, row.type) << row.model << " " << row.letter.value_or('-');
        EXPECT_EQ(services.reads, row.reads) << row.model;
        if (row.reads) {
            EXPECT_EQ(services.lastOffset, 26u);
        }
    }
}

TEST(CamTypeId, IdZeroTakesTheActiveCamera)
{
    ScriptedServices services;
    int type = 77;
    setenv("VYK_DEBUG_OUTPUT", "1", 1);
    platform::DebugOutputCapture capture;
    EXPECT_FALSE(GetCamType(services, type, 0));
    EXPECT_EQ(type, 77);
    EXPECT_NE(capture.text().find("## 'nGuid == 0' => check failed ##"), std::string::npos) << capture.text();

    services.activeId = cameraId(41);
    EXPECT_TRUE(GetCamType(services, type, 0));
    EXPECT_EQ(type, 13);
}

TEST(CamTypeId, Tables)
{
    EXPECT_EQ(ModelCode(0x00044C0000140001ull), 20u);
    EXPECT_EQ(ModelCode(cameraId(0xABCDEF)), 0xABCDEFu);
    const int mapped[] = {3, 4, 5, 6, 13, 14, 22, 23, 18, 19, 17, 15, 16, 20, 21, 24, 25};
    for (int driverType = 0; driverType < 17; ++driverType) {
        EXPECT_EQ(MapDriverType(driverType), mapped[driverType]);
    }
    EXPECT_EQ(MapDriverType(17), 0);
    EXPECT_EQ(MapDriverType(21), 0);
    EXPECT_EQ(MapDriverType(-1), 0);
    const std::pair<uint32_t, int> guids[] = {{20, 0}, {21, 1}, {23, 3}, {24, 2}, {41, 4}, {44, 5}, {22, 21}};
    for (const auto& [model, driverType] : guids) {
        EXPECT_EQ(DriverTypeFromGuid(cameraId(model)), driverType) << model;
    }
}

// The services over the real libraries, as the controller provides them.
struct LibraryServices : CamTypeServices {
    uint64_t GetActiveGuid() override { return 0; }
    bool IsPuxReady() override { return true; }
    int GetCameraType(uint64_t id) override { return DriverCameraType(id); }
    bool GetCamData(uint64_t id, void* buffer, uint32_t length, uint32_t offset) override
    {
        ++reads;
        return ReadCamDataBlock(id, buffer, length, offset, false);
    }
    int reads = 0;
};

class LibraryIdentification : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(LoadLumxLibrary(nullptr), kLumxNameCount);
        ASSERT_EQ(LoadPuxLibrary(nullptr), kPuxNameCount);
        lumx::LUMX_SetApiVersion(0);
        ASSERT_EQ(lumx::LUMX_Init(nullptr, 0), 0);
    }
    void TearDown() override
    {
        lumx::LUMX_Exit();
        UnloadLumxLibrary();
        ResetPuxTable();
        FreePuxLibrary();
    }
};

TEST_F(LibraryIdentification, FixedCodesAndUnknownDriverTypes)
{
    LibraryServices services;
    int type = -1;
    EXPECT_TRUE(GetCamType(services, type, cameraId(41)));
    EXPECT_EQ(type, 13);
    EXPECT_EQ(services.reads, 0);
    // The driver does not know this camera (21): type 0.
    EXPECT_TRUE(GetCamType(services, type, cameraId(0x123456)));
    EXPECT_EQ(type, 0);
    // No camera on the bus answers: the coarse type stays.
    EXPECT_TRUE(GetCamType(services, type, cameraId(24, 9)));
    EXPECT_EQ(type, 5);
    EXPECT_EQ(services.reads, 1);
}

// The scanner cameras of the simulator configuration, each subtype letter written into the
// camera's data block first.
TEST_F(LibraryIdentification, SubtypeLetterOfTheDataBlock)
{
    ASSERT_TRUE(simulatorConfigured);
    struct Row {
        uint64_t id;
        char letter;
        int type;
    };
    const Row rows[] = {{cameraId(24, 2), 'F', 9}, {cameraId(24, 2), 'M', 5}, {cameraId(24, 2), 'c', 8},
                        {cameraId(23, 3), 'n', 10}, {cameraId(23, 3), 'F', 6}};
    for (const auto& [scanner, letter, expected] : rows) {
        const auto lo = static_cast<uint32_t>(scanner);
        const auto hi = static_cast<uint32_t>(scanner >> 32);
        ASSERT_EQ(lumx::LUMX_ConnectCamera(lo, hi, nullptr, 0), 0);
        char block[4] = {letter, 0, 0, 0};
        uint64_t position = 26;
        ASSERT_EQ(lumx::LUMX_WriteDataToCamera(lo, hi, sizeof(block), block, 85, 0, &position, 3000), 0);
        ASSERT_EQ(lumx::LUMX_CloseCamera(lo, hi), 0);

        LibraryServices services;
        int type = -1;
        EXPECT_TRUE(GetCamType(services, type, scanner));
        EXPECT_EQ(type, expected) << letter;
        EXPECT_EQ(services.reads, 1);
        // The camera was connected for the read only.
        EXPECT_NE(lumx::LUMX_IsConnected(lo, hi), 0) << letter;
    }
}

}  // namespace
}  // namespace vyk::camera
