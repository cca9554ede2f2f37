// Profiles: which preferences file the program loads at start-up and writes at exit, the
// preferences path, and the lists of profile and reference files.
#include "app/resources/ProgramStrings.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/RcAccess.h"
#include "app/shell/VykCmdProc.h"
#include "app/util/FileChecks.h"
#include "app/util/FilePath.h"
#include "app/util/TextCase.h"
#include "app/util/UserPrompt.h"
#include "platform/debug/DebugOutput.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

constexpr const char* kLastUsedFile = "myLast.vkp";
constexpr const char* kLastUsedName = "myLast";
// Stands in preferences_.filePath when no profile file is in use.
constexpr const char* kDefaultPath = "<default>";
constexpr const char* kProfileExtension = "vkp";
constexpr int kSaveFormatBmp = 0;

// Case-insensitive match of `name` against a pattern with '*' and '?'.
bool matchesPattern(const std::string& name, const std::string& pattern)
{
    // `starP` and `starN` remember the last '*' and where its match began, which is enough to
    // backtrack without recursion.
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starP = std::string::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        // The casts matter: tolower is undefined for negative values, which plain char can give
        // for bytes above 127.
        if (p < pattern.size() && (pattern[p] == '?' || std::tolower(static_cast<unsigned char>(pattern[p])) ==
                                                           std::tolower(static_cast<unsigned char>(name[n])))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            // On a mismatch the last '*' takes one more character and matching resumes behind it.
            // For "ab_12.shr" against "ab_*.shr", the star first takes nothing, then "1", then
            // "12", after which ".shr" fits.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over at the end match the empty rest of the name.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// The base name up to and including its third '_'. A search that finds nothing gives -1, so
// the next one starts from the beginning again.
std::string referencePrefix(const std::string& name)
{
    // In "ref_a_b_c" the hits are 3, 5 and 7, which gives "ref_a_b_". In "a_b" they are 1, none
    // and 1 again, which gives "a_". In "a_b_c" the third search finds nothing and the prefix is
    // empty.
    std::size_t from = 0;
    long hit = -1;
    for (int search = 0; search < 3; ++search) {
        const std::size_t found = name.find('_', from);
        hit = found == std::string::npos ? -1 : static_cast<long>(found);
        from = static_cast<std::size_t>(hit + 1);
    }
    return hit >= 1 ? name.substr(0, static_cast<std::size_t>(hit) + 1) : std::string();
}

} // namespace

// A given path is loaded as it stands; an empty one is derived from profileKind_: 1 is the
// last-used file in the data folder, 2 the named profile in the shared folder, and other values
// the defaults.
bool VykCmdProc::LoadPreferences(const std::string& path)
{
    std::string chosen = path;
    bool usable = true;
    if (chosen.empty()) {
        switch (profileKind_) {
        case 1:
            usable = !GetDataPath().empty();
            chosen = GetDataPath() + kLastUsedFile;
            break;
        case 2:
            usable = !GetSubFolder().empty() && IsPlainFileName(profileFileName_);
            chosen = GetSubFolder() + profileFileName_;
            break;
        default:
            chosen = kDefaultPath;
            break;
        }
    }
    preferences_.filePath = chosen;
    bool loaded = false;
    // In the unusable case the defaults are loaded but `loaded` stays false, so the user still
    // gets the warning below.
    if (usable) {
        loaded = preferences_.Load(false);
    } else {
        // A name that is not a plain file name counts as a missing file.
        preferences_.filePath = kDefaultPath;
        preferences_.Load(false);
    }
    if (!loaded) {
        vyk::platform::debugOutput("VykCmdProc::LoadPreferences:Load()->failed!\n");
        // Falling back to kind 0 makes the state match the message. With kind 0 there was no
        // chosen profile to miss, so nothing is shown.
        if (profileKind_ > 0) {
            std::string notLoaded;
            std::string setToDefault;
            LoadRcString(IDS_PROFILE_NOT_LOADED, nullptr, notLoaded);
            LoadRcString(IDS_PROFILE_SET_TO_DEFAULT, nullptr, setToDefault);
            ShowPrompt({FormatText("%s\n%s", notLoaded, setToDefault), PromptButtons::Ok, PromptIcon::Warning});
            profileKind_ = 0;
            preferences_.filePath = kDefaultPath;
        }
    }
    // TWAIN mode works with BMP. The profile's own format is put aside here and SaveProfileAtExit
    // puts it back before saving, so this call must come first.
    if (IsTwainMode()) {
        savedSaveFormat_ = preferences_.saveFormat;
        preferences_.saveFormat = kSaveFormatBmp;
    }
    return loaded;
}

// Changes only the path in memory; no file is loaded or saved. A name that isn't a plain file name
// is ignored and the path stays as it was.
void VykCmdProc::SetProfileFileName(const std::string& name)
{
    if (!IsPlainFileName(name))
        return;
    FilePath path;
    path.SetPath(preferences_.filePath);
    if (name.find('.') == std::string::npos)
        path.SetName(name);
    else
        path.SetFileName(name);
    preferences_.filePath = path.GetFullPath();
}

// Fills `out` with base names without extension. The result tells whether some file name matched
// the pattern, which can be true even when `out` stays empty.
int VykCmdProc::ListFiles(int kind, std::vector<std::string>& out)
{
    out.clear();
    std::string folder;
    std::string pattern;
    std::string extension;
    if (kind == 1) {
        folder = GetSubFolder();
        extension = kProfileExtension;
        pattern = std::string("*.") + extension;
    } else if ((kind == 2 || kind == 3) && camCtrl_) {
        FilePath reference;
        reference.SetPath(CurrentRefPath(kind));
        folder = reference.GetDirectory(0);
        extension = reference.GetExtension(0);
        // The reference in use supplies folder, extension and prefix, so "ref_a_b_1" lists the
        // files that match "ref_a_b_*." plus its extension. An empty prefix lists all files with
        // that extension.
        pattern = referencePrefix(reference.GetName()) + "*." + extension;
    } else {
        return false;
    }
    // Never the current folder: a list needs a folder.
    if (folder.empty())
        return false;

    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (matchesPattern(name, pattern))
            names.push_back(name);
    }
    // The file system's order was alphabetical; keep the list in that order.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = Lowered(a);
        const std::string lb = Lowered(b);
        return la != lb ? la < lb : a < b;
    });
    const std::string wanted = Lowered(extension);
    for (const std::string& name : names) {
        FilePath entry;
        entry.SetPath(name);
        const std::string found = Lowered(entry.GetExtension(0));
        // Two files whose names differ only in the case of the extension share a base name, which
        // is listed once.
        if (!found.empty() && found == wanted && std::find(out.begin(), out.end(), entry.GetName()) == out.end())
            out.push_back(entry.GetName());
    }
    return !names.empty();
}

