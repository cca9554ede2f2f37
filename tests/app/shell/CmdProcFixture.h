#pragma once

#include "app/shell/StandInRecord.h"
#include "app/shell/VykCmdProc.h"
#include "app/util/C42Log.h"
#include "tests/app/shell/FakeFrame.h"
#include "tests/app/shell/QtTestApp.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QSettings>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

// A command processor of its own per test, with the program, per-user and shared folders in a
// temporary folder and the logger writing there at LOG_DETAIL.
class CmdProcFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtTestApp();
        ClearStandInCalls();
        std::filesystem::create_directories(temp / "program");
        setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
        setenv("VYK_SHARED_DATA", (temp / "shared").c_str(), 1);
        setenv("XDG_PICTURES_DIR", (temp / "pictures").c_str(), 1);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString((temp / "config").string()));
        C42Log::GetInstance().Open((temp / "vyk.log").string(), "T", "V", 6);
        // Every detail too: a camera event of an earlier test leaves the start-up detail mask.
        C42Log::GetInstance().SetDetailMask(C42Log::kAllDetailBits);
        cmdProc = std::make_unique<VykCmdProc>();
        cmdProc->StartWorker();
        cmdProc->SetProgramFolder((temp / "program").string() + "/");
        cmdProc->SetMainFrame(&frame);
    }
    void TearDown() override { cmdProc.reset(); }

    void putProgramFile(const char* name) { std::ofstream(temp / "program" / name) << "<schema/>\n"; }

    std::string logText() const
    {
        std::ifstream in(temp / "vyk.log", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static bool recorded(const std::string& call)
    {
        const auto calls = StandInCalls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    vyk::test::TempFolder temp;
    FakeFrame frame;
    std::unique_ptr<VykCmdProc> cmdProc;
};
