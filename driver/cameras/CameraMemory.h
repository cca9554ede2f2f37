#pragma once

// Reads of a FireWire camera's memory area 85 through the camera access library: the variant
// letter, the 12-byte serial block and the 256-byte information block.

#include "driver/api/PuxIF.h"
#include "camaccess/processing/CameraInfoBlock.h"
#include "driver/api/pux.h"

#include <array>
#include <cstdint>

namespace vyk::driver {

// Connects a FireWire camera to its loader for the length of a query when it is not connected
// and the caller asks to; closes it again afterwards.
class LoaderConnection {
public:
    LoaderConnection(CameraGuid guid, bool connect);
    ~LoaderConnection();
    LoaderConnection(const LoaderConnection&) = delete;
    LoaderConnection& operator=(const LoaderConnection&) = delete;
    bool connected() const { return connected_; }

private:
    CameraGuid guid_;
    bool connected_ = false;
    bool connectedHere_ = false;
};

// The first of four bytes at address 85; 85 ('U') when the read fails.
uint8_t ReadCameraMemoryByte(uint32_t low, uint32_t high);

// The serial block into `out` (word 0 zero, bytes 4-9 of the block, colour flag, word 14 zero,
// word 18 the block's first word); false when the read fails.
bool ReadCameraSerialBlock(CameraGuid guid, puxInfo& out, std::array<uint8_t, 12>& block);

// The camera information block, parsed by the camera access library's own parser for the
// record's selection; 0, or 1 when the block cannot be read or lacks its mark.
int32_t ReadCameraInfoBlock(uint32_t low, uint32_t high, lumbrix::CameraInfoRecord& record);

}  // namespace vyk::driver
