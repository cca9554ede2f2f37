/*
 * Reads blocks from a camera's memory and turns them into a byte, client fields or a parsed
 * record. Each reader makes one library call with a 3000 ms timeout, in which 0 means success. The
 * readers do not connect the camera themselves; LoaderConnection does that separately for as long
 * as it lives.
 */
#include "driver/cameras/CameraMemory.h"

#include "driver/api/CameraClassify.h"
#include "driver/cameras/LumxBinding.h"

#include <cstring>

namespace vyk::driver {

namespace {

constexpr int32_t kInfoArea = 85;
constexpr int32_t kTimeoutMs = 3000;

}  // namespace

LoaderConnection::LoaderConnection(CameraGuid guid, bool connect) : guid_(guid)
{
    connected_ = LUMX_IsConnected(guidLow(guid), guidHigh(guid)) == 0;
    if (!connected_ && connect) {
        // Remembers that this object made the connection, so that the destructor leaves one that
        // existed before open.
        connectedHere_ = LUMX_ConnectLoader(guidLow(guid), guidHigh(guid)) == 0;
        connected_ = connectedHere_;
    }
}

LoaderConnection::~LoaderConnection()
{
    if (connectedHere_) {
        LUMX_CloseCamera(guidLow(guid_), guidHigh(guid_));
    }
}

uint8_t ReadCameraMemoryByte(uint32_t low, uint32_t high)
{
    std::array<uint8_t, 4> bytes{};
    uint64_t status = 26;
    if (LUMX_ReadDataFromCamera(low, high, bytes.size(), bytes.data(), kInfoArea, 0, &status, kTimeoutMs) != 0) {
        return 85;
    }
    return bytes[0];
}

// On failure out stays unchanged, as its fields are filled only after the read.
bool ReadCameraSerialBlock(CameraGuid guid, puxInfo& out, std::array<uint8_t, 12>& block)
{
    uint64_t status = 16;
    if (LUMX_ReadDataFromCamera(guidLow(guid), guidHigh(guid), block.size(), block.data(), kInfoArea, 0, &status,
                                kTimeoutMs) != 0) {
        return false;
    }
    const int32_t type = CameraTypeFromGuid(guidLow(guid), guidHigh(guid));
    out.reserved0 = 0;
    std::memcpy(out.serial, block.data() + 4, sizeof(out.serial));
    // Types 3 and 18 are marked as not colour, all others as colour.
    out.isColor = type == 3 || type == 18 ? 0 : 1;
    out.reserved14 = 0;
    std::memcpy(&out.serialWord, block.data(), sizeof(out.serialWord));
    return true;
}

// The parser's own result is passed on, so 1 can come from the read or from the parser.
int32_t ReadCameraInfoBlock(uint32_t low, uint32_t high, lumbrix::CameraInfoRecord& record)
{
    std::array<uint8_t, lumbrix::kCameraInfoBlockBytes> block{};
    uint64_t status = 0;
    if (LUMX_ReadDataFromCamera(low, high, block.size(), block.data(), kInfoArea, 0, &status, kTimeoutMs) != 0) {
        return 1;
    }
    return lumbrix::ParseCameraInfoBlock(block, record);
}

}  // namespace vyk::driver
