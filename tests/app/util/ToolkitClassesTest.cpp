/*
 * The toolkit's locks, flags, log files, file names, strings and error classes are tested through
 * their C++ wrappers and, for null records, through the C functions beneath. Null checks report to
 * the debug log and then throw, so those tests set the log up first and read the report from
 * standard error. Blocking behaviour is tested with real threads and short sleeps. The debug log
 * and the fault switch are shared by the whole process, so a test that changes them affects those
 * that run after it.
 */
#include "Toolkit/Common/TKCriticalSection.h"
#include "Toolkit/Common/tk_criticalsection.h"
#include "Toolkit/Common/tk_event.h"
#include "Toolkit/Common/tk_fault.h"
#include "Toolkit/Common/tk_mutex.h"
#include "app/util/TKFileName.h"
#include "app/util/TKFlag.h"
#include "app/util/TKMutex.h"
#include "app/util/TKString.h"
#include "app/util/XAssertion.h"
#include "app/util/XDebugLogFile.h"
#include "app/util/XErr.h"

#include "tests/app/util/TestFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// The debug log's text of `call`, from its standard-error output.
template <typename Call> std::string DebugLogText(Call call)
{
    // The null checks need the debug log: without it they end the process and do not throw.
    TKInitOnce();
    testing::internal::CaptureStderr();
    // The call has to catch its own exceptions; one that escaped would skip the line that ends the
    // capture.
    call();
    return testing::internal::GetCapturedStderr();
}

