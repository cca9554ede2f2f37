#pragma once

#include "app/util/PerfTimer.h"
#include "app/util/PrivateFile.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

enum LogLevel : int {
    LOG_OFF = 0,
    LOG_EVER = 1,
    LOG_ERROR = 3,
    LOG_WARNING = 4,
    LOG_INFO = 5,
    LOG_DETAIL = 6,
};

// The application's one logger. Every thread may write; writers take turns through a busy
// mark, so the short guard is never held across file work or sleeps. The file is opened for
// each line and closed again, so it is complete even when the process dies. Lines are written
// with CR LF and in Windows-1252.
class C42Log {
public:
    static constexpr std::uint32_t kAllDetailBits = 0xFFFFFFFF;

    // The process-wide logger, made on first use.
    static C42Log& GetInstance();

    C42Log();
    // Writes the trailer through the normal write path.
    ~C42Log();
    C42Log(const C42Log&) = delete;
    C42Log& operator=(const C42Log&) = delete;

    // Starts a new file: title, date and time, version line, then the level confirmation.
    bool Open(const std::string& path, const std::string& title, const std::string& version, int level);
    // A text ending in '@' continues on the next line; other texts get a line end.
    bool Write(std::string text, int level, std::uint32_t detailBits);
    bool WriteStr(std::string text, std::uint32_t detailBits);
    // One line "name():", description from column 30, value from column 53.
    bool WriteValue(const std::string& name, const std::string& description, const std::string& value, int level);
    bool SetLogLevel(int level);
    void SetDetailMask(std::uint32_t mask);
    void SetActive(bool on);
    void ResetTiming();

    void SetTimePrefix(bool on) { timePrefix_.store(on); }
    bool IsOpened() const { return opened_.load(); }
    bool IsActive() const { return active_.load(); }
    // The log file's full path; empty before Open (or when the busy mark cannot be had).
    std::string GetFilePath();
    int GetLogLevel() const { return level_.load(); }
    std::uint32_t GetDetailMask() const { return detailMask_.load(); }

    static std::string GetLevelName(int level);

    // The busy mark: Lock polls for it in 50 ms steps, at most 10 times, and fails after
    // writing "C42Log::Lock(): lock failed\n" to the debugger output.
    bool Lock();
    void Unlock();

private:
    class BusyMark;

    bool TryMark();
    void NoteLockFailure();
    bool WriteMarked(std::string text, int level, std::uint32_t detailBits);
    bool OpenFile();
    void CloseFile();
    void WriteTrailer();
    std::string GetClockText() const;

    std::atomic<int> level_{LOG_WARNING};
    std::atomic<std::uint32_t> detailMask_{kAllDetailBits};
    std::atomic<bool> active_{true};
    std::atomic<bool> timePrefix_{false};
    std::atomic<bool> opened_{false};

    // Owned by whoever holds the busy mark.
    std::string path_;
    std::string title_;
    PrivateFile file_;

    mutable std::mutex clockGuard_;
    PerfTimer clock_;

    std::mutex guard_;
    bool busy_ = false;
};

// width - length blanks, or nothing.
std::string MakePadding(int width, int length);
