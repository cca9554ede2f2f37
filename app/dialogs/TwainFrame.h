#pragma once

#include "app/dialogs/TwainFrameIF.h"

#include <memory>

// The frame factory of the program: the real main frame, driven by the data source.
std::unique_ptr<TwainFrameIF> MakeTwainFrame();
