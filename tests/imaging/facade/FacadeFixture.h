#pragma once
// A facade made by the factory, seen as its implementation, with an empty stand-in log.
#include <gtest/gtest.h>

#include <memory>

#include "imaging/facade/StandInLog.h"
#include "imaging/facade/ZaleqInterpolationsInterface1.h"

class FacadeTest : public testing::Test {
protected:
    FacadeTest()
        : facade_(CreateZaleqInterpolationsInterface(16383)),
          facade(*dynamic_cast<ZaleqInterpolationsInterface1*>(facade_.get()))
    {
        gravimund::StandInLog::Clear();
    }

    std::unique_ptr<ZaleqInterpolationsInterface> facade_;
    ZaleqInterpolationsInterface1& facade;
};
