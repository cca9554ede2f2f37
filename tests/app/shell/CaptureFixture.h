#pragma once

#include "app/camera/CPuxCtrl.h"
#include "app/camera/VykCamCtrl.h"
#include "app/shell/TickClock.h"
#include "app/shell/VykFrameCore.h"
#include "app/util/UserPrompt.h"
#include "tests/app/shell/CmdProcFixture.h"
#include "tests/app/shell/EventPump.h"
#include "tests/app/shell/LiveWrapper.h"

#include <deque>
#include <fstream>
#include <string>
#include <vector>

// The real command processor, controller and camera classes over the scripted driver wrapper
// (as the live-road tests use them), with the main frame's real decisions over scripted
// windows, a property sheet, a capture folder of its own and scripted message boxes.
class CaptureFixture : public CmdProcFixture {
protected:
    static constexpr uint64_t kCameraId = 0x0000044C00140001ull;

    void SetUp() override
    {
        CmdProcFixture::SetUp();
        wrapper.found = {kCameraId};
        wrapper.driverType = 4;
        wrapper.typeInfo->SensorX = 64;
        wrapper.typeInfo->SensorY = 48;
        wrapper.typeInfo->BitDepth = bitDepth;
        wrapper.typeInfo->ColorMask = colorMask;
        CPuxCtrl::SetInstance(&wrapper);
        putProgramFile("Overlay.xsd");
        putProgramFile("MeasureDef.xsd");
        frame.sheet = std::make_unique<CPropertyFunc>();
        frame.sheet->AddPages(0x3F);
        frame.core = &core;
        core.SetCmdProc(cmdProc.get());
        core.SetSheet(frame.sheet.get());
        core.SetFrameMode(1);
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            if (answers.empty())
                return static_cast<int>(kPromptOk);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
        std::filesystem::create_directories(captureFolder());
        ASSERT_TRUE(cmdProc->Init());
        cmdProc->BindWindows();
        cmdProc->UpdateConnection(0);
        // The connection's reset prepared the live mode, a binned one, which holds the next
        // capture for a blind image; the scripted driver delivers none unasked, so the tests
        // start from a released camera, as after the first live frame.
        cmdProc->GetCamCtrl()->SetHold(false);
        cmdProc->SetInitialised(true);
        cmdProc->SetCaptureFolder(captureFolder().string() + "/", false);
    }
    void TearDown() override
    {
        SetTickSource({});
        cmdProc->StopLive(true);
        pumpUntil([] { return false; }, std::chrono::milliseconds(20));
        cmdProc->Exit();
        CmdProcFixture::TearDown();
        CPuxCtrl::SetInstance(nullptr);
        SetPromptHandler({});
    }

    std::filesystem::path captureFolder() const { return temp / "captures"; }
    std::vector<std::filesystem::path> capturedFiles() const
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(captureFolder()))
            if (entry.path().filename() != "ActualTiming.txt")
                files.push_back(entry.path());
        return files;
    }
    // The driver completes the single acquisition; the capture timer's tick then finds the
    // image received.
    void completeAcquisition()
    {
        cmdProc->UpdateCamImgAcq(const_cast<puxImg*>(&wrapper.Image(0)));
        core.OnTimer(2);
    }
    // The capture folder becomes a file, so that no image can be written into it; and back.
    void blockCaptureFolder()
    {
        std::filesystem::remove_all(captureFolder());
        std::ofstream(captureFolder()) << "not a folder";
    }
    void unblockCaptureFolder()
    {
        std::filesystem::remove(captureFolder());
        std::filesystem::create_directories(captureFolder());
    }
    bool uiCalled(const std::string& call) const
    {
        return std::find(frame.ui.calls.begin(), frame.ui.calls.end(), call) != frame.ui.calls.end();
    }

    VykFrameCore core{frame.ui};
    int colorMask = 2;
    int bitDepth = 8;
    LiveWrapper wrapper;
    std::vector<std::string> prompts;
    std::deque<int> answers;
};
