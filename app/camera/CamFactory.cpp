#include "app/camera/CamFactory.h"

#include "app/camera/C9Cam.h"
#include "app/camera/CMOSCam.h"
#include "app/camera/ScanFamilyCams.h"
#include "app/camera/VykUsbCam.h"

std::unique_ptr<VykCam> MakeCamera(uint64_t id, int type)
{
    switch (type) {
    case 3: return std::make_unique<C16pCam>(id, type);
    case 4: return std::make_unique<C18pCam>(id, type);
    case 5: case 7: case 8: case 9: return std::make_unique<C24pCam>(id, type);
    case 6: case 10: case 11: case 12: return std::make_unique<M24pCam>(id, type);
    case 13: return std::make_unique<CMOSCam>(id, type);
    case 14: return std::make_unique<C9Cam>(id, type);
    case 15: return std::make_unique<CQ2cUsbCam>(id, type);
    case 16: return std::make_unique<CQ2mUsbCam>(id, type);
    case 17: return std::make_unique<CQ4cUsbCam>(id, type);
    case 18: return std::make_unique<CQ6cUsbCam>(id, type);
    case 19: return std::make_unique<CQ6mUsbCam>(id, type);
    case 20: return std::make_unique<CYcUsbCam>(id, type);
    case 21: return std::make_unique<CYmUsbCam>(id, type);
    case 22: return std::make_unique<CWcUsbCam>(id, type);
    case 23: return std::make_unique<CWmUsbCam>(id, type);
    case 24: case 26: return std::make_unique<C4UsbCam>(id, type);
    case 25: case 27: return std::make_unique<C6UsbCam>(id, type);
    default: return nullptr;
    }
}
