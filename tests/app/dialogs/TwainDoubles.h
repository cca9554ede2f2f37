/*
 * Two doubles stand in for the collaborators of the TWAIN source: its command processor and its
 * frame. Recorded calls become short texts such as "LoadFrame(228,5)" in a vector of strings, so
 * one comparison checks names, arguments and order together. Public fields decide the answers and
 * can be changed between calls. The frame writes into a vector it is handed, so its log can still
 * be read when the frame is gone.
 */
#pragma once

#include "app/dialogs/TwainFrameIF.h"
#include "app/shell/CmdProcRecords.h"
#include "tests/app/shell/ScriptedCmdProc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace twain_test {

// The command processor with the calls the source makes recorded and their answers set.
class TwainCmdProc : public ScriptedCmdProc {
public:
    bool Init() override { return record("Init", initWorks); }
    bool BindWindows() override { return record("BindWindows", true); }
    bool LoadPreferences(const std::string&) override { return record("LoadPreferences", true); }
    // The mode is part of the text, so a test can ask for "UpdateConnection(0)" and not just for
    // any connection attempt.
    bool UpdateConnection(int mode) override { return record("UpdateConnection(" + std::to_string(mode) + ")", connects); }
    bool ApplySettings() override { return record("ApplySettings", true); }
    void StopLiveAndSuspend() override { calls.push_back("StopLiveAndSuspend"); }
    // Leaves no entry; the mask shows up in the log only when it is passed on to MigrateOldData.
    int GetOldDataMask(int) override { return oldDataMask; }
    bool MigrateOldData(int mask) override { return record("MigrateOldData(" + std::to_string(mask) + ")", true); }
    bool SetLog(int on) override { return record("SetLog(" + std::to_string(on) + ")", true); }
    void SetLogLevel(int level) override { calls.push_back("SetLogLevel(" + std::to_string(level) + ")"); }
    // Only the target and the message number reach the log; the last two arguments are dropped, so
    // tests cannot check them.
    intptr_t PostMsg(int target, unsigned msg, intptr_t, intptr_t) override
    {
        calls.push_back("PostMsg(" + std::to_string(target) + "," + std::to_string(msg) + ")");
        return 1;
    }
    InfoRecord GetVersionInfo(int) override { return version; }
    std::string GetProductVersion() override { return "12.7"; }
    std::string GetTitleText() override { return "Title"; }

    // The call is logged before the answer is given, so a call set to fail leaves an entry too.
    bool record(const std::string& call, bool answer)
    {
        calls.push_back(call);
        return answer;
    }

    bool initWorks = true;
    bool connects = true;
    int oldDataMask = 0;
    InfoRecord version{12, 7, 1, 0};
};

// A frame that records what the source does with it.
class RecordingFrame : public TwainFrameIF {
public:
    // Keeps a reference, and the destructor still writes to it, so the vector must outlive the
    // frame.
    explicit RecordingFrame(std::vector<std::string>& calls) : calls_(calls) {}
    ~RecordingFrame() override { calls_.push_back("~frame"); }

    void SetFrameMode(int value) override { mode = value, calls_.push_back("mode " + std::to_string(value)); }
    void BecomeMainWindow(VykCmdProcIF*) override { calls_.push_back("BecomeMainWindow"); }
    // The result is kept in `loaded`, which HasWindow reports; a frame with `loads` false
    // therefore stays without a window.
    bool LoadFrame(int id, std::uint32_t style) override
    {
        calls_.push_back("LoadFrame(" + std::to_string(id) + "," + std::to_string(style) + ")");
        return loaded = loads;
    }
    void SetTitle(const std::string& title) override { calls_.push_back("title " + title); }
    void MoveToSavedRect(const VykPreferences&) override { calls_.push_back("MoveToSavedRect"); }
    void ShowWithIcon(int icon) override { visible = true, calls_.push_back("show " + std::to_string(icon)); }
    bool IsVisible() const override { return visible; }
    void Hide() override { visible = false, calls_.push_back("hide"); }
    // The comma expression logs first and then hands back the page it was asked for.
    int ShowPage(int page) override { return calls_.push_back("ShowPage(" + std::to_string(page) + ")"), page; }
    int StartLiveView() override { return calls_.push_back("StartLiveView"), 1; }
    void FillProfileCombo() override { calls_.push_back("FillProfileCombo"); }
    SplashIF* Splash() override { return nullptr; }
    bool HasWindow() const override { return loaded; }
    bool IsBusy() const override { return busy; }
    // Logged before the message is compared, so the table tried is visible even when the key does
    // not match.
    bool TranslateAccelerator(int table, const WindowMessage& message) override
    {
        calls_.push_back("accelerators " + std::to_string(table));
        return message.message == acceleratorKey;
    }
    bool IsDialogMessage(const WindowMessage& message) override { return message.message == dialogKey; }
    bool PreTranslateMessage(const WindowMessage& message) override { return message.message == frameKey; }
    void PostToFrame(unsigned message, std::intptr_t, std::intptr_t) override
    {
        calls_.push_back("post " + std::to_string(message));
    }

    bool loads = true;
    bool loaded = false;
    bool visible = false;
    bool busy = false;
    int mode = 0;
    // Three different values let a test choose who takes a message: 1 the accelerators, 2 the
    // dialog check, 3 the frame's own translation, and a number such as 9 none of them.
    std::uint32_t acceleratorKey = 1;
    std::uint32_t dialogKey = 2;
    std::uint32_t frameKey = 3;

private:
    std::vector<std::string>& calls_;
};

} // namespace twain_test
