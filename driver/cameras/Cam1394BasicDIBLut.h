#pragma once

// The DIB lookup-table feature of the FireWire camera: the client's display tables go to the
// camera access library, and whether the grey (or green) table falls is kept for the camera.

#include "driver/cameras/FeatureInterfaces.h"

namespace vyk::driver {

class Cam1394Basic;

class Cam1394BasicDIBLut : public LutIF {
public:
    explicit Cam1394BasicDIBLut(Cam1394Basic& camera) : camera_(camera) {}

    int32_t SetDIBLuts(const uint8_t* grey, const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                       int32_t length) override;
    bool Descending() const { return descending_; }

private:
    Cam1394Basic& camera_;
    bool descending_ = false;
};

}  // namespace vyk::driver
