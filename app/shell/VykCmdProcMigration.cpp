// Migration of the data of an older installation: what exists, the offer, the copies and the
// removal of the old files.
#include "app/resources/ProgramStrings.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/OldFileList.h"
#include "app/shell/OldInstallation.h"
#include "app/shell/RcAccess.h"
#include "app/shell/ReuseOldDataDialog.h"
#include "app/shell/VykCmdProc.h"
#include "app/util/TextCase.h"
#include "app/util/UserPrompt.h"

#include "platform/folders/UserFolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// Stands in both the old and the current shared folder under this one name, so HasOldMeasureDef
// and CopyOldMeasureDef have to use the same constant.
constexpr const char* kMeasureDef = "MeasureDef.xml";

// Exists is kept apart from Failed because the callers answer a name clash by asking the user or
// by choosing an "_old" name, while a failed copy is simply left out of their lists.
enum class Copy { Done, Exists, Failed };

// The regular files of `folder` whose extension is `extension` (without its dot).
std::vector<std::string> filesOfType(const fs::path& folder, const char* extension)
{
    // A missing or unreadable folder sets the error code and gives an empty list, so callers need
    // not check first that the folder exists.
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        // Only the file's extension is lowered, so `extension` must be passed in lower case: "scp"
        // finds "A.SCP" and "a.scp", but "SCP" would find neither.
        if (it->is_regular_file(ec) && Lowered(path.extension().string()) == std::string(".") + extension)
            files.push_back(path.string());
    }
    // Directory order is unspecified; sorting makes the order of copies and prompts repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// Copies `source` to `target`; without `overwrite` the target is created exclusively, so an
// existing file (or link) is never replaced. The copy is never world-writable.
Copy copyFile(const fs::path& source, const fs::path& target, bool overwrite, unsigned mode)
{
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return Copy::Failed;
    // O_EXCL makes the existence test and the creation one step, so a file that appears in between
    // is still reported as existing. With O_TRUNC, O_NOFOLLOW refuses a link as the last part of
    // the target.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (overwrite ? O_TRUNC : O_EXCL);
    // The mask drops execute bits and the write bit for others: 0600 stays 0600, 0777 becomes
    // 0664, and the umask may remove more. The mode counts only when the file is created; an
    // overwritten file keeps its own.
    const int out = ::open(target.c_str(), flags, mode & 0664);
    if (out < 0) {
        // Taken before the close, which may itself change errno.
        const int error = errno;
        ::close(in);
        return error == EEXIST ? Copy::Exists : Copy::Failed;
    }
    char buffer[65536];
    bool ok = true;
    // A read of 0 is the end of the file. An interrupted read is tried again, and any other read
    // error ends the loop with `ok` false.
    for (ssize_t got; ok && (got = ::read(in, buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            ok = errno == EINTR;
            continue;
        }
        // A write may take less than it was given. If 65536 bytes were read and 40000 written, the
        // next round writes the remaining 25536 from offset 40000.
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
            ok = put > 0;
            done += put > 0 ? put : 0;
        }
    }
    ::close(in);
    // The close stands on the left so that it runs even after an error. Its result counts too,
    // because some file systems report a failed write only here.
    ok = ::close(out) == 0 && ok;
    if (!ok)
        ::unlink(target.c_str());
    return ok ? Copy::Done : Copy::Failed;
}

// base + "_old" + extension, beside it in `folder`.
fs::path oldName(const fs::path& folder, const fs::path& file)
{
    // "lens.vkp" becomes "lens_old.vkp", and "a.b.vkp" becomes "a.b_old.vkp", since only the last
    // extension is split off.
    return folder / (file.stem().string() + "_old" + file.extension().string());
}

std::string text(int id)
{
    std::string out;
    LoadRcString(id, nullptr, out);
    return out;
}

} // namespace

// Built from the company and product names in registryNames_, which LoadRegistryNames and
// MigrateOldData set to those of the old installation once one is found.
fs::path VykCmdProc::OldUserFolder()
{
    std::error_code ec;
    const fs::path base = vyk::platform::userDataFolder({}, {}, ec);
    return base.empty() ? fs::path() : base / registryNames_.companyFolder / registryNames_.productFolder;
}

// GetSubFolder ends in a separator, so the first parent_path only removes that: "/s/Maker/Prod/"
// goes to "/s/Maker/Prod", then "/s/Maker", then "/s". Without the trailing separator the result
// would be one level too high.
fs::path VykCmdProc::OldSharedFolder()
{
    // The shared root is the current shared folder less its maker and product folders.
    const fs::path root = fs::path(GetSubFolder()).parent_path().parent_path().parent_path();
    return root / registryNames_.companyFolder / registryNames_.productFolder;
}

// The last-used profile comes first, then the shared ones by name; CopyOldProfiles depends on that
// order. Found paths are appended to `list`, which may be null when only the count is wanted, and
// the count covers this call alone.
int VykCmdProc::ListOldProfiles(std::vector<std::string>* list)
{
    std::vector<std::string> found;
    const fs::path lastUsed = OldUserFolder() / registryNames_.defaultProfileFile;
    std::error_code ec;
    if (fs::is_regular_file(lastUsed, ec))
        found.push_back(lastUsed.string());
    const auto shared = filesOfType(OldSharedFolder(), "vkp");
    found.insert(found.end(), shared.begin(), shared.end());
    if (list)
        list->insert(list->end(), found.begin(), found.end());
    return static_cast<int>(found.size());
}

