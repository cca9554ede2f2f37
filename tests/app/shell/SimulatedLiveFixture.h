#pragma once

#include "app/camera/VykCam.h"
#include "app/camera/VykCamCtrl.h"
#include "app/util/UserPrompt.h"
#include "tests/app/shell/CmdProcFixture.h"
#include "tests/app/shell/EventPump.h"
#include "tests/app/shell/LiveFrame.h"

#include <memory>
#include <string>
#include <vector>

// The simulators' default cameras, one FireWire and one USB camera.
class SimulatedLiveFixture : public CmdProcFixture {
protected:
    void SetUp() override
    {
        CmdProcFixture::SetUp();
        putProgramFile("Overlay.xsd");
        putProgramFile("MeasureDef.xsd");
        live = MakeFrame();
        cmdProc->SetMainFrame(live.get());
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return kPromptOk;
        });
        ASSERT_TRUE(cmdProc->Init()) << logText();
        cmdProc->BindWindows();
        // Exit ends the camera layer only after the initialisation.
        cmdProc->SetInitialised(true);
    }
    // The main frame a test runs with; a test may hand in one with its own image window.
    virtual std::unique_ptr<LiveFrame> MakeFrame() { return std::make_unique<LiveFrame>(cmdProc.get()); }
    // Makes the simulated camera of the family the active one, live stopped.
    void UseCamera(bool usb)
    {
        VykCamCtrl* controller = cmdProc->GetCamCtrl();
        for (int slot = 0; slot < VykCamCtrl::kSlotCount; ++slot) {
            if (VykCam* camera = controller->GetCamSlot(slot); camera && (camera->GetType() >= 15) == usb) {
                ASSERT_TRUE(cmdProc->SelectCamera(slot));
            }
        }
        ASSERT_EQ(controller->IsUsbCam(), usb);
        cmdProc->StopLive(true);
    }
    void TearDown() override
    {
        cmdProc->StopLive(true);
        pumpUntil([&] { return cmdProc->GetFreeBufferCount() == 3; }, std::chrono::seconds(2));
        cmdProc->Exit();
        CmdProcFixture::TearDown();
        live.reset();
        SetPromptHandler({});
    }

    std::unique_ptr<LiveFrame> live;
    std::vector<std::string> prompts;
};
