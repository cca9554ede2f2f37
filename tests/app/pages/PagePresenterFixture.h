#pragma once

#include "app/util/C42Log.h"
#include "app/util/UserPrompt.h"
#include "tests/app/pages/PageCmdProc.h"
#include "tests/app/shell/QtTestApp.h"
#include "tests/support/TempFolder.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

// A page presenter's command processor and camera controller, with the folders and the
// settings store in a temporary folder and every message box recorded.
class PagePresenterFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtTestApp();
        setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
        setenv("VYK_SHARED_DATA", (temp / "shared").c_str(), 1);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString((temp / "config").string()));
        C42Log::GetInstance().Open((temp / "vyk.log").string(), "T", "V", 6);
        SetPromptHandler([this](const PromptRequest& request) {
            prompts.push_back(request.text);
            return static_cast<int>(kPromptOk);
        });
        cmdProc = std::make_unique<PageCmdProc>();
        camCtrl = std::make_unique<PageCamCtrl>(cmdProc.get());
        cmdProc->camCtrl = camCtrl.get();
    }
    void TearDown() override
    {
        SetPromptHandler({});
        camCtrl.reset();
        cmdProc.reset();
    }
    // Replaces the command processor by one with more of its operations scripted.
    template <class CmdProc> void UseCmdProc()
    {
        camCtrl.reset();
        cmdProc = std::make_unique<CmdProc>();
        camCtrl = std::make_unique<PageCamCtrl>(cmdProc.get());
        cmdProc->camCtrl = camCtrl.get();
    }
    bool called(const std::string& call) const
    {
        return std::find(cmdProc->calls.begin(), cmdProc->calls.end(), call) != cmdProc->calls.end();
    }

    vyk::test::TempFolder temp;
    std::unique_ptr<PageCmdProc> cmdProc;
    std::unique_ptr<PageCamCtrl> camCtrl;
    std::vector<std::string> prompts;
};
