/*
 * Follows an error code from the report functions to the places it can reach: the stored last
 * code, the debug output and a message to the user. A replaced prompt handler collects the
 * messages, and a replaceable string lookup can supply its own texts ahead of the built-in ones.
 * Both hooks and the last code are shared by the whole process, so tests that change them put them
 * back. The layout of the table and the prompt functions are checked separately.
 */
#include "app/util/ErrorTable.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

#include "platform/debug/DebugOutput.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Records what reaches the user instead of showing it.
class ErrorTableTest : public testing::Test {
protected:
    // The handler captures this, so it must be removed before the object dies. The lock is needed
    // because a report may come from another thread.
    ErrorTableTest()
    {
        SetPromptHandler([this](const PromptRequest& request) {
            std::lock_guard lock(mutex_);
            shown_.push_back(request);
            return kPromptOk;
        });
    }
    ~ErrorTableTest() override
    {
        SetPromptHandler({});
        SetStringLookup({});
        ClearLastErrorCode();
    }

    // Returns a copy made under the lock, so callers can look at it freely afterwards.
    std::vector<PromptRequest> Shown()
    {
        std::lock_guard lock(mutex_);
        return shown_;
    }

    std::mutex mutex_;
    std::vector<PromptRequest> shown_;
};

TEST_F(ErrorTableTest, MessageBoxTextsFromTheStringTable)
{
    struct Case {
        int code;
        const char* text;
    };
    // Code 6 shows "Operation failed" here, while its default text in the table starts with a
    // small letter, so the string table is asked before the default. Code 99 gets the general
    // text.
    const Case cases[] = {
        {9, "Camera not supported or no camera connected."},
        {6, "Operation failed"},
        {17, "Parameter error"},
        {99, "No further information available."},
        {14, "compressed BMP files cannot be handled"},
        {3, "not supported operation"},
        {15, "Color table will be ignored"},
    };
    for (const Case& c : cases) {
        ReportErrorCode8(c.code);
        EXPECT_EQ(GetLastErrorCode(), c.code);
        ASSERT_FALSE(Shown().empty());
        EXPECT_EQ(Shown().back().text, c.text) << c.code;
        EXPECT_FALSE(Shown().back().wait);
        EXPECT_EQ(Shown().back().buttons, PromptButtons::Ok);
    }
}

TEST_F(ErrorTableTest, ExtraTextStoreOnlyAndTextOnly)
{
    ReportErrorText8(10, "/data/image.bmp");
    ASSERT_EQ(Shown().size(), 1u);
    // The extra text follows the message on a line of its own.
    EXPECT_EQ(Shown()[0].text, "Read error\n/data/image.bmp");

    // Neither of these two calls shows a message, so the count stays at 1. The second one does
    // store its code.
    ReportError(1, 5);
    ReportErrorCode4(7);
    EXPECT_EQ(GetLastErrorCode(), 7);
    EXPECT_EQ(Shown().size(), 1u);
    SetLastErrorCode(5);
    EXPECT_EQ(GetLastErrorCode(), 5);
    ClearLastErrorCode();
    EXPECT_EQ(GetLastErrorCode(), 0);
}

TEST_F(ErrorTableTest, DebugOutputCarriesTextAndCode)
{
    ::setenv("VYK_DEBUG_OUTPUT", "1", 1);
    // The variable is set before anything is reported, so that the debug output is switched on by
    // then.
    vyk::platform::DebugOutputCapture capture;
    ReportError(2, 12);
    EXPECT_EQ(capture.text(), "-- Write error (Ident: 12) --\n");
    EXPECT_TRUE(Shown().empty());
    ::unsetenv("VYK_DEBUG_OUTPUT");
}

TEST_F(ErrorTableTest, ResourceModuleTextsComeFirst)
{
    // Only the text for code 9 is supplied. For code 10 the lookup returns nothing, and the
    // built-in text is used.
    SetStringLookup([](int id) -> std::optional<std::string> {
        if (id == 832) {
            return "Keine Kamera";
        }
        return std::nullopt;
    });
    ReportErrorCode8(9);
    ReportErrorCode8(10);
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[0].text, "Keine Kamera");
    EXPECT_EQ(Shown()[1].text, "Read error");
}

TEST_F(ErrorTableTest, WorkerReportDoesNotWaitForTheAnswer)
{
    std::thread worker([] { ReportErrorCode8(20); });
    worker.join();
    // The join comes first, so the report is complete. The code stored by the worker is visible
    // here, which means it is not kept per thread.
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text, "Failed to start 'Live'");
    EXPECT_FALSE(Shown()[0].wait);
    EXPECT_EQ(GetLastErrorCode(), 20);
}

TEST(ErrorTableLayout, OrderAndDefaults)
{
    ASSERT_EQ(ErrorTable.size(), 26u);
    // Codes 15 and 14 stand in swapped order, so a position in the table is not the code; search
    // by the code member.
    EXPECT_EQ(ErrorTable[14].code, 15);
    EXPECT_EQ(ErrorTable[15].code, 14);
    EXPECT_EQ(ErrorTable.back().code, 25);
    EXPECT_STREQ(GetErrorDefaultText(6), "operation failed");
    // An unknown code gives an empty text, not a null pointer.
    EXPECT_STREQ(GetErrorDefaultText(1234), "");
    EXPECT_NE(ErrorTable[6].stringId, ErrorTable[17].stringId);
}

TEST(UserPrompt, DefaultWritesToDebugOutputAndAnswersOk)
{
    ::setenv("VYK_DEBUG_OUTPUT", "1", 1);
    vyk::platform::DebugOutputCapture capture;
    // Without a handler the text goes to the debug output and the answer is OK, even for a
    // question that offers Cancel. Nobody is waited for.
    EXPECT_EQ(ShowPrompt({"Hello", PromptButtons::OkCancel, PromptIcon::Question, true}), kPromptOk);
    EXPECT_EQ(ShowWarningText(826, "x"), kPromptOk);
    EXPECT_EQ(capture.text(), "Hello\nNo further information available.\n");
    ::unsetenv("VYK_DEBUG_OUTPUT");
}

TEST(UserPrompt, WarningTextFormatsItsArgument)
{
    std::string shown;
    PromptIcon icon = PromptIcon::None;
    // The handler refers to local variables, so it is removed before this test ends.
    SetPromptHandler([&](const PromptRequest& request) {
        shown = request.text;
        icon = request.icon;
        return kPromptCancel;
    });
    SetStringLookup([](int id) -> std::optional<std::string> {
        return id == 5000 ? std::optional<std::string>("File '%s' at 100%% %d") : std::nullopt;
    });
    EXPECT_EQ(ShowWarningText(5000, "a.tif"), kPromptCancel);
    // The single argument fills %s and %% becomes one percent sign. %d has no argument left and
    // stays as text.
    EXPECT_EQ(shown, "File 'a.tif' at 100% %d");
    EXPECT_EQ(icon, PromptIcon::Warning);
    // An exception from the handler does not reach the caller; it turns into the answer
    // kPromptNone.
    SetPromptHandler([](const PromptRequest&) -> int { throw std::runtime_error("no window"); });
    EXPECT_EQ(ShowWarningText(5000, "a.tif"), kPromptNone);
    SetPromptHandler({});
    SetStringLookup({});
}

} // namespace
