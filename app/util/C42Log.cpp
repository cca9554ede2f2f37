/*
 * Filters, formats and appends log lines for all threads. Write takes the busy mark and hands over
 * to WriteMarked, which applies the level and mask, completes the line, and opens and closes the
 * file around it. The path, title and file may be touched only while holding the mark; the
 * settings are atomics and the clock has its own mutex. Open must succeed before lines can reach a
 * file, since an empty path makes OpenFile fail.
 */
#include "app/util/C42Log.h"

#include "app/util/CodePage.h"
#include "app/util/RefFileStatus.h"
#include "platform/debug/DebugOutput.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

namespace {

constexpr const char* kLockFailed = "C42Log::Lock(): lock failed\n";
constexpr int kLockPolls = 10;
constexpr auto kLockPollStep = std::chrono::milliseconds(50);

// The file's bytes: Windows-1252 with CR LF line ends, as a text-mode file had them.
std::string FileBytes(const std::string& text)
{
    return WithCrLf(EncodeCodePage(text, kAnsiCodePage));
}

std::string NowText()
{
    RefFileStatus now;
    now.Read();
    return now.GetDateText() + " - " + now.GetTimeText();
}

} // namespace

// Holds the busy mark that Lock has set and clears it on every way out, exceptions included.
class C42Log::BusyMark {
public:
    // Takes nothing itself: the caller must already have the mark from Lock or TryMark, or the
    // destructor would release another thread's.
    explicit BusyMark(C42Log& log) : log_(log) {}
    ~BusyMark() { log_.Unlock(); }
    BusyMark(const BusyMark&) = delete;
    BusyMark& operator=(const BusyMark&) = delete;

private:
    C42Log& log_;
};

C42Log& C42Log::GetInstance()
{
    // Initialisation of a local static is thread-safe, and its destruction at normal process exit
    // writes the trailer.
    static C42Log log;
    return log;
}

C42Log::C42Log() = default;

C42Log::~C42Log()
{
    WriteTrailer();
    CloseFile();
}

bool C42Log::TryMark()
{
    std::lock_guard lock(guard_);
    if (busy_) {
        return false;
    }
    busy_ = true;
    return true;
}

std::string C42Log::GetFilePath()
{
    if (!Lock())
        return {};
    // path_ belongs to the holder of the mark, so it is copied before the mark is given up.
    std::string path = path_;
    Unlock();
    return path;
}

bool C42Log::Lock()
{
    // The mark is not recursive: a thread that already holds it would wait for itself and fail.
    std::unique_lock lock(guard_);
    for (int polls = 0; busy_; ++polls) {
        // Polls 0 to 9 each sleep 50 ms, so a caller gives up after about half a second.
        if (polls == kLockPolls) {
            lock.unlock();
            NoteLockFailure();
            return false;
        }
        lock.unlock();
        std::this_thread::sleep_for(kLockPollStep);
        lock.lock();
    }
    busy_ = true;
    return true;
}

void C42Log::Unlock()
{
    std::lock_guard lock(guard_);
    busy_ = false;
}

// The notice goes to the debugger output; it reaches the file only when the mark happens to be
// free now, in one attempt that never waits and never nests.
void C42Log::NoteLockFailure()
{
    vyk::platform::debugOutput(kLockFailed);
    if (!TryMark()) {
        return;
    }
    BusyMark mark(*this);
    try {
        // Calls WriteMarked directly, because Write would enter Lock again and could fail the same
        // way.
        WriteMarked(kLockFailed, LOG_WARNING, kAllDetailBits);
    } catch (const std::exception&) {
    }
}

bool C42Log::Write(std::string text, int level, std::uint32_t detailBits)
{
    // Switching off stops level 3 and above; LOG_EVER still passes.
    if (level >= LOG_ERROR && !active_.load()) {
        return false;
    }
    if (!Lock()) {
        return false;
    }
    BusyMark mark(*this);
    try {
        return WriteMarked(std::move(text), level, detailBits);
    } catch (const std::exception&) {
        return false;
    }
}

bool C42Log::WriteMarked(std::string text, int level, std::uint32_t detailBits)
{
    // Higher numbers mean more detail: at level 4 an info line (5) is dropped. The mask counts for
    // LOG_DETAIL alone, so a 0x200 line needs level 6 and that bit.
    if (level > level_.load() || (level == LOG_DETAIL && (detailBits & detailMask_.load()) == 0)) {
        return false;
    }
    const std::size_t lastFeed = text.rfind('\n');
    // A text already ending in a line feed stays as it is, and so does an empty one. "abc@"
    // becomes "abc " without a line end, so the next text follows on the same line.
    if (!text.empty() && (lastFeed == std::string::npos || lastFeed < text.size() - 1)) {
        if (text.back() == '@') {
            text.back() = ' ';
        } else {
            text.push_back('\n');
        }
    }
    const std::string output = timePrefix_.load() ? GetClockText() + " - " + text : text;
    if (!file_.IsOpen() && !OpenFile()) {
        return false;
    }
    try {
        file_.Write(FileBytes(output));
    } catch (...) {
        // Closed here too, so the next line starts with a fresh open; the callers turn the
        // exception into a failure.
        CloseFile();
        throw;
    }
    CloseFile();
    return true;
}

