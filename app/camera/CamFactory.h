#pragma once

#include "app/camera/VykCam.h"

#include <memory>

// The object of a camera type's model class (3..27); null for a type without one.
std::unique_ptr<VykCam> MakeCamera(uint64_t id, int type);
