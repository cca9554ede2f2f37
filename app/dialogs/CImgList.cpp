#include "app/dialogs/CImgList.h"

#include "app/util/TextCase.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

constexpr struct {
    const char* extension;
    int type;
} kTypes[] = {{"bmp", 0}, {"tif", 7}, {"jpg", 8}};

std::string ExtensionOfPath(const fs::path& path)
{
    std::string extension = path.extension().string();
    return extension.empty() ? extension : extension.substr(1);
}

} // namespace

int CImgList::TypeOfExtension(const std::string& extension)
{
    const std::string lower = Lowered(extension);
    for (const auto& t : kTypes)
        if (lower == t.extension)
            return t.type;
    return -1;
}

const char* CImgList::ExtensionOf(int type)
{
    for (const auto& t : kTypes)
        if (t.type == type)
            return t.extension;
    return "";
}

void CImgList::SetFolder(const std::string& folder)
{
    folder_ = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

bool CImgList::ScanFolder()
{
    entries_.clear();
    std::error_code error;
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error))
        if (TypeOfExtension(ExtensionOfPath(it->path())) >= 0)
            names.push_back(it->path().filename().string());
    // The directory's own order is no order at all: the names are taken as a name-sorted file
    // system lists them.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return Lowered(a) < Lowered(b); });
    for (const std::string& name : names)
        AddFile(folder_ + name);
    return !entries_.empty();
}

bool CImgList::AddFile(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    const fs::path file(path);
    const int type = TypeOfExtension(ExtensionOfPath(file));
    const std::string name = file.stem().string();
    const std::int64_t modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    for (CImgListEntry& entry : entries_)
        if (entry.name == name && entry.type == type) {
            if (modified > entry.modified) {
                entry.modified = modified;
                entry.loadState = CImgListEntry::kReload;
            }
            return true;
        }
    if (!std::ifstream(path, std::ios::binary))
        return false;
    for (CImgListEntry& entry : entries_)
        ++entry.position;
    entries_.push_back({name, modified, type, 0, CImgListEntry::kReload});
    return true;
}

bool CImgList::AddFileIfInFolder(const std::string& path)
{
    const fs::path file(path);
    const std::string folder = file.parent_path().string() + "/";
    return folder == folder_ && TypeOfExtension(ExtensionOfPath(file)) >= 0 && AddFile(path);
}

void CImgList::MovePosition(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= Count() || to >= Count())
        return;
    const int low = std::min(from, to);
    const int high = std::max(from, to);
    const int step = to > from ? -1 : 1;
    for (CImgListEntry& entry : entries_) {
        if (entry.position < low || entry.position > high)
            continue;
        entry.position = entry.position == from ? to : entry.position + step;
        entry.loadState = CImgListEntry::kReload;
    }
}

void CImgList::RemoveAll()
{
    entries_.clear();
    folder_.clear();
}

CImgListEntry* CImgList::AtPosition(int position)
{
    for (CImgListEntry& entry : entries_)
        if (entry.position == position)
            return &entry;
    return nullptr;
}

const CImgListEntry* CImgList::AtPosition(int position) const
{
    return const_cast<CImgList*>(this)->AtPosition(position);
}

std::string CImgList::PathOf(const CImgListEntry& entry) const
{
    return folder_ + entry.name + "." + ExtensionOf(entry.type);
}
