#pragma once

#include <string>
#include <vector>

// One image file written since the program started.
struct SavedFileEntry {
    int m_nNumber = 0;       // running capture number when the file was saved
    std::string m_strName;   // file name without folder
    std::string m_strFolder; // folder with its trailing separator, or empty
};

// Every image file written while the program runs, in order of writing; the capture settings
// page shows it. Paths are compared exactly, with case.
class SavedFileList {
public:
    // Appends the path unless it is empty or already listed.
    void Add(const std::string& path, int number);

    int GetCount() const { return static_cast<int>(entries_.size()); }
    const SavedFileEntry* GetEntry(int index) const;

    // Folder followed by name; empty for an index outside the list.
    std::string GetPath(int index) const;
    std::string GetName(int index) const;
    // Full path of the first entry with exactly this name, else empty.
    std::string FindPathByName(const std::string& name) const;
    // Position of the first entry with exactly this full path, else -1.
    int IndexOfPath(const std::string& path) const;

private:
    std::vector<SavedFileEntry> entries_;
};
