// The version queries of the driver object and its report of the loaded modules.
#include "driver/api/PuxImpl.h"

#include "driver/cameras/CamBase.h"
#include "driver/cameras/CameraFamily.h"
#include "driver/cameras/LumxBinding.h"
#include "driver/cameras/TorfexBinding.h"
#include "driver/resources/VersionResource.h"
#include "platform/debug/DebugOutput.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace vyk::driver {

namespace {

// The text field fills bytes 20 to 147 of the 148-byte record, so it holds 128 bytes and this
// comes to 127 characters.
constexpr size_t kTextCapacity = sizeof(puxVersion::text) - 1;  // characters before the zero
constexpr uint32_t kUsbVersionCode = 0x55534232;                // "USB2"
constexpr size_t kUsbAnswerBytes = 64;

// Texts appended to the firmware text of component 4 by model index; rows 13-19 keep the blank
// before their parenthesis. Index 17, the monochrome twin of 16, has no row of its own and
// takes the colour model's name with its own letter.
constexpr std::string_view kVersionSuffixes[] = {
    " (Kelvora C4)",          " (Kelvora C6)",         " (Kelvora MWscan)",    " (Kelvora MW cool)",
    " (Kelvora MW)",          " (Kelvora C24plus)",    " (Kelvora CW)",        " (Kelvora CW cool)",
    " (Kelvora CWscan)",      " (Kelvora CQ4)",        " (Kelvora C9)",        " (Kelvora CW USB)",
    " (Kelvora MW USB)",      " (Kelvora CQ6 USB c )", " (Kelvora CQ6 USB m )", " (Kelvora CQ4 USB )",
    " (Kelvora CQ2 USB c )",  " (Kelvora CQ2 USB m )", " (Kelvora CY USB )",   " (Kelvora MY USB )",
    "",                       "",                      "",                     "",
    " (ZNT770)",
};

// Replaces the text, cutting it at 127 characters. The terminator is written separately because a
// string_view need not end in a zero.
void CopyText(std::string_view text, puxVersion& out)
{
    const size_t n = std::min(text.size(), kTextCapacity);
    std::memcpy(out.text, text.data(), n);
    out.text[n] = '\0';
}

// Appends as much of the text as the record's text takes, and keeps it terminated.
void AppendText(std::string_view text, puxVersion& out)
{
    // The bounded scan keeps used at 127 or below even if no zero is found. With 120 characters
    // present and 20 to add, n is 7 and the zero lands at index 127; a full text gets n = 0 and
    // keeps its content.
    const size_t used = strnlen(out.text, kTextCapacity);
    const size_t n = std::min(text.size(), kTextCapacity - used);
    std::memcpy(out.text + used, text.data(), n);
    out.text[used + n] = '\0';
}

// Narrows the library's numbers to the record's 32-bit fields and copies the text as a block of
// fixed size, so from.Text must be at least as large as out.text. The last byte is then forced to
// zero, since the block may arrive without a terminator.
void CopyLumxVersion(const LumxVersion& from, puxVersion& out)
{
    out.major = uint32_t(from.Major);
    out.minor = uint32_t(from.Minor);
    out.year = uint32_t(from.Year);
    out.month = uint32_t(from.Month);
    out.day = uint32_t(from.Day);
    std::memcpy(out.text, from.Text, sizeof out.text);
    out.text[kTextCapacity] = '\0';
}

// Assembles a little-endian word byte by byte, so the address needs no alignment and the host's
// byte order plays no part. The bytes 02 00 01 00 give 0x00010002.
uint32_t Word32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// The full path of this module.
std::optional<std::string> OwnModulePath()
{
    Dl_info info{};
    // Asks the loader which module contains CopyText. That function has internal linkage, so its
    // address lies in this module and cannot resolve to a symbol of the same name elsewhere.
    if (::dladdr(reinterpret_cast<const void*>(&CopyText), &info) == 0 || !info.dli_fname || !*info.dli_fname) {
        return std::nullopt;
    }
    return std::string(info.dli_fname);
}

// The path of a loaded module whose file name is `fileName`, without regard to case.
std::optional<std::string> LoadedModulePath(std::string_view fileName)
{
    // dl_iterate_phdr takes a plain function pointer and one void pointer, so the lambda cannot
    // capture; this struct carries the wanted name in and the path found out.
    struct Search {
        std::string_view name;
        std::optional<std::string> found;
    } search{fileName, std::nullopt};
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            // A null name becomes an empty path, and an entry with an empty path cannot match a
            // non-empty file name.
            const std::string_view path = info->dlpi_name ? info->dlpi_name : "";
            const size_t slash = path.find_last_of('/');
            const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
            // The sizes are compared first because std::equal reads as many characters from the
            // wanted name as the file name has.
            const bool same = file.size() == s->name.size() &&
                              std::equal(file.begin(), file.end(), s->name.begin(), [](char a, char b) {
                                  // std::tolower is undefined for negative values other than EOF,
                                  // which a plain char above 0x7F can become; hence the cast.
                                  return std::tolower(static_cast<unsigned char>(a)) ==
                                         std::tolower(static_cast<unsigned char>(b));
                              });
            if (same) {
                s->found = std::string(path);
                // A nonzero return ends the walk, so the first match in the loader's order wins.
                return 1;
            }
            return 0;
        },
        &search);
    return search.found;
}

