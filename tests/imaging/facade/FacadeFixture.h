#pragma once
// A facade made by the factory, seen as its implementation.
#include <gtest/gtest.h>

#include <memory>

#include "imaging/facade/ZaleqInterpolationsInterface1.h"

class FacadeTest : public testing::Test {
protected:
    FacadeTest()
        : facade_(CreateZaleqInterpolationsInterface(16383)),
          facade(*dynamic_cast<ZaleqInterpolationsInterface1*>(facade_.get()))
    {
    }

    std::unique_ptr<ZaleqInterpolationsInterface> facade_;
    ZaleqInterpolationsInterface1& facade;
};
