// The versions of the camera access library and its FireWire library, through the real
// camera access library.
#include "app/camera/LumxBinding.h"
#include "platform/loader/SharedLibrary.h"
#include "tests/app/shell/CmdProcFixture.h"

#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <string>

namespace {

using LibraryVersionTest = CmdProcFixture;

TEST_F(LibraryVersionTest, KindsOneAndTwoComeFromTheCameraAccessLibrary)
{
    // The text field of a raw version record: 128 bytes after the five numbers.
    const auto textOf = [](const int32_t* record) {
        const char* text = reinterpret_cast<const char*>(record + 5);
        return std::string(text, ::strnlen(text, 128));
    };
    // Before the library is loaded its entry fails: the empty record.
    vyk::camera::UnloadLumxLibrary();
    const InfoRecord unloaded = cmdProc->GetVersionInfo(1);
    EXPECT_EQ(unloaded.major, 0);
    EXPECT_EQ(unloaded.year, 0);
    EXPECT_EQ(unloaded.text, "<unknown>");

    ASSERT_GT(vyk::camera::LoadLumxLibrary(nullptr), 0);
    // Kind 1: the library's version numbers and the date of its file.
    int32_t ownRaw[37] = {};
    ASSERT_EQ(vyk::camera::lumx::LUMX_GetVersion(1, ownRaw), 0);
    struct stat status {};
    ASSERT_EQ(::stat((vyk::platform::programFolder() / "liblumbrix.so").c_str(), &status), 0);
    std::tm local{};
    ::localtime_r(&status.st_mtime, &local);
    const InfoRecord own = cmdProc->GetVersionInfo(1);
    EXPECT_EQ(own.major, ownRaw[0]);
    EXPECT_EQ(own.minor, ownRaw[1]);
    EXPECT_GT(own.major + own.minor, 0);
    EXPECT_EQ(own.year, local.tm_year + 1900);
    EXPECT_EQ(own.month, local.tm_mon + 1);
    EXPECT_EQ(own.day, local.tm_mday);
    EXPECT_EQ(own.third, 0);
    EXPECT_EQ(own.text, textOf(ownRaw));
    EXPECT_FALSE(own.text.empty());

    // Kind 2: the first five ints of what the library reports for its FireWire library.
    int32_t raw[37] = {};
    const bool reported = vyk::camera::lumx::LUMX_GetVersion(2, raw) == 0;
    const InfoRecord outside = cmdProc->GetVersionInfo(2);
    EXPECT_EQ(outside.major, reported ? raw[0] : 0);
    EXPECT_EQ(outside.minor, reported ? raw[1] : 0);
    EXPECT_EQ(outside.day, reported ? raw[4] : 0);
    EXPECT_EQ(outside.text, reported ? textOf(raw) : "<unknown>");
    // Kinds 3 and 4 are not asked for.
    for (int kind : {3, 4})
        EXPECT_EQ(cmdProc->GetVersionInfo(kind).major, 0) << kind;
    vyk::camera::UnloadLumxLibrary();
}

} // namespace
