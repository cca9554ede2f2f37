// Interval and live-rate recordings over the real command processor, controller, camera
// classes and driver wrapper, the main frame's decisions over scripted windows, and a tick
// source the test moves; the 20 ms timer is driven by calling its tick.
#include "app/shell/AppMessages.h"
#include "app/shell/StandInRecord.h"
#include "tests/app/shell/CaptureFixture.h"

#include <algorithm>
#include <cstdint>

namespace {

class RecordTest : public CaptureFixture {
protected:
    void SetUp() override
    {
        CaptureFixture::SetUp();
        SetTickSource([this] { return now; });
        VykPreferences& prefs = cmdProc->GetPreferences();
        prefs.timeLapse = {3, 1000, 10000, 4000, 2000, 2, 256, 0};
        prefs.timeLapseLog = true;
        cmdProc->SetSaveFormatIndex(0);
        ASSERT_TRUE(image.Create(8, 6, VykImg::kColour8 | VykImg::kDib24));
    }

    // One 20 ms tick of the time-lapse timer; a capture it started is completed at once.
    // Answers whether a capture was started.
    bool tick()
    {
        now += 20;
        core.OnTimer(3);
        if (!cmdProc->IsCapturing())
            return false;
        completeAcquisition();
        return true;
    }
    // Runs the recording until it stops (at most `limitMs`); the tick offsets of the captures.
    std::vector<std::uint32_t> runUntilStopped(std::uint32_t limitMs)
    {
        std::vector<std::uint32_t> captures;
        const std::uint32_t start = now;
        while (cmdProc->IsRecordRunning() && static_cast<std::uint32_t>(now - start) < limitMs)
            if (tick())
                captures.push_back(now - start);
        return captures;
    }
    std::vector<intptr_t> countdown() const
    {
        std::vector<intptr_t> seconds;
        for (const auto& m : frame.timeLapseDialog->received)
            if (m.msg == WM_NEW_DATA && m.wParam == 1 && (seconds.empty() || seconds.back() != m.lParam))
                seconds.push_back(m.lParam);
        return seconds;
    }
    static std::vector<std::string> logCalls()
    {
        std::vector<std::string> calls;
        for (const std::string& call : StandInCalls())
            if (call.rfind("TimeLapseLog::", 0) == 0)
                calls.push_back(call);
        return calls;
    }
    int count(const std::string& text) const { return static_cast<int>(std::count(prompts.begin(), prompts.end(), text)); }

    std::uint32_t now = 0;
    VykImg image;
};

// The start delay and the intervals are measured across the 32-bit tick wrap: 3 s before it
// the wrap falls in the delay, 5 s before it between the first and the second capture.
TEST_F(RecordTest, IntervalRecordingKeepsItsTimesAcrossTheTickWrap)
{
    for (std::uint32_t beforeWrap : {3000u, 5000u}) {
        SCOPED_TRACE(beforeWrap);
        ClearStandInCalls();
        frame.timeLapseDialog->received.clear();
        now = 0u - beforeWrap;
        cmdProc->SetRecordMode(0x1 | 0x10 | 0x1000);
        ASSERT_TRUE(cmdProc->StartRecord());
        EXPECT_TRUE(cmdProc->IsRecordWaiting());
        std::uint32_t delayEnd = 0;
        while (cmdProc->IsRecordWaiting() && static_cast<std::uint32_t>(now + beforeWrap) < 10000) {
            now += 20;
            core.OnTimer(3);
            delayEnd = now;
        }
        EXPECT_EQ(static_cast<std::uint32_t>(delayEnd + beforeWrap), 4000u) << "the delay ends on time";
        EXPECT_EQ(countdown(), (std::vector<intptr_t>{4, 3, 2, 1, 0}));

        const std::vector<std::uint32_t> captures = runUntilStopped(20000);
        ASSERT_EQ(captures.size(), 3u) << logText();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GT(captures[i] + 0u, 2000u * i) << "not early";
            EXPECT_LE(captures[i], 2000u * i + 20) << "within one tick";
        }
        EXPECT_FALSE(cmdProc->IsRecordRunning());
        EXPECT_TRUE(uiCalled("DestroyTimeLapseDialog")) << "EndTimeLapse";
        const auto calls = logCalls();
        ASSERT_EQ(calls.size(), 8u);
        EXPECT_EQ(calls[0], "TimeLapseLog::Start");
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(calls[1 + 2 * i], "TimeLapseLog::MarkTime");
            EXPECT_EQ(calls[2 + 2 * i].rfind("TimeLapseLog::WriteLine(", 0), 0u);
            EXPECT_NE(calls[2 + 2 * i].find(",1)"), std::string::npos) << "with the marked time";
        }
        EXPECT_EQ(calls[7], "TimeLapseLog::Close");
        frame.ui.calls.clear();
    }
}

