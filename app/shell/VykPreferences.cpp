#include "app/shell/VykPreferences.h"

#include "app/shell/PreferenceGroups.h"
#include "app/shell/ProfileFields.h"
#include "app/util/C42Log.h"
#include "platform/debug/DebugOutput.h"
#include "platform/files/ReplaceFile.h"
#include "platform/folders/UserFolders.h"

#include <atomic>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

constexpr int kDefaultDpi = 96;
constexpr int kStampFontPoints = 24;
constexpr int kPointsPerInch = 72;
constexpr int kOldestVersion = 224;
constexpr double kOldestVersionNumber = 2.24;
constexpr double kNewestVersionNumber = 3.32;

// The header: prefix, " - Version ", then the version number; the header is prefix + 18 bytes.
constexpr std::string_view kWrittenPrefix = "VELTRONA Brevantoskilund GmbH VykPreferences";
constexpr std::string_view kAcceptedPrefixes[] = {
    kWrittenPrefix,
    "VELTRONA Brevantoskilund GmbH GmbH VykPreferences",
    "VELTRONA Q.E.M. GmbH VykPreferences",
};
constexpr std::size_t kHeaderTail = 18;
constexpr std::size_t kVersionOffset = 11;

constexpr const char* kNoFile = "-- VykPreferences::Load():\t\tno preference file found";
constexpr const char* kInvalidVersion = "-- VykPreferences::Load():\t\tpreference file invalid version!";
constexpr const char* kVersionOk = "-- VykPreferences::Load():\t\tpreference file version OK";
constexpr const char* kGroupsFailed = "-- VykPreferences::Load():\t\tpreference file version 3+ loading failed";
constexpr const char* kLoadedOk = "-- VykPreferences::Load():\t\tpreference file loaded - OK";
constexpr const char* kSaveError = "Save:ERROR !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n";

std::atomic<int> screenDpi{kDefaultDpi};

void log(const char* text, int level)
{
    C42Log::GetInstance().Write(text, level, C42Log::kAllDetailBits);
}

// Windows' MulDiv for positive values: a * b / c rounded half up.
int mulDiv(int a, int b, int c)
{
    return static_cast<int>((static_cast<long long>(a) * b + c / 2) / c);
}

std::string picturesFolderText()
{
    std::error_code ec;
    const std::filesystem::path folder = vyk::platform::picturesFolder(ec);
    return folder.empty() ? std::string() : folder.string() + "/";
}

// "%s - Version %2i.%02i " and its NUL, without the process locale.
std::string headerText(int major, int minor)
{
    char number[8] = {};
    const auto end = std::to_chars(number, number + sizeof number, major).ptr;
    std::string text(kWrittenPrefix);
    text += " - Version ";
    text += std::string(end - number < 2 ? 2 - (end - number) : 0, ' ');
    text.append(number, end);
    text += '.';
    char minorText[8] = {};
    const auto minorEnd = std::to_chars(minorText, minorText + sizeof minorText, minor).ptr;
    if (minorEnd - minorText < 2)
        text += '0';
    text.append(minorText, minorEnd);
    text += ' ';
    text += '\0';
    return text;
}

// The version number after " - Version ", as "%lf" reads it: blanks, an optional sign, a number.
bool parseVersion(std::string_view text, double& value)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    if (at < text.size() && text[at] == '+')
        ++at;
    const char* first = text.data() + at;
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
    return ec == std::errc() && end != first;
}

// The file version (224 ... 332) and the header's length, or 0 when no header matches.
int readHeader(std::istream& in, std::uint64_t size, std::size_t& headerLength)
{
    for (std::string_view prefix : kAcceptedPrefixes) {
        const std::size_t length = prefix.size() + kHeaderTail;
        in.clear();
        in.seekg(0);
        if (size < length)
            continue;
        std::string header(length, '\0');
        if (!in.read(header.data(), static_cast<std::streamsize>(length)))
            continue;
        if (std::string_view(header).substr(0, prefix.size()) != prefix)
            continue;
        double number = 0.0;
        if (!parseVersion(std::string_view(header).substr(prefix.size() + kVersionOffset), number) ||
            number < kOldestVersionNumber || number > kNewestVersionNumber)
            return 0;
        headerLength = length;
        return static_cast<int>(number * 100 + 0.5);
    }
    return 0;
}

bool isUsablePath(const std::string& path)
{
    return std::filesystem::path(path).is_absolute();
}

} // namespace

VykPreferences::VykPreferences()
{
    SetDefaults();
    filePath.clear();
}

void VykPreferences::SetScreenDpi(int dpi)
{
    screenDpi.store(dpi > 0 ? dpi : kDefaultDpi);
}

int VykPreferences::ScreenDpi()
{
    return screenDpi.load();
}

void VykPreferences::SetDefaults()
{
    static_cast<VykPreferenceValues&>(*this) = VykPreferenceValues{};
    captureFolder = picturesFolderText();
    stampFont = VykLogFont{};
    stampFont.height = -mulDiv(kStampFontPoints, screenDpi.load(), kPointsPerInch);
    stampFont.weight = 0;
}

bool VykPreferences::Load(bool legacy)
{
    // Relative paths (and "<default>") would name a file in the current folder: none is read.
    std::ifstream in;
    if (isUsablePath(filePath))
        in.open(filePath, std::ios::binary);
    if (!in) {
        log(kNoFile, LOG_WARNING);
        SetDefaults();
        return false;
    }
    in.seekg(0, std::ios::end);
    const auto end = in.tellg();
    const std::uint64_t size = end > 0 ? static_cast<std::uint64_t>(end) : 0;

    std::size_t headerLength = 0;
    const int version = readHeader(in, size, headerLength);
    bool ok = version >= kOldestVersion;
    if (!ok) {
        log(kInvalidVersion, LOG_WARNING);
    } else {
        log(kVersionOk, LOG_INFO);
        const VykPreferences defaults;
        ProfileFieldReader reader(in, size - headerLength, version, legacy);
        for (const PreferenceGroup& group : PreferenceGroups()) {
            if (version >= group.version) {
                group.fields(reader, *this);
                if (reader.Failed())
                    group.readFailure(group, *this, defaults);
            } else if (group.older) {
                group.older(group, *this, defaults);
            }
        }
        // Once a read came short the load has failed, whatever a later group does.
        if (reader.Failed()) {
            log(kGroupsFailed, LOG_WARNING);
        } else {
            BaseBlockFields(reader, *this);
        }
        ok = !reader.Failed();
    }
    in.close();

    if (!ok)
        SetDefaults();
    else
        log(kLoadedOk, LOG_INFO);
    if (zoomCode == kZoomFromFitFlag)
        zoomCode = stretchZoom ? -1 : 1;
    return ok;
}

bool VykPreferences::Save()
{
    ProfileFieldWriter writer(kMajorVersion * 100 + kMinorVersion);
    WritePreferenceFields(writer, *this);
    const std::string header = headerText(majorVersion, minorVersion);

    // The profile may lie in the shared folder: written through a fresh temporary, never
    // through a link that another user planted there.
    if (!isUsablePath(filePath) || !vyk::platform::replaceFile(filePath, filePath + "~", header + writer.Bytes())) {
        vyk::platform::debugOutput(kSaveError);
        return false;
    }
    return true;
}
