#pragma once

#include <string>

// A file path split into directory (no trailing separator), name and extension (with its dot).
// Paths split at '/' and '\' alike; rebuilt paths use '/'.
class FilePath {
public:
    FilePath() = default;

    void Clear();
    void ClearAll();

    // Splits `path`; the full path is kept as given. An existing folder becomes the directory.
    void SetPath(const std::string& path);
    void SetDirectory(const std::string& directory);
    void SetFileName(const std::string& fileName);
    void SetName(const std::string& name);
    void SetNameFromPath(const std::string& path);
    void SetExtension(const std::string& extension);

    const std::string& GetFullPath() const { return fullPath_; }
    std::string GetDirectory(int withSeparator) const;
    const std::string& GetName() const { return name_; }
    // Name followed by the extension (with its dot).
    std::string GetFileName() const { return name_ + extension_; }
    // Takes all four parts of `other`.
    void Copy(const FilePath& other) { *this = other; }
    std::string GetExtension(int withDot) const;

private:
    void Rebuild();

    std::string fullPath_;
    std::string directory_;
    std::string name_;
    std::string extension_;
};
