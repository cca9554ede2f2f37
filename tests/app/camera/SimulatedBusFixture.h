#pragma once

// The real driver library over the simulated FireWire library, configured by an INI text: the
// controller, its command processor and the driver wrapper of a test.

#include "app/camera/CPuxCtrl.h"
#include "app/camera/PuxBinding.h"
#include "app/camera/VykCamCtrl.h"
#include "app/shell/VykCmdProc.h"
#include "platform/ambrel/AmbrelControl.h"
#include "platform/loader/SharedLibrary.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

class SimulatedBusFixture : public ::testing::Test {
protected:
    // Writes the configuration, applies it and brings the driver library up.
    void StartBus(const std::string& ini)
    {
        std::ofstream(temp / "bus.ini") << ini;
        setenv("VYK_SIM_CONFIG", (temp / "bus.ini").c_str(), 1);
        // The simulator may stay loaded from an earlier test: its reset applies this file.
        ASSERT_TRUE(simulator.isLoaded());
        ResetSimulator();
        ASSERT_EQ(vyk::camera::LoadPuxLibrary(nullptr), vyk::camera::kPuxNameCount);
        CPuxCtrl::SetInstance(&wrapper);
        ASSERT_TRUE(wrapper.Init());
    }
    void TearDown() override
    {
        controller.DisconnectAll();
        wrapper.Exit();
        CPuxCtrl::SetInstance(nullptr);
        vyk::camera::ResetPuxTable();
        vyk::camera::FreePuxLibrary();
        unsetenv("VYK_SIM_CONFIG");
        ResetSimulator();
    }
    void ResetSimulator() { reinterpret_cast<decltype(&AmbrSim_Reset)>(simulator.symbol("AmbrSim_Reset"))(); }

    vyk::test::TempFolder temp;
    const vyk::platform::SharedLibrary simulator =
        vyk::platform::SharedLibrary::openIn(vyk::platform::programFolder(), "libambrel.so");
    VykCmdProc cmdProc;
    VykCamCtrl controller{&cmdProc};
    CPuxCtrl wrapper;
};
