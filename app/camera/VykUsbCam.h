#pragma once

#include "app/camera/VykCam.h"
#include "app/camera/VykModelCam.h"

// The USB cameras: served by the driver's USB back end; connecting checks the USB power and
// switches the cooling of the cooled models on; cooling is set by level, live keeps running.
class VykUsbCam : public VykCam {
public:
    using VykCam::VykCam;

    bool ActivateCooling(bool on) override;
    double ComputeTiming(double ms, int mode, int kind) override;
    bool Connect() override;
    bool SetTriggerLevel(int mode, int level) override;
    int CreateWhiteRef() override;
};

class C4UsbCam final : public VykModelCam<VykUsbCam, 18, 1, 180000> {
public:
    using VykModelCam::VykModelCam;
};
class C6UsbCam final : public VykModelCam<VykUsbCam, 18, 1, 180000> {
public:
    using VykModelCam::VykModelCam;
};
class CWcUsbCam final : public VykModelCam<VykUsbCam, 8, 1, 180000> {
public:
    using VykModelCam::VykModelCam;
};
class CWmUsbCam final : public VykModelCam<VykUsbCam, 8, 1, 180000> {
public:
    using VykModelCam::VykModelCam;
};
class CYcUsbCam final : public VykModelCam<VykUsbCam, 8, 1, 80000> {
public:
    using VykModelCam::VykModelCam;
};
class CYmUsbCam final : public VykModelCam<VykUsbCam, 8, 1, 80000> {
public:
    using VykModelCam::VykModelCam;
};
class CQ2cUsbCam final : public VykModelCam<VykUsbCam, 8, 1, 522> {
public:
    using VykModelCam::VykModelCam;
};
class CQ2mUsbCam final : public VykModelCam<VykUsbCam, 8, 1, 522> {
public:
    using VykModelCam::VykModelCam;
};
class CQ4cUsbCam final : public VykModelCam<VykUsbCam, 8, 1, 3000> {
public:
    using VykModelCam::VykModelCam;
};
class CQ6cUsbCam final : public VykModelCam<VykUsbCam, 8, 1, 3000> {
public:
    using VykModelCam::VykModelCam;
};
class CQ6mUsbCam final : public VykModelCam<VykUsbCam, 8, 1, 3000> {
public:
    using VykModelCam::VykModelCam;
};
