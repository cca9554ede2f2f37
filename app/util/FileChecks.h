#pragma once

#include <string>
#include <string_view>

// The file's status can be read and it is not a folder.
bool FileExists(const std::string& path);
// Lets the file's group read and write it (the users who share the data folder); the owner
// keeps its rights, others keep read at most and never get write, ownership stays. True when
// the change was applied; a failing call prints "<call>() failed. Error <errno>" to stdout.
bool GrantFileAccess(const std::string& path);
// The program's own folder with a trailing '/'; false when it cannot be told.
bool GetModuleFilePath(std::string& path);
// That folder, or an empty text.
std::string GetModulePath();
// A name that stays inside the folder it is joined to: not empty, no separator or NUL, not "." or "..".
bool IsPlainFileName(const std::string& name);
// True when no character of `text` is in `set` (used to test file names before use).
bool ContainsNoneOf(std::string_view text, std::string_view set);
