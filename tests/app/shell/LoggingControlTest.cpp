/*
 * Checks how the command processor opens the application log, switches it on and off and reports
 * its state, by reading the log file back as text after each step. The log is one shared object
 * that outlives the tests, so the fixture restores its active flag and time prefix after each one.
 */
#include "tests/app/shell/CmdProcFixture.h"
#include "app/shell/CmdProcText.h"
#include "tests/app/shell/PreferenceFiles.h"

namespace {

class LoggingControlTest : public CmdProcFixture {
protected:
    void TearDown() override
    {
        // A test may leave the log inactive, and the next one would start with that state.
        C42Log& log = C42Log::GetInstance();
        log.SetActive(true);
        log.SetTimePrefix(false);
        CmdProcFixture::TearDown();
    }

    std::string appLog() const { return ReadBytes(temp / "data/Veltrona/Kelvora Quorvantix/VykApp.log"); }
};

TEST_F(LoggingControlTest, OpenLogWritesTheHeaderAndStartsAtErrorLevel)
{
    C42Log& log = C42Log::GetInstance();
    ASSERT_TRUE(cmdProc->OpenLog());
    const std::string text = appLog();
    EXPECT_EQ(text.rfind("=== Kelvora Quorvantix\xAE - Logfile ===\r\n", 0), 0u) << text;
    const InfoRecord v = cmdProc->GetVersionInfo(0);
    EXPECT_NE(text.find(FormatText("- Product Version: %i.%i.%i (%02i.%02i.%04i) -\r\n", v.major, v.minor, v.third, v.day,
                                   v.month, v.year)),
              std::string::npos)
        << text;
    EXPECT_EQ(log.GetLogLevel(), LOG_ERROR);
    EXPECT_EQ(cmdProc->GetLogLevel(), LOG_ERROR);
    EXPECT_EQ(log.GetDetailMask(), 0xD073u);
    EXPECT_EQ(log.GetFilePath(), (temp / "data/Veltrona/Kelvora Quorvantix/VykApp.log").string());
}

TEST_F(LoggingControlTest, SwitchingOnKeepsAnOpenLogAndSwitchingOffDeactivates)
{
    C42Log& log = C42Log::GetInstance();
    ASSERT_TRUE(cmdProc->OpenLog());
    // LOG_EVER and the full detail mask carry the marker past the error level that OpenLog sets. A
    // reopened, emptied file would lose it.
    log.Write("marker line", LOG_EVER, C42Log::kAllDetailBits);
    EXPECT_TRUE(cmdProc->SetLog(1));
    EXPECT_TRUE(cmdProc->IsLogFileActive());
    std::string text = appLog();
    EXPECT_NE(text.find("marker line"), std::string::npos); // not reopened
    EXPECT_NE(text.find("SetLog():                     switch 'on'"), std::string::npos);

    // The level is set before SetActive because the activation line names the level in force.
    log.SetLogLevel(LOG_INFO);
    log.SetActive(true);
    EXPECT_NE(appLog().find("SetActive():                  *** logging  activated ('LOG_INFO') ***"),
              std::string::npos);

    EXPECT_FALSE(cmdProc->SetLog(0));
    text = appLog();
    // The offset is the start of the next search, so the deactivation line must come after the
    // 'off' line.
    const std::size_t off = text.find("SetLog():                     switch 'off'");
    ASSERT_NE(off, std::string::npos);
    EXPECT_NE(text.find("SetActive():                  *** logging  deactivated (only exceptions reported) ***", off),
              std::string::npos);
    EXPECT_FALSE(log.IsActive());
    EXPECT_FALSE(cmdProc->IsLogFileActive());

    // The stored option decides for -1.
    EXPECT_FALSE(cmdProc->SetLog(-1));
    EXPECT_FALSE(log.IsActive());
}

TEST_F(LoggingControlTest, TwainSourceAlwaysLogs)
{
    // Frame mode 2 overrides the request: SetLog(0) still returns false, but the log stays active
    // and the line written says 'on'.
    frame.frameMode = 2;
    C42Log& log = C42Log::GetInstance();
    EXPECT_FALSE(cmdProc->SetLog(0));
    EXPECT_TRUE(log.IsActive());
    EXPECT_NE(logText().find("SetLog():                     switch 'on'"), std::string::npos);
}

} // namespace
