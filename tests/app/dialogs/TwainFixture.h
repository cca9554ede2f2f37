#pragma once

#include "app/dialogs/VykTwnCtrl.h"
#include "app/util/UserPrompt.h"
#include "platform/twain/GlobalMemory.h"
#include "platform/twain/ManagerStandIn.h"
#include "tests/app/dialogs/TwainDoubles.h"
#include "tests/support/TwainTestClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace twain_test {

namespace tw = vyk::platform::twain;

// A source of its own per test, driven by a client through the manager stand-in, with a
// recording frame and a scripted command processor. Prompts are collected, not shown.
class TwainFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        tw::ManagerReset();
        client.Attach();
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return kPromptOk;
        });
        source.SetCmdProc(&cmdProc);
        source.SetStringSource([this](int id) { return strings.count(id) ? strings[id] : std::string(); });
        source.SetFrameFactory([this]() -> std::unique_ptr<TwainFrameIF> {
            ++framesMade;
            auto made = std::make_unique<RecordingFrame>(frameCalls);
            made->loads = frameLoads;
            return made;
        });
    }
    void TearDown() override
    {
        // Closed straight at the source: a test may have opened it past the manager.
        if (source.GetState() > 3) {
            tw::TW_IDENTITY app{};
            tw::TW_IDENTITY own{};
            source.Process({tw::DG_CONTROL, source.GetAppIdentity(&app), 0, tw::DAT_IDENTITY, tw::MSG_CLOSEDS,
                            source.GetIdentity(&own), 0});
        }
        SetPromptHandler({});
        tw::GlobalFreeAll();
        tw::ManagerReset();
    }

    RecordingFrame* frame() const { return static_cast<RecordingFrame*>(source.GetFrame()); }
    bool frameCalled(const std::string& call) const
    {
        return std::find(frameCalls.begin(), frameCalls.end(), call) != frameCalls.end();
    }
    bool cmdCalled(const std::string& call) const
    {
        return std::find(cmdProc.calls.begin(), cmdProc.calls.end(), call) != cmdProc.calls.end();
    }
    // Manager, source, and optionally enabling.
    void open()
    {
        ASSERT_TRUE(client.OpenManager());
        ASSERT_EQ(client.OpenSource(), tw::TWRC_SUCCESS);
    }
    void openEnabled(bool showUi)
    {
        open();
        ASSERT_EQ(client.Enable(showUi), tw::TWRC_SUCCESS);
    }

    TwainCmdProc cmdProc;
    VykTwnCtrl source;
    TwainTestClient client{source};
    std::map<int, std::string> strings;
    std::vector<std::string> frameCalls;
    std::vector<std::string> prompts;
    int framesMade = 0;
    bool frameLoads = true;
};

} // namespace twain_test
