#pragma once

#include <string>

// The factory reset's deletion of the program's own files. Only regular files lying directly in
// `folder` are deleted: never links (nor what they point to), folders or anything below. A
// folder that is empty, "/" or not a directory deletes nothing; every failure is ignored.
//
// Files whose extension is `extension` (without the dot, compared without regard to case).
int DeleteOwnFilesByExtension(const std::string& folder, const std::string& extension);
// The one file `name` of the folder (matched exactly).
int DeleteOwnFileNamed(const std::string& folder, const std::string& name);