bool C42Log::WriteStr(std::string text, std::uint32_t detailBits)
{
    return Write(std::move(text), LOG_DETAIL, detailBits);
}

bool C42Log::Open(const std::string& path, const std::string& title, const std::string& version, int level)
{
    if (!Lock()) {
        return false;
    }
    {
        // The inner scope gives the mark back before SetLogLevel, whose own lines need it.
        BusyMark mark(*this);
        if (path.empty()) {
            return false;
        }
        CloseFile();
        try {
            PrivateFile header;
            if (!header.Open(path, PrivateFile::Mode::Truncate)) {
                return false;
            }
            header.Write(FileBytes(title + "\n- " + NowText() + " -\n" + version + "\n\n"));
        } catch (const std::exception&) {
            return false;
        }
        // Set only once the header is written, so after a failed Open later lines still go to the
        // earlier path.
        title_ = title;
        path_ = path;
        opened_.store(true);
    }
    SetLogLevel(level);
    return true;
}

bool C42Log::OpenFile()
{
    return !path_.empty() && file_.Open(path_, PrivateFile::Mode::Append);
}

void C42Log::CloseFile()
{
    file_.Close();
}

void C42Log::WriteTrailer()
{
    Write("\n\n- " + NowText() + " - end of log file -\n" + title_, LOG_EVER, kAllDetailBits);
}

std::string C42Log::GetClockText() const
{
    // A mutex separate from the busy mark lets ResetTiming run while another thread is writing.
    std::lock_guard lock(clockGuard_);
    return FormatElapsed(clock_);
}

void C42Log::ResetTiming()
{
    std::lock_guard lock(clockGuard_);
    clock_.Start();
}

bool C42Log::WriteValue(const std::string& name, const std::string& description, const std::string& value, int level)
{
    if (!active_.load()) {
        return false;
    }
    // For "SetLogLevel", 11 + 3 + 16 characters put the description after 30; "new log level" then
    // takes 13 + 2 + 7 + 1 = 23, putting the value after 53. Longer names push the columns right.
    std::string line = name + "():" + MakePadding(27, static_cast<int>(name.size())) + description + ": " +
                       MakePadding(20, static_cast<int>(description.size())) + " " + value;
    return Write(std::move(line), level, kAllDetailBits);
}

bool C42Log::SetLogLevel(int level)
{
    const bool accepted = level >= LOG_OFF && level <= LOG_DETAIL;
    if (accepted) {
        level_.store(level);
    } else {
        Write("SetLogLevel():                ## illegel log level => level NOT changed ##", LOG_EVER, kAllDetailBits);
    }
    // The new level already applies here, so a change to LOG_OFF suppresses its own confirmation.
    WriteValue("SetLogLevel", "new log level", GetLevelName(level_.load()), LOG_EVER);
    return accepted;
}

void C42Log::SetDetailMask(std::uint32_t mask)
{
    detailMask_.store(mask);
    char value[16];
    std::snprintf(value, sizeof value, "0x%08x", mask);
    // The new mask filters this line too: a mask of 0 lets no detail line through, not even this
    // one.
    WriteValue("SetDetailMask", "new detail mask", value, LOG_DETAIL);
}

void C42Log::SetActive(bool on)
{
    if (!on) {
        Write("SetActive():                  *** logging  deactivated (only exceptions reported) ***", LOG_EVER,
              kAllDetailBits);
        active_.store(false);
        return;
    }
    active_.store(true);
    const int level = level_.load();
    std::string line;
    switch (level) {
    case LOG_ERROR:
    case LOG_WARNING:
    case LOG_INFO:
    case LOG_DETAIL:
        line = "SetActive():                  *** logging  activated ('" + GetLevelName(level) + "') ***";
        break;
    default:
        line = "SetActive():                  *** logging  activated (## invalid log level ('" + std::to_string(level) +
               "') ##) ***";
        break;
    }
    Write(std::move(line), LOG_EVER, kAllDetailBits);
}

std::string C42Log::GetLevelName(int level)
{
    switch (level) {
    case LOG_OFF:
        return "LOG_OFF";
    case LOG_EVER:
        return "LOG_EVER";
    case LOG_ERROR:
        return "LOG_ERROR";
    case LOG_WARNING:
        return "LOG_WARNING";
    case LOG_INFO:
        return "LOG_INFO";
    case LOG_DETAIL:
        return "LOG_DETAIL";
    default:
        return "<unknown>";
    }
}

std::string MakePadding(int width, int length)
{
    // The test keeps a negative difference from turning into a huge unsigned length.
    return width - length > 0 ? std::string(static_cast<std::size_t>(width - length), ' ') : std::string();
}