TEST_F(RecordTest, TheLineOfAFailedCaptureEndsInFailed)
{
    cmdProc->GetPreferences().timeLapse[0] = 3;
    cmdProc->SetRecordMode(0x1 | 0x200 | 0x1000);
    ASSERT_TRUE(cmdProc->StartRecord());
    ASSERT_TRUE(runUntilStopped(1000).size() == 1u) << logText();
    // The second image cannot be written.
    const std::vector<std::filesystem::path> first = capturedFiles();
    const std::string firstName = first.at(0).string();
    std::ifstream in(firstName, std::ios::binary);
    const std::string firstBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    blockCaptureFolder();
    runUntilStopped(2100);
    unblockCaptureFolder();
    std::ofstream(firstName, std::ios::binary) << firstBytes;
    runUntilStopped(5000);
    EXPECT_FALSE(cmdProc->IsRecordRunning());
    std::vector<std::string> lines;
    for (const std::string& call : logCalls())
        if (call.rfind("TimeLapseLog::WriteLine(", 0) == 0)
            lines.push_back(call);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].find(" - failed"), std::string::npos);
    EXPECT_NE(lines[1].find(" - failed,1)"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2].find(" - failed"), std::string::npos);
    EXPECT_EQ(count("Image capture failed\n   OK:        Continue\n   Cancel:  Stop capture\n"), 1);
    EXPECT_EQ(capturedFiles().size(), 2u);
}

TEST_F(RecordTest, AFailedVideoFrameStopsTheLiveRateRecording)
{
    cmdProc->GetPreferences().timeLapse[0] = 10;
    cmdProc->SetSaveFormatIndex(1);
    // A frame of another size than the first cannot go into the video.
    VykImg other;
    ASSERT_TRUE(other.Create(12, 6, VykImg::kColour8 | VykImg::kDib24));
    cmdProc->SetRecordMode(0x2 | 0x100);
    ASSERT_TRUE(cmdProc->StartRecord()) << logText();
    EXPECT_TRUE(cmdProc->UpdateRecordLive(&image));
    EXPECT_TRUE(cmdProc->UpdateRecordLive(&image));
    EXPECT_FALSE(cmdProc->UpdateRecordLive(&other));
    EXPECT_EQ(cmdProc->GetRecordImageCount(), 2);
    EXPECT_FALSE(cmdProc->IsRecordRunning());
    EXPECT_FALSE(cmdProc->GetAviWriter().IsOpen());
    EXPECT_EQ(prompts, std::vector<std::string>{"Error writing image data to file \n(Probably the file is being accessed "
                                                "by another application!)\n=> Capture will be stopped."});
    EXPECT_NE(logText().find("## Error writing image data into file ## (Be sure the file is not accessed by another "
                             "application!)"),
              std::string::npos);
    ASSERT_EQ(capturedFiles().size(), 1u);
    EXPECT_EQ(capturedFiles()[0].extension(), ".AVI");
}