// Prints the path with running attached if the module is loaded, otherwise missing alone. Both
// texts bring their own line end.
void ReportModule(std::string_view fileName, std::string_view running, std::string_view missing)
{
    const auto path = LoadedModulePath(fileName);
    platform::debugOutput(path ? *path + std::string(running) : std::string(missing));
}

}  // namespace

// Fills moduleVersion_ and leaves the outcome in moduleStatus_: 0 for success, 2 for an unknown
// module path or a wrong signature, otherwise the code from ReadVersionResource. It holds
// versionMutex_ throughout, so a caller must not hold that lock already.
void PuxImpl::ReadModuleVersion()
{
    std::lock_guard lock(versionMutex_);
    const auto path = OwnModulePath();
    if (!path) {
        moduleStatus_ = 2;
        return;
    }
    struct stat status {};
    // The date is the file's modification time in local time. A failed stat is no error: the date
    // fields keep their former values and the reading goes on.
    if (::stat(path->c_str(), &status) == 0) {
        std::tm local{};
        ::localtime_r(&status.st_mtime, &local);
        // tm_year counts from 1900 and tm_mon from 0, so 124 and 5 stand for June 2024.
        moduleVersion_.year = uint32_t(local.tm_year + 1900);
        moduleVersion_.month = uint32_t(local.tm_mon + 1);
        moduleVersion_.day = uint32_t(local.tm_mday);
    }
    VersionResource resource;
    if (const int32_t read = ReadVersionResource(resource); read != 0) {
        moduleStatus_ = read;
        return;
    }
    fixedFileInfo_ = resource.fixedInfo;
    // The file version word starts at byte 8 of the fixed information, with major in the upper
    // half: 0x00030005 gives 3 and 5.
    const uint32_t fileVersionHigh = Word32(resource.fixedInfo.data() + 8);
    moduleVersion_.major = fileVersionHigh >> 16;
    moduleVersion_.minor = fileVersionHigh & 0xFFFF;
    // Each piece is appended only as far as the text takes it: a long file name leaves a cut,
    // terminated text.
    if (!resource.originalFilename.empty()) {
        CopyText(resource.originalFilename, moduleVersion_);
        AppendText(" ", moduleVersion_);
    } else {
        CopyText("Puxorin.dll ", moduleVersion_);
    }
    // The two escaped bytes are the UTF-8 form of one letter, so they count as two characters
    // against the text's capacity.
    AppendText("accessing cameras of Kelvora\xC3\x86 series", moduleVersion_);
    AppendText(resource.specialBuild, moduleVersion_);
    // The signature is tested last, so a mismatch leaves the record filled but its status at 2,
    // and GetVersion then does not hand it out.
    moduleStatus_ = Word32(resource.fixedInfo.data()) == 0xFEEF04BD ? 0 : 2;
}

