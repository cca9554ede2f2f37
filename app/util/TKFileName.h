#pragma once

#include "app/util/TKString.h"

// A path text normalised to single '/' separators (a '\' counts as one), with its file part
// (the text after the last separator).
class TKFileName {
public:
    TKFileName() = default;
    explicit TKFileName(const wchar_t* path) { Set(path); }
    explicit TKFileName(const TKString& path) { Set(path); }
    TKFileName(const TKFileName&) = default;
    TKFileName& operator=(const TKFileName&) = default;
    virtual ~TKFileName() = default;

    void Set(const wchar_t* path);
    void Set(const TKString& path);

    const TKString& GetPath() const { return path_; }
    const TKString& GetFile() const { return file_; }
    // The text before the last separator.
    TKString GetDirectory() const;
    bool IsEmpty() const { return path_.IsEmpty(); }

    // The path (one trailing separator dropped) names an existing folder.
    bool DirectoryExists() const;
    // Appends `folder` to the path, which becomes the new path, and creates that folder; true
    // when it was created.
    bool CreateDirectory(const TKString& folder);

private:
    TKString path_;
    TKString file_;
};