void VykCmdProc::SaveProfileAtExit(bool twain)
{
    FilePath current;
    current.SetPath(preferences_.filePath);
    // A named profile called like the last-used file is treated as the last-used one.
    if (profileKind_ == 2 && current.GetName() == kLastUsedName)
        profileKind_ = 1;
    // After a run on the defaults, the next start is to load what is saved here;
    // WriteRegistryOptions stores the kind, so it has to run after this.
    if (profileKind_ == 0)
        profileKind_ = 1;
    // Kinds 1 and 2 both save to the last-used file, so a named profile is not changed by exiting.
    // For kind 2 the path is put back at the end, because WriteRegistryOptions takes the profile's
    // file name from it.
    const std::string namedPath = preferences_.filePath;
    if (profileKind_ == 1 || profileKind_ == 2)
        preferences_.filePath = GetDataPath() + kLastUsedFile;
    double* driverSet = preferences_.whiteBalance;
    // Brings the current white balance into the preferences, so it must come before the save.
    GetWhiteBalance(driverSet[0], driverSet[1], driverSet[2], 14);
    if (!preferences_.filePath.empty()) {
        if (twain)
            preferences_.saveFormat = savedSaveFormat_;
        preferences_.Save();
    }
    if (profileKind_ == 2)
        preferences_.filePath = namedPath;
}
