#pragma once

// Camera model identification: the 64-bit camera id turned into the application's camera type
// 3..27 (0 unknown driver type, 2 no driver), from fixed model codes in the id, the driver's
// type query and the subtype letter of the camera's data block.

#include <cstdint>

namespace vyk::camera {

// What identification asks of the camera controller.
class CamTypeServices {
public:
    virtual ~CamTypeServices() = default;
    // The active camera's id; 0 without an active camera.
    virtual uint64_t GetActiveGuid() = 0;
    // The driver wrapper exists and is initialised.
    virtual bool IsPuxReady() = 0;
    // The driver's type of the camera mapped to a camera type (MapDriverType).
    virtual int GetCameraType(uint64_t id) = 0;
    // Reads `length` bytes at `offset` of the camera's data block.
    virtual bool GetCamData(uint64_t id, void* buffer, uint32_t length, uint32_t offset) = 0;
};

// ((high << 16) | (low >> 16)) & 0xFFFFFF: the upper half of the low word below the lowest byte
// of the high word.
uint32_t ModelCode(uint64_t id);
// The driver's type number for a model code without asking the driver: 20 -> 0, 21 -> 1,
// 23 -> 3, 24 -> 2, 41 -> 4, 44 -> 5, any other -> 21 (unknown).
int DriverTypeFromGuid(uint64_t id);
// The driver's type number as a camera type (0..16 -> 3, 4, 5, 6, 13, 14, 22, 23, 18, 19, 17,
// 15, 16, 20, 21, 24, 25); any other number gives 0.
int MapDriverType(int driverType);
// The camera type refined by a subtype letter ('F', 'c', 'k' for 5; 'M', 'm', 'n' for 6); any
// other letter, or one that does not fit the type, leaves it.
int RefineBySubtype(int type, char letter);

// VykCamCtrl::GetCamType: the camera type of `id` (0: the active camera's) into `type`. False,
// with `type` untouched, when there is no id; false with type 2 without a driver wrapper.
bool GetCamType(CamTypeServices& services, int& type, uint64_t id);
// VykCamCtrl::CheckSubType: the first byte of the 4 bytes at offset 26 of the data block.
bool CheckSubType(CamTypeServices& services, uint64_t id, char& letter);

}  // namespace vyk::camera