// Component 0 is this module, 1 and 2 are answered by LUMX_GetVersion, 6 and 7 by the TorFEX
// calls. Components 3 to 5 concern the current camera and fall out of the switch to the code below
// it.
int32_t PuxImpl::GetVersion(int32_t comp, puxVersion* pVer)
{
    if (!pVer || comp < 0 || comp > 7) {
        return puxErrArgument;
    }
    switch (comp) {
    case 0: {
        bool read = false;
        {
            // This inner block releases the lock before ReadModuleVersion takes it again; holding
            // it across the call would lock the same mutex twice in one thread. A nonzero status
            // leads to a new read, so a failed one is retried at the next query.
            std::lock_guard lock(versionMutex_);
            read = moduleStatus_ == 0;
        }
        if (!read) {
            ReadModuleVersion();
        }
        std::lock_guard lock(versionMutex_);
        if (moduleStatus_ != 0) {
            return moduleStatus_;
        }
        *pVer = moduleVersion_;
        return puxOK;
    }
    case 1:
    case 2: {
        LumxVersion record{};
        if (LUMX_GetVersion(comp, &record) != 0) {
            return puxErrMissing;
        }
        CopyLumxVersion(record, *pVer);
        return puxOK;
    }
    case 6:
    case 7: {
        char text[256] = {};
        uint32_t word = 0;
        if (comp == 6) {
            // The call is told 255 of the 256 bytes, and the last byte is zeroed afterwards, so
            // the text ends inside the buffer.
            usb::TorFEX_GetDllVersion(text, 255, &word);
        } else {
            usb::TorFEX_GetDrvVersion(text, 255, &word);
        }
        text[255] = '\0';
        pVer->major = word >> 16;
        pVer->minor = word & 0xFFFF;
        CopyText(std::string_view(text, strnlen(text, 255)), *pVer);
        // The record has been written by now, even when a zero version word turns the result into
        // puxErrRange.
        return word == 0 ? puxErrRange : puxOK;
    }
    default:
        break;
    }
    // The shared pointer keeps the camera object alive until the query ends, even if the registry
    // drops it meanwhile.
    const std::shared_ptr<CamBase> camera = registry_.CurrentCamera();
    if (!camera) {
        return puxErrArgument;
    }
    const CameraGuid guid = camera->Guid();
    const int32_t type = camera->GetType();
    // Component 3 takes this path whatever the camera type; 4 and 5 do so only for a FireWire
    // camera.
    if (comp == 3 || IsFireWireCameraType(type)) {
        LumxVersion record{};
        // Maps the component to the library's own selector: 3 becomes 4, 4 becomes 0 and 5 becomes
        // 1.
        const int32_t kind = comp == 3 ? 4 : comp == 4 ? 0 : 1;
        if (LUMX_GetCameraVersion(guidLow(guid), guidHigh(guid), kind, &record) != 0) {
            return puxErrArgument;
        }
        CopyLumxVersion(record, *pVer);
        const int32_t model = camera->GetModelIndex();
        // The table has 25 rows, so a model index below 0 or above 24 leaves the firmware text as
        // it came; rows 20 to 23 append nothing.
        if (comp == 4 && model >= 0 && size_t(model) < std::size(kVersionSuffixes)) {
            AppendText(kVersionSuffixes[size_t(model)], *pVer);
        }
        return puxOK;
    }
    if (!IsUsbCameraType(type)) {
        return puxErrArgument;
    }
    std::array<uint8_t, kUsbAnswerBytes> answer{};
    // One buffer serves both directions: its first byte carries the size, 64, into the call, and
    // the answer is read from the same bytes.
    answer[0] = uint8_t(kUsbAnswerBytes);
    if (const int32_t asked = camera->Dispose(answer.data(), kUsbVersionCode); asked != 0) {
        return comp == 4 ? puxErrArgument : asked;
    }
    // The version is a byte pair with minor first: bytes 30 and 31 for component 4, bytes 34 and
    // 35 for component 5.
    const size_t word = comp == 4 ? 30 : 34;
    // Component 5 clears the record and sets a text; component 4 writes only major and minor and
    // leaves the caller's other fields alone.
    if (comp == 5) {
        *pVer = {};
        // The text from byte 8, cut and terminated inside the answer.
        const auto* text = reinterpret_cast<const char*>(answer.data() + 8);
        // The scan stops after 64 - 8 - 1 = 55 characters, so it reads no further than byte 62.
        CopyText(std::string_view(text, strnlen(text, kUsbAnswerBytes - 8 - 1)), *pVer);
    }
    pVer->major = answer[word + 1];
    pVer->minor = answer[word];
    return puxOK;
}

void PuxImpl::ReportModules(uint32_t options)
{
    if (const auto own = OwnModulePath()) {
        platform::debugOutput(*own + "   running\n");
    }
    if (options & PUX_OPTION_FIREWIRE) {
        // The library is looked up only while FireWire is up; otherwise it is reported as not
        // found even if it is loaded.
        const auto lumbrix = FireWireUp() ? LoadedModulePath("liblumbrix.so") : std::nullopt;
        platform::debugOutput(lumbrix ? *lumbrix + "  running\n" : std::string("LumbriX.dll not found\n"));
        ReportModule("libgravimund.so", " running\n", "Gravimund.dll not found\n");
        ReportModule("libambrel.so", " running\n", "Ambrel.dll not found\n");
    }
    if (options & PUX_OPTION_USB) {
        const auto torfex = UsbUp() ? LoadedModulePath("libtorfex.so") : std::nullopt;
        platform::debugOutput(torfex ? *torfex + " running\n" : std::string("TorFex_API.dll not loaded\n"));
    }
}

}  // namespace vyk::driver
