#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One image file of the gallery's folder.
struct CImgListEntry {
    // The file's base name, without folder and extension.
    std::string name;
    std::int64_t modified = 0;
    // 0 ".bmp", 7 ".tif", 8 ".jpg".
    int type = 0;
    // The entry's place in the strip, 0 leftmost.
    int position = 0;
    // kReload: the thumbnail must be (re)read; kLoaded: it shows the file.
    int loadState = 2;

    static constexpr int kLoaded = 1;
    static constexpr int kReload = 2;
};

// The image files of one folder in strip order: a scan adds each file at the front, so the
// strip shows the files in the reverse of the name order and a file added later leftmost.
// Headless; the gallery view builds its thumbnails from it.
class CImgList {
public:
    // The type of an extension ("tif", without regard to case); -1 when it is none of the three.
    static int TypeOfExtension(const std::string& extension);
    static const char* ExtensionOf(int type);

    // The folder ends with '/'; paths are built by appending to it.
    void SetFolder(const std::string& folder);
    const std::string& Folder() const { return folder_; }
    // Rebuilds the list from the folder's bmp, jpg and tif files; true when it then has entries.
    bool ScanFolder();
    // Adds a readable file, or marks the entry of the same name and type for a reload when the
    // file is newer than it; false when the file cannot be had.
    bool AddFile(const std::string& path);
    // AddFile for a file of the three types directly in the folder (compared exactly).
    bool AddFileIfInFolder(const std::string& path);
    // Every entry between the two positions shifts one place towards `from`; the moved entry
    // takes `to`; all of them are read again.
    void MovePosition(int from, int to);
    // Empties the list and forgets the folder.
    void RemoveAll();

    int Count() const { return static_cast<int>(entries_.size()); }
    // The entry at strip position `position`; null when there is none.
    CImgListEntry* AtPosition(int position);
    const CImgListEntry* AtPosition(int position) const;
    // Folder + name + "." + the extension of the entry's type.
    std::string PathOf(const CImgListEntry& entry) const;

private:
    std::string folder_;
    std::vector<CImgListEntry> entries_;
};
