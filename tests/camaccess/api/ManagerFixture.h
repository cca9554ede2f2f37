#pragma once

// Tests that drive the camera manager through LUMX_Dispatch: a fresh simulator before each
// test; afterwards the library is shut down and the output-option word is back at its default.

#include "camaccess/api/CKameraManager.h"
#include "camaccess/api/Lumbrix.h"
#include "platform/ambrel/AmbrelControl.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vyk::lumbrix::testing {

class ManagerFixture : public ::testing::Test {
protected:
    void SetUp() override { AmbrSim_Reset(); }
    void TearDown() override
    {
        LUMX_Exit();
        std::int32_t word = CKameraManager::kDefaultOutputOption;
        LUMX_Dispatch(0, 0, 11, &word);
    }
    CKameraManager& manager = CKameraManager::Instance();
};

}  // namespace vyk::lumbrix::testing