int VykCmdProc::ListOldScannerFiles(std::vector<std::string>* list)
{
    const auto found = filesOfType(OldUserFolder(), "scp");
    if (list)
        list->insert(list->end(), found.begin(), found.end());
    return static_cast<int>(found.size());
}

// Returns 0 or 1 and takes the same parameter as the listing methods, so it fits the table of
// steps in MigrateOldData.
int VykCmdProc::HasOldMeasureDef(std::vector<std::string>* list)
{
    const fs::path file = OldSharedFolder() / kMeasureDef;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return 0;
    if (list)
        list->push_back(file.string());
    return 1;
}

int VykCmdProc::ListOldShadingFiles(std::vector<std::string>* list)
{
    const auto found = filesOfType(OldSharedFolder(), "shr");
    if (list)
        list->insert(list->end(), found.begin(), found.end());
    return static_cast<int>(found.size());
}

bool VykCmdProc::IsLegacyInstallation()
{
    const std::string& product = registryNames_.productFolder;
    if (product.size() < 7)
        return false;
    const std::string tail = product.substr(product.size() - 7);
    return tail == "2.8.9.3" || tail == "2.8.9.4" || tail == "2.8.9.5" || tail == "2.8.9.6";
}

// One bit for each kind of old data, the same bits that MigrateOldData uses: profiles and shading
// files alone give 0x1 | 0x8 = 0x9.
int VykCmdProc::GetOldDataMask(int force)
{
    if (registryNames_.companyFolder.empty())
        return 0;
    // An answer already on record gives -1, in which every bit is set, so a caller must check for
    // a negative value before testing bits. A nonzero `force` looks at the files anyway.
    if (!force && options_.migrationState > 0)
        return -1;
    int mask = 0;
    if (ListOldProfiles(nullptr) > 0)
        mask |= 0x1;
    if (ListOldScannerFiles(nullptr) > 0)
        mask |= 0x2;
    if (HasOldMeasureDef(nullptr) > 0)
        mask |= 0x4;
    if (ListOldShadingFiles(nullptr) > 0)
        mask |= 0x8;
    return mask;
}

// Borrows the program's own preferences object: it loads the copied file as a legacy profile and
// saves it back in place. The path in use is then restored and loaded again, so the converted
// profile doesn't stay active.
void VykCmdProc::ConvertOldProfile(const std::string& path)
{
    const std::string current = preferences_.filePath;
    preferences_.filePath = path;
    if (preferences_.Load(true))
        preferences_.Save();
    preferences_.filePath = current;
    preferences_.Load(false);
}

bool VykCmdProc::CopyOldProfiles(std::vector<std::string>* list)
{
    std::vector<std::string> old;
    ListOldProfiles(&old);
    const bool legacy = IsLegacyInstallation();
    const fs::path user = GetDataPath();
    const fs::path shared = GetSubFolder();
    for (const std::string& path : old) {
        const fs::path file(path);
        // The last-used profile is personal and goes to the user's data folder, readable by its
        // owner only; the others go to the shared folder.
        const bool lastUsed = file.filename() == registryNames_.defaultProfileFile;
        const fs::path target = (lastUsed ? user : shared) / file.filename();
        Copy copied = copyFile(file, target, false, lastUsed ? 0600 : vyk::platform::kSharedFileMode);
        // The copied last-used profile becomes the active one at once. As it is first in the list,
        // the conversions that follow return to this path when they restore the preferences.
        if (copied == Copy::Done && lastUsed) {
            profileKind_ = 1;
            preferences_.filePath = target.string();
            preferences_.Load(legacy);
            ResetSettings(0x81);
        } else if (copied == Copy::Done && legacy) {
            ConvertOldProfile(target.string());
        } else if (copied == Copy::Exists) {
            const fs::path renamed = oldName(shared, file);
            // Overwriting is allowed here, so a second migration replaces the "_old" copy of the
            // first instead of failing.
            copied = copyFile(file, renamed, true, vyk::platform::kSharedFileMode);
            if (copied == Copy::Done && legacy)
                ConvertOldProfile(renamed.string());
        }
        // Only files that really arrived are reported. MigrateOldData deletes what is in this
        // list, so a failed copy keeps its source.
        if (copied == Copy::Done && list)
            list->push_back(path);
    }
    return true;
}