// The size test must come first, because the unsigned difference would wrap for a shorter text and
// compare would throw.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(TKFlag, SetWakesEveryWaiterAndTheLevelStays)
{
    TKFlag flag;
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i) {
        waiters.emplace_back([&] {
            // Each waiter has its own value, so the check covers what every single thread was
            // given.
            int32_t value = 0;
            EXPECT_EQ(flag.Wait(value), 0);
            EXPECT_EQ(value, 0x4);
            ++woken;
        });
    }
    // The pause gives the threads time to block. A waiter that has not got that far yet still
    // passes, since the flag stays set.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(woken.load(), 0);
    EXPECT_EQ(flag.Set(0x4), 0);
    for (std::thread& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(woken.load(), 4);

    // Waiting does not use the flag up: a later Wait returns at once with the same value.
    int32_t value = 0;
    EXPECT_EQ(flag.Wait(value), 0);
    EXPECT_EQ(value, 0x4);
    flag.Set(0x10);
    // The argument names the bits to keep, not those to remove. After this call 0x10 can still be
    // read, and the earlier 0x4 is gone.
    flag.Clear(0x10);
    EXPECT_EQ(flag.Wait(value), 0);
    EXPECT_EQ(value, 0x10);
    flag.Set(0x3);
    // Keeping no bits empties the flag, so the next Wait blocks.
    flag.Clear(0);
    std::atomic<bool> returned{false};
    std::thread late([&] {
        int32_t seen = 0;
        flag.Wait(seen);
        // Exactly 0x8 shows that nothing of the earlier 0x3 was left.
        EXPECT_EQ(seen, 0x8);
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(returned.load());
    flag.Set(0x8);
    // The thread refers to locals of this test, so it must end before they do.
    late.join();
}

TEST(TKFlag, DestroyReleasesWaiters)
{
    auto* flag = new tk_flag;
    ASSERT_EQ(tk_flag_create(flag), 0);
    // Starting at -1 keeps a wait that never returned apart from both of its results, 0 for a set
    // flag and 1 for a destroyed one.
    std::atomic<int> result{-1};
    std::thread waiter([&] {
        int32_t value = 0;
        result = tk_flag_wait(flag, &value);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(tk_flag_destroy(flag), 0);
    waiter.join();
    EXPECT_EQ(result.load(), 1);
    // The record is freed after the join, because the waiter may still be using it on its way out
    // of the wait.
    delete flag;
}

TEST(ObjectChecks, NullRecordsReportAndThrow)
{
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string report;
    };
    // The expected reports contain this path and a fixed number in parentheses as literal text, so
    // a change to either in the toolkit has to be repeated here.
    const std::string flagSource = "..\\..\\..\\Toolkit\\Common\\TKFlag.cpp";
    const Case cases[] = {
        {"create", [] { tk_flag_create(nullptr); }, flagSource + "(10) : Assertion failed (pFlag)\n"},
        {"destroy", [] { tk_flag_destroy(nullptr); }, flagSource + "(41) : Assertion failed (pFlag)\n"},
        {"set", [] { tk_flag_set(nullptr, 1); }, flagSource + "(66) : Assertion failed (pFlag)\n"},
        {"clear", [] { tk_flag_clear(nullptr, 0); }, flagSource + "(104) : Assertion failed (pFlag)\n"},
        {"wait", [] { tk_flag_wait(nullptr, nullptr); }, flagSource + "(142) : Assertion failed (pFlag)\n"},
    };
    for (const Case& c : cases) {
        // The exception is caught inside the captured call, so the capture ends normally.
        // Comparing just the end lets other log text stand ahead of the report.
        const std::string text = DebugLogText([&] { EXPECT_THROW(c.call(), XAssertion) << c.name; });
        EXPECT_TRUE(EndsWith(text, c.report)) << c.name << ": " << text;
    }

    const std::string mutexSource = "..\\..\\..\\Toolkit\\Common\\TKMutex.cpp";
    const Case mutexCases[] = {
        {"mutex create", [] { tk_mutex_create(nullptr); }, mutexSource + "(24) : Assertion failed (_Mutex)\n"},
        {"mutex destroy", [] { tk_mutex_destroy(nullptr); }, mutexSource + "(63) : Assertion failed (_Mutex)\n"},
        {"mutex lock", [] { tk_mutex_lock(nullptr); }, mutexSource + "(100) : Assertion failed (_Mutex)\n"},
        {"mutex unlock", [] { tk_mutex_unlock(nullptr); }, mutexSource + "(195) : Assertion failed (_Mutex)\n"},
    };
    for (const Case& c : mutexCases) {
        const std::string text = DebugLogText([&] { EXPECT_THROW(c.call(), XAssertion) << c.name; });
        EXPECT_TRUE(EndsWith(text, c.report)) << c.name << ": " << text;
    }

    const std::string section = DebugLogText([] {
        try {
            tk_criticalsection_enter(nullptr);
            ADD_FAILURE() << "no assertion";
        } catch (const XAssertion& assertion) {
            // The exception carries the bare condition; the file and number go to the log alone.
            EXPECT_STREQ(assertion.what(), "section");
        }
    });
    // For the critical section and the event the number is left open, and the search stops at the
    // opening parenthesis.
    EXPECT_NE(section.find("..\\..\\..\\Toolkit\\Common\\TKCriticalSection.cpp("), std::string::npos) << section;
    EXPECT_TRUE(EndsWith(section, ") : Assertion failed (section)\n")) << section;

    const std::string event =
        DebugLogText([] { EXPECT_THROW(tk_event_signal(nullptr, nullptr, nullptr), XAssertion); });
    EXPECT_NE(event.find("..\\..\\..\\Toolkit\\Common\\TKEvent.cpp("), std::string::npos) << event;
}

TEST(TKMutex, RecursiveForItsOwnerAndExclusive)
{
    TKMutex mutex;
    EXPECT_EQ(mutex.Lock(), 0);
    // The owner may lock again without blocking, but each Lock needs its own Unlock.
    EXPECT_EQ(mutex.Lock(), 0);
    std::atomic<bool> entered{false};
    std::thread other([&] {
        mutex.Lock();
        entered = true;
        mutex.Unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered.load());
    EXPECT_EQ(mutex.Unlock(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // One of the two locks is still held, so the other thread must not have got in yet.
    EXPECT_FALSE(entered.load());
    EXPECT_EQ(mutex.Unlock(), 0);
    other.join();
    EXPECT_TRUE(entered.load());
}

TEST(TKMutex, CreationFailureIsReportedAndThrown)
{
    // The switch makes creating a mutex fail until it is set back to 0. It must be reset before
    // other tests run, or their mutexes would fail as well.
    tk_fault_inject(TK_FAULT_MUTEX);
    testing::internal::CaptureStderr();
    EXPECT_THROW(TKMutex(), std::logic_error);
    tk_fault_inject(0);
    // The whole output is compared, and the message has no line end.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "TKMutex::TKMutex() tk_mutex_create()");
}

TEST(ObjectChecks, CheckedLayerStillWorks)
{
    TKCriticalSection lock;
    EXPECT_EQ(lock.Enter(), 0);
    EXPECT_EQ(lock.Leave(), 0);
    tk_criticalsection section;
    ASSERT_EQ(tk_criticalsection_create(&section), 0);
    // Zero means the section was entered, so this result must not be read as a boolean.
    EXPECT_EQ(tk_criticalsection_tryenter(&section), 0);
    EXPECT_EQ(tk_criticalsection_leave(&section), 0);
    EXPECT_EQ(tk_criticalsection_destroy(&section), 0);
}

TEST(ObjectChecks, WithoutDebugLogTheProcessEnds)
{
    // A fresh process, in which the debug log was never made.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Here the same null record that throws XAssertion elsewhere ends the process with exit code
    // 1.
    EXPECT_EXIT(tk_flag_set(nullptr, 1), testing::ExitedWithCode(1), "");
}

TEST(TKLogFile, ValuesCodesAndRadixes)
{
    vyk::test::TempFolder folder;
    const TKFileName name(TKString((folder / "tk.log").c_str()));
    {
        // The inner block ends the log's life before the file is read back.
        TKLogFile log(name);
        log.OpenLogFile();
        // A 32-bit value whose four bytes are all printable is written as characters plus the
        // decimal number.
        log << static_cast<std::int32_t>(0x41424344) << "|";
        // WriteFourCC writes the characters regardless, with the unprintable byte 01 as the octal
        // escape \001. The operator below writes the same value as a plain number.
        log.WriteFourCC(0x41014243);
        log << "|";
        log << static_cast<std::int32_t>(0x41014243) << "|";
        log << static_cast<std::int64_t>(-5) << "|";
        log.SetRadix(16);
        // In radix 16 a negative value shows its two's complement bits, so -1 becomes sixteen f
        // digits.
        log << static_cast<std::uint64_t>(0x1234567890ULL) << "|" << static_cast<std::int64_t>(-1) << "|";
        log.SetRadix(8);
        // Radix 8 has the prefix 0, so 8 is written 010. Radix 3 has none: 9 is 100.
        log << static_cast<std::uint64_t>(8) << "|";
        log.SetRadix(3);
        log << static_cast<std::uint64_t>(9) << "|" << static_cast<std::uint64_t>(0) << "|";
        log.SetRadix(10);
        log << static_cast<std::uint64_t>(18446744073709551615ULL) << "|";
        log.WriteFormatted("%s-%03d", "f", 7);
    }
    EXPECT_EQ(vyk::test::ReadBytes(folder / "tk.log"),
              "'ABCD'(1094861636)|'A\\001BC'|1090601539|-5|0x1234567890|0xffffffffffffffff|010|100|0|"
              "18446744073709551615|f-007");

    TKLogFile closed(TKFileName(TKString((folder / "none" / "x.log").c_str())));
    EXPECT_THROW(closed.OpenLogFile(), XFileOpenErr);
    // Write returns the full length even though the file was not opened, so its result does not
    // show that anything was stored.
    EXPECT_EQ(closed.Write("abc", 3), 3);
}

TEST(XDebugLogFile, BannerBeforeTheFirstWriteOnly)
{
    vyk::test::TempFolder folder;
    TKInitOnce();
    // The folder "sub" does not exist beforehand; it is made on the way to the log file.
    TKCreateDebugLog(TKFileName(TKString((folder / "sub" / "debug.log").c_str())));
    ASSERT_NE(XDebugLogFile::Instance(), nullptr);
    XDebugLogFile::Instance()->WriteText("one\n");
    XDebugLogFile::Instance()->WriteText("two\n");
    const std::string text = vyk::test::ReadBytes(folder / "sub" / "debug.log");
    const std::string start = "\r\n" + std::string(80, '-') + "\r\n>> Log file started at ";
    EXPECT_EQ(text.rfind(start, 0), 0u) << text;
    // Six characters cover the year, the comma and the space, which fixes the start of the time
    // stamp without depending on the date.
    const std::string stamp = vyk::test::DigitShape(text.substr(start.size(), 6));
    EXPECT_EQ(stamp, "9999, ");
    EXPECT_TRUE(EndsWith(text, "\n\r\none\ntwo\n")) << text;
    // The search starts behind the first banner's opening, so a second banner from the second
    // write would be found.
    EXPECT_EQ(text.find(">>", start.size()), std::string::npos);
    // The debug log belongs to the whole process, so it is given another name before the temporary
    // folder goes.
    TKCreateDebugLog(TKFileName());
    EXPECT_EQ(TKGetDefaults().tag, 0x64666C74u);
    EXPECT_EQ(TKGetDefaults().entries[0], 1);
}

TEST(TKFileName, NormalisesToSingleSlashes)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* normal;
        const wchar_t* file;
    };
    // Both separators become a forward slash and runs shrink to one, even the leading pair of a
    // server path. A slash at the end stays, and the file part is then empty.
    for (const Case& c :
         {Case{L"C:/data//images\\\\x.tif", L"C:/data/images/x.tif", L"x.tif"},
          Case{L"\\\\server\\share\\f", L"/server/share/f", L"f"}, Case{L"\\\\?\\C:\\f", L"/?/C:/f", L"f"},
          Case{L"plain", L"plain", L"plain"}, Case{L"dir/", L"dir/", L""}}) {
        TKFileName name(c.path);
        EXPECT_EQ(name.GetPath().Wide(), c.normal);
        EXPECT_EQ(name.GetFile().Wide(), c.file);
    }
    vyk::test::TempFolder folder;
    TKFileName name(TKString((folder.path().string() + "/").c_str()));
    EXPECT_TRUE(name.DirectoryExists());
    EXPECT_TRUE(name.CreateDirectory(TKString("made")));
    // CreateDirectory also moves the name into the new folder, so the path now ends in "made".
    EXPECT_EQ(name.GetPath().Narrow(), (folder / "made").string());
    EXPECT_TRUE(name.DirectoryExists());
    // The argument must be a single component; one with a separator is refused.
    EXPECT_FALSE(name.CreateDirectory(TKString("a/b")));
    TKFileName copy = name;
    EXPECT_EQ(copy.GetPath(), name.GetPath());
}

TEST(TKString, NarrowIsUtf8)
{
    const TKString text("Gr\xC3\xBC\xC3\x9F");
    EXPECT_EQ(text.Wide(), L"Gr\u00FC\u00DF");
    EXPECT_STREQ(text.Narrow(), "Gr\xC3\xBC\xC3\x9F");
    // The length counts bytes, not characters: two letters of one byte and two of two bytes make
    // 6.
    EXPECT_EQ(text.NarrowLength(), 6u);
    TKString other(L"x");
    other = text;
    // After an assignment the narrow text must follow the new content and not the old "x".
    EXPECT_STREQ(other.Narrow(), "Gr\xC3\xBC\xC3\x9F");
    EXPECT_EQ(TKString().Wide(), L"");
    EXPECT_EQ(TKString(TKString::SeparatorTag{}).Wide(), L"/");
}

TEST(XErr, TreeAndTexts)
{
    EXPECT_STREQ(XErr().what(), "X runtime error");
    const XFileOpenErr open(2);
    EXPECT_STREQ(open.what(), "file open error");
    EXPECT_EQ(open.OSError(), 2);
    EXPECT_STREQ(XFileErr(5).what(), "file io error");
    // Seen as the base class, the object can still be reached as XOSErr and std::runtime_error, so
    // handlers for either type catch a failed open.
    const XErr& base = open;
    EXPECT_NE(dynamic_cast<const XOSErr*>(&base), nullptr);
    EXPECT_NE(dynamic_cast<const std::runtime_error*>(&base), nullptr);
}

} // namespace
