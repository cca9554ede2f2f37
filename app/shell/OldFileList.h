#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The old files collected for removal and the two old data folders they came from.
class OldFileList {
public:
    OldFileList(std::filesystem::path oldUserFolder, std::filesystem::path oldSharedFolder);

    void Add(const std::string& path) { files_.push_back(path); }
    void Append(const std::vector<std::string>& paths) { files_.insert(files_.end(), paths.begin(), paths.end()); }
    const std::vector<std::string>& Files() const { return files_; }

    // Removes the listed files that lie inside an old folder (a symbolic link as the link),
    // the "*.log" files directly inside the old per-user folder, and then each old folder when
    // it is empty. Nothing at all is removed when an old folder is, or lies inside, one of
    // `currentFolders`; the result is then false. True when every removal succeeded.
    bool DeleteAll(const std::vector<std::filesystem::path>& currentFolders) const;

private:
    std::filesystem::path user_;
    std::filesystem::path shared_;
    std::vector<std::string> files_;
};
