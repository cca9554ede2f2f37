#pragma once

#include "app/camera/CPuxCtrl.h"
#include "app/pages/CPropertyFunc.h"
#include "app/shell/StandInRecord.h"
#include "app/shell/VykFrameCore.h"
#include "app/util/C42Log.h"
#include "app/util/UserPrompt.h"
#include "tests/app/shell/FakeFrame.h"
#include "tests/app/shell/QtTestApp.h"
#include "tests/app/shell/ScriptedCmdProc.h"
#include "tests/app/shell/ScriptedFrameUi.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The driver wrapper with a settable validation answer and a frame-skip store.
class ScriptedDriver : public CPuxCtrl {
public:
    bool HandleLiveImageFromQueue(const puxImg*) override { return valid; }
    int GetFrameSkip(uint64_t, int32_t* value1, int32_t* value2) override
    {
        *value1 = units;
        *value2 = thousands;
        return 0;
    }
    int SetFrameSkip(uint64_t, int32_t value1, int32_t value2) override
    {
        units = value1;
        thousands = value2;
        return 0;
    }

    bool valid = true;
    int32_t units = 0;
    int32_t thousands = 0;
};

// The frame's decisions over the real command processor (its unbuilt answers scripted), a
// property sheet with every tab, scripted windows and scripted message boxes.
class FrameCoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtTestApp();
        ClearStandInCalls();
        setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
        setenv("VYK_SHARED_DATA", (temp / "shared").c_str(), 1);
        C42Log::GetInstance().Open((temp / "vyk.log").string(), "T", "V", 6);
        cmdProc = std::make_unique<ScriptedCmdProc>();
        cmdProc->StartWorker();
        cmdProc->SetMainFrame(&frame);
        frame.sheet = std::make_unique<CPropertyFunc>();
        frame.sheet->AddPages(0x3F);
        core.SetCmdProc(cmdProc.get());
        core.SetSheet(frame.sheet.get());
        core.SetDriver(&driver);
        core.SetFrameMode(1);
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            if (answers.empty())
                return static_cast<int>(kPromptOk);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    void TearDown() override
    {
        SetPromptHandler({});
        cmdProc.reset();
    }

    std::string logText() const
    {
        std::ifstream in(temp / "vyk.log", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static bool has(const std::vector<std::string>& calls, const std::string& call)
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    CPropertyFunc& sheet() { return *frame.sheet; }

    vyk::test::TempFolder temp;
    FakeFrame frame;
    std::unique_ptr<ScriptedCmdProc> cmdProc;
    ScriptedDriver driver;
    ScriptedFrameUi ui;
    VykFrameCore core{ui};
    std::vector<std::string> prompts;
    std::deque<int> answers;
};