TEST_F(RecordTest, LiveRateRecordingRefusesSixteenBitFiles)
{
    cmdProc->SetSaveFormatIndex(2);
    cmdProc->SetRecordMode(0x2);
    EXPECT_FALSE(cmdProc->StartRecord());
    EXPECT_EQ(prompts, std::vector<std::string>{"-- Wrong saving format --"});
    EXPECT_FALSE(cmdProc->IsRecordRunning());
}

TEST_F(RecordTest, ATimeLimitIgnoresTheCountButNotTheMaximum)
{
    VykPreferences& prefs = cmdProc->GetPreferences();
    prefs.timeLapse[0] = 2;
    prefs.timeLapse[1] = 4;
    prefs.timeLapse[2] = 1000000;
    cmdProc->SetRecordMode(0x2 | 0x20);
    ASSERT_TRUE(cmdProc->StartRecord());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(cmdProc->UpdateRecordLive(&image)) << logText();
    EXPECT_TRUE(cmdProc->IsRecordRunning()) << "past the image count";
    EXPECT_TRUE(cmdProc->UpdateRecordLive(&image));
    EXPECT_FALSE(cmdProc->IsRecordRunning());
    EXPECT_NE(logText().find("-- stop recording (maximum image count exceeded) --"), std::string::npos);
    EXPECT_EQ(capturedFiles().size(), 4u);
}

// Every name the frame builds is taken already.
TEST_F(RecordTest, EachSeriesAsksOnceWhetherToOverwrite)
{
    core.SetNumberSource([](const std::string&, const std::string&) { return 1; });
    cmdProc->GetPreferences().timeLapse = {2, 1000, 10000, 0, 1000, 2, 256, 0};
    const std::string overwrite = "Image file(s) already exist(s)\nOverwrite?";
    for (int series = 1; series <= 2; ++series) {
        SCOPED_TRACE(series);
        cmdProc->SetRecordMode(0x1 | 0x200);
        ASSERT_TRUE(cmdProc->StartRecord());
        EXPECT_EQ(runUntilStopped(5000).size(), 2u) << logText();
        EXPECT_EQ(count(overwrite), series);
    }
    EXPECT_EQ(capturedFiles().size(), 1u);
}

TEST_F(RecordTest, AnExistingVideoFileIsAskedForInASeriesOfMoreImages)
{
    core.SetNumberSource([](const std::string&, const std::string&) { return 1; });
    cmdProc->SetRecordMode(0x2 | 0x100);
    cmdProc->GetPreferences().timeLapse[0] = 5;
    std::string name;
    ASSERT_TRUE(cmdProc->PrepareCaptureFile(name, true));
    ASSERT_FALSE(name.empty());
    EXPECT_FALSE(uiCalled("SaveImage:" + name + ":1")) << "no file yet";
    std::ofstream(name) << "video";
    std::filesystem::permissions(name, std::filesystem::perms::none);  // there, though unreadable

    std::vector<int> presets;
    for (int answer : {2, 2, 0}) {
        frame.saveImageAnswer = answer;
        frame.ui.calls.clear();
        std::string out = "old";
        EXPECT_EQ(cmdProc->PrepareCaptureFile(out, true), answer != 0);
        EXPECT_EQ(out, answer == 0 ? std::string() : name);
        ASSERT_EQ(frame.ui.calls.size(), 1u);
        presets.push_back(frame.ui.calls[0].back() - '0');
    }
    EXPECT_EQ(presets[1], 2);
    EXPECT_EQ(presets[2], 2);

    cmdProc->GetPreferences().timeLapse[0] = 1;
    frame.ui.calls.clear();
    EXPECT_TRUE(cmdProc->PrepareCaptureFile(name, true));
    EXPECT_TRUE(frame.ui.calls.empty()) << "a one-image series is not asked";
    std::filesystem::permissions(name, std::filesystem::perms::owner_all);
}

}  // namespace
