#include "app/camera/CamTypeId.h"

#include "app/util/C42Log.h"
#include "platform/debug/DebugOutput.h"

#include <array>

namespace vyk::camera {

namespace {

constexpr int kDriverUnknownType = 21;
constexpr uint32_t kSubtypeOffset = 26;

void log(const char* text, int level) { C42Log::GetInstance().Write(text, level, C42Log::kAllDetailBits); }

}  // namespace

uint32_t ModelCode(uint64_t id)
{
    const auto low = static_cast<uint32_t>(id);
    const auto high = static_cast<uint32_t>(id >> 32);
    return ((high << 16) | (low >> 16)) & 0xFFFFFF;
}

int DriverTypeFromGuid(uint64_t id)
{
    switch (ModelCode(id)) {
    case 20:
        return 0;
    case 21:
        return 1;
    case 23:
        return 3;
    case 24:
        return 2;
    case 41:
        return 4;
    case 44:
        return 5;
    default:
        return kDriverUnknownType;
    }
}

int MapDriverType(int driverType)
{
    static constexpr std::array<int, 17> kTypes{3, 4, 5, 6, 13, 14, 22, 23, 18, 19, 17, 15, 16, 20, 21, 24, 25};
    return (driverType >= 0 && driverType < int(kTypes.size())) ? kTypes[driverType] : 0;
}

int RefineBySubtype(int type, char letter)
{
    if (type == 5) {
        switch (letter) {
        case 'F':
            return 9;
        case 'c':
            return 8;
        case 'k':
            return 7;
        default:
            return type;
        }
    }
    if (type == 6) {
        switch (letter) {
        case 'M':
            return 12;
        case 'm':
            return 11;
        case 'n':
            return 10;
        default:
            return type;
        }
    }
    return type;
}

bool CheckSubType(CamTypeServices& services, uint64_t id, char& letter)
{
    char bytes[4] = {};
    if (!services.GetCamData(id, bytes, sizeof(bytes), kSubtypeOffset)) {
        log("CheckSubType():               ## failed to check camera subtype ##", LOG_WARNING);
        return false;
    }
    letter = bytes[0];
    return true;
}

bool GetCamType(CamTypeServices& services, int& type, uint64_t id)
{
    if (id == 0) {
        id = services.GetActiveGuid();
    }
    if (id == 0) {
        platform::debugOutput("-- VykCamCtrl::GetCamType():          ## 'nGuid == 0' => check failed ##\n");
        log("GetCamType():                 ## 'nGuid == 0' => function failed ##", LOG_DETAIL);
        return false;
    }
    int coarse = 0;
    switch (ModelCode(id)) {
    case 20:
        type = 3;
        return true;
    case 21:
        type = 4;
        return true;
    case 41:
        type = 13;
        return true;
    case 44:
        type = 14;
        return true;
    case 23:
        coarse = 6;
        break;
    case 24:
        coarse = 5;
        break;
    default:
        if (!services.IsPuxReady()) {
            log("GetCamType():                 -- camera NOT supported (invalid type identifier) --", LOG_DETAIL);
            type = 2;
            return false;
        }
        coarse = services.GetCameraType(id);
        if (coarse != 5 && coarse != 6) {
            type = coarse;
            return true;
        }
        break;
    }
    char letter = 0;
    type = CheckSubType(services, id, letter) ? RefineBySubtype(coarse, letter) : coarse;
    return true;
}

}  // namespace vyk::camera
