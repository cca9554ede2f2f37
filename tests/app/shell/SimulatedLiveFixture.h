#pragma once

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
        live = std::make_unique<LiveFrame>(cmdProc.get());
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
