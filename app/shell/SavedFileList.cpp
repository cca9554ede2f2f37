/*
 * Keeps saved paths split into folder and name and joins them again on demand. The folder retains
 * its separator, so joining gives back exactly the path that was added, and the duplicate check in
 * Add relies on this.
 */
#include "app/shell/SavedFileList.h"

void SavedFileList::Add(const std::string& path, int number)
{
    // A path saved again keeps its first position and its first number.
    if (path.empty() || IndexOfPath(path) >= 0)
        return;
    SavedFileEntry entry;
    entry.m_nNumber = number;
    // A separator at the very start does not make a folder: the whole path is the name.
    const auto split = path.find_last_of("/\\");
    // "/img/a.tif" splits at 4 into "/img/" and "a.tif"; "/a.tif" splits at 0 and stays whole as
    // the name.
    if (split != std::string::npos && split >= 1) {
        entry.m_strFolder = path.substr(0, split + 1);
        entry.m_strName = path.substr(split + 1);
    } else {
        entry.m_strName = path;
    }
    entries_.push_back(std::move(entry));
}

const SavedFileEntry* SavedFileList::GetEntry(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    // The pointer is into the vector, so a later Add may invalidate it.
    return &entries_[static_cast<size_t>(index)];
}

std::string SavedFileList::GetPath(int index) const
{
    const SavedFileEntry* entry = GetEntry(index);
    return entry ? entry->m_strFolder + entry->m_strName : std::string();
}

std::string SavedFileList::GetName(int index) const
{
    const SavedFileEntry* entry = GetEntry(index);
    return entry ? entry->m_strName : std::string();
}

std::string SavedFileList::FindPathByName(const std::string& name) const
{
    for (const SavedFileEntry& entry : entries_)
        if (entry.m_strName == name)
            return entry.m_strFolder + entry.m_strName;
    return {};
}

int SavedFileList::IndexOfPath(const std::string& path) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetPath(i) == path)
            return i;
    return -1;
}