bool VykCmdProc::CopyOldScannerFiles(std::vector<std::string>* list)
{
    std::vector<std::string> old;
    ListOldScannerFiles(&old);
    for (const std::string& path : old) {
        const fs::path target = fs::path(GetSubFolder()) / fs::path(path).filename();
        Copy copied = copyFile(path, target, false, vyk::platform::kSharedFileMode);
        // Any answer but OK leaves the result at Exists, so the present file stays and the old one
        // isn't listed for removal.
        if (copied == Copy::Exists &&
            ShowPrompt({FormatText("%s\n'%s'\n%s\n'%s'", text(IDS_FILE), target.string(), text(IDS_OVERWRITE_WITH), path),
                        PromptButtons::OkCancel, PromptIcon::Question}) == kPromptOk)
            copied = copyFile(path, target, true, vyk::platform::kSharedFileMode);
        if (copied == Copy::Done && list)
            list->push_back(path);
    }
    return true;
}

bool VykCmdProc::CopyOldMeasureDef(std::vector<std::string>* list)
{
    std::vector<std::string> old;
    if (!HasOldMeasureDef(&old))
        return true;
    const fs::path target = fs::path(GetSubFolder()) / kMeasureDef;
    Copy copied = copyFile(old[0], target, false, vyk::platform::kSharedFileMode);
    if (copied == Copy::Exists &&
        ShowPrompt({FormatText("%s:\n'%s'\n\n%s:\n'%s'", text(IDS_FILE_EXISTS), registryNames_.title + "/" + kMeasureDef,
                               text(IDS_OVERWRITE_WITH), registryNames_.productFolder + "/" + kMeasureDef),
                    PromptButtons::YesNo, PromptIcon::Question}) == kPromptYes)
        copied = copyFile(old[0], target, true, vyk::platform::kSharedFileMode);
    if (copied == Copy::Done && list)
        list->push_back(old[0]);
    return true;
}

bool VykCmdProc::CopyOldShadingFiles(std::vector<std::string>* list)
{
    std::vector<std::string> old;
    ListOldShadingFiles(&old);
    const fs::path shared = GetSubFolder();
    for (const std::string& path : old) {
        const fs::path target = shared / fs::path(path).filename();
        Copy copied = copyFile(path, target, false, vyk::platform::kSharedFileMode);
        if (copied == Copy::Exists) {
            const fs::path renamed = oldName(shared, fs::path(path));
            // Unlike the profiles, an "_old" file that is already there is not replaced; the
            // source is then left unlisted and stays where it is.
            copied = copyFile(path, renamed, false, vyk::platform::kSharedFileMode);
            if (copied == Copy::Done)
                ShowPrompt({FormatText("%s\n'%s'\n%s\n'%s'", text(IDS_FILE), target.string(), text(IDS_OLD_COPIED_TO),
                                       renamed.string()),
                            PromptButtons::Ok, PromptIcon::Information});
        }
        if (copied == Copy::Done && list)
            list->push_back(path);
    }
    return true;
}

bool VykCmdProc::MigrateOldData(int mask)
{
    std::string product;
    std::string company;
    // Zero means that an old installation was found, as in LoadRegistryNames.
    if (FindOldInstallation(product, company) != 0)
        return false;
    // The names must be set before the steps below, because the old folders and the legacy test
    // are derived from them.
    registryNames_.productFolder = product;
    registryNames_.companyFolder = company;
    const ReuseOldDataAnswer answer = ShowReuseOldDataDialog(mask, product);
    // State 0 lets GetOldDataMask report the old data again, so the offer can return.
    if (answer.cancelled) {
        options_.migrationState = 0;
        return false;
    }
    using CopyStep = bool (VykCmdProc::*)(std::vector<std::string>*);
    using ListStep = int (VykCmdProc::*)(std::vector<std::string>*);
    const struct {
        int bit;
        CopyStep copy;
        ListStep list;
    } kinds[] = {
        {0x1, &VykCmdProc::CopyOldProfiles, &VykCmdProc::ListOldProfiles},
        {0x2, &VykCmdProc::CopyOldScannerFiles, &VykCmdProc::ListOldScannerFiles},
        {0x4, &VykCmdProc::CopyOldMeasureDef, &VykCmdProc::HasOldMeasureDef},
        {0x8, &VykCmdProc::CopyOldShadingFiles, &VykCmdProc::ListOldShadingFiles},
    };
    bool result = true;
    OldFileList removal(OldUserFolder(), OldSharedFolder());
    for (const auto& kind : kinds) {
        const bool remove = (answer.remove & kind.bit) != 0;
        std::vector<std::string> files;
        // A kind that is copied and removed lists only its copied files; a kind that is only
        // removed lists all its files. With copy = 0x1 and remove = 0x3, copied profiles and all
        // scanner files are queued. A negative copy value queues nothing.
        if (answer.copy > 0 && (answer.copy & kind.bit)) {
            result = (this->*kind.copy)(remove ? &files : nullptr) && result;
        } else if (answer.copy >= 0 && remove) {
            (this->*kind.list)(&files);
        }
        removal.Append(files);
    }
    if (answer.remove > 0)
        result = removal.DeleteAll({fs::path(GetDataPath()), fs::path(GetSubFolder())});
    // States 1 and 2 both make GetOldDataMask return -1 unless forced, while 0 keeps the offer
    // open. After a failure the state is left as it was.
    if (answer.copy == -2)
        options_.migrationState = 1;
    else if (answer.copy == -1)
        options_.migrationState = 0;
    else if (result)
        options_.migrationState = 2;
    return result;
}
